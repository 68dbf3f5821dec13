// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "engine/core/FileFailure.h"

// What a finished output must hold: a video stream (and an audio stream when
// the source's audio was converted), each sample within the file, decodable
// at its start, at each seam and at its end, each stream running to within a
// second of its source stream (a stopped file is short by design, so its
// lengths are not held to that).
struct OutputExpectation {
    bool audio = false;
    double videoSeconds = 0.0;
    double audioSeconds = 0.0;
    bool stopped = false;
    // Where the pieces it was joined from meet, seconds of its video.
    std::vector<double> seams;
};

// FailureKind::None when the output is sound. Reads the index, and the
// samples only where they are decoded: the whole file only when it has no
// index.
FileFailure CheckOutput(const std::string& path, const OutputExpectation& expected);
