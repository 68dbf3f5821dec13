// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <atomic>
#include <stop_token>

#include "engine/job/TranscodeJob.h"

// Converts the job's files one after the other on the calling thread,
// reporting through `progress`. A failed file never ends the job; a stop
// request ends it, finishing the file in work (with its trailer) or, when
// `stopKind` says KeepWork then, leaving it as its pieces for a resume. A
// full output disk ends it the same way (JobPause::DiskFull).
// TranscodeRunner runs it on a thread of its own.
void RunTranscodeJob(const TranscodeJob& job, JobProgress& progress, std::stop_token stop,
                     const std::atomic<StopKind>* stopKind = nullptr);
