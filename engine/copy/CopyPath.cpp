// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/copy/CopyPath.h"

#include <cstring>
#include <vector>

#include "engine/copy/SourceFacts.h"

extern "C" {
#include <libavutil/mem.h>
}

CopyPath::CopyPath(const AVStream& stream, std::int64_t originUs)
    : stream_(&stream), video_(stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO), order_(video_)
{
    // Without a container start, origin_ stays empty and TakePacket takes the first timed packet's
    // pts as the origin.
    if (originUs != AV_NOPTS_VALUE) {
        origin_ = av_rescale_q(originUs, AV_TIME_BASE_Q, stream.time_base);
    }
}

bool CopyPath::OpenOutput(Muxer& muxer)
{
    std::vector<std::uint8_t> config;
    // AAC needs a non-empty decoder configuration; without one the output fails before any stream
    // is added.
    if (stream_->codecpar->codec_id == AV_CODEC_ID_AAC) {
        config = AacDecoderConfig(*stream_->codecpar);
        if (config.empty()) {
            return false;
        }
    }
    AVStream* out = muxer.AddStream();
    if (out == nullptr || avcodec_parameters_copy(out->codecpar, stream_->codecpar) < 0) {
        return false;
    }
    // A cleared tag lets the MP4 muxer choose its own tag for the codec.
    out->codecpar->codec_tag = 0;
    // The configuration replaces the copied extradata in a zeroed buffer with FFmpeg's input
    // padding after it.
    if (!config.empty()) {
        av_freep(&out->codecpar->extradata);
        out->codecpar->extradata_size = 0;
        out->codecpar->extradata = static_cast<std::uint8_t*>(av_mallocz(config.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (out->codecpar->extradata == nullptr) {
            return false;
        }
        std::memcpy(out->codecpar->extradata, config.data(), config.size());
        out->codecpar->extradata_size = static_cast<int>(config.size());
    }
    // ADTS is judged from the input's extradata being empty; those packets then pass through the
    // aac_adtstoasc filter, which Write uses whenever filter_ is set.
    const bool adts = stream_->codecpar->codec_id == AV_CODEC_ID_AAC && stream_->codecpar->extradata_size == 0;
    if (adts && !OpenAdtsFilter(*out->codecpar)) {
        return false;
    }
    out->time_base = stream_->time_base;
    out->avg_frame_rate = stream_->avg_frame_rate;
    out->r_frame_rate = stream_->r_frame_rate;
    outIndex_ = out->index;
    return true;
}

bool CopyPath::OpenAdtsFilter(const AVCodecParameters& output)
{
    const AVBitStreamFilter* adtsToRaw = av_bsf_get_by_name("aac_adtstoasc");
    AVBSFContext* raw = nullptr;
    if (adtsToRaw == nullptr || av_bsf_alloc(adtsToRaw, &raw) < 0) {
        return false;
    }
    // From here filter_ owns the context, so the failures below return without freeing it
    // themselves.
    filter_.reset(raw);
    filtered_.reset(av_packet_alloc());
    if (!filtered_ || avcodec_parameters_copy(raw->par_in, &output) < 0) {
        return false;
    }
    raw->time_base_in = stream_->time_base;
    return av_bsf_init(raw) >= 0;
}

bool CopyPath::Starts(const AVPacket& packet, std::int64_t time)
{
    if (!video_) {
        // Audio that ends before the origin is left out; a packet that ends
        // right there stays (the decoder's priming), shown before 0. After a
        // resume the audio goes on from the packet that starts at its point.
        const std::int64_t end = time + std::max<std::int64_t>(packet.duration, 0);
        const std::int64_t from = resumeAt_.value_or(0);
        // Without a resume, a packet at -1024 lasting 1024 ends at 0 and starts, while one ending
        // at -1 does not. With resumeAt_ 48000, a packet at 47500 lasting 1024 gives 47500+512 ≥
        // 48000 and starts. Once started_ is set, every later packet passes.
        const bool starts = resumeAt_ ? time + packet.duration / 2 >= from : end >= from;
        started_ = started_ || starts;
        return started_;
    }
    // Video starts only at a key frame, and after a resume only at one within half a frame of the
    // resume point.
    if (!started_) {
        if ((packet.flags & AV_PKT_FLAG_KEY) == 0) {
            return false;
        }
        // A frame's length of slack: the pieces' clock may round it.
        if (resumeAt_ && time + std::max<std::int64_t>(packet.duration, 1) / 2 < *resumeAt_) {
            return false;
        }
        started_ = true;
        if (!resumeAt_) {
            // Packets after the first key frame but timed before it are left out until the next
            // key frame.
            leadingBefore_ = time;
        }
        return true;
    }
    if ((packet.flags & AV_PKT_FLAG_KEY) != 0) {
        leadingBefore_.reset();
    }
    return !(leadingBefore_ && time < *leadingBefore_);
}

void CopyPath::TakePacket(AVPacket& packet, Muxer& muxer)
{
    if (packet.size == 0) {
        return;
    }
    // A packet without pts takes its dts; one with neither is dropped before it is counted.
    if (packet.pts == AV_NOPTS_VALUE) {
        packet.pts = packet.dts;
    }
    if (packet.pts == AV_NOPTS_VALUE) {
        return;
    }
    if (!origin_) {
        origin_ = packet.pts;
    }
    ++packets_;
    // packets_ counts every timed packet; packetsOut_ counts only those kept.
    const std::int64_t time = packet.pts - *origin_;
    if (!Starts(packet, time)) {
        return;
    }
    if ((packet.flags & AV_PKT_FLAG_CORRUPT) != 0) {
        ++damaged_;
    }
    packet.pts -= *origin_;
    // A video packet without dts passes unmended; audio without dts takes its pts.
    if (packet.dts != AV_NOPTS_VALUE) {
        packet.dts -= *origin_;
    } else if (!video_) {
        packet.dts = packet.pts;
    }
    if (packet.dts != AV_NOPTS_VALUE) {
        PacketTimes times{packet.dts, packet.pts, packet.duration};
        if (order_.Mend(times) == TimeMend::Dropped) {
            // A dropped packet's damage is taken back, so damaged_ counts only packets that are
            // kept.
            if ((packet.flags & AV_PKT_FLAG_CORRUPT) != 0) {
                --damaged_;
            }
            return;
        }
        packet.dts = times.dts;
        packet.pts = times.pts;
    }
    ++packetsOut_;
    // Each packet is held one step and written when the next arrives, so Finish can still leave
    // out a damaged last packet.
    if (!held_) {
        held_.reset(av_packet_alloc());
        if (!held_) {
            return;
        }
    } else if (held_->data != nullptr || held_->size > 0) {
        Write(*held_, muxer);
    }
    av_packet_unref(held_.get());
    av_packet_move_ref(held_.get(), &packet);
}

void CopyPath::Finish(Muxer& muxer)
{
    if (!held_ || held_->size == 0) {
        return;
    }
    // A damaged last packet is not written, and both of its counts are taken back.
    if ((held_->flags & AV_PKT_FLAG_CORRUPT) != 0) {
        --packetsOut_;
        --damaged_;
        av_packet_unref(held_.get());
        return;
    }
    Write(*held_, muxer);
    av_packet_unref(held_.get());
}

void CopyPath::Write(AVPacket& packet, Muxer& muxer)
{
    if (!filter_) {
        muxer.WriteCopied(packet, stream_->time_base, outIndex_, video_);
        return;
    }
    // A packet the filter refuses (not ADTS after all) is left out.
    if (av_bsf_send_packet(filter_.get(), &packet) < 0) {
        av_packet_unref(&packet);
        return;
    }
    // One ADTS packet may give zero or more raw packets, each written in the filter's output time
    // base.
    while (av_bsf_receive_packet(filter_.get(), filtered_.get()) >= 0) {
        muxer.WriteCopied(*filtered_, filter_->time_base_out, outIndex_, video_);
        av_packet_unref(filtered_.get());
    }
}

double CopyPath::ResumeAt(std::int64_t end, AVRational timeBase)
{
    // For example, end 90000 in a 1/90000 time base gives 1.0 seconds; started_ is cleared, so the
    // next packets must reach the resume point again.
    resumeAt_ = av_rescale_q(end, timeBase, stream_->time_base);
    started_ = false;
    leadingBefore_.reset();
    return static_cast<double>(end) * av_q2d(timeBase);
}
