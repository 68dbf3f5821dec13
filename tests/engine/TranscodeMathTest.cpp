/*
 * Checks three pure helpers of the transcoder: where a source picture sits inside the output
 * frame, which encoder time base a listed frame rate gets, and how two stream times become a
 * progress percent.
 */
#include <gtest/gtest.h>

#include "EncoderTimeBase.h"
#include "LetterboxFit.h"
#include "TranscodeProgress.h"

TEST(LetterboxFit, FitsAndCentresWithEvenValues)
{
    struct Case {
        int sourceWidth, sourceHeight, outWidth, outHeight;
        LetterboxFit expected;
    };
    // For example, 1920x1080 into 640x480 scales by a third to 640x360, leaving 120 rows, 60 above
    // and 60 below. For 1280x720 into 800x600 the 150-row gap halves to 75, kept even as 74.
    const Case cases[] = {
        {1920, 1080, 640, 480, {640, 360, 0, 60}},     // wider source: letterbox
        {640, 480, 1280, 720, {960, 720, 160, 0}},     // narrower source: pillarbox
        {1440, 1080, 1920, 1080, {1440, 1080, 240, 0}},  // 4:3 into 16:9
        {1280, 720, 800, 600, {800, 450, 0, 74}},       // 16:9 into 4:3: odd offset rounded down
        {1279, 719, 1280, 720, {1280, 718, 0, 0}},     // same-as-source, rounded up output
        {320, 240, 320, 240, {320, 240, 0, 0}},
    };
    for (const Case& c : cases) {
        const LetterboxFit fit = ComputeLetterboxFit(c.sourceWidth, c.sourceHeight, c.outWidth, c.outHeight);
        SCOPED_TRACE(std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight));
        EXPECT_EQ(fit.width, c.expected.width);
        EXPECT_EQ(fit.height, c.expected.height);
        EXPECT_EQ(fit.x, c.expected.x);
        EXPECT_EQ(fit.y, c.expected.y);
        // Every value must be even, and the picture must stay inside the output frame.
        for (const int value : {fit.width, fit.height, fit.x, fit.y}) {
            EXPECT_EQ(value % 2, 0);
        }
        EXPECT_LE(fit.x + fit.width, c.outWidth);
        EXPECT_LE(fit.y + fit.height, c.outHeight);
    }
}

TEST(EncoderTimeBase, ListRatesGiveTheirTimeBases)
{
    struct Case {
        double rate;
        int num, den;
    };
    // Rates 8, 25, 29.97 and 23.975 take 1001 as numerator, with a denominator such as 25025 for
    // 25; 50 and 60 take 1 over the rate.
    const Case cases[] = {{8, 1001, 8008}, {25, 1001, 25025}, {29.97, 1001, 30000}, {23.975, 1001, 24000},
                          {50, 1, 50}, {60, 1, 60}};
    for (const Case& c : cases) {
        const auto timeBase = EncoderTimeBaseForRate(c.rate);
        ASSERT_TRUE(timeBase.has_value()) << c.rate;
        EXPECT_EQ(timeBase->num, c.num) << c.rate;
        EXPECT_EQ(timeBase->den, c.den) << c.rate;
    }
    EXPECT_FALSE(EncoderTimeBaseForRate(0.0).has_value());
    // A rate outside the list, or no rate, gets no time base.
    EXPECT_FALSE(EncoderTimeBaseForRate(12.5).has_value());
}

TEST(TranscodeProgress, TakesTheLaterStreamAndClamps)
{
    EXPECT_EQ(ComputeProgressPercent(5.0, 2.0, 10.0), 50);
    // The later of the two stream times counts, floored, so 5.55 of 10 is 55.
    EXPECT_EQ(ComputeProgressPercent(2.0, 5.55, 10.0), 55);
    EXPECT_EQ(ComputeProgressPercent(12.0, 0.0, 10.0), 100);
    EXPECT_EQ(ComputeProgressPercent(-3.0, -1.0, 10.0), 0);
    // A zero duration gives 0 rather than a division.
    EXPECT_EQ(ComputeProgressPercent(5.0, 5.0, 0.0), 0);
}
