// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The input side of the file in work: the opened source, the two streams it
// converts, the timeline kept continuous across broken clocks, and how far
// each converted stream reached. Belongs to the worker thread.

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/input/TimestampContinuity.h"

class SourceInput {
public:
    // Opens the source and chooses the streams to convert as the probe does
    // (engine/probe/StreamChoice.h). Every other stream is discarded, so the
    // demuxer neither reads it nor stops at it (a cut-off file's unused track
    // may point past the end). 0, or the AVERROR code.
    int Open(const std::string& path);
    bool AllocatePacket();

    AVFormatContext& format() { return *format_; }
    const AVFormatContext& format() const { return *format_; }
    // -1 when the source has no such stream to convert.
    std::int32_t videoIndex() const { return videoIndex_; }
    std::int32_t audioIndex() const { return audioIndex_; }
    // The converted streams in the source's order, which the output keeps.
    std::vector<std::int32_t> ConvertedStreams() const;
    // True when the source, or a stream it converts, is encrypted as far as
    // its header tells (packets are checked as they come).
    bool IsCopyProtected() const;
    // Timestamp jumps longer than this are breaks in the clock, not content:
    // the source's length, at least 10 s.
    std::int64_t maxGapUs() const { return maxGapUs_; }
    // The container's start time (AV_NOPTS_VALUE when unknown): slot 0 of the
    // output, for video and audio alike.
    std::int64_t startTime() const { return format_->start_time; }

    // Reads the next packet into packet(): 0, or the AVERROR code that ends
    // the input (AVERROR_EOF at its end; anything else is kept as the read
    // error: a cut-off file).
    int Read();
    AVPacket& packet() { return *packet_; }
    // Reads ahead to the chosen video's first key frame, keeping what it
    // read for Read() to give again in order. That frame's presentation
    // time in AV_TIME_BASE units; nothing when no key frame comes within
    // `limit` packets, or the first one has no time or is one the source
    // hides (an edit list that starts after it): a copy starting there
    // would show what the source does not, or lose its first pictures.
    std::optional<std::int64_t> ReadAheadToVideoKey(int limit);
    // The input moved (a seek): what was read ahead no longer follows.
    void DropReadAhead() { ahead_.clear(); }

    // Moves a packet of a converted stream by the continuity offset, so
    // restarted or damaged clocks give one continuous timeline (decoding
    // times decide, as they only ever grow within a stream); then notes how
    // far its stream reaches.
    void Continue(AVPacket& packet);

    // The output's time 0 on the input's timeline (AV_TIME_BASE units), when
    // it is not the container's start (a copied video's first key frame).
    void SetOrigin(std::int64_t originUs) { origin_ = originUs; }

    // How far the converted video and audio reached, in seconds from the
    // output's time 0: the finished output is held to it. A video packet
    // counts no longer than a frame's usual length (a damaged index may give
    // the last one seconds), or as long as it says up to the sound's end;
    // see LastPictureEnd.
    double videoReachSeconds() const;
    double audioReachSeconds() const { return reachSeconds_[1]; }
    // How far the packets' times reached, each packet as long as it says:
    // what was read, for judging whether the source was cut.
    double packetsReachSeconds() const { return std::max(reachSeconds_[0], reachSeconds_[1]); }
    // The length the source states for the converted streams; 0 when it
    // states none (a guess from the bit rate is none).
    double statedSeconds() const { return statedSeconds_; }
    // Packets of the converted streams the demuxer marked as damaged.
    std::int64_t corruptPackets() const { return corruptPackets_; }
    // The read that ended the input early; 0 when it ended at its end.
    int readError() const { return readError_; }

private:
    int StreamSlot(const AVPacket& packet) const { return packet.stream_index == videoIndex_ ? 0 : 1; }

    InputFormatPtr format_;
    std::int32_t videoIndex_ = -1;
    std::int32_t audioIndex_ = -1;
    TimestampContinuity continuity_{0, 0};
    std::int64_t maxGapUs_ = 0;
    std::array<double, 2> reachSeconds_{};  // video, audio
    double videoUsualReachSeconds_ = 0.0;   // each video packet at most a usual frame long
    std::int64_t usualFrameTicks_ = 0;      // a video frame's usual length in its time base; 0 unknown
    double statedSeconds_ = 0.0;
    std::int64_t corruptPackets_ = 0;
    int readError_ = 0;
    std::optional<std::int64_t> origin_;
    PacketPtr packet_;
    std::deque<PacketPtr> ahead_;
};
