// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A conversion job as a value, and what it reports while it runs.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/job/CopiedStreams.h"
#include "engine/job/FileFailure.h"
#include "engine/job/FileStatus.h"
#include "engine/job/FileWarnings.h"
#include "engine/job/JobSettings.h"
#include "engine/job/JobStop.h"
#include "engine/job/SparedWork.h"
#include "engine/output/OutputFile.h"

// The most files one job takes; checked where a job is started.
inline constexpr int kMaxJobFiles = 9999;

struct JobFile {
    std::string inPath;       // UTF-8
    std::string outPath;      // UTF-8, unique when the job was named
    double endSeconds = 0.0;  // the 100 % mark of the file's progress
    // The pieces of output an earlier, interrupted run of this file left
    // behind, oldest first; empty: the file starts from the beginning.
    std::vector<std::string> resumePieces{};
};

struct TranscodeJob {
    JobSettings settings;
    std::vector<JobFile> files;
    OutputWriteFunction outputWrite = nullptr;  // nullptr: write(2); tests make a disk fill up
    // Tests: asked with the output's video seconds before each packet; true
    // ends the job there as a killed process would (nothing finished, closed
    // or removed).
    std::function<bool(double)> abandonWhen;
};

// One file's result. outPath is where the output went: the worker moves on
// to the next free name when the job's one was taken meanwhile.
struct FileResult {
    FileStatus status = FileStatus::Pending;
    FileFailure failure;
    FileWarnings warnings;  // what a converted (or stopped) file lost on the way
    std::string outPath;
    int stoppedPercent = 0;         // Stopped: how far the file had got
    double resumedAtSeconds = 0.0;  // > 0: an interrupted run was continued from here
    SparedWork spared;
    CopiedStreams copied;  // Converted or Stopped: the streams copied as they were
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
class JobProgress {
public:
    explicit JobProgress(const std::vector<JobFile>& files, JobListener listener = {});

    void StartFile(int index);                              // worker: file `index` is in work at 0 %
    void SetPercent(int percent);                           // worker
    void SetFileProgress(int percent, double doneSeconds);  // worker: percent and source seconds done
    // Worker: the file in work continues an interrupted run from here; the
    // seconds before it count as its done seconds but not as this job's work
    // (the time-left estimate measures the speed from that work).
    void SetResumePoint(double seconds);
    void SetWorkPieces(std::vector<std::string> pieces);  // worker
    void FinishFile(int index, FileResult result);        // worker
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
