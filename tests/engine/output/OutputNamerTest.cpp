// SPDX-License-Identifier: GPL-2.0-or-later
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/output/OutputNamer.h"

TEST(OutputNamer, SkipsExistingAndAlreadyGivenNames)
{
    const std::set<std::string> existing = {"/out/x.mp4", "/out/x(0).mp4"};
    // The second argument answers whether a path already exists; NameFor checks each candidate
    // against it and against names it has already given.
    OutputNamer namer("/out/", [&](const std::string& path) { return existing.count(path) > 0; });
    // x.mp4 and x(0).mp4 exist, so the first free name is x(1).mp4; numbering starts at (0).
    EXPECT_EQ(namer.NameFor("/in/x.avi"), "/out/x(1).mp4");
    EXPECT_EQ(namer.NameFor("/other/x.mkv"), "/out/x(2).mp4");  // same base name in one job
    // Only the last extension is replaced, so "clip.final" stays the base name.
    EXPECT_EQ(namer.NameFor("/in/clip.final.mov"), "/out/clip.final.mp4");
    EXPECT_EQ(namer.NameFor("/in/clip.final.mov"), "/out/clip.final(0).mp4");
    // A dot in a directory name does not count as an extension; a file without one gets no name.
    EXPECT_EQ(namer.NameFor("/in/noextension"), std::nullopt);
    EXPECT_EQ(namer.NameFor("/in.d/noextension"), std::nullopt);

    OutputNamer root("/", [](const std::string&) { return false; });
    // A relative source gives just its base name under the output directory.
    EXPECT_EQ(root.NameFor("a.avi"), "/a.mp4");
}
