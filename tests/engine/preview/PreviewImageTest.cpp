// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/preview/PreviewImage.h"

TEST(PreviewImage, ShownSizeSquaresPixelsAndFitsTheRoomNeverLarger)
{
    struct Case {
        int width, height;
        Fraction sampleAspect;
        ShowBounds room, expected;
    };
    const Case cases[] = {
        {1920, 1080, {1, 1}, {480, 360}, {480, 270}},  // wide: the width fills the room
        {1080, 1920, {1, 1}, {480, 360}, {203, 360}},  // tall (a phone's): the height does
        {320, 240, {1, 1}, {480, 360}, {320, 240}},    // smaller than the room: as it is
        {720, 576, {16, 15}, {480, 360}, {480, 360}},  // 4:3 PAL: its pixels made square first
        {720, 576, {64, 45}, {2000, 2000}, {1024, 576}},
        {720, 480, {0, 1}, {480, 360}, {480, 320}},  // unknown shape: square
        {720, 480, {1, 0}, {480, 360}, {480, 320}},
        {4000, 1, {1, 1}, {480, 360}, {480, 2}},  // a strip keeps two pixels
        {2000000, 1, {INT_MAX, 1}, {480, 360}, {480, 2}},
        {1, 2000000, {1, INT_MAX}, {480, 360}, {2, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                     std::to_string(c.sampleAspect.num) + ":" + std::to_string(c.sampleAspect.den));
        const ShowBounds shown = ShownSize(c.width, c.height, c.sampleAspect, c.room);
        EXPECT_EQ(shown.width, c.expected.width);
        EXPECT_EQ(shown.height, c.expected.height);
    }
}
