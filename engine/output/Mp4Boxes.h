// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// MP4 boxes held in memory (a moov, a moof): each box's place within the
// bytes that hold it. Pure; never reads past what it is given, whatever the
// boxes claim.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr std::uint64_t kBoxHeaderBytes = 8;
inline constexpr std::uint64_t kLargeBoxHeaderBytes = 16;

// One box within [begin, end) of the bytes.
struct Mp4Box {
    std::uint64_t begin = 0;
    std::uint64_t contentBegin = 0;  // after the header
    std::uint64_t end = 0;
    std::string_view type;
};

// `count` bytes at `at` as a big-endian number.
std::uint64_t BigEndianAt(std::string_view bytes, std::uint64_t at, std::size_t count);

// The boxes one after another within [begin, end); stops at the first box
// that does not fit. A size of 0 runs to the end of what holds it.
std::vector<Mp4Box> BoxesWithin(std::string_view bytes, std::uint64_t begin, std::uint64_t end);
