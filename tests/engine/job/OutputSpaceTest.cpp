// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "engine/job/OutputSpace.h"

namespace {

// Sets only the two chosen bit rates. A 0 rate means "same as source".
JobSettings Rates(int video, int audio)
{
    JobSettings settings;
    settings.videoBitRate = video;
    settings.audioBitRate = audio;
    return settings;
}

// Source facts in order: the length in seconds, the source file's size, the source video and audio
// rates (0 when unknown), whether there is audio, and which of video and audio are copied, in that
// order.
OutputSizeFacts Facts(double seconds, std::uint64_t sourceBytes, std::int64_t videoRate, std::int64_t audioRate,
                      bool hasAudio, CopiedStreams copied = {})
{
    return OutputSizeFacts{seconds, sourceBytes, videoRate, audioRate, hasAudio, copied};
}

struct FileCase {
    const char* name;
    JobSettings settings;
    OutputSizeFacts file;
    std::uint64_t bytes;
};

class FileEstimate : public testing::TestWithParam<FileCase> {};

TEST_P(FileEstimate, IsTheStreamsRatesTimesTheLengthWithTheBoxes)
{
    EXPECT_EQ(EstimateFileOutputBytes(GetParam().settings, GetParam().file), GetParam().bytes);
}

// (video + audio) bit/s / 8 * seconds * 1.02.
INSTANTIATE_TEST_SUITE_P(
    Table, FileEstimate,
    testing::Values(
        FileCase{"ChosenRates", Rates(1000000, 128000), Facts(10, 50000000, 0, 0, true), 1438200},
        FileCase{"SameVideoAsSource", Rates(0, 128000), Facts(10, 50000000, 4000000, 0, true), 5263200},
        FileCase{"CopiedVideoAtTheSourcesRate", Rates(1000000, 128000),
                 Facts(10, 50000000, 4000000, 0, true, {true, false}), 5263200},
        // Unknown rates: the source file's own rate, less its sound.
        FileCase{"CopiedVideoOfUnknownRate", Rates(1000000, 128000), Facts(10, 10000000, 0, 0, true, {true, false}),
                 10363200},
        FileCase{"CopiedAudio", Rates(1000000, 128000), Facts(10, 50000000, 0, 192000, true, {false, true}), 1519800},
        FileCase{"SameAudioAsSourceUnknownIsAacsDefault", Rates(1000000, 0), Facts(10, 50000000, 0, 0, true), 1438200},
        FileCase{"NoAudio", Rates(1000000, 128000), Facts(10, 50000000, 0, 0, false), 1275000},
        FileCase{"UnknownLengthIsTheSourcesSize", Rates(1000000, 128000), Facts(0, 7000000, 0, 0, true), 7000000}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

struct SpaceCase {
    const char* name;
    std::uint64_t freeBytes;
    bool fits;
};

class JobSpace : public testing::TestWithParam<SpaceCase> {};

// Two files of 1438200 and 1275000 bytes: both, and the larger once more
// while its pieces are joined.
TEST_P(JobSpace, WarnsWithBothFiguresWhenTheOutputsMayNotFit)
{
    // Worked total: 1438200 + 1275000 = 2713200 for the two outputs. Adding the larger file once
    // more for its join gives 4151400.
    const std::vector<OutputSizeFacts> files = {Facts(10, 50000000, 0, 0, true), Facts(10, 50000000, 0, 0, false)};
    const JobSettings settings = Rates(1000000, 128000);
    const std::uint64_t needed = EstimateJobOutputBytes(settings, files);
    EXPECT_EQ(needed, 4151400u);
    const std::optional<SpaceShortfall> shortfall = CheckOutputSpace(needed, GetParam().freeBytes);
    EXPECT_EQ(!shortfall.has_value(), GetParam().fits);
    if (shortfall) {
        EXPECT_EQ(shortfall->neededBytes, 4151400u);
        EXPECT_EQ(shortfall->freeBytes, GetParam().freeBytes);
    }
}

// The output fits when needed bytes equal free bytes. A single byte fewer, or room for only the
// outputs without the join, gives a shortfall.
INSTANTIATE_TEST_SUITE_P(Table, JobSpace,
                         testing::Values(SpaceCase{"Plenty", 1000000000, true}, SpaceCase{"Exactly", 4151400, true},
                                         SpaceCase{"OneByteShort", 4151399, false},
                                         SpaceCase{"OnlyWithoutTheJoin", 2713200, false}, SpaceCase{"None", 0, false}),
                         [](const testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

struct SizeTextCase {
    std::uint64_t bytes;
    const char* text;
};

class SizeText : public testing::TestWithParam<SizeTextCase> {};

TEST_P(SizeText, UsesDecimalUnitsWithOneDecimalBelowAHundred)
{
    EXPECT_EQ(ByteSizeText(GetParam().bytes), GetParam().text);
}

// The unit is chosen after rounding. 999960 bytes is 999.96 KB, which rounds to 1000 and so shows
// as "1.0 MB". Likewise 99960000 reaches 100 and is shown as a whole number.
INSTANTIATE_TEST_SUITE_P(Table, SizeText,
                         testing::Values(SizeTextCase{0, "0 bytes"}, SizeTextCase{999, "999 bytes"},
                                         SizeTextCase{1000, "1.0 KB"}, SizeTextCase{850000, "850 KB"},
                                         SizeTextCase{999960, "1.0 MB"}, SizeTextCase{99960000, "100 MB"},
                                         SizeTextCase{123400000, "123 MB"}, SizeTextCase{2149000000, "2.1 GB"},
                                         SizeTextCase{3200000000, "3.2 GB"}, SizeTextCase{4500000000000, "4.5 TB"}));

}  // namespace
