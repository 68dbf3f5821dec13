// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "engine/job/JobSettings.h"
#include "engine/job/PanelChoices.h"

TEST(PanelChoices, ParseRateText)
{
    // A rate is a number, one space and a unit. kbps multiplies by 1000, fractions included, so
    // 1.5 kbps is 1500; Hz is taken as it is. Any other text gives 0, including a unit with no
    // space before it.
    const std::pair<const char*, int> cases[] = {
        {"2000 kbps", 2000000},
        {"100000 kbps", 100000000},
        {"64 kbps", 64000},
        {"1.5 kbps", 1500},
        {"48000 Hz", 48000},
        {"44100 Hz", 44100},
        {"0", 0},
        {"Same as source", 0},
        {"", 0},
        {"2000kbps", 0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseRateText(text), value) << text;
    }
}

TEST(PanelChoices, ParseFrameSize)
{
    const auto size = ParseFrameSize("1280*720");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 1280);
    EXPECT_EQ(size->height, 720);
    const auto zero = ParseFrameSize("0*0");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->width, 0);
    // Both sides of a single * must be present, and an x as separator is refused, while 0*0
    // passes.
    for (const char* bad : {"", "*", "1280*", "*720", "1280x720"}) {
        EXPECT_FALSE(ParseFrameSize(bad)) << bad;
    }
}

TEST(PanelChoices, EveryFrameRateEntryHasItsValue)
{
    // These values follow the order of kFrameRateEntries, and the size check below keeps the two
    // lists in step.
    const double values[] = {8, 10, 15, 20, 23.975, 24, 25, 29.97, 30, 50, 60};
    ASSERT_EQ(std::size(values), kFrameRateEntries.size());
    for (std::size_t i = 0; i < kFrameRateEntries.size(); ++i) {
        EXPECT_EQ(FrameRateForText(kFrameRateEntries[i]), values[i]) << kFrameRateEntries[i];
    }
    EXPECT_EQ(FrameRateForText("Same as source"), 0.0);
    // The text must match an entry exactly; 25 fps is not one, so it gives 0 like the source
    // choice.
    EXPECT_EQ(FrameRateForText("25 fps"), 0.0);
}

TEST(JobSettings, SameAsSourceAndChosenValues)
{
    PanelTexts texts;
    // Each IsSource flag picks the source's value, which the settings hold as zero.
    texts.videoQualityIsSource = true;
    texts.videoQuality = "Same as source";
    texts.frameSizeIsSource = true;
    texts.frameSize = "Same as source";
    texts.frameRate = "Same as source";
    texts.audioQualityIsSource = true;
    texts.audioQuality = "Same as source";
    texts.sampleRateIsSource = true;
    texts.sampleRate = "Same as source";
    const auto source = ParsePanelTexts(texts);
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->keepSourceSize);
    EXPECT_EQ(source->outWidth, 0);
    EXPECT_EQ(source->outHeight, 0);
    EXPECT_EQ(source->videoBitRate, 0);
    EXPECT_EQ(source->outFrameRate, 0.0);
    EXPECT_EQ(source->audioBitRate, 0);
    EXPECT_EQ(source->sampleRate, 0);
    // Nothing sets channels, copyFitting or keepSourceDate in texts, so they come out as 2 and
    // true.
    EXPECT_EQ(source->channels, 2);
    EXPECT_TRUE(source->copyFitting);
    EXPECT_TRUE(source->keepSourceDate);

    PanelTexts chosenTexts;
    chosenTexts.videoQuality = "2000 kbps";
    chosenTexts.frameSize = "1280*720";
    // The frame rate is read from its entry text, so 25.0 fps gives 25.0.
    chosenTexts.frameRate = "25.0 fps";
    chosenTexts.audioQuality = "64 kbps";
    chosenTexts.sampleRate = "48000 Hz";
    chosenTexts.copyFitting = false;
    chosenTexts.keepSourceDate = false;
    const auto chosen = ParsePanelTexts(chosenTexts);
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(chosen->keepSourceSize);
    EXPECT_EQ(chosen->outWidth, 1280);
    EXPECT_EQ(chosen->outHeight, 720);
    EXPECT_EQ(chosen->videoBitRate, 2000000);
    EXPECT_EQ(chosen->outFrameRate, 25.0);
    EXPECT_EQ(chosen->audioBitRate, 64000);
    EXPECT_EQ(chosen->sampleRate, 48000);
    EXPECT_FALSE(chosen->copyFitting);
    EXPECT_FALSE(chosen->keepSourceDate);

    chosenTexts.frameSize = "";  // a size list without a selection
    // Without its IsSource flag an empty size cannot be parsed, so the whole parse fails.
    EXPECT_FALSE(ParsePanelTexts(chosenTexts));
}
