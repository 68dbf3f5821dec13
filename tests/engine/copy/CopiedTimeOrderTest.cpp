// SPDX-License-Identifier: GPL-2.0-or-later
// A copied stream's times as the MP4 muxer takes them, where joined parts
// overlap or repeat a time.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/copy/CopiedTimeOrder.h"

namespace {

// One packet: its times going in, the verdict Mend must return and the times it must leave.
struct Step {
    PacketTimes in;
    TimeMend mend;
    // The third field of out is never compared, which is why it is zero throughout.
    PacketTimes out;  // as written; not looked at when dropped
};

struct OrderCase {
    std::string name;
    // Selects the video rules, under which a packet's decoding time is moved forward rather than
    // the packet dropped.
    bool video;
    std::vector<Step> steps;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.name;
}

class CopiedTimes : public testing::TestWithParam<OrderCase> {};

// Sound packets last 1024 ticks. A packet at 400 after one at 0 overlaps by 624, more than half of
// 1024, so it is dropped. One at 900 overlaps by 124 and stays, and a jump to 48000 stays a gap.
// For video, a repeated decoding time of 40 becomes 41, and the next 41 then becomes 42, with the
// presentation time left alone. A fall from 1000 to 960 is moved to 1001, and its presentation
// time is raised to match.
TEST_P(CopiedTimes, MendsOverlapsAndKeepsGaps)
{
    // Each case gets a new CopiedTimeOrder, so it starts with no earlier packets seen.
    CopiedTimeOrder order(GetParam().video);
    // Counts the Dropped verdicts, to be matched against the order's own count at the end.
    std::int64_t dropped = 0;
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& step = GetParam().steps[i];
        // Mend changes the times in place, so it works on a copy of the step's input.
        PacketTimes times = step.in;
        EXPECT_EQ(order.Mend(times), step.mend) << "packet " << i;
        // A dropped packet is not written, so its times are not checked.
        if (step.mend == TimeMend::Dropped) {
            ++dropped;
            continue;
        }
        EXPECT_EQ(times.dts, step.out.dts) << "packet " << i;
        EXPECT_EQ(times.pts, step.out.pts) << "packet " << i;
    }
    EXPECT_EQ(order.dropped(), dropped);
}

// Sound in ticks of 1/48000, 1024 a packet; video in 1/1000, 40 a frame.
INSTANTIATE_TEST_SUITE_P(Table, CopiedTimes,
                         testing::Values(OrderCase{"SoundInOrderIsKept",
                                                   false,
                                                   {{{0, 0, 1024}, TimeMend::Kept, {0, 0, 0}},
                                                    {{1024, 1024, 1024}, TimeMend::Kept, {1024, 1024, 0}}}},
                                         OrderCase{"SoundRepeatingATimeIsDropped",
                                                   false,
                                                   {{{0, 0, 1024}, TimeMend::Kept, {0, 0, 0}},
                                                    {{1024, 1024, 1024}, TimeMend::Kept, {1024, 1024, 0}},
                                                    {{1024, 1024, 1024}, TimeMend::Dropped, {}},
                                                    {{2048, 2048, 1024}, TimeMend::Kept, {2048, 2048, 0}}}},
                                         OrderCase{"SoundOverlappingMoreThanHalfAPacketIsDropped",
                                                   false,
                                                   {{{0, 0, 1024}, TimeMend::Kept, {0, 0, 0}},
                                                    {{400, 400, 1024}, TimeMend::Dropped, {}},
                                                    {{1400, 1400, 1024}, TimeMend::Kept, {1400, 1400, 0}}}},
                                         OrderCase{"SoundOverlappingLessThanHalfAPacketStays",
                                                   false,
                                                   {{{0, 0, 1024}, TimeMend::Kept, {0, 0, 0}},
                                                    {{900, 900, 1024}, TimeMend::Kept, {900, 900, 0}}}},
                                         OrderCase{"SoundGapStaysAGap",
                                                   false,
                                                   {{{0, 0, 1024}, TimeMend::Kept, {0, 0, 0}},
                                                    {{48000, 48000, 1024}, TimeMend::Kept, {48000, 48000, 0}}}},
                                         OrderCase{"VideoRepeatingADecodingTimeIsNudged",
                                                   true,
                                                   {{{0, 80, 40}, TimeMend::Kept, {0, 80, 0}},
                                                    {{40, 40, 40}, TimeMend::Kept, {40, 40, 0}},
                                                    {{40, 120, 40}, TimeMend::Nudged, {41, 120, 0}},
                                                    {{41, 41, 40}, TimeMend::Nudged, {42, 42, 0}},
                                                    {{120, 160, 40}, TimeMend::Kept, {120, 160, 0}}}},
                                         OrderCase{"VideoGoingBackIsNeverDropped",
                                                   true,
                                                   {{{1000, 1000, 40}, TimeMend::Kept, {1000, 1000, 0}},
                                                    {{960, 960, 40}, TimeMend::Nudged, {1001, 1001, 0}}}}),
                         [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

}  // namespace
