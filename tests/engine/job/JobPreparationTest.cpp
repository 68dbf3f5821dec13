// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/job/JobPreparation.h"
#include "engine/job/OutputSpace.h"

// The window and the CLI prepare a job alike: unique names in the folder,
// each file's listed length as its 100 % mark, a file without an extension
// left out, the space held against the free bytes when they are known.
TEST(PrepareJob, NamesMeasuresAndChecksTheSpace)
{
    const std::vector<ChosenFile> chosen = {{"/in/a.mkv", 10000, 0}, {"/in/noext", 5000, 0}, {"/in/a.avi", 1234, 0}};
    const auto taken = [](const std::string& path) { return path == "/out/a.mp4"; };
    JobSettings settings;
    settings.videoBitRate = 1000000;
    settings.audioBitRate = 128000;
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
    // What is needed is told whether it fits or not (the preview shows it).
    const std::uint64_t needed = EstimateJobOutputBytes(
        settings, {OutputSizeFacts{10, 0, 0, 0, true, {}}, OutputSizeFacts{1.234, 0, 0, 0, true, {}}});
    EXPECT_EQ(prepared.neededBytes, needed);
    const std::optional<SpaceShortfall> shortfall = PrepareJob(chosen, "/out", settings, 1000, taken).shortfall;
    ASSERT_TRUE(shortfall.has_value());
    EXPECT_EQ(shortfall->neededBytes, needed);
    EXPECT_EQ(shortfall->freeBytes, 1000u);
    EXPECT_FALSE(PrepareJob(chosen, "/out", settings, 1000000000, taken).shortfall.has_value());
}

// A file's size is estimated from what its probe found, as the preview's
// is: the video stream's own rate where the job keeps it, no sound where it
// has none.
TEST(PrepareJob, EstimatesFromTheProbedRates)
{
    MediaFacts facts;
    facts.durationUs = 8'000'000;
    facts.videoBitRate = 2'500'000;  // the container's, shown in the list
    facts.videoStreamBitRate = 2'000'000;
    facts.hasAudio = false;
    const ChosenFile chosen = ChosenFileOf("/in/a.mkv", facts);
    EXPECT_EQ(chosen.durationMs, 8000);
    EXPECT_EQ(chosen.videoBitRate, 2'000'000);
    EXPECT_FALSE(chosen.hasAudio);
    JobSettings sameQuality;  // the source's video rate, and sound at 128 kbit/s
    sameQuality.audioBitRate = 128000;
    OutputSizeFacts expected;
    expected.seconds = 8.0;
    expected.videoBitRate = 2'000'000;
    expected.hasAudio = false;
    EXPECT_EQ(PrepareJob({chosen}, "/out", sameQuality, std::nullopt).neededBytes,
              EstimateJobOutputBytes(sameQuality, {expected}));
    // About twice the video's 2 MB: the output and its join.
    EXPECT_NEAR(static_cast<double>(EstimateJobOutputBytes(sameQuality, {expected})), 4.08e6, 1e4);
}

TEST(PrepareJob, RefusesTheRootFolder)
{
    const JobPreparation prepared = PrepareJob({{"/in/a.mkv", 1000, 0}}, "/", JobSettings{}, std::nullopt);
    EXPECT_TRUE(prepared.folderRefused);
    EXPECT_TRUE(prepared.job.files.empty());
    EXPECT_TRUE(IsRefusedOutputFolder("/"));
    EXPECT_FALSE(IsRefusedOutputFolder("/out"));
}
