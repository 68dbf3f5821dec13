// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/Muxer.h"

#include <algorithm>

#include "engine/output/PieceTimeline.h"

extern "C" {
#include <libavutil/dict.h>
}

namespace {

// Encoded video timestamps outside this range are treated as missing.
constexpr std::int64_t kLowestVideoDts = -9'000'000'000'000;
constexpr std::int64_t kHighestVideoDts = 1'000'000'000'000;

}  // namespace

FailureKind WriteFailureKind(int error)
{
    return error == AVERROR(ENOSPC) || error == AVERROR(EDQUOT) ? FailureKind::DiskFull : FailureKind::WriteFailed;
}

Muxer::~Muxer()
{
    format_.reset();
    file_.reset();
}

int Muxer::Create()
{
    AVFormatContext* rawOutput = nullptr;
    const int code = avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", nullptr);
    if (code < 0 || rawOutput == nullptr) {
        return code < 0 ? code : AVERROR(ENOMEM);
    }
    format_.reset(rawOutput);
    return 0;
}

bool Muxer::AllocatePacket()
{
    packet_.reset(av_packet_alloc());
    return packet_ != nullptr;
}

AVStream* Muxer::AddStream()
{
    return avformat_new_stream(format_.get(), nullptr);
}

int Muxer::OpenEncoder(AVCodecContext& encoder, const AVCodec& codec, AVStream& stream)
{
    if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // Automatic: x264 then runs more frame threads than cores plus its
    // look-ahead thread, which keeps both cores busy while the worker
    // decodes and scales; exactly av_cpu_count() threads left them idle.
    encoder.thread_count = 0;
    OptionList options;
    int result = options.Set("preset", "veryfast");
    if (result >= 0) {
        result = avcodec_open2(&encoder, &codec, options.address());
    }
    if (result < 0) {
        return result;
    }
    result = avcodec_parameters_from_context(stream.codecpar, &encoder);
    if (result < 0) {
        return result;
    }
    stream.time_base = encoder.time_base;
    return 0;
}

int Muxer::KeepSourceMetadata(const OutputMetadata& metadata)
{
    keptMetadata_ = metadata;
    // The pieces carry no chapters: the MP4 muxer cannot write its chapter
    // track into a fragmented file. The joined file gets them (PieceJoin).
    OutputMetadata withoutChapters = metadata;
    withoutChapters.chapters.clear();
    return WriteOutputMetadata(withoutChapters, *format_);
}

int Muxer::WriteHeader()
{
    format_->pb = file_->io();
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    av_dump_format(format_.get(), 0, file_->path().c_str(), 1);
    // Timestamps are never moved to start at zero: a piece that continues
    // a file keeps the timeline of the pieces before it (PieceTimeline.h),
    // and nothing in it is negative. Edit lists would need the start before
    // any sample is written.
    format_->avoid_negative_ts = AVFMT_AVOID_NEG_TS_MAKE_NON_NEGATIVE;
    OptionList options;
    // frag_discont: each track's fragments carry their absolute times (else
    // every track of a piece would start at zero).
    int result = options.Set("movflags", "+frag_keyframe+empty_moov+default_base_moof+frag_discont");
    if (result >= 0) {
        result = options.Set("use_editlist", "0");
    }
    if (result >= 0) {
        result = avformat_write_header(format_.get(), options.address());
    }
    return result;
}

void Muxer::SkipFirstPackets(std::int32_t index, int count)
{
    skipIndex_ = index;
    skipCount_ = count;
}

void Muxer::WritePackets(AVCodecContext& encoder, std::int32_t index)
{
    AVPacket* packet = packet_.get();
    const bool video = encoder.codec_type == AVMEDIA_TYPE_VIDEO;
    AVStream& stream = *format_->streams[index];
    while (avcodec_receive_packet(&encoder, packet) >= 0) {
        if (index == skipIndex_ && skipCount_ > 0) {
            --skipCount_;
            av_packet_unref(packet);
            continue;
        }
        if (video) {
            if (packet->dts < kLowestVideoDts || packet->dts > kHighestVideoDts) {
                ++lastVideoDts_;
                packet->dts = lastVideoDts_;
                packet->pts = lastVideoDts_;
            } else {
                lastVideoDts_ = static_cast<std::int32_t>(packet->dts);
            }
            // Constant rate: each packet lasts one tick of the encoder's time
            // base, which the muxer needs for the last frame's length.
            if (packet->duration == 0) {
                packet->duration = 1;
            }
        }
        av_packet_rescale_ts(packet, encoder.time_base, stream.time_base);
        packet->stream_index = index;
        reachedSeconds_[video ? 0 : 1] = static_cast<double>(packet->pts) * av_q2d(stream.time_base);
        const std::int64_t later = PieceTimelineTicks(stream.time_base);
        packet->pts += later;
        if (packet->dts != AV_NOPTS_VALUE) {
            packet->dts += later;
        }
        // The encoder is still emptied so that it keeps taking frames; the
        // first failed write fails the file.
        const int written = av_interleaved_write_frame(format_.get(), packet);
        if (written < 0 && writeError_ == 0) {
            writeError_ = written;
        }
        av_packet_unref(packet);
    }
}

int Muxer::Encode(AVCodecContext& encoder, const AVFrame* frame, std::int32_t index)
{
    int result = avcodec_send_frame(&encoder, frame);
    if (result == AVERROR(EAGAIN)) {
        WritePackets(encoder, index);
        result = avcodec_send_frame(&encoder, frame);
    }
    WritePackets(encoder, index);
    return result;
}

void Muxer::WriteCopied(AVPacket& packet, AVRational from, std::int32_t index, bool video)
{
    AVStream& stream = *format_->streams[index];
    packet.stream_index = index;
    packet.pos = -1;
    av_packet_rescale_ts(&packet, from, stream.time_base);
    double& reached = reachedSeconds_[video ? 0 : 1];
    reached = std::max(reached, static_cast<double>(packet.pts) * av_q2d(stream.time_base));
    const std::int64_t later = PieceTimelineTicks(stream.time_base);
    packet.pts += later;
    if (packet.dts != AV_NOPTS_VALUE) {
        packet.dts += later;
    }
    const int written =
        refuseCopied_ && refuseCopied_(video) ? AVERROR(EINVAL) : av_interleaved_write_frame(format_.get(), &packet);
    if (written < 0 && writeError_ == 0) {
        writeError_ = written;
        failedCopyWrite_ = video ? FailedCopyWrite::Video : FailedCopyWrite::Audio;
    }
}

int Muxer::Finish()
{
    const int trailer = av_write_trailer(format_.get());
    const int closed = file_->Close();
    return writeError_ < 0 ? writeError_ : (trailer < 0 ? trailer : closed);
}

void Muxer::FlushWritten()
{
    if (file_ && file_->io() != nullptr) {
        avio_flush(file_->io());
    }
}

void Muxer::RemoveFile()
{
    if (file_) {
        file_->Remove();
    }
}

void PathSink::Encode(AVCodecContext& encoder, const AVFrame* frame, std::int32_t index)
{
    const int sent = muxer.Encode(encoder, frame, index);
    if (sent < 0 && sent != AVERROR_EOF) {
        NoteFailure(failure, FailureKind::EncodeFailed, sent);
    }
}
