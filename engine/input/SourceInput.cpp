// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/input/SourceInput.h"

#include <algorithm>

#include "engine/ffmpeg/LocalFileUrl.h"
#include "engine/ffmpeg/PacketTime.h"
#include "engine/probe/SourceChecks.h"
#include "engine/probe/StreamChoice.h"
#include "engine/video/LastPicture.h"

int SourceInput::Open(const std::string& path)
{
    AVFormatContext* rawInput = nullptr;
    // Goes through LocalFileUrl so that a file name containing a colon is not read as a protocol.
    int result = avformat_open_input(&rawInput, LocalFileUrl(path).c_str(), nullptr, nullptr);
    if (result < 0) {
        return result;
    }
    // From here `input` owns the context, so each early return releases it. format_ is set only
    // when Open succeeds.
    InputFormatPtr input(rawInput);
    result = avformat_find_stream_info(rawInput, nullptr);
    if (result < 0) {
        return result;
    }
    videoIndex_ = ChooseVideoStream(*rawInput);
    // The audio choice is made knowing the chosen video index.
    audioIndex_ = ChooseAudioStream(*rawInput, videoIndex_);
    for (unsigned j = 0; j < rawInput->nb_streams; ++j) {
        const auto index = static_cast<std::int32_t>(j);
        if (index != videoIndex_ && index != audioIndex_) {
            rawInput->streams[j]->discard = AVDISCARD_ALL;
        }
    }
    // Timestamps that jump further than the whole input are broken clocks.
    // The input is as long as the converted streams: one left out may
    // stretch the container's length to hours.
    const std::int64_t converted = ConvertedDurationUs(*rawInput, videoIndex_, audioIndex_);
    // An unknown converted length counts as 0.
    const std::int64_t length = converted != AV_NOPTS_VALUE ? converted : 0;
    // A length of 0, or one estimated from the bit rate, is stated as 0.
    statedSeconds_ = length > 0 && rawInput->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE
                         ? static_cast<double>(length) / AV_TIME_BASE
                         : 0.0;
    continuity_ = TimestampContinuity::ForInput((rawInput->iformat->flags & AVFMT_TS_DISCONT) != 0, length);
    // The input's length plus one second, at least 10 s: a 3 s input gives 10 s, a 60 s input
    // gives 61 s.
    maxGapUs_ = std::max<std::int64_t>(10 * std::int64_t{AV_TIME_BASE}, length + AV_TIME_BASE);
    if (videoIndex_ >= 0) {
        AVStream* video = rawInput->streams[videoIndex_];
        const AVRational rate = av_guess_frame_rate(rawInput, video, nullptr);
        if (rate.num > 0 && rate.den > 0) {
            // One frame's length in the stream's ticks, at least 1: 25 fps in a 1/90000 time base
            // gives 3600.
            usualFrameTicks_ = std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(rate), video->time_base));
        }
    }
    format_ = std::move(input);
    return 0;
}

bool SourceInput::AllocatePacket()
{
    // Read fills this one packet each time.
    packet_.reset(av_packet_alloc());
    return packet_ != nullptr;
}

std::vector<std::int32_t> SourceInput::ConvertedStreams() const
{
    std::vector<std::int32_t> streams;
    for (const std::int32_t index : {videoIndex_, audioIndex_}) {
        if (index >= 0) {
            streams.push_back(index);
        }
    }
    // Sorting by index puts the streams in the source's order.
    std::sort(streams.begin(), streams.end());
    return streams;
}

bool SourceInput::IsCopyProtected() const
{
    // The container's protection is checked first, then each converted stream's.
    if (IsProtectedInput(*format_)) {
        return true;
    }
    for (const std::int32_t index : {videoIndex_, audioIndex_}) {
        if (index >= 0 && IsEncryptedStream(*format_->streams[index])) {
            return true;
        }
    }
    return false;
}

