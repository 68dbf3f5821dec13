// SPDX-License-Identifier: GPL-2.0-or-later
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/list/AddDecision.h"
#include "engine/list/FileKey.h"
#include "tests/support/TempDir.h"

// Symbolic links, ".." and hard links all lead to the key of the file
// itself; another file with the same bytes keeps its own.
TEST(FileKey, EveryPathToOneFileSharesAPartOfTheKey)
{
    const TempDir dir;
    std::filesystem::create_directories(dir.path() + "/sub");
    const std::string file = dir.path() + "/sub/a.mp4";
    std::ofstream(file) << "x";
    std::ofstream(dir.path() + "/sub/b.mp4") << "x";
    std::filesystem::create_symlink(dir.path() + "/sub", dir.path() + "/link");
    std::filesystem::create_symlink(file, dir.path() + "/file-link.mp4");
    std::filesystem::create_hard_link(file, dir.path() + "/hard.mp4");

    const FileKey key = KeyOfFile(file);
    ASSERT_FALSE(key.identity.empty());
    EXPECT_EQ(KeyOfFile(dir.path() + "/link/a.mp4").path, key.path);
    EXPECT_EQ(KeyOfFile(dir.path() + "/sub/../sub/./a.mp4").path, key.path);
    EXPECT_EQ(KeyOfFile(dir.path() + "/file-link.mp4").path, key.path);
    const FileKey hard = KeyOfFile(dir.path() + "/hard.mp4");
    EXPECT_NE(hard.path, key.path);
    EXPECT_EQ(hard.identity, key.identity);
    const FileKey other = KeyOfFile(dir.path() + "/sub/b.mp4");
    EXPECT_NE(other.path, key.path);
    EXPECT_NE(other.identity, key.identity);
    EXPECT_TRUE(KeyOfFile(dir.path() + "/missing.mp4").identity.empty());

    // Added in one go, the links and the file make one row.
    AddDecider decider({});
    EXPECT_EQ(decider.Decide(KeyOfFile(file), true), AddDecision::Add);
    for (const char* again : {"/hard.mp4", "/file-link.mp4", "/link/a.mp4"}) {
        EXPECT_EQ(decider.Decide(KeyOfFile(dir.path() + again), true), AddDecision::AlreadyInList) << again;
    }
    EXPECT_EQ(decider.Decide(other, true), AddDecision::Add);
}
