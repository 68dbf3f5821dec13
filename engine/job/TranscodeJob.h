// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A conversion job as a value, and what it reports while it runs.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/FileResult.h"
#include "engine/core/JobHooks.h"
#include "engine/core/JobSettings.h"
#include "engine/core/JobStop.h"
#include "engine/transcode/FileProgressSink.h"

// The most files one job takes; checked where a job is started.
inline constexpr int kMaxJobFiles = 9999;

struct TranscodeJob {
    JobSettings settings;
    std::vector<JobFile> files;
    JobHooks hooks;  // tests' seams; empty for the window's and the CLI's jobs
};

struct JobSnapshot {
    int currentIndex = -1;  // the file in work; files.size() once all are done
    int percent = 0;        // of the file in work
    // Source seconds converted so far: of the file in work, and of the whole
    // job (every earlier file as far as it really got, the file in work
    // included). What the time-left estimate measures its speed by.
    double fileDoneSeconds = 0.0;
    double jobDoneSeconds = 0.0;
    // The output files the file in work is writing or has left so far,
    // oldest first: what a later run continues from after a crash.
    std::vector<std::string> workPieces{};
    bool ended = false;               // the worker has returned: nothing changes any more
    JobPause pause = JobPause::None;  // set when it ended: the file in work was left as its pieces
    std::vector<FileResult> files;
};

// Told of every change but the percentage (a file starts, its output
// pieces, its result, the end), on the worker's thread, outside the lock.
using JobListener = std::function<void(const JobSnapshot&)>;

// The one place the worker and its watchers share: the worker writes, the
// window's tick and the CLI's loop read copies. Every member is behind the
// mutex.
class JobProgress final : public FileProgressSink {
public:
    explicit JobProgress(const std::vector<JobFile>& files, JobListener listener = {});

    void StartFile(int index);                                       // worker: file `index` is in work at 0 %
    void SetPercent(int percent);                                    // worker
    void SetFileProgress(int percent, double doneSeconds) override;  // worker: percent and source seconds done
    // Worker: the file in work continues an interrupted run from here; the
    // seconds before it count as its done seconds but not as this job's work
    // (the time-left estimate measures the speed from that work).
    void SetResumePoint(double seconds) override;
    void SetWorkPieces(std::vector<std::string> pieces) override;  // worker
    void FinishFile(int index, FileResult result);                 // worker
    // Worker: it returns now; a pause left the file in work as its pieces.
    void End(int currentIndex, JobPause pause = JobPause::None);

    JobSnapshot Snapshot() const;

private:
    void Tell() const;

    mutable std::mutex mutex_;
    JobSnapshot state_;
    const JobListener listener_;    // set once, called from the worker only
    double finishedSeconds_ = 0.0;  // source seconds the files before the one in work converted
    double resumedAt_ = 0.0;        // the file in work's seconds an earlier run converted
};
