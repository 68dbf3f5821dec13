// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/probe/AllocatorTuning.h"

#include <malloc.h>

namespace {

// Blocks below this come from the heap and are reused; a 4K frame is ~12 MB.
constexpr int kMmapThresholdBytes = 32 * 1024 * 1024;
// Free memory at the top of a heap beyond this goes back to the kernel.
constexpr int kTrimThresholdBytes = 64 * 1024 * 1024;

}  // namespace

void KeepFreedMemoryForReuse()
{
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
}
