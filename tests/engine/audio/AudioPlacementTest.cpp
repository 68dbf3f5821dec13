// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/audio/AudioPlacement.h"

TEST(AudioPlacement, FillsHolesCutsOverlapsAndLeavesJitter)
{
    struct Case {
        std::int64_t expected, actual;
        AudioPlacement placement;
    };
    // Tolerance 1 323 samples (30 ms at 44.1 kHz), limit 441 000 (10 s).
    const Case cases[] = {
        {0, 0, {0, 0, 0}},
        {1000, 2000, {0, 0, 0}},             // jitter
        {0, 88'200, {88'200, 0, 0}},         // a 2 s late start
        {44'100, 176'400, {132'300, 0, 0}},  // a 3 s hole
        {88'200, 44'100, {0, 44'100, 0}},    // an overlap
        {0, 441'000, {0, 0, -441'000}},      // a jump: a broken clock
        {441'000, 0, {0, 0, 441'000}},
        // Damaged timestamps anywhere in the range: still a jump, never an overflow.
        {1, INT64_MIN, {0, 0, INT64_MAX}},
        {INT64_MIN, INT64_MAX, {0, 0, -INT64_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.expected) + " -> " + std::to_string(c.actual));
        const AudioPlacement placement = PlaceAudioFrame(c.expected, c.actual, 1'323, 441'000);
        EXPECT_EQ(placement.silenceSamples, c.placement.silenceSamples);
        EXPECT_EQ(placement.dropSamples, c.placement.dropSamples);
        EXPECT_EQ(placement.shift, c.placement.shift);
    }
}
