// SPDX-License-Identifier: GPL-2.0-or-later
// A whole job's output as the join leaves it: its index in front, written
// there once, so no byte of the output is written more than twice (in its
// piece, then in the join).

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

std::atomic<long> bytesWritten{0};

ssize_t CountingWrite(int fd, const void* data, size_t size)
{
    const ssize_t wrote = ::write(fd, data, size);
    if (wrote > 0) {
        bytesWritten += wrote;
    }
    return wrote;
}

TEST(JoinedOutput, TheIndexIsWrittenInFrontOnceAndTheFilePlaysWhole)
{
    const TempDir dir;
    FixtureSpec spec;
    spec.name = "source.mp4";
    spec.seconds = 8.0;
    spec.outputArgs = {"-g", "50"};
    const std::string source = MakeFixture(dir.path(), spec);
    const std::string output = dir.file("out.mp4");
    TranscodeJob job = TestJob({{source, output, 8.0}});
    job.hooks.outputWrite = CountingWrite;
    bytesWritten = 0;
    const JobSnapshot done = RunJob(job);
    ASSERT_EQ(done.files[0].status, FileStatus::Converted);

    // The pieces once, the joined file once: a move of the index after the
    // samples would write the whole file a third time.
    const auto outputBytes = static_cast<double>(std::filesystem::file_size(output));
    EXPECT_LT(static_cast<double>(bytesWritten.load()), 2.1 * outputBytes);
    const std::vector<std::string> boxes = TopLevelBoxes(output);
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "ftyp");
    EXPECT_EQ(boxes[1], "moov");
    EXPECT_EQ(boxes.back(), "mdat");

    const nlohmann::json probe = ProbeJson(output, true);
    const std::vector<nlohmann::json> video = StreamsOfType(probe, "video");
    const std::vector<nlohmann::json> audio = StreamsOfType(probe, "audio");
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(CountedFrames(video[0]), 200);
    EXPECT_NEAR(StreamSeconds(video[0]), 8.0, 0.05);
    EXPECT_NEAR(StreamSeconds(audio[0]), 8.0, 0.05);
    // Every packet of the file reads and decodes.
    const CommandResult decoded = RunCommand({"ffmpeg", "-v", "error", "-xerror", "-i", output, "-f", "null", "-"});
    EXPECT_EQ(decoded.exitCode, 0);
}

}  // namespace
