// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the video path does to a source's picture beyond fitting it, and the
// colour the output is tagged with. Pure decisions from the source's
// description, so the encoder's tags and the filters always agree.

#include <cstdint>

#include "engine/picture/DisplayMatrix.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

struct PictureSource {
    std::int32_t height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
    bool interlaced = false;               // the stream's field order or the frame's flag says so
    PictureTurn turn = PictureTurn::None;  // how the picture is turned upright
};

// How the picture's colour is brought to the output's.
enum class ColourConversion {
    None,     // the values stay: the output is tagged as the source is
    ToneMap,  // PQ or HLG: tone-mapped to SDR BT.709
    ToBt709,  // any other colour (e.g. SDR BT.2020): converted to BT.709
};

struct PicturePlan {
    bool deinterlace = false;
    PictureTurn turn = PictureTurn::None;
    ColourConversion conversion = ColourConversion::None;
    bool fullRangeSource = false;  // full-range values squeezed into limited range
    AVColorPrimaries primaries = AVCOL_PRI_BT709;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_BT709;
    AVColorSpace matrix = AVCOL_SPC_BT709;
    AVColorRange range = AVCOL_RANGE_MPEG;  // outputs are always limited range
};

PicturePlan ChoosePicturePlan(const PictureSource& source);

// What a stream's parameters say about its picture. Reserved and unknown
// colour tags read as unspecified.
struct AVCodecParameters;
PictureSource DescribeStream(const AVCodecParameters& parameters);

// Colour tags the filters and players know, else unspecified: a reserved
// value (0, 3) or one from a newer table says nothing about the picture.
AVColorPrimaries KnownPrimaries(AVColorPrimaries primaries);
AVColorTransferCharacteristic KnownTransfer(AVColorTransferCharacteristic transfer);
AVColorSpace KnownMatrix(AVColorSpace matrix);

// True for values that span 0-255 (JPEG-style) rather than 16-235.
bool IsFullRange(AVPixelFormat format, AVColorRange range);

// True when the plan needs the filter graph rather than the scaler alone:
// deinterlacing, colour conversion or turning the picture upright.
bool NeedsFilterGraph(const PicturePlan& plan);

// Bit rate for "same as source" quality: the source's rate scaled by the
// output's pixel rate over the source's, never below floorBitsPerPixel bits
// for each output pixel, nor above 2^31 - 1 bit/s. 0 when the source's rate
// or either size is unknown (the encoder then runs at constant quality).
std::int64_t ScaleSourceBitRate(std::int64_t sourceBitRate, std::int32_t sourceWidth, std::int32_t sourceHeight,
                                double sourceFrameRate, std::int32_t outWidth, std::int32_t outHeight,
                                double outFrameRate, double floorBitsPerPixel);
