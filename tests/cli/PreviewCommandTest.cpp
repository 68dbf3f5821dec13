// SPDX-License-Identifier: GPL-2.0-or-later
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/PreviewCommand.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

// One row of the parse table: the text handed to ParsePreviewPoint and the point it must yield, or
// nullopt where the text has to be refused.
struct PointCase {
    std::string text;
    std::optional<PreviewPoint> expected;
};

// gtest calls this to name a parameter in failure output; quoting the text keeps the empty-string
// case visible as "" instead of a blank.
void PrintTo(const PointCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class PreviewPointText : public ::testing::TestWithParam<PointCase> {};

}  // namespace

TEST_P(PreviewPointText, Reads)
{
    const PointCase& c = GetParam();
    const std::optional<PreviewPoint> point = ParsePreviewPoint(c.text);
    // ASSERT rather than EXPECT, so that when only one side holds a value the test stops here,
    // before point or expected is dereferenced below.
    ASSERT_EQ(point.has_value(), c.expected.has_value()) << c.text;
    if (point) {
        EXPECT_EQ(point->kind, c.expected->kind) << c.text;
        // EXPECT_DOUBLE_EQ tolerates a few units in the last place, so the check does not depend
        // on exactly how the parser turns a percentage into a fraction.
        EXPECT_DOUBLE_EQ(point->value, c.expected->value) << c.text;
    }
}

// The table fixes the accepted forms. A percentage from 0% to 100% becomes a Fraction from 0 to 1
// (30% gives 0.3). A plain non-negative number becomes Seconds. Above 100%, negative numbers, a
// bare "%", empty text, a unit suffix, "nan" and "inf" are all refused.
INSTANTIATE_TEST_SUITE_P(Points, PreviewPointText,
                         ::testing::Values(PointCase{"30%", PreviewPoint{PreviewPoint::Kind::Fraction, 0.3}},
                                           PointCase{"0%", PreviewPoint{PreviewPoint::Kind::Fraction, 0.0}},
                                           PointCase{"100%", PreviewPoint{PreviewPoint::Kind::Fraction, 1.0}},
                                           PointCase{"12.5", PreviewPoint{PreviewPoint::Kind::Seconds, 12.5}},
                                           PointCase{"0", PreviewPoint{PreviewPoint::Kind::Seconds, 0.0}},
                                           PointCase{"101%", std::nullopt}, PointCase{"-1", std::nullopt},
                                           PointCase{"%", std::nullopt}, PointCase{"", std::nullopt},
                                           PointCase{"12s", std::nullopt}, PointCase{"nan", std::nullopt},
                                           PointCase{"inf", std::nullopt}));

// The CLI writes the output picture as a PNG of the output's size and says
// what the conversion will make.
TEST(PreviewCommand, WritesThePictureAsPng)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.seconds = 2.0;
    const std::string source = MakeFixture(dir.path(), spec);
    const std::string png = dir.file("frame.png");
    // "--at 30%" on the 2.0 s fixture is 0.3 × 2.0 = 0.6 s, reported as "at 0.600 s". The size and
    // rate differ from the fixture's 320-wide picture, so the frame is encoded, not copied.
    const CommandResult run =
        RunCommand({REELSMITH_CLI, "preview", source, "--at", "30%", "--size", "1280x720", "--rate", "25", "-o", png});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("encoded: 1280x720 at 25 fps"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("at 0.600 s"), std::string::npos) << run.output;
    // The written file is probed as media: it must hold exactly one video stream, coded as png at
    // the requested 1280x720.
    const std::vector<nlohmann::json> video = StreamsOfType(ProbeJson(png, true), "video");
    ASSERT_EQ(video.size(), 1U);
    EXPECT_EQ(video[0].value("codec_name", ""), "png");
    EXPECT_EQ(video[0].value("width", 0), 1280);
    EXPECT_EQ(video[0].value("height", 0), 720);
    EXPECT_EQ(video[0].value("nb_read_frames", ""), "1") << "the picture decodes";

    // With every choice the source's, the H.264 picture is copied as it is.
    const CommandResult same = RunCommand({REELSMITH_CLI, "preview", source, "-o", png});
    ASSERT_EQ(same.exitCode, 0);
    EXPECT_NE(same.output.find("video and audio copied"), std::string::npos) << same.output;
    const std::vector<nlohmann::json> copied = StreamsOfType(ProbeJson(png), "video");
    ASSERT_EQ(copied.size(), 1U);
    // 320 is the fixture's own width (see the probe test's 320*240), so an unchanged width shows
    // the copy path applied no scaling.
    EXPECT_EQ(copied[0].value("width", 0), 320);
}

TEST(PreviewCommand, RefusesWhatItCannotDo)
{
    TempDir dir;
    const std::string png = dir.file("frame.png");
    // The clip here was never created, yet the expected code is 2, not 1. So an out-of-range --at,
    // like a missing -o on the next line, is rejected before the input is opened.
    EXPECT_EQ(RunCommand({REELSMITH_CLI, "preview", dir.file("clip.mp4"), "--at", "200%", "-o", png}).exitCode, 2);
    EXPECT_EQ(RunCommand({REELSMITH_CLI, "preview", dir.file("clip.mp4")}).exitCode, 2);
    // Exit code 1 covers trouble with the input itself: a file that does not exist, or, below, a
    // file with no video stream.
    EXPECT_EQ(RunCommand({REELSMITH_CLI, "preview", dir.file("missing.mp4"), "-o", png}).exitCode, 1);
    FixtureSpec sound;
    sound.name = "sound.m4a";
    // Clearing videoCodec makes the fixture audio-only, which preview must refuse because there is
    // no picture to take.
    sound.videoCodec.clear();
    EXPECT_EQ(RunCommand({REELSMITH_CLI, "preview", MakeFixture(dir.path(), sound), "-o", png}).exitCode, 1);
}
