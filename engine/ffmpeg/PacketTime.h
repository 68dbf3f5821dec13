// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

// Where a packet ends (its presentation time, else its decoding time, plus
// its length) in its stream's time base; AV_NOPTS_VALUE when it has no time.
inline std::int64_t PacketEnd(const AVPacket& packet)
{
    const std::int64_t time = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (time == AV_NOPTS_VALUE) {
        return AV_NOPTS_VALUE;
    }
    return time + std::max<std::int64_t>(packet.duration, 0);
}
