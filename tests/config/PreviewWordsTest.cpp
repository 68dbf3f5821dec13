// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "config/LanguageKeys.h"
#include "config/PreviewWords.h"
#include "platform/PrivateProfile.h"

namespace {

// One row of the plan table: a video plan, an audio plan and the exact sentence DescribePlan must
// produce for them.
struct WordsCase {
    PlannedVideo video;
    PlannedAudio audio;
    std::string expected;
};

// The expected sentence serves as the case's name in gtest output, since the plans have no printer
// of their own.
void PrintTo(const WordsCase& c, std::ostream* out)
{
    *out << c.expected;
}

class PreviewWordsTable : public ::testing::TestWithParam<WordsCase> {};

// copied defaults to value-initialized, meaning neither stream is copied, so the plan describes an
// encode unless a case passes flags.
PlannedVideo Video(int width, int height, Fraction rate, CopiedStreams copied = {})
{
    PlannedVideo video;
    video.width = width;
    video.height = height;
    video.frameRate = rate;
    video.copied = copied;
    return video;
}

// Builds an encoded-audio plan; the values fill PlannedAudio's fields in declaration order.
PlannedAudio Aac(int bitRate, int sampleRate)
{
    return PlannedAudio{true, bitRate, sampleRate, 2};
}

// Value-initialized audio plan, which the table expects to read as "no audio".
const PlannedAudio kNoAudio{};

}  // namespace

TEST_P(PreviewWordsTable, SayWhatTheJobDoes)
{
    EXPECT_EQ(DescribePlan(GetParam().video, GetParam().audio, EnglishWords), GetParam().expected);
}

// Rates are fractions. 30000/1001 ≈ 29.970 prints as "29.97" and 24000/1001 ≈ 23.976 as "23.98",
// while whole rates such as 25 and 50 print with no decimals. Bit rates in bit/s become kbps
// (96000 to 96), and 44100 Hz becomes "44.1 kHz". Zero values print "?". Copied video replaces the
// whole "encoded: WxH at N fps" part, and copying both streams gives one phrase.
INSTANTIATE_TEST_SUITE_P(
    Plans, PreviewWordsTable,
    ::testing::Values(WordsCase{Video(1280, 720, {25, 1}), Aac(128000, 48000),
                                "encoded: 1280x720 at 25 fps, audio encoded to AAC 128 kbps, 48 kHz"},
                      WordsCase{Video(720, 480, {30000, 1001}), Aac(96000, 44100),
                                "encoded: 720x480 at 29.97 fps, audio encoded to AAC 96 kbps, 44.1 kHz"},
                      WordsCase{Video(640, 480, {24000, 1001}), kNoAudio, "encoded: 640x480 at 23.98 fps, no audio"},
                      WordsCase{Video(640, 480, {0, 1}), Aac(0, 0),
                                "encoded: 640x480 at ? fps, audio encoded to AAC ? kbps, ? kHz"},
                      WordsCase{Video(1920, 1080, {25, 1}, {true, false}), Aac(128000, 48000),
                                "video copied, audio encoded to AAC 128 kbps, 48 kHz"},
                      WordsCase{Video(1920, 1080, {25, 1}, {true, false}), kNoAudio, "video copied, no audio"},
                      WordsCase{Video(1920, 1080, {25, 1}, {true, true}), Aac(192000, 48000), "video and audio copied"},
                      WordsCase{Video(1280, 720, {50, 1}, {false, true}), Aac(192000, 48000),
                                "encoded: 1280x720 at 50 fps, audio copied"}));

// The file's estimate follows the plan; the job's names its files and the
// free space, which is left out when unknown.
TEST(PreviewWords, SayTheSizes)
{
    // Sizes use decimal units with at most one decimal. 45,200,000 bytes is "45.2 MB",
    // 2,500,000,000 is "2.5 GB", 812,000,000,000 is "812 GB" and 850,000 is "850 KB". A free space
    // of 0 counts as unknown, so its clause is left out.
    EXPECT_EQ(DescribePlanAndSize(Video(1280, 720, {25, 1}), Aac(128000, 48000), 45'200'000, EnglishWords),
              "encoded: 1280x720 at 25 fps, audio encoded to AAC 128 kbps, 48 kHz, output about 45.2 MB");
    EXPECT_EQ(DescribeJobSpace(3, 2'500'000'000, 812'000'000'000, EnglishWords),
              "Checked files (3): about 2.5 GB needed, 812 GB free in the output folder");
    EXPECT_EQ(DescribeJobSpace(1, 850'000, 0, EnglishWords), "Checked files (1): about 850 KB needed");
}

// The English file's words are the ones the command line prints.
TEST(PreviewWords, EnglishFileHasTheCommandLinesWords)
{
    const std::string english = std::string(REELSMITH_BIN_DIR) + "/languages/english.ini";
    // Each preview word key paired with the built-in English the command line uses for it.
    const std::pair<std::string_view, std::string_view> words[] = {
        {kPreviewEncoded, kPreviewEncodedEnglish},    {kPreviewAudioEncoded, kPreviewAudioEncodedEnglish},
        {kPreviewNoAudio, kPreviewNoAudioEnglish},    {kPreviewJoin, kPreviewJoinEnglish},
        {kPreviewFileSize, kPreviewFileSizeEnglish},  {kPreviewJobSize, kPreviewJobSizeEnglish},
        {kPreviewFreeSpace, kPreviewFreeSpaceEnglish}};
    // Comparing counts means a key added to PreviewWordKeys fails here until its pair is listed
    // above.
    ASSERT_EQ(std::size(words), PreviewWordKeys().size());
    for (const auto& [key, text] : words) {
        EXPECT_EQ(GetPrivateProfileString(languagekeys::kTishi, key, "", english), text) << key;
    }
}
