// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "engine/probe/MediaFacts.h"

// The texts one probed file shows in the file list (and the CLI prints),
// made from the probe's facts.
struct MediaRowTexts {
    std::string path;          // as received
    std::string format;        // after the last "."; the whole path without one
    std::string duration;      // time text
    std::string size;          // "W*H"
    std::string videoBitRate;  // "%dkbps"
    std::string frameRate;     // "%5.2ffps"
    std::string profile;       // "%d"
};

MediaRowTexts MakeMediaRowTexts(const std::string& path, const MediaFacts& facts);
