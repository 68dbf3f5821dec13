// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Runs one job at a time on its own thread. The window's conversion
// controller and the CLI each own one; nothing about a job is process-wide.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/job/TranscodeJob.h"

// Converts the job's files one after the other on the calling thread,
// reporting through `progress`. A failed file never ends the job; a stop
// request ends it, finishing the file in work (with its trailer) or, when
// `stopKind` says KeepWork then, leaving it as its pieces for a resume. A
// full output disk ends it the same way (JobPause::DiskFull).
// TranscodeRunner runs it on a thread of its own.
void RunTranscodeJob(const TranscodeJob& job, JobProgress& progress, std::stop_token stop,
                     const std::atomic<StopKind>* stopKind = nullptr);

class TranscodeRunner {
public:
    TranscodeRunner() = default;
    // Asks a running job to stop and waits for it: the file in work still
    // gets its trailer, unless KeepWorkOnStop was called.
    ~TranscodeRunner();
    TranscodeRunner(const TranscodeRunner&) = delete;
    TranscodeRunner& operator=(const TranscodeRunner&) = delete;

    // Starts the job; an earlier one is waited for first. From one thread
    // (the one that owns the runner), like every call below. The listener
    // hears of the job's changes on the job's thread.
    void Start(TranscodeJob job, JobListener listener = {});

    // The file in work is finished with its trailer (a partial output), or
    // after KeepWorkOnStop left as its pieces for a resume. Files after it
    // are not started.
    void RequestStop();
    bool StopRequested() const;
    // The session is ending: whatever stop follows (a window closed by the
    // session manager, this runner's end) leaves the file in work as its
    // pieces.
    void KeepWorkOnStop();

    // Waits at most `limit` for the job to end; true when it has (or none ran).
    bool WaitFor(std::chrono::milliseconds limit);
    void Wait();

    // What the job has done so far; an empty snapshot before the first job.
    JobSnapshot Snapshot() const;

private:
    // Shared with the thread, which may outlive a moved-from start.
    struct Shared {
        Shared(const std::vector<JobFile>& files, JobListener listener) : progress(files, std::move(listener)) {}
        JobProgress progress;
        std::mutex endMutex;
        std::condition_variable endChanged;
        bool ended = false;  // behind endMutex
        std::atomic<StopKind> stopKind{StopKind::FinishFile};
    };

    std::shared_ptr<Shared> shared_;
    std::jthread thread_;
};
