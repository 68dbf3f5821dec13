#pragma once

// The scaler that puts a decoded picture into its fit inside the output
// frame.

#include "engine/ffmpeg/FfmpegOwners.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

// A fast-bilinear scaler from the source picture to fitWidth x fitHeight
// limited-range 4:2:0. It runs on as many slice threads as there are cores,
// as the ffmpeg tool's scale filter does. A full-range source is brought to
// limited range; an RGB source is made YUV with outMatrix. Null when the
// sizes or format are unusable.
SwsContextPtr MakeFitScaler(int sourceWidth, int sourceHeight, AVPixelFormat sourceFormat, bool fullRangeSource,
                            AVColorSpace outMatrix, int fitWidth, int fitHeight);

// Scales `source` straight into `out` (a 4:2:0 frame with its own buffer) at
// (fitX, fitY); `view` is scratch frame header, left empty afterwards.
// Returns an FFmpeg code.
int ScaleIntoFit(SwsContext& scaler, const AVFrame& source, AVFrame& out, int fitX, int fitY, int fitWidth,
                 int fitHeight, AVFrame& view);
