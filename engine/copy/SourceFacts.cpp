// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/copy/SourceFacts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/copy/H264Sps.h"
#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/ffmpeg/LocalFileUrl.h"
#include "engine/picture/DisplayMatrix.h"
#include "engine/probe/SourceChecks.h"

namespace {

// A rate's position in this table is the sampling-frequency index written into the made-up
// AudioSpecificConfig.
constexpr std::array<int, 13> kAacSampleRates{96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                              22050, 16000, 12000, 11025, 8000,  7350};

int ChannelCount(const AVCodecParameters& parameters)
{
    return parameters.ch_layout.nb_channels;
}

// A stream's stated bit rate: its parameters', else a muxer's tag (mkvmerge's "BPS").
std::int64_t StatedBitRate(const AVStream& stream)
{
    if (stream.codecpar->bit_rate > 0) {
        return stream.codecpar->bit_rate;
    }
    // AV_DICT_IGNORE_SUFFIX matches any key that starts with "BPS", so a tag such as "BPS-eng" is
    // found too.
    const AVDictionaryEntry* tag = av_dict_get(stream.metadata, "BPS", nullptr, AV_DICT_IGNORE_SUFFIX);
    if (tag != nullptr && tag->value != nullptr) {
        char* end = nullptr;
        const long long value = std::strtoll(tag->value, &end, 10);
        // The whole value must be digits. "128000" gives 128000, while "128k", an empty value or 0
        // give 0 (unknown).
        if (end != tag->value && *end == '\0' && value > 0) {
            return value;
        }
    }
    return 0;
}

}  // namespace

VideoStreamFacts ReadVideoFacts(const AVStream& stream)
{
    const AVCodecParameters& parameters = *stream.codecpar;
    VideoStreamFacts facts;
    facts.h264 = parameters.codec_id == AV_CODEC_ID_H264;
    // A negative extradata size is read as no extradata. When no SPS is read, eightBit420 and
    // framesOnly keep their false defaults.
    if (const auto sps =
            ReadH264Sps(parameters.extradata, static_cast<std::size_t>(std::max(parameters.extradata_size, 0)))) {
        facts.parameterSetsKnown = true;
        facts.eightBit420 = sps->chromaFormat == 1 && sps->lumaBitDepth == 8 && sps->chromaBitDepth == 8;
        facts.framesOnly = sps->frameMbsOnly;
    }
    const VideoDisplay display = ReadVideoDisplay(stream);
    // A matrix that only stretches is folded into the pixels' shape when encoded.
    facts.identityDisplay =
        !display.matrix || (display.turn == PictureTurn::None && display.stretch.num == display.stretch.den);
    // A zero or negative ratio means unknown and counts as square. Both the codec's and the
    // container's ratio must pass.
    const auto square = [](AVRational aspect) {
        return aspect.num <= 0 || aspect.den <= 0 || aspect.num == aspect.den;
    };
    facts.squarePixels = square(parameters.sample_aspect_ratio) && square(stream.sample_aspect_ratio);
    facts.pqOrHlg = parameters.color_trc == AVCOL_TRC_SMPTE2084 || parameters.color_trc == AVCOL_TRC_ARIB_STD_B67;
    facts.width = parameters.width;
    facts.height = parameters.height;
    facts.bitRate = StatedBitRate(stream);
    facts.encrypted = IsEncryptedStream(stream);
    return facts;
}

AudioStreamFacts ReadAudioFacts(const AVStream& stream)
{
    const AVCodecParameters& parameters = *stream.codecpar;
    AudioStreamFacts facts;
    facts.aac = parameters.codec_id == AV_CODEC_ID_AAC;
    facts.profile = parameters.profile;
    facts.decoderConfigKnown = facts.aac && !AacDecoderConfig(parameters).empty();
    facts.channels = ChannelCount(parameters);
    facts.sampleRate = parameters.sample_rate;
    facts.bitRate = StatedBitRate(stream);
    facts.encrypted = IsEncryptedStream(stream);
    return facts;
}

