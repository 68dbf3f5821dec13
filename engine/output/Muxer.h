// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The output side of the file in work: the MP4 muxer, the file it writes
// through (made by us, exclusively), the first failed write, and how far
// the output has got. Encoders are drained into it packet by packet.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "engine/core/FileFailure.h"
#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/output/OutputFile.h"
#include "engine/output/OutputMetadata.h"

// The packet write that failed the output, when it was a copied stream's.
enum class FailedCopyWrite {
    None,
    Video,
    Audio,
};

class Muxer {
public:
    Muxer() = default;
    // The muxer goes before the file it writes through.
    ~Muxer();
    Muxer(const Muxer&) = delete;
    Muxer& operator=(const Muxer&) = delete;

    // Allocates the MP4 muxer. 0, or the AVERROR code.
    int Create();
    // The packet encoders are drained with; false when it cannot be allocated.
    bool AllocatePacket();
    // A new output stream; nullptr when none can be made.
    AVStream* AddStream();
    // Opens a configured encoder with the "veryfast" preset and gives its
    // parameters and time base to its output stream. 0, or the AVERROR code.
    int OpenEncoder(AVCodecContext& encoder, const AVCodec& codec, AVStream& stream);
    // What the output keeps of the source's description, once its streams
    // are made and before its header: held by the muxer's format context
    // (metadata, streams' metadata, chapters). 0, or the AVERROR code.
    int KeepSourceMetadata(const OutputMetadata& metadata);
    // The same, for another muxer that writes this output again.
    const OutputMetadata& keptMetadata() const { return keptMetadata_; }

    // The file the output is written to while it is converted: this run's
    // piece (FileOutput::CreatePiece). Before WriteHeader.
    void WriteTo(std::unique_ptr<OutputFile> file) { file_ = std::move(file); }
    // Writes the header of a fragmented MP4: a fragment at every key frame,
    // so that whatever happens to the process, the file plays up to its
    // last complete fragment, and a later run can go on from there. 0, or
    // the AVERROR code; headerWriteError() then tells the failed write of
    // the file behind it, if there was one.
    int WriteHeader();
    // A continued file: the first `count` packets of output stream `index`
    // are not written (the audio encoder's priming, which the piece before
    // already holds).
    void SkipFirstPackets(std::int32_t index, int count);
    // The output's layout: streams, their metadata, the file's metadata and
    // chapters; the finished output is made with it.
    const AVFormatContext& format() const { return *format_; }
    int headerWriteError() const { return file_->writeError(); }

    // Sends a frame to the encoder (nullptr starts its flush) and writes
    // every packet it gives back into output stream `index`. When the
    // encoder is full the waiting packets are written first and the frame is
    // sent again. Returns the send result (an FFmpeg code).
    int Encode(AVCodecContext& encoder, const AVFrame* frame, std::int32_t index);
    // Writes a packet of a copied stream, its times on the output's timeline
    // in ticks of `from`, into output stream `index`.
    void WriteCopied(AVPacket& packet, AVRational from, std::int32_t index, bool video);
    // Tests: asked before each copied packet (true: video); true refuses it.
    void RefuseCopiedWhen(std::function<bool(bool)> refuse) { refuseCopied_ = std::move(refuse); }
    // The first failed packet write, or 0: going on is then pointless.
    int writeError() const { return writeError_; }
    // Whether that write was a copied stream's packet, and which.
    FailedCopyWrite failedCopyWrite() const { return failedCopyWrite_; }
    // Where the output's video and audio have got, in seconds.
    double videoSeconds() const { return reachedSeconds_[0]; }
    double audioSeconds() const { return reachedSeconds_[1]; }

    // Writes the trailer and closes the file: 0, or the AVERROR code of the
    // first failed write.
    int Finish();
    // Writes out what the muxer has handed over so far (the fragments before
    // the one in work), for a file left unfinished to be continued later.
    void FlushWritten();
    // The closed file, for the check of the output and its removal; the
    // muxer keeps none afterwards.
    std::unique_ptr<OutputFile> TakeFile() { return std::move(file_); }
    // Removes the output file, when there is one (a file failed in set-up).
    void RemoveFile();

    std::uint32_t streamCount() const { return format_->nb_streams; }

private:
    void WritePackets(AVCodecContext& encoder, std::int32_t index);

    std::unique_ptr<OutputFile> file_;
    OutputFormatPtr format_;
    OutputMetadata keptMetadata_;
    PacketPtr packet_;  // received from an encoder
    int writeError_ = 0;
    FailedCopyWrite failedCopyWrite_ = FailedCopyWrite::None;
    std::function<bool(bool)> refuseCopied_;
    std::array<double, 2> reachedSeconds_{};  // video, audio
    std::int32_t lastVideoDts_ = 0;           // stand-in for out-of-range encoded timestamps
    std::int32_t skipIndex_ = -1;             // SkipFirstPackets
    int skipCount_ = 0;
};

// What a path's steps work with beside their own state: the muxer their
// encoder writes into, the file's first failure, and the job's stop request
// (a long still picture or silence ends early on a stop).
struct PathSink {
    Muxer& muxer;
    FileFailure& failure;
    std::stop_token stop;

    // Muxer::Encode; a frame the encoder refuses is content lost: the file
    // fails with the first such.
    void Encode(AVCodecContext& encoder, const AVFrame* frame, std::int32_t index);
};

// The failure kind of a write that returned `error`.
FailureKind WriteFailureKind(int error);
