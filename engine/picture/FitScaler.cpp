// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/picture/FitScaler.h"

#include <cstring>
#include <utility>

#include "engine/picture/PicturePlan.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace {

// Black in limited range: luma 16, with neutral chroma 128 so the borders carry no colour cast.
constexpr std::uint8_t kBlackLuma = 16;
constexpr std::uint8_t kBlackChroma = 128;

// Sets a width x height block of one plane to value, starting at (x, y) and moving down one
// linesize per row, so any row padding past the block is left alone. A zero or negative size
// writes nothing, which is how a fit that touches an edge skips that border.
void FillRect(std::uint8_t* plane, int linesize, int x, int y, int width, int height, std::uint8_t value)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    for (int row = y; row < y + height; ++row) {
        std::memset(plane + static_cast<std::ptrdiff_t>(row) * linesize + x, value, static_cast<std::size_t>(width));
    }
}

// The area around the picture, painted after every scale: the scaler writes
// in blocks, past the fit width into the right border.
void PaintBorders(AVFrame& frame, const LetterboxFit& fit)
{
    for (int plane = 0; plane < 3; ++plane) {
        // Plane 0 is luma at full size, and planes 1 and 2 are 4:2:0 chroma at half size each way,
        // so every coordinate is halved. Because fit values are even, fit.x 240 gives 120 with
        // nothing lost, and the chroma borders meet the luma ones exactly.
        const int shift = plane == 0 ? 0 : 1;
        const std::uint8_t value = plane == 0 ? kBlackLuma : kBlackChroma;
        const int width = frame.width >> shift;
        const int height = frame.height >> shift;
        const int fitX = fit.x >> shift;
        const int fitY = fit.y >> shift;
        const int fitWidth = fit.width >> shift;
        const int fitHeight = fit.height >> shift;
        std::uint8_t* data = frame.data[plane];
        const int linesize = frame.linesize[plane];
        // Top and bottom strips span the full width, while the left and right strips cover only
        // the fit's rows, so the four never overlap. Example: a 1920x1080 frame with a 1440x1080
        // fit at (240, 0) gets empty top and bottom strips and two 240-wide sides.
        FillRect(data, linesize, 0, 0, width, fitY, value);
        FillRect(data, linesize, 0, fitY + fitHeight, width, height - fitY - fitHeight, value);
        FillRect(data, linesize, 0, fitY, fitX, fitHeight, value);
        FillRect(data, linesize, fitX + fitWidth, fitY, width - fitX - fitWidth, fitHeight, value);
    }
}

// Scales `source` straight into `out` (a 4:2:0 frame with its own buffer)
// at the fit; `view` is scratch frame header, left empty afterwards.
// Returns an FFmpeg code.
int ScaleIntoFit(SwsContext& scaler, const AVFrame& source, AVFrame& out, const LetterboxFit& fit, AVFrame& view)
{
    // A frame header over the fit rectangle of the output frame. It holds a
    // reference to the output buffer so the scaler writes there instead of
    // allocating its own.
    view.buf[0] = av_buffer_ref(out.buf[0]);
    // A failed reference leaves view with nothing to undo, so returning at once is enough.
    if (view.buf[0] == nullptr) {
        return AVERROR(ENOMEM);
    }
    view.format = AV_PIX_FMT_YUV420P;
    view.width = fit.width;
    view.height = fit.height;
    // Each plane starts at the fit's top-left corner inside out and keeps out's line size, so each
    // row step crosses the whole frame. Chroma offsets are halved: a fit at (240, 60) starts
    // chroma at column 120, row 30.
    view.data[0] = out.data[0] + static_cast<std::ptrdiff_t>(fit.y) * out.linesize[0] + fit.x;
    view.data[1] = out.data[1] + static_cast<std::ptrdiff_t>(fit.y / 2) * out.linesize[1] + fit.x / 2;
    view.data[2] = out.data[2] + static_cast<std::ptrdiff_t>(fit.y / 2) * out.linesize[2] + fit.x / 2;
    for (int plane = 0; plane < 3; ++plane) {
        view.linesize[plane] = out.linesize[plane];
    }
    // out keeps its own reference to the buffer, so dropping the view's reference leaves the
    // scaled pixels in place.
    const int result = sws_scale_frame(&scaler, &view, &source);
    av_frame_unref(&view);
    return result;
}

}  // namespace

