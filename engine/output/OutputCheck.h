// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "engine/core/FileFailure.h"

// What a finished output must hold: a video stream (and an audio stream when
// the source's audio was converted), readable and decodable to its end, each
// running to within a second of its source stream (a stopped file is short
// by design, so its lengths are not held to that).
struct OutputExpectation {
    bool audio = false;
    double videoSeconds = 0.0;
    double audioSeconds = 0.0;
    bool stopped = false;
};

// FailureKind::None when the output is sound.
FileFailure CheckOutput(const std::string& path, const OutputExpectation& expected);
