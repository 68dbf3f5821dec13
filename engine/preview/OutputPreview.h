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

#include "engine/core/CopiedStreams.h"
#include "engine/core/FileFailure.h"
#include "engine/core/JobSettings.h"
#include "engine/ffmpeg/FfmpegOwners.h"

// Where in the source the picture is taken: a share of its length (0..1),
// or seconds from its start.
struct PreviewPoint {
    enum class Kind { Fraction, Seconds };
    Kind kind = Kind::Fraction;
    double value = 0.0;
};

// What the job will do with the file: which streams it copies as they are
// (the worker's own decision, engine/copy/CopyChoice.h), and the size and
// rate the video is encoded to (the encoder's, the rate of its frame grid)
// when it is not copied.
struct PlannedVideo {
    CopiedStreams copied;
    int width = 0;
    int height = 0;
    AVRational sampleAspect{1, 1};
    AVRational frameRate{0, 1};
};

// What the job will do with the file's sound: nothing when it has none;
// copied as it is (PlannedVideo::copied.audio); else the AAC encoder's
// settings, as the worker chooses them (engine/audio/AudioEncoder.h).
struct PlannedAudio {
    bool present = false;
    int bitRate = 0;     // bit/s
    int sampleRate = 0;  // Hz
    int channels = 0;
};

// The source as the job's output size estimate sees it
// (engine/job/PreviewEstimate.h); 0 where unknown.
struct PreviewSourceSize {
    double seconds = 0.0;  // the converted streams' length
    std::uint64_t bytes = 0;
    std::int64_t videoBitRate = 0;  // bit/s
    std::int64_t audioBitRate = 0;  // bit/s
};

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
    PlannedVideo video;
    PlannedAudio audio;
    PreviewSourceSize sourceSize;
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
