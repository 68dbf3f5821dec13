#include "MediaProbe.h"

#include <memory>
#include <new>

#include "LocalFileUrl.h"

namespace {

// Streams no job ever decodes: pictures and DVD navigation data.
bool IsIgnoredCodec(AVCodecID id)
{
    return id == AV_CODEC_ID_PNG || id == AV_CODEC_ID_DVD_NAV;
}

void RecordVideoFields(AVConvertContext& context, const AVStream& stream, const AVCodecContext& decoder)
{
    context.src_width = decoder.width;
    context.src_height = decoder.height;
    context.video_bit_rate = static_cast<std::int32_t>(decoder.bit_rate);
    const AVRational rate = stream.avg_frame_rate.den != 0 ? stream.avg_frame_rate : decoder.framerate;
    context.src_frame_rate_den = rate.den;
    context.src_frame_rate_num = rate.num;
}

} // namespace

int ProbeMediaFile(AVConvertContext& context)
{
    // Each file's facts start empty: a file without them must not show the
    // previous file's.
    context.duration_us = AV_NOPTS_VALUE;
    context.video_profile = 0;
    context.video_bit_rate = 0;
    context.src_width = 0;
    context.src_height = 0;
    context.src_frame_rate_num = 0;
    context.src_frame_rate_den = 0;

    AVFormatContext* rawInput = nullptr;
    if (avformat_open_input(&rawInput, LocalFileUrl(context.probe_path).c_str(), nullptr, nullptr) < 0) {
        return kProbeNotUsable;
    }
    const InputFormatPtr input(rawInput);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) {
        return kProbeNoStreamInfo;
    }

    // One decoder slot per stream, all released when the probe returns.
    const unsigned streamCount = input->nb_streams;
    const std::unique_ptr<CodecContextPtr[]> slots(new (std::nothrow) CodecContextPtr[streamCount]());
    if (!slots && streamCount > 0) {
        return kProbeOutOfMemory;
    }

    int videoIndex = -1;
    for (unsigned i = 0; i < streamCount; ++i) {
        const AVStream& stream = *input->streams[i];
        const AVCodecParameters& parameters = *stream.codecpar;
        // Cover art is a picture attached to the file, not its video.
        if (IsIgnoredCodec(parameters.codec_id) || parameters.codec_type == AVMEDIA_TYPE_SUBTITLE ||
            (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) {
            continue;
        }
        // A video stream nothing can decode would give an output without it.
        const AVCodec* decoder = avcodec_find_decoder(parameters.codec_id);
        if (decoder == nullptr) {
            continue;
        }
        CodecContextPtr decoderContext(avcodec_alloc_context3(decoder));
        if (!decoderContext) {
            return kProbeOutOfMemory;
        }
        int result = avcodec_parameters_to_context(decoderContext.get(), &parameters);
        if (result < 0) {
            return result;
        }
        const AVMediaType type = decoderContext->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) {
            if (type == AVMEDIA_TYPE_VIDEO) {
                decoderContext->framerate =
                    av_guess_frame_rate(input.get(), input->streams[i], nullptr);
            }
            result = avcodec_open2(decoderContext.get(), decoder, nullptr);
            if (result < 0) {
                return result;
            }
        }
        slots[i] = std::move(decoderContext);
        if (slots[i]->codec_type == AVMEDIA_TYPE_VIDEO) {
            videoIndex = static_cast<int>(i);
            RecordVideoFields(context, stream, *slots[i]);
        }
        context.duration_us = input->duration;
    }

    if (context.video_bit_rate == 0) {
        context.video_bit_rate = static_cast<std::int32_t>(input->bit_rate);
    }
    av_dump_format(input.get(), 0, context.probe_path.c_str(), 0);
    if (videoIndex >= 0) {
        context.video_profile = input->streams[videoIndex]->codecpar->profile;
    }
    return videoIndex < 0 ? kProbeNotUsable : 0;
}
