// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/avutil.h>
}

// What the probe learns of one media file: the facts its list row shows.
struct MediaFacts {
    std::int64_t durationUs = AV_NOPTS_VALUE;  // AV_NOPTS_VALUE when unknown
    std::int32_t videoProfile = 0;
    std::int32_t videoBitRate = 0;  // bit/s; the container's when the stream gives none
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t frameRateNum = 0;
    std::int32_t frameRateDen = 0;
};
