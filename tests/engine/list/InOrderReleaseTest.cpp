// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "engine/list/InOrderRelease.h"

namespace {

// Results put in the given order, one at a time: what each Put releases.
struct ReleaseCase {
    // Each result's value is its index, so a released list reads as the indices.
    // releasedAfterEach[i] is what TakeReady returns after the i-th Put.
    std::vector<std::size_t> arrivals;
    std::vector<std::vector<std::size_t>> releasedAfterEach;
};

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
        // At the end every result is out exactly once and none waits.
        EXPECT_EQ(release.Released(), test.arrivals.size());
        EXPECT_EQ(release.Waiting(), 0u);
    }
}