// Returns a null owner on any failure: allocation, an option the context rejects, initialisation
// or the colour details. Each failure path resets the owner before it returns.
SwsContextPtr MakeFitScaler(int sourceWidth, int sourceHeight, AVPixelFormat sourceFormat, bool fullRangeSource,
                            AVColorSpace outMatrix, int fitWidth, int fitHeight)
{
    SwsContextPtr scaler(sws_alloc_context());
    if (!scaler) {
        return scaler;
    }
    SwsContext* raw = scaler.get();
    const std::pair<const char*, std::int64_t> options[] = {
        {"srcw", sourceWidth},
        {"srch", sourceHeight},
        {"src_format", sourceFormat},
        {"dstw", fitWidth},
        {"dsth", fitHeight},
        {"dst_format", AV_PIX_FMT_YUV420P},
        {"sws_flags", SWS_FAST_BILINEAR},
        {"threads", 0},  // one slice thread per core
    };
    // Options are set in table order, and the first one rejected (for example a value outside the
    // option's range) ends the build.
    for (const auto& [name, value] : options) {
        if (av_opt_set_int(raw, name, value, 0) < 0) {
            scaler.reset();
            return scaler;
        }
    }
    if (sws_init_context(raw, nullptr, nullptr) < 0) {
        scaler.reset();
        return scaler;
    }
    // Needed only when the values change: the fast path copies YUV as it is.
    const bool rgb = (av_pix_fmt_desc_get(sourceFormat)->flags & AV_PIX_FMT_FLAG_RGB) != 0;
    // Only full-range YUV or RGB input gets explicit details. The source uses the library's
    // default coefficients with full range (1). The output uses BT.709 coefficients for a BT.709
    // matrix and BT.601 for any other, with limited range (0). Brightness is 0, and contrast and
    // saturation are 1 << 16, which is 1.0 in 16.16 fixed point.
    if (fullRangeSource || rgb) {
        const int outTable = outMatrix == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
        if (sws_setColorspaceDetails(raw, sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(outTable), 0, 0,
                                     1 << 16, 1 << 16) < 0) {
            scaler.reset();
        }
    }
    return scaler;
}

bool FitScaler::AllocateFrame()
{
    // Replaces any earlier frame. The new frame has no buffer until Fit allocates one at the
    // encoder's size.
    out_.reset(av_frame_alloc());
    return out_ != nullptr;
}

void FitScaler::SetFit(const LetterboxFit& fit, AVColorSpace outMatrix)
{
    fit_ = fit;
    outMatrix_ = outMatrix;
    // Clearing madeFor_ makes the next Fit decide again, even for a picture of the same kind,
    // because the fit or matrix may have changed.
    madeFor_.reset();
}

void FitScaler::RefitIfNeeded(const AVFrame& picture, const AVCodecContext& encoder)
{
    const auto format = static_cast<AVPixelFormat>(picture.format);
    const PictureKind kind{picture.width, picture.height, picture.format, IsFullRange(format, picture.color_range)};
    // Same size, format and range as the last decision, so the scaler or the pass-through stands.
    if (madeFor_ == kind) {
        return;
    }
    const bool fills = fit_.x == 0 && fit_.y == 0 && fit_.width == encoder.width && fit_.height == encoder.height;
    // Passing through needs a fit that covers the whole encoder frame from the origin, and a
    // limited-range picture of the encoder's size and pixel format. Example: a limited yuv420p
    // 1280x720 picture with a 1280x720 fit at (0, 0) into a 1280x720 yuv420p encoder.
    asItIs_ = fills && kind.width == encoder.width && kind.height == encoder.height && kind.format == encoder.pix_fmt &&
              !kind.fullRange;
    // If MakeFitScaler fails, scaler_ stays null while madeFor_ still records the kind. Fit then
    // returns nullptr for pictures of that kind without building again.
    scaler_.reset();
    if (!asItIs_) {
        scaler_ = MakeFitScaler(kind.width, kind.height, format, kind.fullRange, outMatrix_, fit_.width, fit_.height);
    }
    madeFor_ = kind;
}

AVFrame* FitScaler::Fit(AVFrame& picture, const AVCodecContext& encoder)
{
    RefitIfNeeded(picture, encoder);
    if (asItIs_) {
        picture.pict_type = AV_PICTURE_TYPE_NONE;  // let the encoder choose its own key frames
        return &picture;
    }
    if (!scaler_) {
        return nullptr;
    }
    AVFrame& out = *out_;
    // A new buffer is made only when none exists or another reference shares the current one.
    // Otherwise the same buffer is scaled over, with the borders repainted each time.
    if (out.buf[0] == nullptr || av_frame_is_writable(&out) == 0) {
        av_frame_unref(&out);
        out.format = AV_PIX_FMT_YUV420P;
        out.width = encoder.width;
        out.height = encoder.height;
        if (av_frame_get_buffer(&out, 0) < 0) {
            return nullptr;
        }
    }
    // The view header is allocated once and reused, since ScaleIntoFit empties it after each
    // scale.
    if (!view_) {
        view_.reset(av_frame_alloc());
    }
    if (!view_ || ScaleIntoFit(*scaler_, picture, out, fit_, *view_) < 0) {
        return nullptr;
    }
    PaintBorders(out, fit_);
    return &out;
}
