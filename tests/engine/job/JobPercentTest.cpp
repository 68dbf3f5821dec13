// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "engine/job/JobPercent.h"

// The job's bar: files before the one in work whole, the file in work by
// its source seconds; by files without lengths.
TEST(JobPercent, BySourceSecondsOrByFiles)
{
    struct Case {
        std::vector<double> lengths;
        int index;
        double fileDone;
        int filePercent;
        int percent;
    };
    const std::vector<double> lengths{10.0, 20.0, 30.0};
    const Case cases[] = {
        {lengths, -1, 0.0, 0, 0},    {lengths, 0, 0.0, 0, 0},    {lengths, 0, 5.0, 50, 8},
        {lengths, 1, 10.0, 50, 33},  {lengths, 2, 29.9, 99, 99}, {lengths, 3, 0.0, 0, 100},
        {lengths, 1, 25.0, 100, 50}, {{}, 1, 0.0, 42, 47},       {{0.0, 0.0, 0.0}, 0, 0.0, 30, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JobPercentDone(c.lengths, 3, c.index, c.fileDone, c.filePercent), c.percent)
            << c.index << " " << c.fileDone;
    }
}
