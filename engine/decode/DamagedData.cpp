// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/decode/DamagedData.h"

#include <algorithm>
#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

bool IsDamagedDataError(int error)
{
    // EINVAL: a decoder's word for a packet of impossible size (PCM, ADPCM);
    // PATCHWELCOME: a feature the decoder does not know, in this packet;
    // a bare -1 (EPERM's code): what the AAC decoder gives for a program
    // config element or channel element it cannot parse, as a lost
    // transport packet leaves one.
    return error == AVERROR_INVALIDDATA || error == AVERROR(EINVAL) || error == AVERROR_PATCHWELCOME ||
           error == AVERROR_BUFFER_TOO_SMALL || error == AVERROR(ERANGE) || error == AVERROR_UNKNOWN || error == -1;
}

bool IsMostlyDamaged(std::int64_t damagedVideoPackets, std::int64_t videoPackets)
{
    return videoPackets > 0 && damagedVideoPackets * 2 > videoPackets;
}

bool EndsEarly(bool readError, double readSeconds, double statedSeconds)
{
    const double missing = statedSeconds - readSeconds;
    if (readError) {
        return statedSeconds <= 0.0 || missing > 0.5;
    }
    return statedSeconds > 0.0 && missing > std::max(1.0, 0.02 * statedSeconds);
}

std::optional<SourceCut> JudgeCut(bool readError, const ReadExtent& read, double statedSeconds)
{
    if (!EndsEarly(readError, std::max(read.packets, read.output), statedSeconds)) {
        return std::nullopt;
    }
    return SourceCut{std::max(read.shown, read.output), statedSeconds};
}
