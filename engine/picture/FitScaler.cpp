#include "engine/picture/FitScaler.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

SwsContextPtr MakeFitScaler(int sourceWidth, int sourceHeight, AVPixelFormat sourceFormat, bool fullRangeSource,
                            AVColorSpace outMatrix, int fitWidth, int fitHeight)
{
    SwsContextPtr scaler(sws_alloc_context());
    if (!scaler) {
        return scaler;
    }
    SwsContext* raw = scaler.get();
    av_opt_set_int(raw, "srcw", sourceWidth, 0);
    av_opt_set_int(raw, "srch", sourceHeight, 0);
    av_opt_set_int(raw, "src_format", sourceFormat, 0);
    av_opt_set_int(raw, "dstw", fitWidth, 0);
    av_opt_set_int(raw, "dsth", fitHeight, 0);
    av_opt_set_int(raw, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(raw, "sws_flags", SWS_FAST_BILINEAR, 0);
    av_opt_set_int(raw, "threads", 0, 0);  // one slice thread per core
    if (sws_init_context(raw, nullptr, nullptr) < 0) {
        scaler.reset();
        return scaler;
    }
    // Needed only when the values change: the fast path copies YUV as it is.
    const bool rgb = (av_pix_fmt_desc_get(sourceFormat)->flags & AV_PIX_FMT_FLAG_RGB) != 0;
    if (fullRangeSource || rgb) {
        const int outTable = outMatrix == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
        if (sws_setColorspaceDetails(raw, sws_getCoefficients(SWS_CS_DEFAULT), fullRangeSource || rgb ? 1 : 0,
                                     sws_getCoefficients(outTable), 0, 0, 1 << 16, 1 << 16) < 0) {
            scaler.reset();
        }
    }
    return scaler;
}

int ScaleIntoFit(SwsContext& scaler, const AVFrame& source, AVFrame& out, int fitX, int fitY, int fitWidth,
                 int fitHeight, AVFrame& view)
{
    // A frame header over the fit rectangle of the output frame. It holds a
    // reference to the output buffer so the scaler writes there instead of
    // allocating its own.
    view.buf[0] = av_buffer_ref(out.buf[0]);
    if (view.buf[0] == nullptr) {
        return AVERROR(ENOMEM);
    }
    view.format = AV_PIX_FMT_YUV420P;
    view.width = fitWidth;
    view.height = fitHeight;
    view.data[0] = out.data[0] + static_cast<std::ptrdiff_t>(fitY) * out.linesize[0] + fitX;
    view.data[1] = out.data[1] + static_cast<std::ptrdiff_t>(fitY / 2) * out.linesize[1] + fitX / 2;
    view.data[2] = out.data[2] + static_cast<std::ptrdiff_t>(fitY / 2) * out.linesize[2] + fitX / 2;
    for (int plane = 0; plane < 3; ++plane) {
        view.linesize[plane] = out.linesize[plane];
    }
    const int result = sws_scale_frame(&scaler, &view, &source);
    av_frame_unref(&view);
    return result;
}
