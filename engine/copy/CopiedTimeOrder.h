// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The times a copied stream's packets reach the MP4 muxer with: decoding
// times that only grow, as MP4 needs. The input's continuity handling has
// already moved restarted clocks; what is left are small overlaps where
// parts were joined end to end (clips joined by stream copy, a recording
// cut and rejoined), which repeat or go back a few milliseconds.
//
// - Sound that overlaps what was written by more than half a packet is left
//   out, so the sound stays in step with the picture (the encode path cuts
//   overlapping samples likewise); a packet overlapping by less stays, one
//   tick after the one before if it repeated its time.
// - A video packet whose decoding time does not grow is nudged one tick past
//   the one before, its presentation time kept at or after it, as the ffmpeg
//   tool does with a copy.
// - A gap stays a gap.
//
// Pure: all times in the stream's ticks. Belongs to the copy path.

#include <cstdint>
#include <optional>

enum class TimeMend {
    Kept,
    Nudged,
    Dropped,
};

struct PacketTimes {
    std::int64_t dts = 0;
    std::int64_t pts = 0;
    std::int64_t duration = 0;
};

class CopiedTimeOrder {
public:
    explicit CopiedTimeOrder(bool video) : video_(video) {}

    // Mends `times` in place; a Dropped packet is not to be written.
    TimeMend Mend(PacketTimes& times);

    std::int64_t dropped() const { return dropped_; }
    std::int64_t nudged() const { return nudged_; }

private:
    bool video_ = false;
    std::optional<std::int64_t> lastDts_;
    std::int64_t writtenEnd_ = 0;  // the end of what was written, sound only
    std::int64_t dropped_ = 0;
    std::int64_t nudged_ = 0;
};
