// SPDX-License-Identifier: GPL-2.0-or-later
// The pieces of adding files: in-order release, folder expansion, duplicate
// detection, and the probe pool with a fake probe that finishes out of order.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/list/AddDecision.h"
#include "engine/list/InOrderRelease.h"
#include "engine/list/MediaFolders.h"
#include "engine/list/ProbePool.h"
#include "TempDir.h"

namespace {

// Results put in the given order, one at a time: what each Put releases.
struct ReleaseCase {
    std::vector<std::size_t> arrivals;
    std::vector<std::vector<std::size_t>> releasedAfterEach;
};

// A probe that takes a random while (so the workers finish out of order)
// and refuses the paths named in `refused`.
ProbeFunction SlowFakeProbe(std::vector<std::string> refused = {})
{
    return [refused](const std::string& path) {
        std::mt19937 random(static_cast<std::mt19937::result_type>(std::hash<std::string>{}(path)));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ProbeResult result;
        result.outcome = std::find(refused.begin(), refused.end(), path) != refused.end() ? ProbeOutcome::CannotOpen
                                                                                          : ProbeOutcome::Usable;
        result.facts.width = 320;
        return result;
    };
}

std::vector<std::string> AsGiven(const std::vector<std::string>& given, std::stop_token)
{
    return given;
}

std::vector<std::string> Paths(int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back("/fake/clip" + std::to_string(i) + ".mp4");
    }
    return paths;
}

// Runs a pool to its end the way the window does: woken, then takes what
// is ready. Returns the paths in the order they were released.
std::vector<std::string> Drain(ProbePool& pool, std::mutex& mutex, std::condition_variable& woken, bool& wake)
{
    std::vector<std::string> released;
    for (;;) {
        {
            std::unique_lock lock(mutex);
            woken.wait(lock, [&] { return wake; });
            wake = false;
        }
        const std::optional<std::size_t> total = pool.Total();
        for (ProbedFile& file : pool.TakeInOrder()) {
            released.push_back(file.path);
        }
        if (total && released.size() == *total) {
            return released;
        }
    }
}

}  // namespace

TEST(InOrderRelease, ReleasesEachResultOnceAllBeforeItHaveCome)
{
    const ReleaseCase cases[] = {
        {{0, 1, 2}, {{0}, {1}, {2}}},
        {{2, 1, 0}, {{}, {}, {0, 1, 2}}},
        {{1, 0, 3, 2}, {{}, {0, 1}, {}, {2, 3}}},
        {{0, 2, 3, 1, 4}, {{0}, {}, {}, {1, 2, 3}, {4}}},
    };
    for (const ReleaseCase& test : cases) {
        InOrderRelease<std::size_t> release;
        for (std::size_t step = 0; step < test.arrivals.size(); ++step) {
            release.Put(test.arrivals[step], test.arrivals[step]);
            EXPECT_EQ(release.TakeReady(), test.releasedAfterEach[step]) << "step " << step;
        }
        EXPECT_EQ(release.Released(), test.arrivals.size());
        EXPECT_EQ(release.Waiting(), 0u);
    }
}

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

TEST(AddDecider, SkipsFilesAlreadyInTheListAndGoesOnPastTheRefused)
{
    struct Step {
        FileKey key;
        bool usable;
        AddDecision expected;
    };
    const Step steps[] = {
        {{"/a.mp4", "1:10"}, true, AddDecision::AlreadyInList},  // in the list before
        {{"/b.mp4", "1:11"}, true, AddDecision::Add},
        {{"/b.mp4", "1:11"}, true, AddDecision::AlreadyInList},  // given twice
        {{"/c.mp4", "1:12"}, true, AddDecision::Add},
        {{"/a.mp4", "1:10"}, true, AddDecision::AlreadyInList},
        {{"/d.mp4", "1:13"}, false, AddDecision::Refused},
        {{"/e.mp4", "1:14"}, true, AddDecision::Add},
        {{"/f.mp4", "1:15"}, false, AddDecision::Refused},
        {{"/e.mp4", "1:14"}, true, AddDecision::AlreadyInList},
        {{"/hard-link-to-c.mp4", "1:12"}, true, AddDecision::AlreadyInList},  // another path to a file added
        {{"/hard-link-to-z.mp4", "1:19"}, true, AddDecision::AlreadyInList},  // ... or listed before
        {{"/d-again.mp4", "1:13"}, true, AddDecision::Add},                   // a refused file is not in the list
        {{"/g.mp4", ""}, true, AddDecision::Add},                             // not looked at: its path alone counts
        {{"/h.mp4", ""}, true, AddDecision::Add},
        {{"/g.mp4", ""}, true, AddDecision::AlreadyInList},
        {{"/a.mp4", "2:99"}, true, AddDecision::AlreadyInList},  // another file now under a listed path
    };
    AddDecider decider({{"/a.mp4", "1:10"}, {"/z.mp4", "1:19"}});
    for (const Step& step : steps) {
        EXPECT_EQ(decider.Decide(step.key, step.usable), step.expected) << step.key.path;
    }
    EXPECT_EQ(decider.AlreadyInList(), 8);
}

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

// Many threads, random probe times: results still come in list order, each
// once, with the row texts of what was probed.
TEST(ProbePool, ReleasesInListOrderWhateverOrderProbesEnd)
{
    for (int threads : {2, 5}) {
        std::mutex mutex;
        std::condition_variable woken;
        bool wake = false;
        const std::vector<std::string> paths = Paths(300);
        ProbePool pool(paths, &AsGiven, SlowFakeProbe(), threads, [&] {
            const std::scoped_lock lock(mutex);
            wake = true;
            woken.notify_one();
        });
        EXPECT_EQ(Drain(pool, mutex, woken, wake), paths) << threads << " threads";
    }
}

// A cancelled pool starts no more probes; the workers all return.
TEST(ProbePool, CancelStopsTheProbes)
{
    std::mutex mutex;
    std::condition_variable cv;
    int started = 0;
    bool open = false;
    const ProbeFunction gated = [&](const std::string&) {
        std::unique_lock lock(mutex);
        ++started;
        cv.notify_all();
        cv.wait(lock, [&] { return open; });
        return ProbeResult{};
    };
    ProbePool pool(Paths(100), &AsGiven, gated, 2, [&] {
        const std::scoped_lock lock(mutex);
        cv.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return started == 2; });
    }
    pool.Cancel();
    {
        const std::scoped_lock lock(mutex);
        open = true;
    }
    cv.notify_all();
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return pool.Idle(); });
    EXPECT_EQ(started, 2);
}
