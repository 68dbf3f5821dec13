// SPDX-License-Identifier: GPL-2.0-or-later
// The probe pool, with a fake probe that finishes out of order.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/list/ProbePool.h"

namespace {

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
