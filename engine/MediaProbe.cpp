/*
 * Opens a media file, reads its stream info and opens a decoder for each audio and video stream to
 * learn the video's size, bit rate, frame rate, profile and the duration. ProbeInto returns 0, a
 * kProbe code or a passed-through FFmpeg code, and stores the FFmpeg error behind it; RefusalOf
 * turns that pair into a reason. The input and every decoder context are held by owners and
 * released on each return.
 */
#include "MediaProbe.h"

#include <memory>
#include <new>

#include "FfmpegOwners.h"
#include "LocalFileUrl.h"
#include "StreamRules.h"

namespace {

void RecordVideoFields(MediaFacts& facts, const AVStream& stream, const AVCodecContext& decoder)
{
    facts.width = decoder.width;
    facts.height = decoder.height;
    // The decoder's 64-bit bit_rate is narrowed to 32 bits.
    facts.videoBitRate = static_cast<std::int32_t>(decoder.bit_rate);
    // An avg_frame_rate with den 0 is unknown; the decoder's framerate, set from
    // av_guess_frame_rate before opening, is used instead.
    const AVRational rate = stream.avg_frame_rate.den != 0 ? stream.avg_frame_rate : decoder.framerate;
    facts.frameRateDen = rate.den;
    facts.frameRateNum = rate.num;
}

// Declared here and defined after the public functions, in a second anonymous namespace.
int ProbeInto(const std::string& path, MediaFacts& facts, int& error);

}  // namespace

ProbeResult ProbeMedia(const std::string& path)
{
    ProbeResult result;
    result.code = ProbeInto(path, result.facts, result.error);
    return result;
}

ProbeRefusal RefusalOf(const ProbeResult& result)
{
    if (result.code >= 0) {
        return ProbeRefusal::None;
    }
    switch (result.code) {
    case kProbeNotUsable:
        // kProbeNotUsable stands for both a failed open (error set) and a file without decodable
        // video (error 0).
        return result.error != 0 ? ProbeRefusal::CannotOpen : ProbeRefusal::NoVideo;
    case kProbeNoStreamInfo:
        return ProbeRefusal::NoStreamInfo;
    case kProbeOutOfMemory:
        return ProbeRefusal::OutOfMemory;
    default:
        return ProbeRefusal::DecoderSetup;
    }
}

namespace {

int ProbeInto(const std::string& path, MediaFacts& facts, int& error)
{
    AVFormatContext* rawInput = nullptr;
    error = avformat_open_input(&rawInput, LocalFileUrl(path).c_str(), nullptr, nullptr);
    if (error < 0) {
        return kProbeNotUsable;
    }
    const InputFormatPtr input(rawInput);
    error = avformat_find_stream_info(input.get(), nullptr);
    if (error < 0) {
        return kProbeNoStreamInfo;
    }
    // Reset, so a usable file and a file without video both report error 0.
    error = 0;

    // One decoder slot per stream, all released when the probe returns.
    const unsigned streamCount = input->nb_streams;
    // With nothrow new a failed allocation gives null instead of throwing; the check lets a file
    // with zero streams through either way.
    const std::unique_ptr<CodecContextPtr[]> slots(new (std::nothrow) CodecContextPtr[streamCount]());
    if (!slots && streamCount > 0) {
        error = AVERROR(ENOMEM);
        return kProbeOutOfMemory;
    }

    int videoIndex = -1;
    for (unsigned i = 0; i < streamCount; ++i) {
        const AVStream& stream = *input->streams[i];
        const AVCodecParameters& parameters = *stream.codecpar;
        // Cover art is a picture attached to the file, not its video.
        if (IsNeverConverted(stream)) {
            continue;
        }
        // A video stream nothing can decode would give an output without it.
        const AVCodec* decoder = avcodec_find_decoder(parameters.codec_id);
        if (decoder == nullptr) {
            continue;
        }
        CodecContextPtr decoderContext(avcodec_alloc_context3(decoder));
        if (!decoderContext) {
            error = AVERROR(ENOMEM);
            return kProbeOutOfMemory;
        }
        int result = avcodec_parameters_to_context(decoderContext.get(), &parameters);
        if (result < 0) {
            error = result;
            return result;
        }
        const AVMediaType type = decoderContext->codec_type;
        // Only video and audio decoders are opened; other streams keep an unopened context in
        // their slot.
        if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) {
            if (type == AVMEDIA_TYPE_VIDEO) {
                // Set before opening, so the opened decoder and RecordVideoFields see the guessed
                // rate.
                decoderContext->framerate = av_guess_frame_rate(input.get(), input->streams[i], nullptr);
            }
            result = avcodec_open2(decoderContext.get(), decoder, nullptr);
            if (result < 0) {
                error = result;
                return result;
            }
        }
        slots[i] = std::move(decoderContext);
        if (slots[i]->codec_type == AVMEDIA_TYPE_VIDEO) {
            // When several video streams decode, the last one sets videoIndex and the facts.
            videoIndex = static_cast<int>(i);
            RecordVideoFields(facts, stream, *slots[i]);
        }
        // The container's duration, written for each stream that got this far.
        facts.durationUs = input->duration;
    }

    // Without a video stream bit rate the container's overall rate is used.
    if (facts.videoBitRate == 0) {
        facts.videoBitRate = static_cast<std::int32_t>(input->bit_rate);
    }
    // Prints the file's format and streams to FFmpeg's log.
    av_dump_format(input.get(), 0, path.c_str(), 0);
    if (videoIndex >= 0) {
        facts.videoProfile = input->streams[videoIndex]->codecpar->profile;
    }
    return videoIndex < 0 ? kProbeNotUsable : 0;
}

}  // namespace
