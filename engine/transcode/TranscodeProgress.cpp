// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcode/TranscodeProgress.h"

#include <cmath>

std::int32_t ComputeProgressPercent(double videoOutSeconds, double audioOutSeconds, double lengthSeconds)
{
    const double outSeconds = videoOutSeconds > audioOutSeconds ? videoOutSeconds : audioOutSeconds;
    if (!(lengthSeconds > 0.0)) {
        return 0;
    }
    const double percent = std::trunc(outSeconds * 100.0 / lengthSeconds);
    if (!(percent > 0.0)) {
        return 0;
    }
    if (percent > 100.0) {
        return 100;
    }
    return static_cast<std::int32_t>(percent);
}

double ConvertedSourceSeconds(double videoOutSeconds, double audioOutSeconds, double lengthSeconds)
{
    const double outSeconds = videoOutSeconds > audioOutSeconds ? videoOutSeconds : audioOutSeconds;
    if (!(outSeconds > 0.0)) {
        return 0.0;
    }
    if (lengthSeconds > 0.0 && outSeconds > lengthSeconds) {
        return lengthSeconds;
    }
    return outSeconds;
}
