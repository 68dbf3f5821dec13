#include "engine/audio/AudioPlacement.h"

AudioPlacement PlaceAudioFrame(std::int64_t expected, std::int64_t actual, std::int64_t toleranceSamples,
                               std::int64_t limitSamples)
{
    AudioPlacement placement;
    const std::int64_t delta = actual - expected;
    if (delta >= limitSamples || -delta >= limitSamples) {
        placement.shift = -delta;
    } else if (delta > toleranceSamples) {
        placement.silenceSamples = delta;
    } else if (delta < -toleranceSamples) {
        placement.dropSamples = -delta;
    }
    return placement;
}
