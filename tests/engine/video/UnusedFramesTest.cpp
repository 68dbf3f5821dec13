// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/video/UnusedFrames.h"

namespace {

struct SkipCase {
    std::string name;
    SlotQuery query;
    bool skip;
};

void PrintTo(const SkipCase& c, std::ostream* out)
{
    *out << c.name;
}

class PacketSkip : public testing::TestWithParam<SkipCase> {};

TEST_P(PacketSkip, OnlyDisposableFramesTheGridHasNoSlotFor)
{
    EXPECT_EQ(MaySkipPacket(GetParam().query), GetParam().skip);
}

// 60 fps to 25: source frame i lies at i / 2.4 slots; frame 7 (2.917) and
// frame 8 (3.333) both round to slot 3, so frame 7 fills none.
INSTANTIATE_TEST_SUITE_P(Grid, PacketSkip,
                         testing::Values(SkipCase{"LaterFrameInTheSameSlot", {3, 3, true, 2, true}, true},
                                         SkipCase{"NotDisposable", {3, 3, true, 2, false}, false},
                                         SkipCase{"LaterFrameInTheNextSlot", {2, 3, true, 2, true}, false},
                                         SkipCase{"NoLaterFrameKnownYet", {3, std::nullopt, true, 2, true}, false},
                                         SkipCase{"NoTime", {std::nullopt, 3, true, 2, true}, false},
                                         // The first frame fills the grid from slot 0, whatever its slot.
                                         SkipCase{"NoEarlierFrame", {3, 3, false, 0, true}, false},
                                         // Behind the grid: the slots it rounds to are filled already.
                                         SkipCase{"SlotAlreadyFilled", {4, 6, true, 6, true}, true},
                                         SkipCase{"NextOneReachesTheFreeSlot", {4, 7, true, 6, true}, false},
                                         SkipCase{"LaterTimeInAnEarlierSlot", {3, 2, true, 0, true}, false}),
                         [](const testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

TEST(PresentationWindow, TellsTheNearestLaterTimeAndHowManyLaterCameFirst)
{
    PresentationWindow window;
    // Decoding order of I0 P4 B2 b1 b3 in ticks of 10.
    for (const std::int64_t time : {0, 40, 20}) {
        window.Add(time);
    }
    const PresentationWindow::Neighbours b1 = window.Around(10);
    EXPECT_EQ(b1.later, 20);
    EXPECT_EQ(b1.laterCount, 2);
    EXPECT_FALSE(b1.repeated);
    EXPECT_TRUE(window.Around(20).repeated);
    EXPECT_FALSE(window.Around(50).later.has_value());
    EXPECT_EQ(window.last(), 20);
}

}  // namespace
