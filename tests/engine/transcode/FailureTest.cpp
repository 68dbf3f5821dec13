// SPDX-License-Identifier: GPL-2.0-or-later
// Failures through the worker: each file ends with a status and a reason,
// the job goes on, and nothing that is not ours is written or removed.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/output/OutputNamer.h"
#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

}  // namespace

TEST(Failures, EachFileEndsWithAStatusAReasonAndOnlyOurFilesOnDisk)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "good.mp4";
    const std::string good = MakeFixture(dir.path(), spec);

    // An input gone before its turn; the good file after it still converts.
    {
        const std::string gone = dir.file("gone.mp4");
        std::filesystem::copy_file(good, gone);
        const TranscodeJob named = TestJob({{gone, dir.file("gone-out.mp4"), 1.0}, {good, dir.file("after.mp4"), 1.0}});
        std::filesystem::remove(gone);
        const JobSnapshot job = RunJob(named);
        EXPECT_EQ(job.files[0].status, FileStatus::Failed);
        EXPECT_EQ(job.files[0].failure.kind, FailureKind::CannotOpen);
        EXPECT_EQ(job.files[1].status, FileStatus::Converted);
        EXPECT_FALSE(std::filesystem::exists(dir.file("gone-out.mp4")));
    }
    // A link planted under the output's name, and a file someone made under
    // it between naming and opening: both are left alone, the output takes
    // the next free name.
    {
        const std::string target = dir.file("target.txt");
        std::ofstream(target) << "keep me";
        std::filesystem::create_symlink(target, dir.file("linked.mp4"));
        std::ofstream(dir.file("taken.mp4")) << "someone else's";
        const JobSnapshot job = RunJob({{good, dir.file("linked.mp4"), 1.0}, {good, dir.file("taken.mp4"), 1.0}});
        EXPECT_EQ(job.files[0].status, FileStatus::Converted);
        EXPECT_EQ(job.files[1].status, FileStatus::Converted);
        EXPECT_EQ(job.files[0].outPath, dir.file("linked(0).mp4"));
        EXPECT_EQ(job.files[1].outPath, dir.file("taken(0).mp4"));
        EXPECT_EQ(ReadFileBytes(target), "keep me");
        EXPECT_EQ(ReadFileBytes(dir.file("taken.mp4")), "someone else's");
        EXPECT_EQ(StreamsOfType(ProbeJson(dir.file("linked(0).mp4")), "video").size(), 1u);
    }
    // A corrupted middle: what decodes is converted, to the file's end.
    {
        std::string data = ReadFileBytes(good);
        for (std::size_t at = data.size() / 3; at < data.size() / 2; at += 7) {
            data[at] = static_cast<char>(data[at] ^ 0x5A);
        }
        std::ofstream(dir.file("damaged.mp4"), std::ios::binary) << data;
        const JobSnapshot job = RunJob({{dir.file("damaged.mp4"), dir.file("damaged-out.mp4"), 1.0}});
        ASSERT_EQ(job.files[0].status, FileStatus::Converted);
        const auto video = StreamsOfType(ProbeJson(dir.file("damaged-out.mp4")), "video");
        ASSERT_EQ(video.size(), 1u);
        EXPECT_NEAR(StreamSeconds(video[0]), 1.0, 0.1);
    }
}

TEST(OutputNames, StayWithinTheFileSystemsLimitAtACharacterBoundary)
{
    std::string longName;
    for (int i = 0; i < 120; ++i) {
        longName += "\xC3\xA9";  // é: two bytes each
    }
    const std::string stem = "/out/" + longName;
    for (const int number : {-1, 0, 12, 9999}) {
        SCOPED_TRACE(number);
        const std::string path = NumberedOutputPath(stem, number);
        const std::string name = path.substr(5);
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(OutputStem(path).substr(0, 5), "/out/");
        // Cut between characters: the name is still whole two-byte pairs.
        const std::string suffix = (number < 0 ? "" : "(" + std::to_string(number) + ")") + ".mp4";
        EXPECT_EQ((name.size() - suffix.size()) % 2, 0u);
        EXPECT_EQ(name.substr(name.size() - suffix.size()), suffix);
    }
    EXPECT_EQ(NumberedOutputPath("/out/x", 3), "/out/x(3).mp4");
    EXPECT_EQ(OutputStem("/out/x(3).mp4"), "/out/x");
    EXPECT_EQ(OutputStem("/out/x.mp4"), "/out/x");
}
