// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "engine/list/MediaRowTexts.h"

TEST(MediaRowTexts, FormatsEachColumn)
{
    MediaFacts facts;
    // 3723045000 µs is 1 h 2 min 3 s 45 ms, so it shows as 01:02:03.045.
    facts.durationUs = 3723045000;
    facts.width = 1920;
    facts.height = 1080;
    // 2999999 b/s must show as 2999kbps, cut down and not rounded up.
    facts.videoBitRate = 2999999;
    facts.frameRateNum = 8;
    facts.frameRateDen = 1;
    facts.videoProfile = 100;
    const MediaRowTexts row = MakeMediaRowTexts("/media/clip.final.avi", facts);
    EXPECT_EQ(row.path, "/media/clip.final.avi");
    EXPECT_EQ(row.format, "avi");
    // The format is the text after the last dot, so "clip.final.avi" gives "avi".
    EXPECT_EQ(row.duration, "01:02:03.045");
    EXPECT_EQ(row.size, "1920*1080");
    EXPECT_EQ(row.videoBitRate, "2999kbps");
    // The frame rate is padded to five characters with two decimals, hence the leading space.
    EXPECT_EQ(row.frameRate, " 8.00fps");
    EXPECT_EQ(row.profile, "100");

    facts.frameRateNum = 30000;
    facts.frameRateDen = 1001;
    EXPECT_EQ(MakeMediaRowTexts("x", facts).frameRate, "29.97fps");
    // A zero denominator must give 0.00 fps.
    facts.frameRateDen = 0;
    EXPECT_EQ(MakeMediaRowTexts("x", facts).frameRate, " 0.00fps");
}

TEST(MediaRowTexts, PathWithoutDotIsItsOwnFormat)
{
    MediaFacts facts;
    EXPECT_EQ(MakeMediaRowTexts("/media/clip", facts).format, "/media/clip");
    // The last dot lies in a folder name here, so everything after it is taken.
    EXPECT_EQ(MakeMediaRowTexts("/media.d/clip", facts).format, "d/clip");
}
