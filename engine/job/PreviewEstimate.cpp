// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/PreviewEstimate.h"

#include "engine/job/OutputSpace.h"

std::uint64_t EstimatePreviewOutputBytes(const JobSettings& settings, const OutputPreview& preview)
{
    OutputSizeFacts facts;
    facts.seconds = preview.sourceSize.seconds;
    facts.sourceBytes = preview.sourceSize.bytes;
    facts.videoBitRate = preview.sourceSize.videoBitRate;
    facts.audioBitRate = preview.sourceSize.audioBitRate;
    facts.hasAudio = preview.audio.present;
    facts.copied = preview.video.copied;
    return EstimateFileOutputBytes(settings, facts);
}