std::vector<std::uint8_t> AacDecoderConfig(const AVCodecParameters& parameters)
{
    // Any extradata of two bytes or more is taken as the stream's own config, byte for byte.
    if (parameters.extradata != nullptr && parameters.extradata_size >= 2) {
        return {parameters.extradata, parameters.extradata + parameters.extradata_size};
    }
    // ADTS carries LC (HE's SBR is found by the decoder): object type 2.
    const auto rate = std::find(kAacSampleRates.begin(), kAacSampleRates.end(), parameters.sample_rate);
    const int channels = ChannelCount(parameters);
    // A rate outside the table or more than two channels gives nothing, which ReadAudioFacts turns
    // into decoderConfigKnown false.
    if (rate == kAacSampleRates.end() || channels < 1 || channels > 2) {
        return {};
    }
    const auto rateIndex = static_cast<unsigned>(rate - kAacSampleRates.begin());
    constexpr unsigned kLowComplexity = 2;
    // Five bits of object type, four of rate index, four of channels, then three zero bits. For
    // 48000 Hz (index 3) in stereo: 0x1000 | 0x180 | 0x10 = 0x1190, giving bytes 0x11 and 0x90.
    const unsigned config = (kLowComplexity << 11) | (rateIndex << 7) | (static_cast<unsigned>(channels) << 3);
    return {static_cast<std::uint8_t>(config >> 8), static_cast<std::uint8_t>(config & 0xFF)};
}

std::optional<VideoTimesScan> ScanVideoTimes(const std::string& path, int index, std::optional<double> rate)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, LocalFileUrl(path).c_str(), nullptr, nullptr) < 0) {
        return std::nullopt;
    }
    const InputFormatPtr input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0 || index < 0 || static_cast<unsigned>(index) >= raw->nb_streams) {
        return std::nullopt;
    }
    // The other streams are discarded so that av_read_frame skips their packets.
    for (unsigned j = 0; j < raw->nb_streams; ++j) {
        if (static_cast<int>(j) != index) {
            raw->streams[j]->discard = AVDISCARD_ALL;
        }
    }
    const PacketPtr packet(av_packet_alloc());
    if (!packet) {
        return std::nullopt;
    }
    const AVRational timeBase = raw->streams[index]->time_base;
    // Off the grid by more than a tick of the source's clock and a hundredth
    // of a frame is off it.
    const double tolerance = rate ? 0.01 + av_q2d(timeBase) * *rate : 0.0;
    std::vector<std::int64_t> times;
    std::int64_t bytes = 0;
    bool onGrid = true;
    while (av_read_frame(raw, packet.get()) >= 0) {
        if (packet->stream_index == index) {
            bytes += packet->size;
            // A packet with no time at all counts as off the grid. This stops the scan only when a
            // rate was given.
            const std::int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (time == AV_NOPTS_VALUE) {
                onGrid = false;
            } else {
                times.push_back(time);
            }
            if (rate && time != AV_NOPTS_VALUE) {
                // Measured from the first packet read, before sorting. At 90 kHz and 25 fps, 7200
                // ticks later is 7200 / 90000 × 25 = 2 slots, which is on the grid.
                const double slots = static_cast<double>(time - times.front()) * av_q2d(timeBase) * *rate;
                onGrid = onGrid && std::abs(slots - std::round(slots)) <= tolerance;
            }
        }
        av_packet_unref(packet.get());
        if (rate && !onGrid) {
            break;
        }
    }
    VideoTimesScan scan;
    // Sorting puts decoding order (reordered pictures) into display order, so neighbours can be
    // compared one slot apart.
    std::sort(times.begin(), times.end());
    if (rate && onGrid) {
        // One slot after the other: a frame missing would be filled by the encoder's grid.
        for (std::size_t i = 1; i < times.size() && onGrid; ++i) {
            const double slots = static_cast<double>(times[i] - times[i - 1]) * av_q2d(timeBase) * *rate;
            // A gap of two slots (a dropped frame) fails here, even though each time alone sits on
            // the grid.
            onGrid = std::abs(slots - 1.0) <= 2 * tolerance;
        }
        // The times measured from the first packet read, which may not be the earliest.
        if (!times.empty()) {
            const double slots = static_cast<double>(times.back() - times.front()) * av_q2d(timeBase) * *rate;
            onGrid = onGrid && std::abs(slots - std::round(slots)) <= tolerance;
        }
    }
    // False without a rate, and when no packet had a time.
    scan.onRateGrid = rate.has_value() && onGrid && !times.empty();
    // With a rate, an off-grid stream may have been cut short by the early break, so its bit rate
    // is left unknown.
    if (times.size() >= 2 && (!rate || onGrid)) {
        // The span is stretched by n/(n-1) so that each frame counts one frame's length. Three
        // frames at 0, 3600 and 7200 ticks (90 kHz) span 0.08 s, which becomes 0.12 s.
        const double seconds = static_cast<double>(times.back() - times.front()) * av_q2d(timeBase) *
                               static_cast<double>(times.size()) / static_cast<double>(times.size() - 1);
        if (seconds > 0.0) {
            scan.bitRate = static_cast<std::int64_t>(static_cast<double>(bytes) * 8.0 / seconds);
        }
    }
    return scan;
}
