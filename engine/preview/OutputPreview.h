// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The output picture of a source at one moment, made as the worker would
// make it with the job's settings: the same stream choice, decoder, encoder
// settings and picture stage (plan, filters, turn, fit). The source is
// sought to the key frame before the moment and decoded from there to the
// first picture at or after it, so the picture comes without converting
// the file.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/FileFailure.h"
#include "engine/core/JobSettings.h"
#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/preview/FilePlan.h"

struct OutputPreview {
    // Why there is no picture, as a file of a job would fail: NotAFile,
    // CannotOpen, NoVideo, CopyProtected, CodecSetup or NoPicture.
    FileFailure failure;
    // The encoder's input: its size and pixel format; for a copied video,
    // the source picture itself.
    FramePtr output;
    // The decoded source picture the output was made from (for a
    // deinterlaced source, the one at the same time).
    FramePtr source;
    // The picture's time, in seconds from the source's start.
    double seconds = 0.0;
    FilePlan plan;
};

// What the caller of a preview may do while it is made.
struct PreviewProgress {
    // Asked between packets: true gives the search up (a newer request has
    // come); the result is then NoPicture with AVERROR_EXIT.
    std::function<bool()> stop;
    // When the point's picture is not out after `earlyAfter` (a long group
    // of pictures decoded from its key frame), called once with the latest
    // picture the stage has made so far: an earlier moment, its own time in
    // `seconds`, shown until the point's picture comes.
    std::function<void(OutputPreview)> early;
    // Long enough that a short group of pictures (2 s of 1080p) reaches its
    // point first, short enough that a picture shows within 300 ms.
    std::chrono::milliseconds earlyAfter{200};
};

// Opens `path` afresh, so it may run on any thread, one call at a time per
// result. The last picture of the source when none is at or after the point.
OutputPreview MakeOutputPreview(const std::string& path, PreviewPoint point, const JobSettings& settings,
                                const PreviewProgress& progress = {});

// A timestamp (in a stream's time base) of the point: the source's start
// plus the point's seconds, a fraction taken of lengthSeconds. Pure.
std::int64_t PreviewTimestamp(PreviewPoint point, double lengthSeconds, std::int64_t startTicks, AVRational timeBase);