std::optional<std::int64_t> SourceInput::ReadAheadToVideoKey(int limit)
{
    // `limit` bounds how many packets are held. Packets of every stream are kept, so Read gives
    // them back in the order they were read.
    while (static_cast<int>(ahead_.size()) < limit) {
        PacketPtr packet(av_packet_alloc());
        if (!packet || av_read_frame(format_.get(), packet.get()) < 0) {
            return std::nullopt;
        }
        const AVPacket& read = *packet;
        ahead_.push_back(std::move(packet));
        // Only a video key frame ends the search. Everything else is kept and skipped.
        if (read.stream_index != videoIndex_ || (read.flags & AV_PKT_FLAG_KEY) == 0) {
            continue;
        }
        // A first key frame with no time, or one marked discard, gives nothing. The packets read
        // stay queued for Read.
        if (read.pts == AV_NOPTS_VALUE || (read.flags & AV_PKT_FLAG_DISCARD) != 0) {
            return std::nullopt;
        }
        // Converted to microseconds, the unit SetOrigin takes.
        return av_rescale_q(read.pts, format_->streams[videoIndex_]->time_base, AV_TIME_BASE_Q);
    }
    return std::nullopt;
}

int SourceInput::Read()
{
    if (!ahead_.empty()) {
        // Read-ahead packets come first. Moving the reference leaves the queued packet empty
        // before it is popped.
        av_packet_move_ref(packet_.get(), ahead_.front().get());
        ahead_.pop_front();
        return 0;
    }
    const int read = av_read_frame(format_.get(), packet_.get());
    // A read error ends the input where it is (a cut-off file): what was read
    // still converts.
    if (read < 0 && read != AVERROR_EOF) {
        // Only errors other than end of file are kept as readError_.
        readError_ = read;
    }
    return read;
}

double SourceInput::videoReachSeconds() const
{
    return LastPictureEnd(videoUsualReachSeconds_, reachSeconds_[0], reachSeconds_[1]);
}

void SourceInput::Continue(AVPacket& packet)
{
    // Slot 0 is the chosen video, and every other stream index is slot 1. Only converted streams
    // are read, because Open discards the rest.
    const int slot = StreamSlot(packet);
    if ((packet.flags & AV_PKT_FLAG_CORRUPT) != 0) {
        ++corruptPackets_;
    }
    const AVRational timeBase = format_->streams[packet.stream_index]->time_base;
    // A packet without a decoding time takes the current offset and does not move the continuity.
    std::int64_t offset = continuity_.offset();
    if (packet.dts != AV_NOPTS_VALUE) {
        offset = continuity_.Place(slot, av_rescale_q(packet.dts, timeBase, AV_TIME_BASE_Q),
                                   av_rescale_q(packet.duration, timeBase, AV_TIME_BASE_Q));
    }
    if (offset != 0) {
        // The offset is in microseconds and is turned into the stream's ticks: −2 s in a 1/90000
        // time base gives −180000.
        const std::int64_t shift = av_rescale_q(offset, AV_TIME_BASE_Q, timeBase);
        if (packet.dts != AV_NOPTS_VALUE) {
            packet.dts += shift;
        }
        if (packet.pts != AV_NOPTS_VALUE) {
            packet.pts += shift;
        }
    }
    // The end is taken after the shift, so reach is measured on the continuous timeline.
    const std::int64_t end = PacketEnd(packet);
    if (end == AV_NOPTS_VALUE) {
        return;
    }
    const std::int64_t containerStart = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
    // The origin applies when it is set and known. Otherwise the container's start is used, or 0
    // when that is unknown.
    const std::int64_t start = origin_ && *origin_ != AV_NOPTS_VALUE ? *origin_ : containerStart;
    const auto seconds = [&](std::int64_t ticks) {
        return av_q2d(timeBase) * static_cast<double>(ticks) - static_cast<double>(start) / AV_TIME_BASE;
    };
    // The maximum is kept, so a packet that ends earlier than one before it does not lower the
    // reach.
    reachSeconds_[static_cast<std::size_t>(slot)] =
        std::max(reachSeconds_[static_cast<std::size_t>(slot)], seconds(end));
    if (slot == 0) {
        // A video packet counts at most one usual frame long. With usualFrameTicks_ 3600, a packet
        // at pts 90000 with duration 900000 ends at 93600 here instead of 990000.
        const std::int64_t usualEnd =
            usualFrameTicks_ > 0 && packet.duration > usualFrameTicks_ ? end - packet.duration + usualFrameTicks_ : end;
        videoUsualReachSeconds_ = std::max(videoUsualReachSeconds_, seconds(usualEnd));
    }
}
