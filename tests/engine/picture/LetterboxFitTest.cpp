// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/picture/LetterboxFit.h"

TEST(LetterboxFit, FitsTheDisplayedShapeAndCentresWithEvenValues)
{
    struct Case {
        int sourceWidth, sourceHeight, aspectNum, aspectDen, outWidth, outHeight;
        LetterboxFit expected;
    };
    const Case cases[] = {
        {1920, 1080, 1, 1, 640, 480, {640, 360, 0, 60}},       // wider source: letterbox
        {640, 480, 1, 1, 1280, 720, {960, 720, 160, 0}},       // narrower source: pillarbox
        {1440, 1080, 1, 1, 1920, 1080, {1440, 1080, 240, 0}},  // 4:3 into 16:9
        {1280, 720, 1, 1, 800, 600, {800, 450, 0, 74}},        // 16:9 into 4:3: odd offset rounded down
        {1279, 719, 1, 1, 1280, 720, {1280, 718, 0, 0}},       // same-as-source, rounded up output
        {320, 240, 0, 1, 320, 240, {320, 240, 0, 0}},          // unknown sample aspect: square
        {2000, 2, 1, 1, 320, 240, {320, 2, 0, 118}},           // a strip never fits to nothing
        {2, 2000, 1, 1, 320, 240, {2, 240, 158, 0}},
        {720, 576, 64, 45, 1280, 720, {1280, 720, 0, 0}},   // 16:9 PAL DVD fills an HD frame
        {720, 576, 16, 15, 1280, 720, {960, 720, 160, 0}},  // 4:3 PAL: pillarboxed as 4:3
        {720, 480, 32, 27, 1280, 720, {1280, 720, 0, 0}},   // 16:9 NTSC DVD
        {1440, 1080, 4, 3, 1280, 720, {1280, 720, 0, 0}},   // HDV
        {1440, 1080, 4, 3, 640, 480, {640, 360, 0, 60}},    // HDV into 4:3: letterboxed as 16:9
        {720, 576, 64, 45, 320, 240, {320, 180, 0, 30}},
        // The widest sample aspect a file holds on a picture as wide as FFmpeg decodes.
        {2000000, 1, INT32_MAX, 1, 3840, 2160, {3840, 2, 0, 1078}},
        {1, 2000000, 1, INT32_MAX, 3840, 2160, {2, 2160, 1918, 0}},
    };
    for (const Case& c : cases) {
        const LetterboxFit fit =
            ComputeLetterboxFit(c.sourceWidth, c.sourceHeight, c.aspectNum, c.aspectDen, c.outWidth, c.outHeight);
        SCOPED_TRACE(std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + " " +
                     std::to_string(c.aspectNum) + ":" + std::to_string(c.aspectDen));
        EXPECT_EQ(fit.width, c.expected.width);
        EXPECT_EQ(fit.height, c.expected.height);
        EXPECT_EQ(fit.x, c.expected.x);
        EXPECT_EQ(fit.y, c.expected.y);
        for (const int value : {fit.width, fit.height, fit.x, fit.y}) {
            EXPECT_EQ(value % 2, 0);
        }
        EXPECT_LE(fit.x + fit.width, c.outWidth);
        EXPECT_LE(fit.y + fit.height, c.outHeight);
    }
}
