#pragma once

#include <chrono>

#include "AVConvertContext.h"

// Starts the worker thread on the job in the record (filled beforehand:
// in_paths, out_paths, end_seconds, file_count and the job parameters, with
// stop_requested clear). A worker of an earlier job is waited for first.
void StartTranscodeWorker(AVConvertContext& context);

// Waits until the worker thread, if any, has ended: every output it wrote has
// its trailer and the record is free again. Call before a new job, before
// probing and before leaving the program. From the thread that starts jobs.
void WaitForTranscodeWorker();

// True from StartTranscodeWorker until the worker thread's procedure has
// returned (it may still need joining). Lets a polling caller see a job that
// ended early on a failure, where current_index stays at the failed file.
bool IsTranscodeWorkerRunning();

// Waits at most `limit` for the worker thread's procedure to return; true
// when it has (or no worker runs). Lets a polling caller notice the end of a
// job at once instead of at its next poll.
bool WaitForTranscodeWorkerEnd(std::chrono::milliseconds limit);

// The thread procedure: converts files 0..file_count-1 one after the other,
// reporting through current_index, progress_percent and file_status.
void TranscodeWorker(AVConvertContext& context);
