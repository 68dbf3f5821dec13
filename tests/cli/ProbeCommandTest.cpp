// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

// The CLI is run as a user would run it: a separate process.
TEST(ProbeCommand, PrintsRowTextsAndExitCodes)
{
    TempDir dir;
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.seconds = 1.0;
    const std::string clip = MakeFixture(dir.path(), spec);
    FixtureSpec audioOnly;
    audioOnly.name = "song.m4a";
    audioOnly.videoCodec = "";
    const std::string song = MakeFixture(dir.path(), audioOnly);

    // A plain probe prints one tab-separated row: path, container, duration, then size as W*H and
    // frame rate with two decimals. rfind(..., 0) == 0 checks that the row begins with the path.
    const CommandResult good = RunCommand({REELSMITH_CLI, "probe", clip});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.output.rfind(clip + "\tmp4\t00:00:01.0", 0), 0u) << good.output;
    EXPECT_NE(good.output.find("\t320*240\t"), std::string::npos);
    EXPECT_NE(good.output.find("\t25.00fps\t100\n"), std::string::npos);

    // With --json the rows come back as an array. One unusable file, the audio-only song with code
    // -1, makes the whole run exit 1, while the usable clip still gets its full row.
    const CommandResult mixed = RunCommand({REELSMITH_CLI, "probe", "--json", clip, song});
    EXPECT_EQ(mixed.exitCode, 1);
    const nlohmann::json rows = nlohmann::json::parse(mixed.output);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["size"], "320*240");
    EXPECT_EQ(rows[0]["frame_rate"], "25.00fps");
    EXPECT_EQ(rows[1]["path"], song);
    EXPECT_EQ(rows[1]["code"], -1);

    // Exit code 2 is for usage errors: no command at all, a command with no file, or an unknown
    // command name.
    EXPECT_EQ(RunCommand({REELSMITH_CLI}).exitCode, 2);
    EXPECT_EQ(RunCommand({REELSMITH_CLI, "probe"}).exitCode, 2);
    EXPECT_EQ(RunCommand({REELSMITH_CLI, "frobnicate", clip}).exitCode, 2);
}
