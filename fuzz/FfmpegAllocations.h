// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A few bytes of a table's count make FFmpeg's demuxers reserve gigabytes
// (the ffmpeg tools do the same with such a file): three such tables pass
// the fuzzer's memory limit although each is refused later. The harnesses
// that hand FFmpeg whole files cap each of its allocations, so the fuzzer
// goes on to what follows the demuxer's refusal.

#include <cstddef>

extern "C" {
#include <libavutil/mem.h>
}

// Well above any picture the harnesses' small files decode to.
inline constexpr std::size_t kLargestFfmpegAllocation = std::size_t{256} << 20;

inline void CapFfmpegAllocations()
{
    av_max_alloc(kLargestFfmpegAllocation);
}
