// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/video/VideoEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/picture/PicturePlan.h"
#include "engine/video/AverageRate.h"
#include "engine/video/EncoderTimeBase.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

namespace {

// The first pixel format an encoder lists, or NONE.
AVPixelFormat FirstPixelFormat(const AVCodec& codec)
{
#if LIBAVCODEC_VERSION_INT >= AV_VERSION_INT(61, 13, 100)
    const void* formats = nullptr;
    int count = 0;
    if (avcodec_get_supported_config(nullptr, &codec, AV_CODEC_CONFIG_PIX_FORMAT, 0, &formats, &count) >= 0 &&
        formats != nullptr && count > 0) {
        return static_cast<const AVPixelFormat*>(formats)[0];
    }
    return AV_PIX_FMT_NONE;
#else
    return codec.pix_fmts != nullptr ? codec.pix_fmts[0] : AV_PIX_FMT_NONE;
#endif
}

std::int32_t RoundUpEven(std::int32_t value)
{
    return (value + 1) & ~1;
}

// A value printed with two decimals and read back, as the rate arithmetic
// below has always done it for long fractions.
double TwoDecimals(float value)
{
    char text[64] = {};
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return std::atof(text);
}

constexpr int kMostFramesPerSecond = 1000;
// The output is written in fragments that each begin at a key frame (see
// Muxer::WriteHeader): at most this much is lost to a crash, and a later
// run goes on from a fragment's end.
constexpr double kKeyFrameSeconds = 2.0;

// A rate in hundredths, within what an AVRational's int holds: a file may
// state billions of frames per second (or a negative rate).
int Hundredths(double rate)
{
    const double hundredths = rate * 100.0;
    if (!(hundredths >= 1.0)) {
        return 1;
    }
    if (hundredths >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(hundredths);
}

void SetSameAsSourceTimeBase(AVCodecContext& encoder, AVCodecContext& decoder, const AVStream& inStream)
{
    if (decoder.framerate.num > 65535 && decoder.framerate.den != 0) {
        const double rate =
            TwoDecimals(static_cast<float>(decoder.framerate.num) / static_cast<float>(decoder.framerate.den));
        decoder.framerate = AVRational{Hundredths(rate), 100};
    }
    const AVRational average = AverageFrameRate(inStream);
    if (average.den != 0) {
        encoder.time_base = av_inv_q(average);
        if (encoder.time_base.den > 65535 && encoder.time_base.num != 0) {
            const double rate =
                TwoDecimals(static_cast<float>(encoder.time_base.den) / static_cast<float>(encoder.time_base.num));
            encoder.time_base = AVRational{100, Hundredths(rate)};
        }
    } else {
        encoder.time_base = av_inv_q(decoder.framerate);
    }
}

// "Same as source" quality: enough bits for the output's pixels; at
// constant quality when the source's rate is unknown.
constexpr double kFloorBitsPerPixel = 0.02;
constexpr std::int64_t kLeastEncoderBitRate = 1000;
constexpr int kConstantQuality = 20;  // x264's CRF scale; the encoder's default guess is far worse at no rate

void SetSameAsSourceRate(AVCodecContext& encoder, const AVCodecContext& decoder, double outFrameRate)
{
    const double sourceRate = decoder.framerate.num > 0 && decoder.framerate.den > 0 ? av_q2d(decoder.framerate) : 0.0;
    const double outRate = outFrameRate > 0.0 ? outFrameRate : sourceRate;
    const std::int64_t scaled = ScaleSourceBitRate(decoder.bit_rate, decoder.width, decoder.height, sourceRate,
                                                   encoder.width, encoder.height, outRate, kFloorBitsPerPixel);
    if (scaled > 0) {
        // x264 counts whole kbit/s and refuses to start at none: a tiny
        // picture at a few frames a second scales below that.
        encoder.bit_rate = std::max<std::int64_t>(scaled, kLeastEncoderBitRate);
        return;
    }
    if (encoder.priv_data != nullptr && av_opt_set_int(encoder.priv_data, "crf", kConstantQuality, 0) >= 0) {
        return;
    }
    // Encoders without a CRF take a fixed quantiser.
    encoder.flags |= AV_CODEC_FLAG_QSCALE;
    encoder.global_quality = FF_QP2LAMBDA * 3;
}

// The colour the output's pictures are in, as the video path makes them.
void SetColourTags(AVCodecContext& encoder, const AVCodecParameters& source)
{
    const PicturePlan plan = ChoosePicturePlan(DescribeStream(source));
    encoder.color_primaries = plan.primaries;
    encoder.color_trc = plan.transfer;
    encoder.colorspace = plan.matrix;
    encoder.color_range = plan.range;
    encoder.field_order = AV_FIELD_PROGRESSIVE;
}

}  // namespace

void ConfigureVideoEncoder(const JobSettings& settings, const VideoDisplay& display, AVCodecContext& encoder,
                           AVCodecContext& decoder, const AVCodec& codec, const AVStream& inStream, AVStream& outStream)
{
    const PictureTurn turn = display.applied();
    // Scaled into a chosen frame the pixels are square; the source's own
    // pixel grid keeps its sample aspect. A picture turned upright has its
    // sides, and so its pixels' shape, swapped.
    const bool swapped = SwapsSides(turn);
    // The decoder's own shape, as before, with the matrix's stretch.
    AVRational sourceAspect = StoredSampleAspect(AVRational{0, 1}, decoder.sample_aspect_ratio, display);
    if (swapped && sourceAspect.num > 0 && sourceAspect.den > 0) {
        sourceAspect = av_inv_q(sourceAspect);
    }
    encoder.sample_aspect_ratio = settings.keepSourceSize ? sourceAspect : AVRational{1, 1};
    encoder.time_base = av_inv_q(decoder.framerate);

    if (settings.keepSourceSize) {
        encoder.width = RoundUpEven(swapped ? decoder.height : decoder.width);
        encoder.height = RoundUpEven(swapped ? decoder.width : decoder.height);
    } else {
        encoder.width = RoundUpEven(settings.outWidth);
        encoder.height = RoundUpEven(settings.outHeight);
    }

    if (settings.videoBitRate != 0) {
        encoder.bit_rate = settings.videoBitRate;
    } else {
        SetSameAsSourceRate(encoder, decoder, settings.outFrameRate);
    }
    SetColourTags(encoder, *inStream.codecpar);
    const AVPixelFormat first = FirstPixelFormat(codec);
    encoder.pix_fmt = first != AV_PIX_FMT_NONE ? first : decoder.pix_fmt;
    encoder.max_b_frames = 0;

    if (settings.outFrameRate == 0.0) {
        SetSameAsSourceTimeBase(encoder, decoder, inStream);
    }
    if (const auto timeBase = EncoderTimeBaseForRate(settings.outFrameRate)) {
        encoder.time_base = *timeBase;
    }

    // Above 100 fps the source's own average rate is the grid; a chosen
    // rate always stands.
    const AVRational average = AverageFrameRate(inStream);
    if (settings.outFrameRate == 0.0 && decoder.time_base.den != 0 && decoder.framerate.den != 0 &&
        decoder.framerate.num / decoder.framerate.den > 100 && average.num != 0 && average.den != 0) {
        outStream.time_base = av_inv_q(average);
        encoder.time_base = av_inv_q(average);
    }
    // A file may state up to 2^31 frames per second: as the grid, a picture
    // of a tenth of a second would become hundreds of millions of frames.
    // The finest grid is that of the fastest cameras.
    if (encoder.time_base.num > 0 && encoder.time_base.den > 0 &&
        av_cmp_q(encoder.time_base, AVRational{1, kMostFramesPerSecond}) < 0) {
        encoder.time_base = AVRational{1, kMostFramesPerSecond};
        outStream.time_base = encoder.time_base;
    }
    // No B-frames (above), so every group is closed.
    const double slotSeconds = av_q2d(encoder.time_base);
    encoder.gop_size = slotSeconds > 0.0 ? std::max(1, static_cast<int>(std::lround(kKeyFrameSeconds / slotSeconds)))
                                         : static_cast<int>(kKeyFrameSeconds * 25);
}

CodecContextPtr MakeVideoEncoder(const JobSettings& settings, const VideoDisplay& display, AVCodecContext& decoder,
                                 const AVStream& inStream, AVStream& outStream)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (codec == nullptr) {
        return nullptr;
    }
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder) {
        return nullptr;
    }
    ConfigureVideoEncoder(settings, display, *encoder, decoder, *codec, inStream, outStream);
    constexpr int kLongestEncodedSide = 16384;
    if (encoder->width > kLongestEncodedSide || encoder->height > kLongestEncodedSide) {
        return nullptr;
    }
    return encoder;
}

bool PassOnDisplay(const VideoDisplay& display, AVStream& outStream)
{
    if (!display.matrix || display.turn) {
        return true;
    }
    const double counterClockwise = av_display_rotation_get(display.matrix->data());
    if (!std::isnan(counterClockwise)) {
        // The tag's clockwise degrees, for players that read only the tag.
        const auto clockwise = static_cast<std::int32_t>(std::lround(360.0 - counterClockwise)) % 360;
        if (av_dict_set(&outStream.metadata, "rotate", std::to_string(clockwise).c_str(), 0) < 0) {
            return false;
        }
    }
    return WriteDisplayMatrix(outStream, *display.matrix);
}
