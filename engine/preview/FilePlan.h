// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the job will do with one file, and where in it a preview is taken,
// in plain numbers: the windows read these without FFmpeg's types.

#include <cstdint>

#include "engine/core/CopiedStreams.h"

// Where in the source the picture is taken: a share of its length (0..1),
// or seconds from its start.
struct PreviewPoint {
    enum class Kind { Fraction, Seconds };
    Kind kind = Kind::Fraction;
    double value = 0.0;
};

// A ratio such as a frame rate (25/1) or a pixel's shape (16/15); a zero or
// negative part means unknown.
struct Fraction {
    int num = 0;
    int den = 1;
};

// Which streams the job copies as they are (the worker's own decision,
// engine/copy/CopyChoice.h), and the size and rate the video is encoded to
// (the encoder's, the rate of its frame grid) when it is not copied.
struct PlannedVideo {
    CopiedStreams copied;
    int width = 0;
    int height = 0;
    Fraction sampleAspect{1, 1};
    Fraction frameRate{0, 1};
};

// The file's sound: nothing when it has none; copied as it is
// (PlannedVideo::copied.audio); else the AAC encoder's settings, as the
// worker chooses them (engine/audio/AudioEncoder.h).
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

struct FilePlan {
    PlannedVideo video;
    PlannedAudio audio;
    PreviewSourceSize sourceSize;
};
