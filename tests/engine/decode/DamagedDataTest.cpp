// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "engine/decode/DamagedData.h"

extern "C" {
#include <libavutil/error.h>
}

TEST(DamagedData, BadDataIsSkippedOtherErrorsFail)
{
    for (const int error : {AVERROR_INVALIDDATA, AVERROR(EINVAL), AVERROR_PATCHWELCOME, -1}) {
        EXPECT_TRUE(IsDamagedDataError(error)) << error;
    }
    for (const int error : {AVERROR(ENOMEM), AVERROR(EIO), AVERROR_BUG, AVERROR_EXIT}) {
        EXPECT_FALSE(IsDamagedDataError(error)) << error;
    }
    const struct {
        std::int64_t damaged, packets;
        bool mostly;
    } shares[] = {{0, 0, false}, {1, 100, false}, {50, 100, false}, {51, 100, true}, {3, 3, true}, {1, 0, false}};
    for (const auto& c : shares) {
        EXPECT_EQ(IsMostlyDamaged(c.damaged, c.packets), c.mostly) << c.damaged << " of " << c.packets;
    }
}

TEST(DamagedData, SourceEndsEarlyWhenItsDataStopsShortOfItsLength)
{
    const struct {
        bool readError;
        double read, stated;
        bool early;
    } cases[] = {
        {true, 4.0, 14.0, true},                                 // a cut-off download
        {true, 4.0, 0.0, true},                                  // a read error, no stated length
        {true, 13.8, 14.0, false},                               // an error in the last packet only
        {false, 3.1, 5.0, true},                                 // a demuxer that ends a cut file cleanly
        {false, 9.5, 10.0, false},                               // a stated length a little off
        {false, 590.0, 600.0, false},                            // 2 % of a long file
        {false, 580.0, 600.0, true},  {false, 4.0, 0.0, false},  // no stated length: nothing to hold it to
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EndsEarly(c.readError, c.read, c.stated), c.early)
            << c.read << " of " << c.stated << (c.readError ? " after an error" : "");
    }
}

// A cut is judged by what was read: the packets' times as they say, or the
// output where packets carry none; it is told at what the output shows.
TEST(DamagedData, CutIsJudgedByWhatWasRead)
{
    const struct {
        const char* what;
        bool readError;
        ReadExtent read;
        double stated;
        std::optional<double> toldAt;  // empty: no cut
    } cases[] = {
        {"all read", false, {24.0, 24.0, 24.0}, 24.0, std::nullopt},
        {"packets without times, all converted", false, {0.0, 0.0, 24.0}, 24.0, std::nullopt},
        {"a cut file", false, {3.1, 3.1, 3.1}, 5.0, 3.1},
        {"a cut file without times", true, {0.0, 0.0, 4.0}, 14.0, 4.0},
        {"a last packet seconds long, all read", false, {7.9, 2.2, 2.2}, 7.9, std::nullopt},
        {"a cut file whose last packet is seconds long", false, {8.1, 2.3, 2.3}, 31.0, 2.3},
    };
    for (const auto& c : cases) {
        const std::optional<SourceCut> cut = JudgeCut(c.readError, c.read, c.stated);
        ASSERT_EQ(cut.has_value(), c.toldAt.has_value()) << c.what;
        if (cut) {
            EXPECT_DOUBLE_EQ(cut->readSeconds, *c.toldAt) << c.what;
            EXPECT_DOUBLE_EQ(cut->statedSeconds, c.stated) << c.what;
        }
    }
}
