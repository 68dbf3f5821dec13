// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A video's average frame rate: its frames over its length, as the container
// states it, unless its index shows the frames coming far faster up to the
// last one. A damaged last sample seconds long stretches the length, not
// the frames, and would halve or worse the rate of a "same as source"
// output and the rate the list shows.

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

// statedRate: the container's average (0 when unknown); indexedFrames and
// indexedSeconds: the index's entries and the time from the first one's
// start to the last one's. Gives the rate to use.
double TrustedAverageRate(double statedRate, std::int64_t indexedFrames, double indexedSeconds);

// The stream's avg_frame_rate, or the rate of its index when that is
// trusted over it.
AVRational AverageFrameRate(const AVStream& stream);
