// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "engine/list/TimeText.h"

extern "C" {
#include <libavutil/avutil.h>
}

// One expectation pair: a millisecond count, and the text FormatTimeText must give for it, which
// ParseTimeText must turn back into the same count.
struct TimeCase {
    std::int64_t milliseconds;
    const char* text;
};

TEST(TimeText, FormatsAndParsesBack)
{
    // Hours are padded to two digits but never cut, so 100 and 1234 hours print in full;
    // milliseconds always take three digits, so 9 gives ".009".
    const TimeCase cases[] = {
        {3723045, "01:02:03.045"},
        {100LL * 3600 * 1000, "100:00:00.000"},
        {0, "00:00:00.000"},
        {9, "00:00:00.009"},
        {99, "00:00:00.099"},
        {59999, "00:00:59.999"},
        {36000000 + 61000, "10:01:01.000"},
        {1234LL * 3600 * 1000 + 5 * 60000 + 6007, "1234:05:06.007"},
    };
    for (const TimeCase& c : cases) {
        // Each case checks both directions, so a format that ParseTimeText cannot read back fails
        // here.
        EXPECT_EQ(FormatTimeText(c.milliseconds), c.text);
        // Hours of three or more digits read back whole, minutes included.
        EXPECT_EQ(ParseTimeText(c.text), c.milliseconds) << c.text;
    }
}

TEST(TimeText, UnknownOrNegativeDurationShowsZero)
{
    // AV_NOPTS_VALUE, FFmpeg's "no time", shows as zero, and so does a negative duration.
    EXPECT_EQ(FormatDurationText(AV_NOPTS_VALUE), "00:00:00.000");
    EXPECT_EQ(FormatDurationText(-5), "00:00:00.000");
    // This input is in microseconds: 3723045123 is 3723.045123 s, shown to the millisecond as
    // 01:02:03.045.
    EXPECT_EQ(FormatDurationText(3723045123), "01:02:03.045");
    EXPECT_EQ(ParseTimeText(""), 0);
    // A lone number is read as hours, so "12" is 12 × 3600 × 1000 ms.
    EXPECT_EQ(ParseTimeText("12"), 12 * 3600 * 1000);
}

TEST(TimeText, ClockTextForSentences)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {4.9, "0:04"}, {14.0, "0:14"}, {750.0, "12:30"}, {3723.5, "1:02:03"}, {-3.0, "0:00"}, {36000.0, "10:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatClockText(c.seconds), c.text) << c.seconds;
    }
}
