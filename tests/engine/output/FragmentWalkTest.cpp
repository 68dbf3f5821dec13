// SPDX-License-Identifier: GPL-2.0-or-later
// The output's hidden work files, the rename that gives a finished file its
// name without ever replacing one, and how much of a cut-off fragmented MP4
// is whole.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/output/FragmentWalk.h"
#include "engine/output/WorkFiles.h"

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- The box walk, over byte buffers ----

using Bytes = std::vector<std::uint8_t>;

Bytes Box(const char* type, std::uint32_t payload)
{
    const std::uint32_t size = payload + 8;
    Bytes box = {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                 static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
    box.insert(box.end(), type, type + 4);
    box.resize(size, 0xAB);
    return box;
}

// A box with a 64-bit size.
Bytes LargeBox(const char* type, std::uint64_t payload)
{
    const std::uint64_t size = payload + 16;
    Bytes box = {0, 0, 0, 1};
    box.insert(box.end(), type, type + 4);
    for (int shift = 56; shift >= 0; shift -= 8) {
        box.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    box.resize(static_cast<std::size_t>(size), 0xCD);
    return box;
}

Bytes Join(const std::vector<Bytes>& boxes)
{
    Bytes all;
    for (const Bytes& box : boxes) {
        all.insert(all.end(), box.begin(), box.end());
    }
    return all;
}

struct WalkCase {
    std::string name;
    Bytes file;
    std::uint64_t expected = 0;
};

std::uint64_t Walk(const Bytes& file)
{
    const ReadBytesAt read = [&file](std::uint64_t offset, std::uint8_t* out, std::size_t size) {
        if (offset > file.size() || size > file.size() - offset) {
            ADD_FAILURE() << "read past the end: " << offset << "+" << size;
            return false;
        }
        std::memcpy(out, file.data() + offset, size);
        return true;
    };
    return CompleteFragmentsEnd(read, file.size());
}

std::vector<WalkCase> WalkCases()
{
    const Bytes head = Join({Box("ftyp", 16), Box("moov", 300)});
    const Bytes fragment = Join({Box("moof", 100), Box("mdat", 5000)});
    const std::uint64_t one = head.size() + fragment.size();
    std::vector<WalkCase> cases;
    cases.push_back({"HeaderOnly", head, 0});
    cases.push_back({"OneFragment", Join({head, fragment}), one});
    cases.push_back({"TwoFragments", Join({head, fragment, fragment}), one + fragment.size()});
    Bytes cutInMdat = Join({head, fragment, fragment});
    cutInMdat.resize(cutInMdat.size() - 10);
    cases.push_back({"CutInsideTheLastMdat", cutInMdat, one});
    Bytes cutInHeader = Join({head, fragment, Box("moof", 100)});
    cutInHeader.resize(cutInHeader.size() - 104);  // 4 bytes of the moof's header left
    cases.push_back({"CutInsideABoxHeader", cutInHeader, one});
    cases.push_back({"MoofWithoutItsMdat", Join({head, fragment, Box("moof", 100)}), one});
    cases.push_back(
        {"FinishedWithIndex", Join({head, fragment, Box("mfra", 40)}), one});  // a trailer's index is no fragment
    cases.push_back({"LargeSizeMdat", Join({head, Box("moof", 50), LargeBox("mdat", 70)}), head.size() + 58 + 86});
    Bytes sizeZero = Join({head, fragment, Box("moof", 100), Box("mdat", 20)});
    sizeZero[sizeZero.size() - 28] = 0;  // the last mdat claims "to the end of the file"
    sizeZero[sizeZero.size() - 27] = 0;
    sizeZero[sizeZero.size() - 26] = 0;
    sizeZero[sizeZero.size() - 25] = 0;
    cases.push_back({"SizeZeroIsNeverWhole", sizeZero, one});
    Bytes tooBig = Join({head, fragment, Box("moof", 100), Box("mdat", 20)});
    tooBig[tooBig.size() - 28] = 0x7F;  // claims 2 GB
    cases.push_back({"SizePastTheEnd", tooBig, one});
    Bytes tiny = Join({head, fragment, Box("moof", 100)});
    tiny.insert(tiny.end(), {0, 0, 0, 4, 'm', 'd', 'a', 't'});  // smaller than its own header
    cases.push_back({"SizeBelowItsHeader", tiny, one});
    cases.push_back({"NoFileTypeFirst", Join({Box("moov", 30), fragment}), 0});
    cases.push_back({"FragmentBeforeTheMovie", Join({Box("ftyp", 16), fragment, Box("moov", 30)}), 0});
    cases.push_back({"Empty", Bytes{}, 0});
    cases.push_back({"SevenBytes", Bytes{0, 0, 0, 8, 'f', 't', 'y'}, 0});
    return cases;
}

class FragmentWalk : public ::testing::TestWithParam<WalkCase> {};

}  // namespace

TEST_P(FragmentWalk, FindsTheEndOfTheLastWholeFragment)
{
    EXPECT_EQ(Walk(GetParam().file), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Boxes, FragmentWalk, ::testing::ValuesIn(WalkCases()),
                         [](const auto& info) { return info.param.name; });

// ---- Names ----

TEST(WorkFiles, AreHiddenBesideTheOutputAndSayWhatTheyAre)
{
    EXPECT_EQ(WorkFilePath("/out/clip.mp4", WorkFileKind::Piece, 0), "/out/.clip.mp4.converting");
    EXPECT_EQ(WorkFilePath("/out/clip.mp4", WorkFileKind::Piece, 2), "/out/.clip.mp4.2.converting");
    EXPECT_EQ(WorkFilePath("/out/clip(1).mp4", WorkFileKind::Finishing, 0), "/out/.clip(1).mp4.finishing");
    EXPECT_TRUE(IsWorkPiecePath("/out/.clip.mp4.2.converting"));
    EXPECT_FALSE(IsWorkPiecePath("/out/clip.mp4"));
    EXPECT_FALSE(IsWorkPiecePath("/out/.clip.mp4.finishing"));
    EXPECT_FALSE(IsWorkPiecePath("/out/clip.mp4.converting"));
    EXPECT_EQ(PartialOutputPath("/out/clip.mp4"), "/out/clip.partial.mp4");
    EXPECT_EQ(PartialOutputPath("/out/clip(3).mp4"), "/out/clip.partial.mp4");

    std::string longName;
    for (int i = 0; i < 127; ++i) {
        longName += "\xC3\xA9";  // two bytes each: 254 bytes
    }
    const std::string piece = WorkFilePath("/out/" + longName + ".mp4", WorkFileKind::Piece, 12);
    const std::string name = piece.substr(5);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(0, 1), ".");
    EXPECT_EQ(name.substr(name.size() - 14), ".12.converting");
    EXPECT_EQ((name.size() - 15) % 2, 0u);  // cut between characters
}

// ---- The rename ----

namespace {

struct PublishCase {
    std::string name;
    std::vector<std::string> files;  // made before the rename, each holding its own name
    std::vector<std::string> links;  // links planted before it, to "target.txt"
    std::vector<std::string> folders;
    std::string first;
    std::string expected;
};

class Publish : public ::testing::TestWithParam<PublishCase> {};

}  // namespace

TEST_P(Publish, NeverReplacesWhatHasTheName)
{
    const PublishCase& c = GetParam();
    TempDir dir;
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
    ASSERT_EQ(PublishOutput(from, dir.file(c.first), published), 0);
    EXPECT_EQ(published, dir.file(c.expected));
    EXPECT_EQ(Contents(published), "finished");
    EXPECT_FALSE(std::filesystem::exists(from));
    EXPECT_EQ(Contents(dir.file("target.txt")), "keep me");
    for (const std::string& name : c.files) {
        EXPECT_EQ(Contents(dir.file(name)), name);
    }
    for (const std::string& name : c.links) {
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(name)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, Publish,
    ::testing::Values(PublishCase{"Free", {}, {}, {}, "clip.mp4", "clip.mp4"},
                      PublishCase{"TakenMeanwhile", {"clip.mp4"}, {}, {}, "clip.mp4", "clip(0).mp4"},
                      PublishCase{"PlantedLink", {}, {"clip.mp4"}, {}, "clip.mp4", "clip(0).mp4"},
                      PublishCase{"LinkAndTakenNumber", {"clip(0).mp4"}, {"clip.mp4"}, {}, "clip.mp4", "clip(1).mp4"},
                      PublishCase{"Folder", {}, {}, {"clip.mp4"}, "clip.mp4", "clip(0).mp4"},
                      PublishCase{
                          "NumberedWantedTaken", {"clip(2).mp4", "clip.mp4"}, {}, {}, "clip(2).mp4", "clip(0).mp4"},
                      PublishCase{"Partial", {"clip.partial.mp4"}, {}, {}, "clip.partial.mp4", "clip.partial(0).mp4"}),
    [](const auto& info) { return info.param.name; });
