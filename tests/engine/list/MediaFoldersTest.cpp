// SPDX-License-Identifier: GPL-2.0-or-later
#include <filesystem>
#include <fstream>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/list/MediaFolders.h"
#include "engine/list/ProbePool.h"
#include "tests/support/TempDir.h"

TEST(MediaFolders, FoldersBecomeTheirMediaFilesSortedByPath)
{
    struct Case {
        std::vector<GivenPath> given;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Files keep the given order, whatever their extension.
        {{{"/b.mp4", false, {}}, {"/a.txt", false, {}}}, {"/b.mp4", "/a.txt"}},
        // A folder's media files by path: sub-folders' files together,
        // letter case of the extension ignored, other files left out.
        {{{"/x.avi", false, {}},
          {"/d", true, {"/d/z.MKV", "/d/a-b/c.mp4", "/d/notes.txt", "/d/a/z.webm", "/d/a/b.mts", "/d/cover.jpg"}},
          {"/w.ogv", false, {}}},
         {"/x.avi", "/d/a/b.mts", "/d/a/z.webm", "/d/a-b/c.mp4", "/d/z.MKV", "/w.ogv"}},
        // An empty folder and one without media add nothing.
        {{{"/e", true, {}}, {"/f", true, {"/f/readme"}}}, {}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ExpandGivenPaths(test.given), test.expected);
    }
}

TEST(MediaFolders, MediaExtensionsAreTheDialogsList)
{
    const std::pair<std::string, bool> cases[] = {
        {"/a/clip.mp4", true},   {"/a/CLIP.M2TS", true}, {"/a/x.3gp", true},  {"/a/x.ogv", true}, {"/a/x.webm", true},
        {"/a/x.mp4.txt", false}, {"/a/mp4", false},      {"/a.mp4/x", false}, {"/a/x.", false},   {"/a/x.mp", false},
    };
    for (const auto& [path, media] : cases) {
        EXPECT_EQ(HasMediaExtension(path), media) << path;
    }
}

// Nested folders on disk, with files that are not media and a file given
// beside the folder.
TEST(MediaFolders, ListsNestedFoldersFromTheFileSystem)
{
    namespace fs = std::filesystem;
    const TempDir dir;
    const std::string root = dir.path() + "/videos";
    for (const char* sub : {"/b/deep", "/a", "/empty"}) {
        fs::create_directories(root + sub);
    }
    for (const char* file : {"/b/deep/3.mkv", "/b/2.MOV", "/b/notes.txt", "/a/1.mp4", "/a/thumb.jpg", "/0.ts"}) {
        std::ofstream(root + file) << "x";
    }
    std::ofstream(dir.path() + "/single.avi") << "x";

    const std::vector<std::string> listed =
        ListMediaFiles({dir.path() + "/single.avi", root, dir.path() + "/missing.mp4"}, std::stop_token());
    EXPECT_EQ(listed,
              (std::vector<std::string>{dir.path() + "/single.avi", root + "/0.ts", root + "/a/1.mp4",
                                        root + "/b/2.MOV", root + "/b/deep/3.mkv", dir.path() + "/missing.mp4"}));
}
