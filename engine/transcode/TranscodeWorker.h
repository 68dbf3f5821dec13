// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The per-file pipeline's one entry point: a job's file from its source to
// its published output.

#include <atomic>
#include <optional>
#include <stop_token>

#include "engine/core/FileResult.h"
#include "engine/core/JobHooks.h"
#include "engine/core/JobSettings.h"
#include "engine/core/JobStop.h"
#include "engine/transcode/FileProgressSink.h"

// A file's end: its result, or no result when it was left as its pieces
// for a resume (a stop that keeps the work, a full disk, the tests' kill).
struct FileOutcome {
    std::optional<FileResult> result;
    JobPause pause = JobPause::None;
};

// Converts `jobFile` on the calling thread, telling `progress` how far it
// got. A stop request finishes the file (with its trailer) or, when
// `stopKind` says KeepWork then, leaves it as its pieces; a full output
// disk leaves it so too (JobPause::DiskFull).
FileOutcome ConvertFile(const JobFile& jobFile, const JobSettings& settings, const JobHooks& hooks,
                        std::stop_token stop, const std::atomic<StopKind>* stopKind, FileProgressSink& progress);
