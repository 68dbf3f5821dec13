// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcode/SourceInput.h"

#include <algorithm>

#include "engine/ffmpeg/LocalFileUrl.h"
#include "engine/ffmpeg/PacketTime.h"
#include "engine/probe/SourceChecks.h"
#include "engine/probe/StreamRules.h"

namespace {

// The stream of this type to convert: the first one marked default, else
// the first one; -1 when there is none with a decoder.
std::int32_t ChooseStream(const AVFormatContext& input, AVMediaType type)
{
    std::int32_t first = -1;
    for (unsigned j = 0; j < input.nb_streams; ++j) {
        const AVStream& stream = *input.streams[j];
        if (stream.codecpar->codec_type != type || IsNeverConverted(stream) ||
            avcodec_find_decoder(stream.codecpar->codec_id) == nullptr) {
            continue;
        }
        if ((stream.disposition & AV_DISPOSITION_DEFAULT) != 0) {
            return static_cast<std::int32_t>(j);
        }
        if (first < 0) {
            first = static_cast<std::int32_t>(j);
        }
    }
    return first;
}

}  // namespace

int SourceInput::Open(const std::string& path)
{
    AVFormatContext* rawInput = nullptr;
    int result = avformat_open_input(&rawInput, LocalFileUrl(path).c_str(), nullptr, nullptr);
    if (result < 0) {
        return result;
    }
    InputFormatPtr input(rawInput);
    result = avformat_find_stream_info(rawInput, nullptr);
    if (result < 0) {
        return result;
    }
    videoIndex_ = ChooseStream(*rawInput, AVMEDIA_TYPE_VIDEO);
    audioIndex_ = ChooseStream(*rawInput, AVMEDIA_TYPE_AUDIO);
    for (unsigned j = 0; j < rawInput->nb_streams; ++j) {
        const auto index = static_cast<std::int32_t>(j);
        if (index != videoIndex_ && index != audioIndex_) {
            rawInput->streams[j]->discard = AVDISCARD_ALL;
        }
    }
    // Timestamps that jump further than the whole input are broken clocks.
    const std::int64_t length = rawInput->duration != AV_NOPTS_VALUE ? rawInput->duration : 0;
    continuity_ = TimestampContinuity::ForInput((rawInput->iformat->flags & AVFMT_TS_DISCONT) != 0, length);
    maxGapUs_ = std::max<std::int64_t>(10 * std::int64_t{AV_TIME_BASE}, length + AV_TIME_BASE);
    format_ = std::move(input);
    return 0;
}

bool SourceInput::AllocatePacket()
{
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
    std::sort(streams.begin(), streams.end());
    return streams;
}

bool SourceInput::IsCopyProtected() const
{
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

int SourceInput::Read()
{
    const int read = av_read_frame(format_.get(), packet_.get());
    // A read error ends the input where it is (a cut-off file): what was read
    // still converts.
    if (read < 0 && read != AVERROR_EOF) {
        readError_ = read;
    }
    return read;
}

void SourceInput::Continue(AVPacket& packet)
{
    const int slot = StreamSlot(packet);
    const AVRational timeBase = format_->streams[packet.stream_index]->time_base;
    std::int64_t offset = continuity_.offset();
    if (packet.dts != AV_NOPTS_VALUE) {
        offset = continuity_.Place(slot, av_rescale_q(packet.dts, timeBase, AV_TIME_BASE_Q),
                                   av_rescale_q(packet.duration, timeBase, AV_TIME_BASE_Q));
    }
    if (offset != 0) {
        const std::int64_t shift = av_rescale_q(offset, AV_TIME_BASE_Q, timeBase);
        if (packet.dts != AV_NOPTS_VALUE) {
            packet.dts += shift;
        }
        if (packet.pts != AV_NOPTS_VALUE) {
            packet.pts += shift;
        }
    }
    const std::int64_t end = PacketEnd(packet);
    if (end == AV_NOPTS_VALUE) {
        return;
    }
    const std::int64_t start = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
    const double seconds = av_q2d(timeBase) * static_cast<double>(end) - static_cast<double>(start) / AV_TIME_BASE;
    reachSeconds_[static_cast<std::size_t>(slot)] = std::max(reachSeconds_[static_cast<std::size_t>(slot)], seconds);
}
