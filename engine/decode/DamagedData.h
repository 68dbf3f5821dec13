// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Decisions about damaged source data: which decoder errors mean a bad
// packet (skipped, the file goes on) rather than a failure, and when a file
// is too damaged to call converted.

#include <cstdint>
#include <optional>

#include "engine/core/FileWarnings.h"

// True for the errors a decoder gives for data it cannot make sense of;
// false for errors about the machine (memory, a bug) that fail the file.
bool IsDamagedDataError(int error);

// True when more than half of the video packets were damaged: the output
// would mostly show pictures held over the holes, not the source.
bool IsMostlyDamaged(std::int64_t damagedVideoPackets, std::int64_t videoPackets);

// The source's data ended before the length it states (statedSeconds, 0 when
// unknown). After a read error any shortfall of more than half a second
// counts; after a clean end (demuxers also end so at a cut) only one of more
// than 1 s and 2 % of the length, so a stated length a little off never
// does. Lengths guessed from the bit rate are no statement: pass 0.
bool EndsEarly(bool readError, double readSeconds, double statedSeconds);

// What was read of a source, in seconds from its start.
struct ReadExtent {
    double packets = 0.0;  // how far the packets' times reach, each as long as it says
    double shown = 0.0;    // how far the converted streams reach as the output shows them
    double output = 0.0;   // how far the output got: packets without times show only here
};

// A cut is judged (EndsEarly) by what was read: the packets' times, or the
// output where these tell less (none at all in some old files). It is told
// at what the output shows.
std::optional<SourceCut> JudgeCut(bool readError, const ReadExtent& read, double statedSeconds);
