// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A preview picture made fit to show or to save: RGB pixels, and a PNG file
// written by FFmpeg's own encoder.

#include <string>

#include "engine/ffmpeg/FfmpegOwners.h"

// An RGB24 copy of `picture` (any pixel format FFmpeg decodes to), its
// colours read with the matrix and range the picture states; width x height
// is its size, 0 for the picture's own. Null when it cannot be made.
FramePtr PictureInRgb(const AVFrame& picture, int width = 0, int height = 0);

// Writes an RGB24 picture to `path` as PNG, replacing what is there. 0, or
// the AVERROR code.
int WritePng(const AVFrame& rgb, const std::string& path);
