// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/input/TimestampContinuity.h"

#include <algorithm>

#include "engine/core/SaturatingMath.h"

namespace {

constexpr std::int64_t kSecondUs = 1'000'000;

}  // namespace

TimestampContinuity::TimestampContinuity(std::int64_t forwardLimitUs, std::int64_t backwardLimitUs)
    : forwardLimitUs_(forwardLimitUs), backwardLimitUs_(backwardLimitUs)
{
}

TimestampContinuity TimestampContinuity::ForInput(bool discontinuousFormat, std::int64_t inputLengthUs)
{
    if (discontinuousFormat) {
        return TimestampContinuity(10 * kSecondUs, kSecondUs / 10);
    }
    // Here only damage jumps: a frame may legitimately stand for a long
    // time, but never for longer than the whole input.
    const std::int64_t limit = std::max<std::int64_t>(10 * kSecondUs, SaturatingAdd(inputLengthUs, kSecondUs));
    return TimestampContinuity(limit, limit);
}

std::int64_t TimestampContinuity::Place(int stream, std::int64_t dtsUs, std::int64_t durationUs)
{
    if (stream < 0 || stream >= kStreams) {
        return offset_;
    }
    const auto slot = static_cast<std::size_t>(stream);
    // A damaged time may lie anywhere in the range: the sums saturate.
    const std::int64_t placed = SaturatingAdd(dtsUs, offset_);
    if (known_[slot]) {
        const std::int64_t delta = SaturatingSub(placed, expected_[slot]);
        if (delta > forwardLimitUs_ || delta < -backwardLimitUs_) {
            offset_ = SaturatingSub(offset_, delta);
        }
    }
    expected_[slot] = SaturatingAdd(SaturatingAdd(dtsUs, offset_), std::max<std::int64_t>(durationUs, 0));
    known_[slot] = true;
    return offset_;
}
