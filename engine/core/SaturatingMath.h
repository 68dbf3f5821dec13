// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// 64-bit sums and differences that stop at the ends of the range instead of
// overflowing. Timestamps, lengths and offsets come from the files: a damaged
// one may be anywhere in the range, and a clamped time is merely far away.

#include <cstdint>
#include <limits>

inline std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

inline std::int64_t SaturatingSub(std::int64_t a, std::int64_t b)
{
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return difference;
}

inline std::int64_t SaturatingNegate(std::int64_t a)
{
    return SaturatingSub(0, a);
}
