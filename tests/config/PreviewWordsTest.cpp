// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>

#include <gtest/gtest.h>

#include "config/PreviewWords.h"

namespace {

struct WordsCase {
    PlannedVideo video;
    std::string expected;
};

class PreviewWordsTable : public ::testing::TestWithParam<WordsCase> {};

PlannedVideo Encoded(int width, int height, AVRational rate, CopiedStreams copied = {})
{
    PlannedVideo video;
    video.width = width;
    video.height = height;
    video.frameRate = rate;
    video.copied = copied;
    return video;
}

}  // namespace

TEST_P(PreviewWordsTable, SayWhatTheJobDoes)
{
    EXPECT_EQ(DescribePlannedVideo(GetParam().video, EnglishWords), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Plans, PreviewWordsTable,
                         ::testing::Values(WordsCase{Encoded(1280, 720, {25, 1}), "encoded: 1280x720 at 25 fps"},
                                           WordsCase{Encoded(720, 480, {30000, 1001}), "encoded: 720x480 at 29.97 fps"},
                                           WordsCase{Encoded(640, 480, {24000, 1001}), "encoded: 640x480 at 23.98 fps"},
                                           WordsCase{Encoded(640, 480, {0, 1}), "encoded: 640x480 at ? fps"},
                                           WordsCase{Encoded(1920, 1080, {25, 1}, {true, false}), "video copied"},
                                           WordsCase{Encoded(1920, 1080, {25, 1}, {true, true}),
                                                     "video and audio copied"},
                                           WordsCase{Encoded(1280, 720, {50, 1}, {false, true}),
                                                     "encoded: 1280x720 at 50 fps, audio copied"}));
