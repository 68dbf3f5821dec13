// SPDX-License-Identifier: GPL-2.0-or-later
// Frames the output's rate has no slot for are left undecoded or
// unfiltered; the output must be exactly the one doing every frame's work
// gives: the same frame times and the same pictures.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

// What the rates let the job spare.
enum class Spares {
    Some,     // the rate drops frames, some of them non-reference B-frames
    Perhaps,  // it drops one frame in six, by the pattern a reference or not
    None,     // every frame has its slot
};

struct RateCase {
    std::string name;
    std::string sourceRate;
    double outRate = 25.0;
    bool bt2020 = false;  // tagged BT.2020: converted to BT.709 by the filters
    Spares spares = Spares::None;
    std::string container = "mp4";
    bool hevc = false;  // x265 instead of x264
};

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnusedFrames : public testing::TestWithParam<RateCase> {};

// Each output picture's time, length and checksum, decoded by the ffmpeg tool.
std::string FrameChecksums(const std::string& path)
{
    return RunCommand({"ffmpeg", "-v", "error", "-i", path, "-map", "0:v", "-f", "framemd5", "-"}).output;
}

TEST_P(UnusedFrames, OutputIsTheSameAsWithEveryFrameDecoded)
{
    const RateCase& c = GetParam();
    TempDir dir;
    FixtureSpec spec;
    spec.name = "in." + c.container;
    spec.rate = c.sourceRate;
    spec.seconds = 1.5;
    // B-frames in a fixed pattern with a reference B in the middle: each
    // group holds reference and non-reference B-frames.
    if (c.hevc) {
        spec.videoCodec = "libx265";
        spec.outputArgs = {"-x265-params", "log-level=error:bframes=3:b-adapt=0:b-pyramid=1"};
    } else {
        spec.outputArgs = {"-bf", "3", "-x264-params", "b-adapt=0:b-pyramid=normal"};
    }
    if (c.bt2020) {
        spec.outputArgs.insert(spec.outputArgs.end(),
                               {"-color_primaries", "bt2020", "-color_trc", "bt709", "-colorspace", "bt2020nc"});
    }
    const std::string input = MakeFixture(dir.path(), spec);

    JobSettings settings = SmallJobSettings();
    settings.outFrameRate = c.outRate;
    const JobSnapshot spared = RunJob({{input, dir.file("spared.mp4"), 1.5}}, settings);
    settings.skipUnusedFrames = false;
    const JobSnapshot everyFrame = RunJob({{input, dir.file("every.mp4"), 1.5}}, settings);
    ASSERT_EQ(spared.files[0].status, FileStatus::Converted);
    ASSERT_EQ(everyFrame.files[0].status, FileStatus::Converted);
    EXPECT_EQ(everyFrame.files[0].spared.undecodedFrames + everyFrame.files[0].spared.unfilteredFrames, 0);

    const std::string expected = FrameChecksums(dir.file("every.mp4"));
    ASSERT_NE(expected.find(", "), std::string::npos);
    EXPECT_EQ(FrameChecksums(dir.file("spared.mp4")), expected);
    const SparedWork& work = spared.files[0].spared;
    if (c.spares == Spares::Some) {
        EXPECT_GT(work.undecodedFrames, 0);
        if (c.bt2020) {
            EXPECT_GT(work.unfilteredFrames, 0);
        }
    } else if (c.spares == Spares::None) {
        EXPECT_EQ(work.undecodedFrames + work.unfilteredFrames, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, UnusedFrames,
                         testing::Values(RateCase{"From60To25", "60", 25.0, false, Spares::Some},
                                         RateCase{"From50To25", "50", 25.0, false, Spares::Some},
                                         RateCase{"From30To25", "30", 25.0, false, Spares::Perhaps},
                                         RateCase{"From60To30", "60", 30.0, false, Spares::Some},
                                         RateCase{"From50To30", "50", 30.0, false, Spares::Some},
                                         RateCase{"From30To30", "30", 30.0, false, Spares::None},
                                         RateCase{"From60To25ColourConverted", "60", 25.0, true, Spares::Some},
                                         RateCase{"From60To25MpegTs", "60", 25.0, false, Spares::Some, "ts"},
                                         RateCase{"From60To25Hevc", "60", 25.0, false, Spares::Some, "mp4", true}),
                         [](const testing::TestParamInfo<RateCase>& info) { return info.param.name; });

}  // namespace
