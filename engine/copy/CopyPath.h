// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The path of a stream copied as the source has it: its packets go to the
// muxer untouched but for their times, moved onto the output's timeline
// (the origin is time 0). The MP4 muxer repackages them where the form
// changes: Annex B H.264 to length-prefixed NAL units (the avcC made from
// the stream's parameter sets). ADTS AAC goes through FFmpeg's
// aac_adtstoasc filter to raw frames; its AudioSpecificConfig is made up
// front, as the fragmented MP4's header is written before any packet.
//
// A copied video starts at its first key frame: the packets before it
// cannot be decoded without what came before the file, and the pictures
// that follow it in decoding order but show before it (an open group's
// leading pictures) are dropped too, so the first picture shows at time 0.
// Copied audio drops the packets that end before the origin. Where joined
// parts overlap, the times are mended as CopiedTimeOrder says.
//
// Damage: a copy decodes nothing, so it knows of damage only what the
// demuxer marks (AV_PKT_FLAG_CORRUPT: a transport stream's lost packets, a
// sample cut short). Such packets are copied as they are and counted with
// the file's damaged packets; a damaged last packet (the input cut off
// inside it) is left out.

#include <cstdint>
#include <optional>

#include "engine/copy/CopiedTimeOrder.h"
#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/output/Muxer.h"

class CopyPath {
public:
    // `stream` of the input is copied; originUs is the input time (in
    // AV_TIME_BASE units) of the output's time 0; AV_NOPTS_VALUE: the
    // stream's first packet.
    CopyPath(const AVStream& stream, std::int64_t originUs);

    // Makes the output stream with the source's parameters. False when it
    // cannot be made.
    bool OpenOutput(Muxer& muxer);
    // One packet of the stream (its times already continuous) to the muxer,
    // or dropped before the start.
    void TakePacket(AVPacket& packet, Muxer& muxer);
    // A continued file: the output already holds the stream up to `end`
    // (ticks of `timeBase`, output timeline). The video goes on from the
    // first key frame at or after it, the audio from the first packet that
    // starts there. Gives the point in seconds.
    double ResumeAt(std::int64_t end, AVRational timeBase);
    // The end of the input: the packet held back goes out, unless the
    // demuxer marked it damaged (a file cut off inside it: it is short).
    void Finish(Muxer& muxer);

    std::int32_t outIndex() const { return outIndex_; }
    // Packets written, and those among them the demuxer marked as damaged
    // (the copy carries the source's damage as it is).
    std::int64_t packetsOut() const { return packetsOut_; }
    std::int64_t damagedPackets() const { return damaged_; }
    std::int64_t packets() const { return packets_; }
    // Packets left out, or moved a tick, where joined parts overlap.
    const CopiedTimeOrder& timeOrder() const { return order_; }

private:
    bool Starts(const AVPacket& packet, std::int64_t time);
    bool OpenAdtsFilter(const AVCodecParameters& output);
    void Write(AVPacket& packet, Muxer& muxer);

    const AVStream* stream_;
    const bool video_;
    CopiedTimeOrder order_;
    std::optional<std::int64_t> origin_;  // in the stream's time base
    std::int32_t outIndex_ = -1;
    BsfContextPtr filter_;  // ADTS to raw AAC; none when the form stays
    PacketPtr filtered_;
    // Each packet waits for the next, so that the one a cut-off source ends
    // inside can be left out.
    PacketPtr held_;
    bool started_ = false;
    // The first key frame's output time while its leading pictures may follow.
    std::optional<std::int64_t> leadingBefore_;
    std::optional<std::int64_t> resumeAt_;  // output time, stream's time base
    std::int64_t packets_ = 0;
    std::int64_t packetsOut_ = 0;
    std::int64_t damaged_ = 0;
};
