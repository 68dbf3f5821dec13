// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <limits>

// A duration the file does not tell: FFmpeg's AV_NOPTS_VALUE (MediaProbe.cpp
// checks they agree), named here so the windows need no FFmpeg header.
inline constexpr std::int64_t kUnknownDurationUs = std::numeric_limits<std::int64_t>::min();

// What the probe learns of one media file: the facts its list row shows.
struct MediaFacts {
    std::int64_t durationUs = kUnknownDurationUs;
    std::int32_t videoProfile = 0;
    std::int32_t videoBitRate = 0;  // bit/s; the container's when the stream gives none
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t frameRateNum = 0;
    std::int32_t frameRateDen = 0;
    // For the output size estimate (engine/job/OutputSpace.h), as the
    // preview reads them: the video stream's own rate (0 when it tells
    // none), whether the file has sound to convert, and its rate.
    std::int64_t videoStreamBitRate = 0;
    bool hasAudio = false;
    std::int64_t audioBitRate = 0;
};

// The length as the list shows it and a job measures its progress by: whole
// milliseconds, 0 when unknown. The window and the CLI both take it.
inline std::int64_t ListedDurationMs(const MediaFacts& facts)
{
    return facts.durationUs == kUnknownDurationUs || facts.durationUs < 0 ? 0 : facts.durationUs / 1000;
}
