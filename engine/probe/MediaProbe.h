// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "engine/probe/MediaFacts.h"

// Why a probed file can or cannot be added.
enum class ProbeOutcome : std::uint8_t {
    Usable,         // a video stream that decodes
    CannotOpen,     // missing, unreadable, or not media FFmpeg knows
    NotAFile,       // a folder, pipe or device: never opened
    NoStreamInfo,   // its streams cannot be read
    NoVideo,        // no video stream that can be decoded
    CopyProtected,  // its video is encrypted
    DecoderFailed,  // a decoder would not start (error holds FFmpeg's code)
    OutOfMemory,
};

struct ProbeResult {
    ProbeOutcome outcome = ProbeOutcome::Usable;
    int error = 0;     // FFmpeg's code where one caused the outcome, else 0
    MediaFacts facts;  // what was learnt, also of a refused file

    bool usable() const { return outcome == ProbeOutcome::Usable; }
};

// Opens the file (a local path, UTF-8) and reads its facts. Touches nothing
// shared: safe on any thread, many at once. A usable file has a video stream
// that can be decoded; attached cover pictures do not count. Its picture
// size is the one a viewer sees: a picture stored on its side with a matrix
// of quarter turns is reported upright.
ProbeResult ProbeMedia(const std::string& path);
