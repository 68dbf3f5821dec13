// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <stop_token>

#include "engine/job/TranscodeJob.h"

// Converts the job's files one after the other on the calling thread,
// reporting through `progress`. A failed file never ends the job; a stop
// request finishes the file in work (with its trailer) and ends it.
// TranscodeRunner runs it on a thread of its own.
void RunTranscodeJob(const TranscodeJob& job, JobProgress& progress, std::stop_token stop);
