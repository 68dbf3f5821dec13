// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/PreviewEstimate.h"

#include "engine/job/OutputSpace.h"

std::uint64_t EstimatePreviewOutputBytes(const JobSettings& settings, const FilePlan& plan)
{
    OutputSizeFacts facts;
    facts.seconds = plan.sourceSize.seconds;
    facts.sourceBytes = plan.sourceSize.bytes;
    facts.videoBitRate = plan.sourceSize.videoBitRate;
    facts.audioBitRate = plan.sourceSize.audioBitRate;
    facts.hasAudio = plan.audio.present;
    // The copied streams come from the plan's video part and the sound's presence from its audio
    // part, so a file without sound adds no audio rate.
    facts.copied = plan.video.copied;
    return EstimateFileOutputBytes(settings, facts);
}
