// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "engine/video/EncoderTimeBase.h"

// Each rate maps to an exact rational time base. Whole rates 8 and 25 still use numerator 1001
// (8008/1001 = 8), while 50 and 60 use 1 over the rate. A zero rate, or one off the list such as
// 12.5, gives no value rather than an approximation.
TEST(EncoderTimeBase, ListRatesGiveTheirTimeBases)
{
    struct Case {
        double rate;
        int num, den;
    };
    const Case cases[] = {{8, 1001, 8008},       {25, 1001, 25025}, {29.97, 1001, 30000},
                          {23.975, 1001, 24000}, {50, 1, 50},       {60, 1, 60}};
    for (const Case& c : cases) {
        const auto timeBase = EncoderTimeBaseForRate(c.rate);
        ASSERT_TRUE(timeBase.has_value()) << c.rate;
        EXPECT_EQ(timeBase->num, c.num) << c.rate;
        EXPECT_EQ(timeBase->den, c.den) << c.rate;
    }
    EXPECT_FALSE(EncoderTimeBaseForRate(0.0).has_value());
    EXPECT_FALSE(EncoderTimeBaseForRate(12.5).has_value());
}
