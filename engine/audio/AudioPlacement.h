// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

// Where a decoded audio frame goes on the output's sample timeline. Audio is
// placed by its timestamps as video is: a late start or a hole is filled
// with silence, an overlap is cut from the frame's start, and small jitter
// is left alone so that the sample count stays exact.
struct AudioPlacement {
    std::int64_t silenceSamples = 0;  // output samples of silence before the frame
    std::int64_t dropSamples = 0;     // output samples cut from the frame's start
    std::int64_t shift = 0;           // added to this and later frames' positions: a jump taken as a restart
};

// expected: the output sample where the next audio would start; actual:
// where the frame's timestamp puts it. toleranceSamples: the jitter left
// alone. limitSamples: a jump at least this long either way is a broken or
// restarted clock, not a gap: nothing is filled or cut, and the audio goes
// on where it was (the caller adds `shift` from then on).
AudioPlacement PlaceAudioFrame(std::int64_t expected, std::int64_t actual, std::int64_t toleranceSamples,
                               std::int64_t limitSamples);
