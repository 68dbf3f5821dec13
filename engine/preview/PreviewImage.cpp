// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/preview/PreviewImage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// The deleter closes the file whenever the FilePtr goes, so each early return in WritePng closes
// it; WritePng releases it to close it itself and see the result.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// A swscale context is made for this picture alone, from its size and pixel format to RGB24 at the
// asked size with bicubic filtering, and one sws_scale call converts all its rows; any failure on
// the way gives null.
FramePtr PictureInRgb(const AVFrame& picture, int width, int height)
{
    // Zero or negative keeps the picture's own size: a width of 0 for a 1920-wide picture gives
    // 1920.
    const int outWidth = width > 0 ? width : picture.width;
    const int outHeight = height > 0 ? height : picture.height;
    const auto format = static_cast<AVPixelFormat>(picture.format);
    SwsContextPtr scaler(sws_getContext(picture.width, picture.height, format, outWidth, outHeight, AV_PIX_FMT_RGB24,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler) {
        return nullptr;
    }
    // The picture's own matrix and range; swscale would take BT.601 and
    // limited range otherwise.
    const int matrix =
        picture.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : static_cast<int>(picture.colorspace);
    const bool fullRange = picture.color_range == AVCOL_RANGE_JPEG;
    // Input is the picture's coefficients and range, output the default coefficients at full
    // range; brightness 0 and contrast and saturation of 1 << 16, which is 1.0 in swscale's 16.16
    // fixed point.
    if (sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(matrix), fullRange ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16) < 0) {
        // Pixel formats without a matrix (RGB) keep swscale's own.
        av_log(nullptr, AV_LOG_VERBOSE, "The preview's colours are converted with swscale's defaults\n");
    }
    FramePtr rgb(av_frame_alloc());
    if (!rgb) {
        return nullptr;
    }
    rgb->format = AV_PIX_FMT_RGB24;
    rgb->width = outWidth;
    rgb->height = outHeight;
    if (av_frame_get_buffer(rgb.get(), 0) < 0) {
        return nullptr;
    }
    // sws_scale gives the height of the slice it wrote; any other height means rows are missing.
    if (sws_scale(scaler.get(), picture.data, picture.linesize, 0, picture.height, rgb->data, rgb->linesize) !=
        outHeight) {
        return nullptr;
    }
    return rgb;
}

// Example: 720 x 576 with pixels of 16/15 in bounds of 640 x 480 is 768 x 576 square, scale min(1,
// 640/768, 480/576) = 0.8333, shown at 640 x 480.
ShowBounds ShownSize(int width, int height, Fraction sampleAspect, ShowBounds bounds)
{
    // Sizes and bounds below 1 count as 1, so nothing divides by zero and a zero bound shrinks the
    // picture to the 2 x 2 floor.
    double squareWidth = std::max(width, 1);
    if (sampleAspect.num > 0 && sampleAspect.den > 0) {
        squareWidth = squareWidth * sampleAspect.num / sampleAspect.den;
    }
    const double tall = std::max(height, 1);
    const double scale = std::min({1.0, std::max(bounds.width, 1) / squareWidth, std::max(bounds.height, 1) / tall});
    // Two pixels at least: the scaler refuses a picture one pixel across.
    return ShowBounds{std::max(2, static_cast<int>(std::lround(squareWidth * scale))),
                      std::max(2, static_cast<int>(std::lround(tall * scale)))};
}

RgbPicture PictureToShow(const AVFrame& picture, Fraction sampleAspect, ShowBounds bounds)
{
    // The size takes the pixel shape in, so the RGB pixels made at it are square.
    const ShowBounds size = ShownSize(picture.width, picture.height, sampleAspect, bounds);
    const FramePtr rgb = PictureInRgb(picture, size.width, size.height);
    RgbPicture shown;
    if (!rgb) {
        return shown;
    }
    shown.width = rgb->width;
    shown.height = rgb->height;
    const std::size_t rowBytes = static_cast<std::size_t>(shown.rowBytes());
    shown.pixels.resize(rowBytes * static_cast<std::size_t>(shown.height));
    // The frame's rows are padded for the scaler; the picture's are packed.
    for (int row = 0; row < shown.height; ++row) {
        std::memcpy(shown.pixels.data() + rowBytes * static_cast<std::size_t>(row),
                    rgb->data[0] + static_cast<std::ptrdiff_t>(row) * rgb->linesize[0], rowBytes);
    }
    return shown;
}

int WritePng(const AVFrame& rgb, const std::string& path)
{
    // The frame goes through FFmpeg's PNG encoder into one packet, and `path` is opened (emptied
    // by "wb") only after that succeeds, so a failed encode leaves an existing file as it was.
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (codec == nullptr) {
        return AVERROR_ENCODER_NOT_FOUND;
    }
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder) {
        return AVERROR(ENOMEM);
    }
    encoder->width = rgb.width;
    encoder->height = rgb.height;
    encoder->pix_fmt = AV_PIX_FMT_RGB24;
    // Video encoders refuse to open without a time base; one per second serves a single picture.
    encoder->time_base = AVRational{1, 1};
    int code = avcodec_open2(encoder.get(), codec, nullptr);
    if (code < 0) {
        return code;
    }
    code = avcodec_send_frame(encoder.get(), &rgb);
    if (code < 0) {
        return code;
    }
    // The null frame drains the encoder, so the receive below gets the packet rather than EAGAIN
    // from an encoder holding it back.
    code = avcodec_send_frame(encoder.get(), nullptr);
    if (code < 0) {
        return code;
    }
    PacketPtr packet(av_packet_alloc());
    if (!packet) {
        return AVERROR(ENOMEM);
    }
    code = avcodec_receive_packet(encoder.get(), packet.get());
    if (code < 0) {
        return code;
    }
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return AVERROR(errno);
    }
    const std::size_t size = static_cast<std::size_t>(packet->size);
    if (std::fwrite(packet->data, 1, size, file.get()) != size) {
        return AVERROR(EIO);
    }
    // The close is where a full disk shows.
    if (std::fclose(file.release()) != 0) {
        return AVERROR(EIO);
    }
    return 0;
}
