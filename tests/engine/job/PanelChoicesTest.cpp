// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "engine/core/JobSettings.h"
#include "engine/job/PanelChoices.h"

// A rate is a number, a space, then "kbps" (times 1000, fractions allowed: 1.5 gives 1500) or
// "Hz". Text without the space, an empty string, and "Same as source" all give 0. A bare "0" also
// gives 0.
TEST(PanelChoices, ParseRateText)
{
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

// Sizes are written width*height with both numbers present. An "x" separator is refused, while 0*0
// is accepted.
TEST(PanelChoices, ParseFrameSize)
{
    const auto size = ParseFrameSize("1280*720");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 1280);
    EXPECT_EQ(size->height, 720);
    const auto zero = ParseFrameSize("0*0");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->width, 0);
    for (const char* bad : {"", "*", "1280*", "*720", "1280x720"}) {
        EXPECT_FALSE(ParseFrameSize(bad)) << bad;
    }
}

TEST(PanelChoices, EveryFrameRateEntryHasItsValue)
{
    // These values are listed in the same order as kFrameRateEntries. 23.975 and 29.97 are
    // compared as exact doubles.
    const double values[] = {8, 10, 15, 20, 23.975, 24, 25, 29.97, 30, 50, 60};
    ASSERT_EQ(std::size(values), kFrameRateEntries.size());
    for (std::size_t i = 0; i < kFrameRateEntries.size(); ++i) {
        EXPECT_EQ(FrameRateForText(kFrameRateEntries[i]), values[i]) << kFrameRateEntries[i];
    }
    EXPECT_EQ(FrameRateForText("Same as source"), 0.0);
    // Only an entry's exact text gives a rate. "25 fps" gives 0 while "25.0 fps" parses, as used
    // further down.
    EXPECT_EQ(FrameRateForText("25 fps"), 0.0);
}

TEST(PanelChoices, SameAsSourceAndChosenValues)
{
    // The frame rate has no is-source flag; its text alone gives 0. The channels, copy flag and
    // source date come out as 2, true and true even though these texts do not set them.
    PanelTexts texts;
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
    EXPECT_EQ(source->channels, 2);
    EXPECT_TRUE(source->copyFitting);
    EXPECT_TRUE(source->keepSourceDate);

    PanelTexts chosenTexts;
    chosenTexts.videoQuality = "2000 kbps";
    chosenTexts.frameSize = "1280*720";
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

    // The frame size is neither a size nor marked as the source's, so the whole parse fails rather
    // than yielding a zero size.
    chosenTexts.frameSize = "";  // a size list without a selection
    EXPECT_FALSE(ParsePanelTexts(chosenTexts));
}

namespace {

struct EntriesCase {
    const char* name;
    JobSettings settings;
    PanelEntries entries;
};

JobSettings Settings(int video, int width, int height, bool sourceSize, double rate, int audio, int sampleRate)
{
    JobSettings settings;
    settings.videoBitRate = video;
    settings.outWidth = width;
    settings.outHeight = height;
    settings.keepSourceSize = sourceSize;
    settings.outFrameRate = rate;
    settings.audioBitRate = audio;
    settings.sampleRate = sampleRate;
    return settings;
}

class PanelChoices : public testing::TestWithParam<EntriesCase> {};

TEST_P(PanelChoices, SettingsFindTheirEntries)
{
    const PanelEntries entries = PanelEntriesFor(GetParam().settings);
    const PanelEntries& expected = GetParam().entries;
    EXPECT_EQ(entries.videoQuality, expected.videoQuality);
    EXPECT_EQ(entries.frameSize, expected.frameSize);
    EXPECT_EQ(entries.frameRate, expected.frameRate);
    EXPECT_EQ(entries.audioQuality, expected.audioQuality);
    EXPECT_EQ(entries.sampleRate, expected.sampleRate);
}

constexpr int kSame = kSameAsSourceEntry;

// Expected entries follow PanelEntries' declaration order. In FractionalRate, 29.97 is index 7 of
// the frame rate list. In LastEntries, 60 fps is its last, index 10.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelChoices,
    testing::Values(
        EntriesCase{"SameAsSource", Settings(0, 0, 0, true, 0.0, 0, 0), {kSame, kSame, kSame, kSame, kSame}},
        EntriesCase{"FirstEntries", Settings(500000, 640, 480, false, 8.0, 64000, 44100), {0, 0, 0, 0, 0}},
        EntriesCase{"LastEntries", Settings(100000000, 1080, 1920, false, 60.0, 320000, 32000), {18, 12, 10, 6, 3}},
        EntriesCase{"FractionalRate", Settings(2000000, 1280, 720, false, 29.97, 128000, 48000), {2, 5, 7, 2, 1}},
        // Values no entry gives (a record from elsewhere): no entry.
        EntriesCase{"NoEntry",
                    Settings(1234000, 320, 240, false, 12.5, 100000, 8000),
                    {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}}),
    [](const testing::TestParamInfo<EntriesCase>& info) { return std::string(info.param.name); });

// The is-source flags keep their defaults, so every text must parse as a chosen value.
PanelTexts Texts(std::string_view quality, std::string_view size, std::string_view rate, std::string_view audio,
                 std::string_view sampleRate)
{
    PanelTexts texts;
    texts.videoQuality = quality;
    texts.frameSize = size;
    texts.frameRate = rate;
    texts.audioQuality = audio;
    texts.sampleRate = sampleRate;
    return texts;
}

// Every entry's job settings lead back to it.
TEST(PanelChoices, EveryEntryComesBack)
{
    // Each loop changes one field through every entry and keeps the others at texts shown to
    // parse. Each entry's text must parse and then map back to its own index.
    for (std::size_t i = 0; i < kFrameSizeEntries.size(); ++i) {
        const PanelTexts texts = Texts("1000 kbps", kFrameSizeEntries[i], "25.0 fps", "64 kbps", "44100 Hz");
        EXPECT_EQ(PanelEntriesFor(*ParsePanelTexts(texts)).frameSize, static_cast<int>(i)) << kFrameSizeEntries[i];
    }
    for (std::size_t i = 0; i < kFrameRateEntries.size(); ++i) {
        const PanelTexts texts = Texts("1000 kbps", "640*480", kFrameRateEntries[i], "64 kbps", "44100 Hz");
        EXPECT_EQ(PanelEntriesFor(*ParsePanelTexts(texts)).frameRate, static_cast<int>(i)) << kFrameRateEntries[i];
    }
    for (std::size_t i = 0; i < kVideoQualityEntries.size(); ++i) {
        const PanelTexts texts = Texts(kVideoQualityEntries[i], "640*480", "25.0 fps", "64 kbps", "44100 Hz");
        EXPECT_EQ(PanelEntriesFor(*ParsePanelTexts(texts)).videoQuality, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < kAudioQualityEntries.size(); ++i) {
        const PanelTexts texts = Texts("1000 kbps", "640*480", "25.0 fps", kAudioQualityEntries[i], "44100 Hz");
        EXPECT_EQ(PanelEntriesFor(*ParsePanelTexts(texts)).audioQuality, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < kSampleRateEntries.size(); ++i) {
        const PanelTexts texts = Texts("1000 kbps", "640*480", "25.0 fps", "64 kbps", kSampleRateEntries[i]);
        EXPECT_EQ(PanelEntriesFor(*ParsePanelTexts(texts)).sampleRate, static_cast<int>(i));
    }
}

}  // namespace
