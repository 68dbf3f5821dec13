// SPDX-License-Identifier: GPL-2.0-or-later
// Timestamp continuity and audio placement with the values a damaged file
// can bring: any decoding time, length and input length. Each result is
// held to what the headers promise, worked out here in 128 bits.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/audio/AudioPlacement.h"
#include "engine/input/TimestampContinuity.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Require.h"

namespace {

using Wide = __int128;

constexpr std::int64_t kSecondUs = 1'000'000;

// Results are held exactly to the headers while every time stays within
// 2^62 us (146 000 years); beyond that the sums saturate, and only the
// sanitizers watch.
constexpr Wide kExactRange = Wide{1} << 62;

bool InExactRange(Wide value)
{
    return value <= kExactRange && value >= -kExactRange;
}

void CheckContinuity(FuzzInput& input)
{
    const bool discontinuous = input.TakeBool();
    const auto lengthUs = input.Take<std::int64_t>();
    TimestampContinuity continuity = TimestampContinuity::ForInput(discontinuous, lengthUs);
    // The limits ForInput promises.
    const Wide forward =
        discontinuous ? Wide{10 * kSecondUs} : std::max<Wide>(10 * kSecondUs, Wide{lengthUs} + kSecondUs);
    const Wide backward = discontinuous ? Wide{kSecondUs / 10} : forward;
    // The model: where each stream goes on, and the offset.
    Wide expected[TimestampContinuity::kStreams] = {};
    bool known[TimestampContinuity::kStreams] = {};
    Wide offset = 0;
    bool exact = InExactRange(lengthUs);
    const int packets = input.TakeInRange(0, 64);
    for (int i = 0; i < packets && input.remaining() > 0; ++i) {
        const int stream = input.TakeInRange(-1, TimestampContinuity::kStreams);
        const auto dtsUs = input.Take<std::int64_t>();
        const auto durationUs = input.Take<std::int64_t>();
        const std::int64_t placedOffset = continuity.Place(stream, dtsUs, durationUs);
        Require(placedOffset == continuity.offset());
        if (stream < 0 || stream >= TimestampContinuity::kStreams) {
            Require(!exact || placedOffset == offset);  // not a stream it keeps: nothing moves
            continue;
        }
        if (known[stream]) {
            // Beyond the limits the whole input moves so the packet lands
            // where its stream was expected.
            const Wide delta = Wide{dtsUs} + offset - expected[stream];
            if (delta > forward || delta < -backward) {
                offset -= delta;
            }
        }
        expected[stream] = Wide{dtsUs} + offset + std::max<std::int64_t>(durationUs, 0);
        known[stream] = true;
        exact = exact && InExactRange(dtsUs) && InExactRange(offset) && InExactRange(expected[stream]);
        Require(!exact || placedOffset == offset);
    }
}

void CheckAudioPlacement(FuzzInput& input)
{
    const auto expected = input.Take<std::int64_t>();
    const auto actual = input.Take<std::int64_t>();
    const auto tolerance = input.TakeInRange<std::int64_t>(0, std::int64_t{1} << 40);
    const auto limit = input.TakeInRange<std::int64_t>(0, std::int64_t{1} << 62);
    const AudioPlacement placement = PlaceAudioFrame(expected, actual, tolerance, limit);
    const Wide delta = Wide{actual} - expected;
    if (!InExactRange(delta)) {
        // Only a jump that far: taken as a restart, nothing filled or cut.
        Require(placement.silenceSamples == 0 && placement.dropSamples == 0 && (placement.shift < 0) == (delta > 0));
        return;
    }
    const Wide distance = delta < 0 ? -delta : delta;
    if (distance >= limit) {
        Require(placement.shift == -delta && placement.silenceSamples == 0 && placement.dropSamples == 0);
    } else if (delta > tolerance) {
        Require(placement.silenceSamples == delta && placement.dropSamples == 0 && placement.shift == 0);
    } else if (delta < -tolerance) {
        Require(placement.dropSamples == -delta && placement.silenceSamples == 0 && placement.shift == 0);
    } else {
        Require(placement.silenceSamples == 0 && placement.dropSamples == 0 && placement.shift == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    if (input.TakeBool()) {
        CheckContinuity(input);
    } else {
        CheckAudioPlacement(input);
    }
    return 0;
}
