// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/audio/AudioPlacement.h"

#include "engine/core/SaturatingMath.h"

// A jump of at least limitSamples either way, e.g. expected 1000 and actual 500000 with a limit of
// 48000, gives shift -499000: the frame lands back at 1000 and nothing is filled or cut.
AudioPlacement PlaceAudioFrame(std::int64_t expected, std::int64_t actual, std::int64_t toleranceSamples,
                               std::int64_t limitSamples)
{
    AudioPlacement placement;
    // Either position may be a damaged timestamp anywhere in the range.
    const std::int64_t delta = SaturatingSub(actual, expected);
    if (delta >= limitSamples || SaturatingNegate(delta) >= limitSamples) {
        placement.shift = SaturatingNegate(delta);
    } else if (delta > toleranceSamples) {
        placement.silenceSamples = delta;
    } else if (delta < -toleranceSamples) {
        placement.dropSamples = -delta;
    }
    return placement;
}
