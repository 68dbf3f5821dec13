// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/picture/PicturePlan.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/pixdesc.h>
}

namespace {

bool IsSdOrHdColour(AVColorPrimaries primaries)
{
    return primaries == AVCOL_PRI_BT709 || primaries == AVCOL_PRI_BT470BG || primaries == AVCOL_PRI_SMPTE170M;
}

// The same set for the YUV matrix; any other known matrix, such as BT.2020, leads to conversion.
bool IsSdOrHdMatrix(AVColorSpace matrix)
{
    return matrix == AVCOL_SPC_BT709 || matrix == AVCOL_SPC_BT470BG || matrix == AVCOL_SPC_SMPTE170M;
}

// A format without a descriptor counts as not RGB.
bool IsRgb(AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0;
}

// These formats mean full range whatever the range tag says.
bool IsJpegFormat(AVPixelFormat format)
{
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
           format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

}  // namespace

// Width, turn and the frame's own interlace flag are left for the caller to fill. Any of the four
// two-field orders counts as interlaced, while progressive and unknown orders do not.
PictureSource DescribeStream(const AVCodecParameters& parameters)
{
    PictureSource source;
    source.height = parameters.height;
    source.format = static_cast<AVPixelFormat>(parameters.format);
    source.primaries = KnownPrimaries(parameters.color_primaries);
    source.transfer = KnownTransfer(parameters.color_trc);
    source.matrix = KnownMatrix(parameters.color_space);
    source.range = parameters.color_range;
    source.interlaced = parameters.field_order == AV_FIELD_TT || parameters.field_order == AV_FIELD_BB ||
                        parameters.field_order == AV_FIELD_TB || parameters.field_order == AV_FIELD_BT;
    return source;
}

AVColorPrimaries KnownPrimaries(AVColorPrimaries primaries)
{
    // Only the listed primaries pass; every other value, reserved or beyond the table, reads as
    // unspecified.
    switch (primaries) {
    case AVCOL_PRI_BT709:
    case AVCOL_PRI_BT470M:
    case AVCOL_PRI_BT470BG:
    case AVCOL_PRI_SMPTE170M:
    case AVCOL_PRI_SMPTE240M:
    case AVCOL_PRI_FILM:
    case AVCOL_PRI_BT2020:
    case AVCOL_PRI_SMPTE428:
    case AVCOL_PRI_SMPTE431:
    case AVCOL_PRI_SMPTE432:
    case AVCOL_PRI_EBU3213:
        return primaries;
    default:
        return AVCOL_PRI_UNSPECIFIED;
    }
}

AVColorTransferCharacteristic KnownTransfer(AVColorTransferCharacteristic transfer)
{
    // Reserved tags and values outside the enum's range read as unspecified, so a value from a
    // newer table is ignored.
    if (transfer == AVCOL_TRC_RESERVED0 || transfer == AVCOL_TRC_RESERVED || transfer < 0 || transfer >= AVCOL_TRC_NB) {
        return AVCOL_TRC_UNSPECIFIED;
    }
    return transfer;
}

AVColorSpace KnownMatrix(AVColorSpace matrix)
{
    // 0 is a real value here: RGB stored as planes.
    if (matrix == AVCOL_SPC_RESERVED || matrix < 0 || matrix >= AVCOL_SPC_NB) {
        return AVCOL_SPC_UNSPECIFIED;
    }
    return matrix;
}

bool IsFullRange(AVPixelFormat format, AVColorRange range)
{
    // Either a JPEG range tag or a JPEG pixel format makes the values full range. An unspecified
    // tag on ordinary YUV counts as limited.
    return range == AVCOL_RANGE_JPEG || IsJpegFormat(format);
}

PicturePlan ChoosePicturePlan(const PictureSource& source)
{
    PicturePlan plan;
    // Deinterlacing and turning carry over whatever the colour.
    plan.deinterlace = source.interlaced;
    plan.turn = source.turn;
    // HDR is decided by transfer alone. It returns with the output tags at their BT.709 defaults,
    // which is what the tone-map chain produces.
    if (source.transfer == AVCOL_TRC_SMPTE2084 || source.transfer == AVCOL_TRC_ARIB_STD_B67) {
        plan.conversion = ColourConversion::ToneMap;
        return plan;
    }
    const bool rgb = IsRgb(source.format);
    const bool knownPrimaries = source.primaries != AVCOL_PRI_UNSPECIFIED;
    const bool knownMatrix = source.matrix != AVCOL_SPC_UNSPECIFIED;
    // Conversion happens when known primaries, or a known matrix on YUV, fall outside BT.601/709.
    // The matrix tag of RGB is ignored, because the scaler makes the YUV itself. The plan's tags
    // then stay at their BT.709 defaults.
    if ((knownPrimaries && !IsSdOrHdColour(source.primaries)) ||
        (!rgb && knownMatrix && !IsSdOrHdMatrix(source.matrix))) {
        plan.conversion = ColourConversion::ToBt709;
        return plan;
    }
    // Flagged only for YUV, because MakeFitScaler treats any RGB source as full range anyway.
    plan.fullRangeSource = !rgb && IsFullRange(source.format, source.range);
    // Untagged pictures are what players take them for: BT.601 up to 576
    // lines, BT.709 above. The output keeps that colour and says so, so the
    // values pass unchanged whatever the output's size.
    const bool sd = source.height > 0 && source.height <= 576;
    // The PAL heights 576 and 288 get BT.470BG primaries; other SD heights, such as 480, get SMPTE
    // 170M.
    const bool pal = source.height == 576 || source.height == 288;
    const AVColorPrimaries sdPrimaries = pal ? AVCOL_PRI_BT470BG : AVCOL_PRI_SMPTE170M;
    plan.primaries = knownPrimaries ? source.primaries : (sd ? sdPrimaries : AVCOL_PRI_BT709);
    const bool sdrTransfer = source.transfer == AVCOL_TRC_BT709 || source.transfer == AVCOL_TRC_SMPTE170M ||
                             source.transfer == AVCOL_TRC_GAMMA22 || source.transfer == AVCOL_TRC_GAMMA28 ||
                             source.transfer == AVCOL_TRC_IEC61966_2_1;
    // A known SDR transfer is kept. Any other, including unspecified, becomes 170M for SD and
    // BT.709 above it. For example, an untagged 720x480 stream gets 170M primaries, transfer and
    // matrix.
    plan.transfer = sdrTransfer ? source.transfer : (sd ? AVCOL_TRC_SMPTE170M : AVCOL_TRC_BT709);
    if (rgb) {
        // The scaler makes the YUV values itself, with this matrix.
        plan.matrix = sd ? AVCOL_SPC_SMPTE170M : AVCOL_SPC_BT709;
    } else {
        plan.matrix = knownMatrix ? source.matrix : (sd ? AVCOL_SPC_SMPTE170M : AVCOL_SPC_BT709);
    }
    return plan;
}

bool NeedsFilterGraph(const PicturePlan& plan)
{
    return plan.deinterlace || plan.conversion != ColourConversion::None || plan.turn != PictureTurn::None;
}

std::int64_t ScaleSourceBitRate(std::int64_t sourceBitRate, std::int32_t sourceWidth, std::int32_t sourceHeight,
                                double sourceFrameRate, std::int32_t outWidth, std::int32_t outHeight,
                                double outFrameRate, double floorBitsPerPixel)
{
    // Zero means no target rate.
    if (sourceBitRate <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || outWidth <= 0 || outHeight <= 0) {
        return 0;
    }
    // An unknown rate on either side counts as the same rate on both.
    const bool ratesKnown = sourceFrameRate > 0.0 && outFrameRate > 0.0;
    // With either rate unknown both become 1, so only the pixel counts scale the rate.
    const double sourceRate = ratesKnown ? sourceFrameRate : 1.0;
    const double outRate = ratesKnown ? outFrameRate : 1.0;
    const double sourcePixels = static_cast<double>(sourceWidth) * sourceHeight * sourceRate;
    const double outPixels = static_cast<double>(outWidth) * outHeight * outRate;
    // Example: 8,000,000 bit/s at 1920x1080 and 25 fps, output at 1280x720 and 25 fps, gives
    // 8,000,000 * 921,600 / 2,073,600, about 3,555,556.
    const double scaled = static_cast<double>(sourceBitRate) * outPixels / sourcePixels;
    // With unknown rates the floor assumes 25 frames per second. For example, 0.05 bits per pixel
    // at 1280x720 gives a floor of 1,152,000.
    const double floor = floorBitsPerPixel * static_cast<double>(outWidth) * outHeight * (ratesKnown ? outRate : 25.0);
    // A file's rate of one frame in years would ask for more bits than any
    // number holds.
    constexpr double kMostBitRate = 2147483647.0;
    return std::llround(std::min(std::max(scaled, floor), kMostBitRate));
}
