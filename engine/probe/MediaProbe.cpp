// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/probe/MediaProbe.h"

#include <algorithm>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/ffmpeg/LocalFileUrl.h"
#include "engine/picture/DisplayMatrix.h"
#include "engine/probe/SourceChecks.h"
#include "engine/probe/StreamChoice.h"
#include "engine/video/AverageRate.h"

static_assert(kUnknownDurationUs == AV_NOPTS_VALUE);

namespace {

// The first packets read to see whether the video is encrypted: common
// encryption shows only on the packets when the file carries no key box.
constexpr int kPacketsForEncryption = 64;

void RecordVideoFields(MediaFacts& facts, const AVStream& stream, const AVCodecContext& decoder)
{
    const bool swapped = SwapsSides(ReadVideoDisplay(stream).applied());
    facts.width = swapped ? decoder.height : decoder.width;
    facts.height = swapped ? decoder.width : decoder.height;
    facts.videoBitRate = static_cast<std::int32_t>(decoder.bit_rate);
    const AVRational average = AverageFrameRate(stream);
    const AVRational rate = average.den != 0 ? average : decoder.framerate;
    facts.frameRateDen = rate.den;
    facts.frameRateNum = rate.num;
}

ProbeResult Refused(ProbeOutcome outcome, int error = 0)
{
    ProbeResult result;
    result.outcome = outcome;
    result.error = error;
    return result;
}

// True when the stream or the first of its packets is encrypted.
bool VideoIsEncrypted(AVFormatContext& input, int videoIndex)
{
    if (IsProtectedInput(input) || IsEncryptedStream(*input.streams[videoIndex])) {
        return true;
    }
    const PacketPtr packet(av_packet_alloc());
    if (!packet) {
        return false;
    }
    for (int read = 0; read < kPacketsForEncryption && av_read_frame(&input, packet.get()) >= 0; ++read) {
        const bool video = packet->stream_index == videoIndex;
        const bool encrypted = IsEncryptedPacket(*packet);
        av_packet_unref(packet.get());
        if (video) {
            return encrypted;
        }
    }
    return false;
}

}  // namespace

ProbeResult ProbeMedia(const std::string& path)
{
    // A pipe would block the probe until something writes to it.
    if (CheckSourcePath(path) == SourcePathKind::NotAFile) {
        return Refused(ProbeOutcome::NotAFile);
    }
    AVFormatContext* rawInput = nullptr;
    int result = avformat_open_input(&rawInput, LocalFileUrl(path).c_str(), nullptr, nullptr);
    if (result < 0) {
        return Refused(ProbeOutcome::CannotOpen, result);
    }
    const InputFormatPtr input(rawInput);
    result = avformat_find_stream_info(input.get(), nullptr);
    if (result < 0) {
        return Refused(ProbeOutcome::NoStreamInfo, result);
    }

    ProbeResult probe;
    MediaFacts& facts = probe.facts;
    // The streams the worker would convert, each with a decoder that opens.
    const int videoIndex = ChooseVideoStream(*input);
    const int audioIndex = ChooseAudioStream(*input, videoIndex);
    for (const int index : {videoIndex, audioIndex}) {
        if (index < 0) {
            continue;
        }
        AVStream& stream = *input->streams[index];
        const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
        const CodecContextPtr decoderContext(avcodec_alloc_context3(decoder));
        if (!decoderContext) {
            return Refused(ProbeOutcome::OutOfMemory, AVERROR(ENOMEM));
        }
        result = avcodec_parameters_to_context(decoderContext.get(), stream.codecpar);
        if (result < 0) {
            return Refused(ProbeOutcome::DecoderFailed, result);
        }
        if (index == videoIndex) {
            decoderContext->framerate = av_guess_frame_rate(input.get(), &stream, nullptr);
        }
        result = avcodec_open2(decoderContext.get(), decoder, nullptr);
        if (result < 0) {
            return Refused(ProbeOutcome::DecoderFailed, result);
        }
        if (index == videoIndex) {
            RecordVideoFields(facts, stream, *decoderContext);
            facts.videoStreamBitRate = std::max<std::int64_t>(stream.codecpar->bit_rate, 0);
        } else {
            facts.hasAudio = true;
            facts.audioBitRate = std::max<std::int64_t>(stream.codecpar->bit_rate, 0);
        }
    }
    // As long as the converted streams: one left out may stretch the
    // container's length to hours.
    if (videoIndex >= 0 || audioIndex >= 0) {
        facts.durationUs = ConvertedDurationUs(*input, videoIndex, audioIndex);
    }

    if (facts.videoBitRate == 0) {
        facts.videoBitRate = static_cast<std::int32_t>(input->bit_rate);
    }
    av_dump_format(input.get(), 0, path.c_str(), 0);
    if (videoIndex < 0) {
        probe.outcome = ProbeOutcome::NoVideo;
        return probe;
    }
    facts.videoProfile = input->streams[videoIndex]->codecpar->profile;
    if (VideoIsEncrypted(*input, videoIndex)) {
        probe.outcome = ProbeOutcome::CopyProtected;
    }
    return probe;
}
