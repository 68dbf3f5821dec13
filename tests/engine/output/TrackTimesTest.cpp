// SPDX-License-Identifier: GPL-2.0-or-later
// Each track's creation time in the joined file's headers: where the
// header fields are, and the seconds since 1904 they hold.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/output/TrackTimes.h"

namespace {

// An MP4 box of the given type around its content.
std::string Box(const std::string& type, const std::string& content)
{
    const std::uint32_t size = static_cast<std::uint32_t>(8 + content.size());
    std::string box;
    for (int shift = 24; shift >= 0; shift -= 8) {
        box.push_back(static_cast<char>((size >> shift) & 0xFF));
    }
    return box + type + content;
}

// A full box's version and flags, then its times and as much else.
std::string Header(bool wide, std::size_t rest)
{
    return std::string(1, wide ? '\1' : '\0') + std::string(3 + (wide ? 16 : 8) + rest, '\0');
}

struct TrackTimesCase {
    std::string name;
    std::string moov;
    std::vector<std::vector<TrackTimeField>> expected;
};

void PrintTo(const TrackTimesCase& c, std::ostream* out)
{
    *out << c.name;
}

class TrackTimes : public testing::TestWithParam<TrackTimesCase> {};

TEST_P(TrackTimes, FindsEachTracksHeadersTimes)
{
    const TrackTimesCase& c = GetParam();
    EXPECT_EQ(FindTrackTimeFields(c.moov), c.expected);
}

// The times follow a header's 8 bytes and its version and flags' 4.
const std::string kVideo = Box("trak", Box("tkhd", Header(false, 60)) + Box("mdia", Box("mdhd", Header(false, 8))));
const std::string kAudio = Box("trak", Box("tkhd", Header(true, 60)) + Box("mdia", Box("mdhd", Header(true, 8))));

const TrackTimesCase kTrackTimesCases[] = {
    {"two tracks, the second with wide times",
     Box("moov", Box("mvhd", Header(false, 80)) + kVideo + kAudio),
     // mvhd [8, 108); video trak [108, 232): tkhd at 116, mdhd at 204;
     // audio trak from 232: tkhd at 240, mdhd at 336.
     {{{128, false}, {216, false}}, {{252, true}, {348, true}}}},
    {"not a moov", Box("moof", kVideo), {}},
    {"a header too short for its times is left out",
     Box("moov", Box("trak", Box("tkhd", std::string(10, '\0')))),
     {{}}},
    {"a box claiming more than there is ends the walk", Box("moov", kVideo).substr(0, 40), {}},
    {"nothing", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TrackTimes, testing::ValuesIn(kTrackTimesCases));

TEST(TrackTimes, SecondsSince1904)
{
    const struct {
        const char* time;
        std::uint64_t seconds;
    } cases[] = {
        {"1970-01-01T00:00:00.000000Z", 2'082'844'800ULL},
        {"2014-05-06T07:08:09.000000Z", 2'082'844'800ULL + 1'399'360'089ULL},
        {"2014-05-06 07:08:09", 2'082'844'800ULL + 1'399'360'089ULL},
        {"", 0},
        {"yesterday", 0},
        {"1800-01-01T00:00:00Z", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mp4Seconds(c.time), c.seconds) << c.time;
    }
}

}  // namespace
