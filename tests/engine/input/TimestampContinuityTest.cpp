// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/input/TimestampContinuity.h"

TEST(TimestampContinuity, JumpsBeyondTheLimitsMoveTheTimeline)
{
    // Times are in microseconds, one 25 fps frame being 40,000.
    constexpr std::int64_t kFrame = 40'000;  // 25 fps
    constexpr std::int64_t kHour = 3'600'000'000;
    struct Step {
        int stream;
        std::int64_t dts;
        // What Place should return for this packet: the amount added to its dts to keep the
        // timeline continuous.
        std::int64_t offset;  // expected offset after the packet
    };
    struct Case {
        const char* what;
        bool discontinuousFormat;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"steady", true, {{0, 0, 0}, {0, kFrame, 0}, {1, 20'000, 0}, {0, 2 * kFrame, 0}}},
        {"a restart (joined files) moves both streams",
         true,
         {{0, 5'000'000, 0}, {1, 5'000'000, 0}, {0, 1'400'000, 3'640'000}, {1, 1'400'000 + 41'000, 3'640'000}}},
        {"one damaged timestamp goes and comes back",
         true,
         {{0, 0, 0}, {1, 10'000, 0}, {0, kFrame + 10 * kHour, -10 * kHour}, {1, 30'000, 0}, {0, 2 * kFrame, 0}}},
        {"a 5 s gap in a restarting format is content", true, {{0, 0, 0}, {0, 5'000'000, 0}}},
        {"a small step back in a restarting format is a restart", true, {{0, 1'000'000, 0}, {0, 500'000, 540'000}}},
        {"other formats: only a jump beyond the input's length",
         false,
         {{0, 0, 0}, {0, 8'000'000, 0}, {0, 8'000'000 - 2'000'000, 0}, {0, 10 * kHour, -(10 * kHour) + 6'040'000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a fresh tracker on a 9 s input. Where times do not restart only a
        // larger jump moves: 8 s back to 6 s stays at 0, but the 10 h jump gets -10 h + 6,040,000,
        // landing one frame after 6,000,000.
        TimestampContinuity continuity = TimestampContinuity::ForInput(c.discontinuousFormat, 9'000'000);
        for (const Step& step : c.steps) {
            // The last argument is the packet's duration. In the restart case stream 0 is next
            // expected at 5,040,000, so dts 1,400,000 gets 3,640,000.
            EXPECT_EQ(continuity.Place(step.stream, step.dts, step.stream == 0 ? kFrame : kFrame / 2), step.offset);
        }
    }
}

TEST(TimestampContinuity, DamagedTimesAtTheEndsOfTheRangeSaturate)
{
    TimestampContinuity restarting = TimestampContinuity::ForInput(true, 9'000'000);
    EXPECT_EQ(restarting.Place(0, INT64_MAX, 40'000), 0);
    // The offset for INT64_MIN clamps at INT64_MAX rather than overflowing.
    EXPECT_EQ(restarting.Place(0, INT64_MIN, 40'000), INT64_MAX);
    // The next sane time goes on where the stream was expected.
    EXPECT_EQ(restarting.Place(0, 0, 40'000), 39'999);
    // A stated length at the end of the range allows every jump.
    TimestampContinuity longest = TimestampContinuity::ForInput(false, INT64_MAX);
    // No jump can exceed the largest stated length, so even INT64_MAX keeps offset 0.
    EXPECT_EQ(longest.Place(0, 0, 40'000), 0);
    EXPECT_EQ(longest.Place(0, INT64_MAX, 40'000), 0);
}
