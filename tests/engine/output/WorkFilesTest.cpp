// SPDX-License-Identifier: GPL-2.0-or-later
// The output's hidden work files and the rename that gives a finished file
// its name without ever replacing one.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/output/WorkFiles.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

// ---- Names ----

TEST(WorkFiles, AreHiddenBesideTheOutputAndSayWhatTheyAre)
{
    // Piece 0 gets no number in its name, while any other piece number goes before ".converting".
    // The leading dot hides the file from ordinary listings on Unix-like systems.
    EXPECT_EQ(WorkFilePath("/out/clip.mp4", WorkFileKind::Piece, 0), "/out/.clip.mp4.converting");
    EXPECT_EQ(WorkFilePath("/out/clip.mp4", WorkFileKind::Piece, 2), "/out/.clip.mp4.2.converting");
    EXPECT_EQ(WorkFilePath("/out/clip(1).mp4", WorkFileKind::Finishing, 0), "/out/.clip(1).mp4.finishing");
    // Only the dotted ".converting" form counts as a piece. A finishing file does not, and neither
    // does an undotted name with the same ending.
    EXPECT_TRUE(IsWorkPiecePath("/out/.clip.mp4.2.converting"));
    EXPECT_FALSE(IsWorkPiecePath("/out/clip.mp4"));
    EXPECT_FALSE(IsWorkPiecePath("/out/.clip.mp4.finishing"));
    EXPECT_FALSE(IsWorkPiecePath("/out/clip.mp4.converting"));
    // The partial name puts ".partial" before the extension and drops any "(n)" suffix, so
    // clip(3).mp4 and clip.mp4 share one partial name.
    EXPECT_EQ(PartialOutputPath("/out/clip.mp4"), "/out/clip.partial.mp4");
    EXPECT_EQ(PartialOutputPath("/out/clip(3).mp4"), "/out/clip.partial.mp4");

    // 127 two-byte UTF-8 characters make a 254-byte stem. With the dot, ".mp4" and
    // ".12.converting" added, that would pass the usual 255-byte limit for one file name, so the
    // stem must be cut.
    std::string longName;
    for (int i = 0; i < 127; ++i) {
        longName += "\xC3\xA9";  // two bytes each: 254 bytes
    }
    const std::string piece = WorkFilePath("/out/" + longName + ".mp4", WorkFileKind::Piece, 12);
    // Strips "/out/" so that only the file name is measured.
    const std::string name = piece.substr(5);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(0, 1), ".");
    EXPECT_EQ(name.substr(name.size() - 14), ".12.converting");
    // Take away the leading dot (1 byte) and ".12.converting" (14 bytes), and an even count shows
    // the cut never split a two-byte character.
    EXPECT_EQ((name.size() - 15) % 2, 0u);  // cut between characters
}

// ---- The rename ----

namespace {

// Each case fills a fresh folder, then publishes ".clip.mp4.finishing" under the name `first`, and
// expects it to land at `expected`.
struct PublishCase {
    std::string name;
    std::vector<std::string> files;  // made before the rename, each holding its own name
    std::vector<std::string> links;  // links planted before it, to "target.txt"
    std::vector<std::string> folders;
    std::string first;
    std::string expected;
};

class WorkFiles : public ::testing::TestWithParam<PublishCase> {};

}  // namespace

TEST_P(WorkFiles, NeverReplacesWhatHasTheName)
{
    const PublishCase& c = GetParam();
    TempDir dir;
    // Every planted link points at target.txt. If it still says "keep me" afterwards, the publish
    // did not write through a link.
    std::ofstream(dir.file("target.txt")) << "keep me";
    for (const std::string& name : c.files) {
        std::ofstream(dir.file(name)) << name;
    }
    for (const std::string& name : c.links) {
        std::filesystem::create_symlink(dir.file("target.txt"), dir.file(name));
    }
    for (const std::string& name : c.folders) {
        std::filesystem::create_directory(dir.file(name));
    }
    const std::string from = dir.file(".clip.mp4.finishing");
    std::ofstream(from) << "finished";

    std::string published;
    // PublishOutput returns 0 on success and reports the name it actually used through
    // `published`.
    ASSERT_EQ(PublishOutput(from, dir.file(c.first), published), 0);
    EXPECT_EQ(published, dir.file(c.expected));
    EXPECT_EQ(ReadFileBytes(published), "finished");
    // The work file is gone afterwards, so it was moved rather than left behind.
    EXPECT_FALSE(std::filesystem::exists(from));
    EXPECT_EQ(ReadFileBytes(dir.file("target.txt")), "keep me");
    for (const std::string& name : c.files) {
        EXPECT_EQ(ReadFileBytes(dir.file(name)), name);
    }
    // Links must stay links, not be replaced by the published file.
    for (const std::string& name : c.links) {
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(name)));
    }
}

// A taken name, whether a file, a link or a folder, falls back to "(0)" and then to the next free
// number. A wanted name that already carries a number is renumbered from its bare stem, so clip(2)
// taken gives clip(0). ".partial" stays in the stem.
INSTANTIATE_TEST_SUITE_P(
    Names, WorkFiles,
    ::testing::Values(PublishCase{"Free", {}, {}, {}, "clip.mp4", "clip.mp4"},
                      PublishCase{"TakenMeanwhile", {"clip.mp4"}, {}, {}, "clip.mp4", "clip(0).mp4"},
                      PublishCase{"PlantedLink", {}, {"clip.mp4"}, {}, "clip.mp4", "clip(0).mp4"},
                      PublishCase{"LinkAndTakenNumber", {"clip(0).mp4"}, {"clip.mp4"}, {}, "clip.mp4", "clip(1).mp4"},
                      PublishCase{"Folder", {}, {}, {"clip.mp4"}, "clip.mp4", "clip(0).mp4"},
                      PublishCase{
                          "NumberedWantedTaken", {"clip(2).mp4", "clip.mp4"}, {}, {}, "clip(2).mp4", "clip(0).mp4"},
                      PublishCase{"Partial", {"clip.partial.mp4"}, {}, {}, "clip.partial.mp4", "clip.partial(0).mp4"}),
    [](const auto& info) { return info.param.name; });
