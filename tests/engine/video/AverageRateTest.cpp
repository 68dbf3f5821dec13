// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/video/AverageRate.h"

// The stated average rate stands unless the index shows the frames coming
// far faster: then a long last sample stretched the length.
TEST(AverageRate, IndexRateWhenALongLastSampleStretchedTheLength)
{
    const struct {
        const char* what;
        double stated;
        std::int64_t frames;
        double seconds;
        double rate;
    } cases[] = {
        {"a steady 25 fps", 25.0, 56, 2.2, 25.0},
        {"a last sample of 5.8 s", 7.07, 56, 2.2, 25.0},
        {"variable rate, a little off", 29.5, 300, 9.9, 29.5},
        {"an index of key frames only", 25.0, 11, 10.0, 25.0},
        {"no index", 7.07, 0, 0.0, 7.07},
        {"one entry", 7.07, 1, 0.0, 7.07},
        {"no stated rate", 0.0, 56, 2.2, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TrustedAverageRate(c.stated, c.frames, c.seconds), c.rate) << c.what;
    }
}
