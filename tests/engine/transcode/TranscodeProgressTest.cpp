// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "engine/transcode/TranscodeProgress.h"

TEST(TranscodeProgress, TakesTheLaterStreamAndClamps)
{
    EXPECT_EQ(ComputeProgressPercent(5.0, 2.0, 10.0), 50);
    EXPECT_EQ(ComputeProgressPercent(2.0, 5.55, 10.0), 55);
    EXPECT_EQ(ComputeProgressPercent(12.0, 0.0, 10.0), 100);
    EXPECT_EQ(ComputeProgressPercent(-3.0, -1.0, 10.0), 0);
    EXPECT_EQ(ComputeProgressPercent(5.0, 5.0, 0.0), 0);
    // The same times as source seconds done: within 0..length, unbounded
    // for an unknown length.
    EXPECT_DOUBLE_EQ(ConvertedSourceSeconds(2.0, 5.55, 10.0), 5.55);
    EXPECT_DOUBLE_EQ(ConvertedSourceSeconds(12.0, 0.0, 10.0), 10.0);
    EXPECT_DOUBLE_EQ(ConvertedSourceSeconds(-3.0, -1.0, 10.0), 0.0);
    EXPECT_DOUBLE_EQ(ConvertedSourceSeconds(5.0, 7.0, 0.0), 7.0);
}
