// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "engine/video/LastPicture.h"

// The last picture lasts a frame's usual length, or as long as its packet
// says while the sound still plays.
TEST(LastPicture, HeldNoLongerThanAFrameOrTheSound)
{
    const struct {
        const char* what;
        double usual, stated, sound, end;
    } cases[] = {
        {"a usual last frame", 2.16, 2.16, 2.24, 2.16},
        {"a damaged length, the sound a little longer", 2.16, 7.92, 2.24, 2.24},
        {"a damaged length, no sound", 2.16, 7.92, 0.0, 2.16},
        {"a still picture under a long sound", 1.04, 60.0, 60.0, 60.0},
        {"a still picture longer than the sound", 1.04, 60.0, 30.0, 30.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(LastPictureEnd(c.usual, c.stated, c.sound), c.end) << c.what;
    }
}
