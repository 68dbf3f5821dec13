// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The decoder of one converted stream: packets in, frames out to the path
// that owns it. Damaged data is skipped and counted, so its neighbours still
// decode; any other decoder error fails the file.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/core/FileFailure.h"
#include "engine/ffmpeg/ConcealmentNotes.h"
#include "engine/ffmpeg/FfmpegOwners.h"

enum class DecodeResult { Ok, Failed };

class StreamDecoder {
public:
    // Opens a decoder for the stream, with automatic threading. 0, or the
    // AVERROR code.
    int Open(AVFormatContext& input, AVStream& stream);
    // The frame the decoder hands out; false when it cannot be allocated.
    bool AllocateFrame();

    // Sends one packet (nullptr: the end of the stream) and gives each frame
    // it yields to take(AVFrame&), which returns false to fail the file. A
    // decoder that is full gives its frames first and gets the packet again.
    template <typename TakeFrame>
    DecodeResult Decode(const AVPacket* packet, FileFailure& failure, TakeFrame&& take);

    AVCodecContext& context() { return *context_; }
    const AVCodecContext& context() const { return *context_; }
    // Packets and frames rejected as damaged data so far.
    std::int64_t damaged() const { return damaged_; }
    // Frames the decoder gave with damage concealed (or built on missing
    // references) so far: the frames' flags, or the concealment FFmpeg
    // noted, whichever tells more, since frame threads can lose the flags.
    std::int64_t concealed() const
    {
        return std::max(concealed_, notes_ != nullptr ? notes_->pictures.load() : std::int64_t{0});
    }

private:
    template <typename TakeFrame>
    DecodeResult ReceiveFrames(FileFailure& failure, TakeFrame& take);
    // Counts a rejection as damaged data; false (noting the failure) for an
    // error that is not about the data.
    bool SkipDamaged(int error, FileFailure& failure);

    // On the heap, so the context's opaque stays valid when the decoder
    // moves; declared first, so it outlives the context and its threads.
    std::unique_ptr<ConcealmentNotes> notes_;
    CodecContextPtr context_;
    FramePtr frame_;  // reused for every frame
    std::int64_t damaged_ = 0;
    std::int64_t concealed_ = 0;
};

// A decoder that keeps failing without a frame has given up on this data;
// the next packet tries again.
inline constexpr int kMostDecodeErrorsInARow = 64;

template <typename TakeFrame>
DecodeResult StreamDecoder::Decode(const AVPacket* packet, FileFailure& failure, TakeFrame&& take)
{
    int sent = avcodec_send_packet(context_.get(), packet);
    if (sent == AVERROR(EAGAIN)) {
        if (ReceiveFrames(failure, take) != DecodeResult::Ok) {
            return DecodeResult::Failed;
        }
        sent = avcodec_send_packet(context_.get(), packet);
    }
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF && !SkipDamaged(sent, failure)) {
        return DecodeResult::Failed;
    }
    return ReceiveFrames(failure, take);
}

template <typename TakeFrame>
DecodeResult StreamDecoder::ReceiveFrames(FileFailure& failure, TakeFrame& take)
{
    AVFrame* frame = frame_.get();
    int errorsInARow = 0;
    for (;;) {
        const int received = avcodec_receive_frame(context_.get(), frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return DecodeResult::Ok;
        }
        if (received < 0) {
            if (!SkipDamaged(received, failure)) {
                return DecodeResult::Failed;
            }
            if (++errorsInARow >= kMostDecodeErrorsInARow) {
                return DecodeResult::Ok;
            }
            continue;
        }
        errorsInARow = 0;
        if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0) {
            ++concealed_;
        }
        const bool kept = take(*frame);
        av_frame_unref(frame);
        if (!kept) {
            return DecodeResult::Failed;
        }
    }
}
