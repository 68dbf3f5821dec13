// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A preview picture made fit to show or to save: RGB pixels, and a PNG file
// written by FFmpeg's own encoder.

#include <string>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/preview/FilePlan.h"
#include "engine/preview/RgbPicture.h"

// An RGB24 copy of `picture` (any pixel format FFmpeg decodes to), its
// colours read with the matrix and range the picture states; width x height
// is its size, 0 for the picture's own. Null when it cannot be made.
FramePtr PictureInRgb(const AVFrame& picture, int width = 0, int height = 0);

// The most room a shown picture may take.
struct ShowBounds {
    int width = 0;
    int height = 0;
};

// The size a width x height picture is shown at: its pixels of
// `sampleAspect` made square for the eye (an unknown shape taken as square),
// then made smaller to fit `bounds` keeping its shape, never larger; at
// least 2 x 2. Pure.
ShowBounds ShownSize(int width, int height, Fraction sampleAspect, ShowBounds bounds);

// `picture` in RGB at its shown size; empty when it cannot be made.
RgbPicture PictureToShow(const AVFrame& picture, Fraction sampleAspect, ShowBounds bounds);

// Writes an RGB24 picture to `path` as PNG, replacing what is there. 0, or
// the AVERROR code.
int WritePng(const AVFrame& rgb, const std::string& path);
