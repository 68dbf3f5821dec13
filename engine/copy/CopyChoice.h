// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Which of the file's two chosen streams are copied, and where the output's
// time 0 lies on the input's timeline.

#include <cstdint>
#include <string>

#include "engine/core/CopiedStreams.h"
#include "engine/core/JobSettings.h"
#include "engine/input/SourceInput.h"

struct CopyChoice {
    bool video = false;
    bool audio = false;
    // Input time of the output's time 0 (AV_TIME_BASE units): the first key
    // frame of a copied video, else the container's start (AV_NOPTS_VALUE
    // when it tells none).
    std::int64_t originUs = 0;
};

// Decides each stream by its facts (StreamFit.h). A video that would be
// copied has its packet times read first when the rate (or an unknown bit
// rate) needs it: through a reader of its own at `path`, only when a rate
// or quality other than the source's is chosen. The input is read ahead to
// the video's first key frame (Read() gives those packets again); a video
// with no key frame near its start is encoded.
// A stream `fellBack` names is encoded: its copy failed an earlier try.
CopyChoice ChooseCopies(const std::string& path, SourceInput& input, const JobSettings& settings,
                        const CopiedStreams& fellBack = {});
