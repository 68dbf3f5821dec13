// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "engine/job/JobPreparation.h"
#include "engine/job/OutputSpace.h"

namespace {

JobSettings Rates(int video, int audio)
{
    JobSettings settings;
    settings.videoBitRate = video;
    settings.audioBitRate = audio;
    return settings;
}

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
    const std::vector<OutputSizeFacts> files = {Facts(10, 50000000, 0, 0, true), Facts(10, 50000000, 0, 0, false)};
    const JobSettings settings = Rates(1000000, 128000);
    EXPECT_EQ(EstimateJobOutputBytes(settings, files), 4151400u);
    const std::optional<SpaceShortfall> shortfall = CheckOutputSpace(settings, files, GetParam().freeBytes);
    EXPECT_EQ(!shortfall.has_value(), GetParam().fits);
    if (shortfall) {
        EXPECT_EQ(shortfall->neededBytes, 4151400u);
        EXPECT_EQ(shortfall->freeBytes, GetParam().freeBytes);
    }
}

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

INSTANTIATE_TEST_SUITE_P(Table, SizeText,
                         testing::Values(SizeTextCase{0, "0 bytes"}, SizeTextCase{999, "999 bytes"},
                                         SizeTextCase{1000, "1.0 KB"}, SizeTextCase{850000, "850 KB"},
                                         SizeTextCase{999960, "1.0 MB"}, SizeTextCase{99960000, "100 MB"},
                                         SizeTextCase{123400000, "123 MB"}, SizeTextCase{2149000000, "2.1 GB"},
                                         SizeTextCase{3200000000, "3.2 GB"}, SizeTextCase{4500000000000, "4.5 TB"}));

}  // namespace

// The window and the CLI prepare a job alike: unique names in the folder,
// each file's listed length as its 100 % mark, a file without an extension
// left out, the space held against the free bytes when they are known.
TEST(PrepareJob, NamesMeasuresAndChecksTheSpace)
{
    const std::vector<ChosenFile> chosen = {{"/in/a.mkv", 10000, 0}, {"/in/noext", 5000, 0}, {"/in/a.avi", 1234, 0}};
    const auto taken = [](const std::string& path) { return path == "/out/a.mp4"; };
    const JobSettings settings = Rates(1000000, 128000);
    const JobPreparation prepared = PrepareJob(chosen, "/out", settings, std::nullopt, taken);
    EXPECT_FALSE(prepared.folderRefused);
    ASSERT_EQ(prepared.job.files.size(), 2u);
    EXPECT_EQ(prepared.job.files[0].inPath, "/in/a.mkv");
    EXPECT_EQ(prepared.job.files[0].outPath, "/out/a(0).mp4");
    EXPECT_DOUBLE_EQ(prepared.job.files[0].endSeconds, 10.0);
    EXPECT_EQ(prepared.job.files[1].outPath, "/out/a(1).mp4");
    EXPECT_DOUBLE_EQ(prepared.job.files[1].endSeconds, 1.234);
    EXPECT_EQ(prepared.unnamed, std::vector<std::size_t>{1});
    EXPECT_EQ(prepared.job.settings.videoBitRate, 1000000);
    EXPECT_FALSE(prepared.shortfall.has_value());  // the free space is not known

    // Both outputs, and the larger once more for its join, against 1000 free bytes.
    const std::optional<SpaceShortfall> shortfall = PrepareJob(chosen, "/out", settings, 1000, taken).shortfall;
    ASSERT_TRUE(shortfall.has_value());
    EXPECT_EQ(shortfall->neededBytes,
              EstimateJobOutputBytes(settings, {Facts(10, 0, 0, 0, true), Facts(1.234, 0, 0, 0, true)}));
    EXPECT_EQ(shortfall->freeBytes, 1000u);
    EXPECT_FALSE(PrepareJob(chosen, "/out", settings, 1000000000, taken).shortfall.has_value());
}

TEST(PrepareJob, RefusesTheRootFolder)
{
    const JobPreparation prepared = PrepareJob({{"/in/a.mkv", 1000, 0}}, "/", JobSettings{}, std::nullopt);
    EXPECT_TRUE(prepared.folderRefused);
    EXPECT_TRUE(prepared.job.files.empty());
    EXPECT_TRUE(IsRefusedOutputFolder("/"));
    EXPECT_FALSE(IsRefusedOutputFolder("/out"));
}
