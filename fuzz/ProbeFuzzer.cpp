// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes as a media file handed to the probe, and the probe's facts made
// into the list row's texts, as the window and `reelsmith-cli probe` do.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/ffmpeg/FfmpegLog.h"
#include "engine/list/MediaRowTexts.h"
#include "engine/probe/MediaProbe.h"
#include "fuzz/FfmpegAllocations.h"
#include "fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    RouteFfmpegLog(false);
    CapFfmpegAllocations();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzFolder folder;
    // No extension: the demuxer is chosen by the bytes alone.
    const std::string path = folder.Write("source", data, size);
    const ProbeResult probe = ProbeMedia(path);
    const MediaRowTexts row = MakeMediaRowTexts(path, probe.facts);
    // A refusal carries no usable verdict, and every row has all its texts.
    if (probe.usable() != (probe.outcome == ProbeOutcome::Usable) || row.duration.empty() || row.size.empty() ||
        row.videoBitRate.empty() || row.frameRate.empty() || row.profile.empty()) {
        std::abort();
    }
    return 0;
}
