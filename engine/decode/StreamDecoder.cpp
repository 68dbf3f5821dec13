// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/decode/StreamDecoder.h"

#include "engine/decode/DamagedData.h"
#include "engine/ffmpeg/FfmpegLog.h"

int StreamDecoder::Open(AVFormatContext& input, AVStream& stream)
{
    // Made before the context, so it outlives it on every path.
    auto notes = std::make_unique<ConcealmentNotes>();
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    CodecContextPtr decoder(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder) {
        return AVERROR(ENOMEM);
    }
    int result = avcodec_parameters_to_context(decoder.get(), stream.codecpar);
    if (result < 0) {
        return result;
    }
    // Timestamps stay in the stream's time base; frames are placed by them.
    decoder->pkt_timebase = stream.time_base;
    if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        decoder->framerate = av_guess_frame_rate(&input, &stream, nullptr);
    }
    // Automatic threading: the decoders are drained at the end, so the
    // frames frame-threading holds back are not lost.
    decoder->thread_count = 0;
    // Set before opening: the frame threads copy it then.
    decoder->opaque = notes.get();
    EnsureFfmpegLogRouted();
    result = avcodec_open2(decoder.get(), codec, nullptr);
    if (result < 0) {
        return result;
    }
    context_ = std::move(decoder);
    notes_ = std::move(notes);
    return 0;
}

bool StreamDecoder::AllocateFrame()
{
    frame_.reset(av_frame_alloc());
    return frame_ != nullptr;
}

bool StreamDecoder::SkipDamaged(int error, FileFailure& failure)
{
    if (!IsDamagedDataError(error)) {
        NoteFailure(failure, FailureKind::DecodeFailed, error);
        return false;
    }
    ++damaged_;
    return true;
}
