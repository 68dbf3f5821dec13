// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <stop_token>

#include "engine/core/FileResult.h"
#include "engine/core/JobHooks.h"
#include "engine/core/JobSettings.h"
#include "engine/transcode/TranscodeFile.h"

// How the set-up of a job file ended.
enum class SetupOutcome {
    Ready,   // header written; the packet loop may start
    Failed,  // the result says Failed and why, and no output is left behind
};

// Sets up the job's file `jobFile` in `file` (made fresh for it): opens the input
// and the decoders of the streams it converts, creates the output with an
// encoder for each, writes the header and readies the audio conversion.
// `result` starts afresh: the output's path, and the failure when there is
// one. The streams `fellBack` names are encoded although they fit: their
// copy failed an earlier try.
SetupOutcome SetUpTranscodeFile(const JobFile& jobFile, const JobSettings& settings, const JobHooks& hooks,
                                const CopiedStreams& fellBack, std::stop_token stop, TranscodeFile& file,
                                FileResult& result);
