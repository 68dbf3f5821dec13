// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/TranscodeJob.h"

#include <algorithm>

// Each file's result starts as a default FileResult with only its output path copied in, so a
// snapshot shows where every file goes before any of them runs.
JobProgress::JobProgress(const std::vector<JobFile>& files, JobListener listener) : listener_(std::move(listener))
{
    state_.files.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        state_.files[i].outPath = files[i].outPath;
    }
}

void JobProgress::StartFile(int index)
{
    {
        const std::lock_guard lock(mutex_);
        state_.currentIndex = index;
        state_.percent = 0;
        // Adds the seconds the previous file really converted in this run: its done seconds minus
        // what an earlier run had done. For example, 120 s done after resuming at 90 s adds 30 s.
        // The max keeps a file that stopped before its resume point from subtracting, and on the
        // first call fileDoneSeconds is 0, so nothing is added.
        finishedSeconds_ += std::max(0.0, state_.fileDoneSeconds - resumedAt_);
        // Cleared here, so a resuming file's SetResumePoint has to come after its StartFile.
        resumedAt_ = 0.0;
        state_.fileDoneSeconds = 0.0;
        state_.jobDoneSeconds = finishedSeconds_;
        state_.workPieces.clear();
    }
    Tell();
}

void JobProgress::SetPercent(int percent)
{
    const std::lock_guard lock(mutex_);
    // The listener is not told here; watchers see the new percentage only through Snapshot.
    state_.percent = percent;
}

void JobProgress::SetFileProgress(int percent, double doneSeconds)
{
    const std::lock_guard lock(mutex_);
    state_.percent = percent;
    state_.fileDoneSeconds = doneSeconds;
    // This is the same sum StartFile banks, so jobDoneSeconds does not jump when the next file
    // starts.
    state_.jobDoneSeconds = finishedSeconds_ + std::max(0.0, doneSeconds - resumedAt_);
}

void JobProgress::SetResumePoint(double seconds)
{
    const std::lock_guard lock(mutex_);
    resumedAt_ = seconds;
}

void JobProgress::SetWorkPieces(std::vector<std::string> pieces)
{
    {
        const std::lock_guard lock(mutex_);
        state_.workPieces = std::move(pieces);
    }
    Tell();
}

void JobProgress::FinishFile(int index, FileResult result)
{
    {
        const std::lock_guard lock(mutex_);
        // An index out of range changes nothing, but the listener is still told.
        if (index >= 0 && static_cast<std::size_t>(index) < state_.files.size()) {
            // The percent is the file's until the next one starts.
            if (result.status == FileStatus::Stopped) {
                result.stoppedPercent = state_.percent;
            }
            state_.files[static_cast<std::size_t>(index)] = std::move(result);
        }
    }
    Tell();
}

void JobProgress::End(int currentIndex, JobPause pause)
{
    {
        const std::lock_guard lock(mutex_);
        state_.currentIndex = currentIndex;
        state_.ended = true;
        state_.pause = pause;
    }
    Tell();
}

JobSnapshot JobProgress::Snapshot() const
{
    const std::lock_guard lock(mutex_);
    // The copy is made under the lock, so the caller can read it while the worker goes on.
    return state_;
}

void JobProgress::Tell() const
{
    // Snapshot takes the mutex again, so every caller calls Tell only after its own lock scope has
    // closed; std::mutex is not recursive.
    if (listener_) {
        listener_(Snapshot());
    }
}
