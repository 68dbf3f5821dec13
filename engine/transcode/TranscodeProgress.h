// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

// Percentage of the current file: the later of the last video and audio
// output times against the file's length, truncated and kept within 0..100
// (a length of 0 gives 0).
std::int32_t ComputeProgressPercent(double videoOutSeconds, double audioOutSeconds, double lengthSeconds);

// Source seconds of the current file converted so far: the later of the last
// video and audio output times, kept within 0..length (not above a length of
// 0, which means unknown).
double ConvertedSourceSeconds(double videoOutSeconds, double audioOutSeconds, double lengthSeconds);
