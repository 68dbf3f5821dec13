// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>

// Keeps one input's timeline continuous where its timestamps jump: files
// joined end to end, a recorder that resets its clock, a damaged timestamp.
// A packet whose decoding time lies far from where its stream was expected
// to go on moves the whole input by the jump, so it lands where expected and
// the streams keep their distance to each other. All times in microseconds.
//
// Belongs to the thread that reads the input.
class TimestampContinuity {
public:
    static constexpr int kStreams = 2;  // 0 video, 1 audio

    // forwardLimitUs: how far ahead of the expected time a packet may be;
    // backwardLimitUs: how far behind.
    TimestampContinuity(std::int64_t forwardLimitUs, std::int64_t backwardLimitUs);

    // The rules for an input: formats whose timestamps may restart (MPEG-TS
    // and its kin) use the ffmpeg tool's limits, 10 s ahead and 0.1 s back;
    // any other format only a jump longer than the input itself (or 10 s).
    static TimestampContinuity ForInput(bool discontinuousFormat, std::int64_t inputLengthUs);

    // Takes one packet's decoding time (without any offset) and length, and
    // returns the offset to add to its timestamps.
    std::int64_t Place(int stream, std::int64_t dtsUs, std::int64_t durationUs);

    std::int64_t offset() const { return offset_; }

private:
    std::int64_t forwardLimitUs_ = 0;
    std::int64_t backwardLimitUs_ = 0;
    std::int64_t offset_ = 0;
    std::array<std::int64_t, kStreams> expected_{};  // next decoding time, offset included
    std::array<bool, kStreams> known_{};
};
