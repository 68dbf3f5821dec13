// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/TranscodeRunner.h"

#include "engine/transcode/TranscodeWorker.h"

TranscodeRunner::~TranscodeRunner()
{
    // The stop is requested before joining; otherwise Wait would block until every file was done.
    if (thread_.joinable()) {
        thread_.request_stop();
    }
    Wait();
}

void TranscodeRunner::Start(TranscodeJob job, JobListener listener)
{
    // This lets an earlier job finish on its own, because assigning over a joinable jthread below
    // would first request it to stop.
    Wait();
    // A fresh Shared for each job resets ended to false and stopKind to FinishFile, so an earlier
    // KeepWorkOnStop does not carry over.
    shared_ = std::make_shared<Shared>(job.files, std::move(listener));
    // The lambda's own shared_ptr keeps progress and the condition variable alive for the thread
    // even after shared_ is replaced.
    thread_ = std::jthread([shared = shared_, job = std::move(job)](std::stop_token stop) {
        RunTranscodeJob(job, shared->progress, stop, &shared->stopKind);
        {
            // ended is set under endMutex before the notify, so a WaitFor that has just checked
            // the predicate cannot miss the wakeup.
            const std::lock_guard lock(shared->endMutex);
            shared->ended = true;
        }
        shared->endChanged.notify_all();
    });
}

void TranscodeRunner::RequestStop()
{
    if (thread_.joinable()) {
        thread_.request_stop();
    }
}

void TranscodeRunner::KeepWorkOnStop()
{
    if (shared_) {
        shared_->stopKind.store(StopKind::KeepWork);
    }
}

bool TranscodeRunner::StopRequested() const
{
    // Before any Start, thread_ has no stop state and the token it returns never reports a stop.
    return thread_.get_stop_token().stop_requested();
}

bool TranscodeRunner::WaitFor(std::chrono::milliseconds limit)
{
    // When no job was ever started, the runner counts as ended.
    if (!shared_) {
        return true;
    }
    std::unique_lock lock(shared_->endMutex);
    // The predicate is read under endMutex and guards against spurious wakeups; the call returns
    // false when the limit passes while the job still runs.
    return shared_->endChanged.wait_for(lock, limit, [this] { return shared_->ended; });
}

void TranscodeRunner::Wait()
{
    if (thread_.joinable()) {
        thread_.join();
    }
}

JobSnapshot TranscodeRunner::Snapshot() const
{
    return shared_ ? shared_->progress.Snapshot() : JobSnapshot{};
}

void RunTranscodeJob(const TranscodeJob& job, JobProgress& progress, std::stop_token stop,
                     const std::atomic<StopKind>* stopKind)
{
    const int count = static_cast<int>(job.files.size());
    int index = 0;
    JobPause pause = JobPause::None;
    // One file's failure never ends the job: only a stop, a full disk and
    // the end of the list do. A stop before a file begins leaves it Pending.
    for (; index < count; ++index) {
        progress.StartFile(index);
        // StartFile runs first, so the snapshot points at the first file not converted, and the
        // previous file's seconds are banked.
        if (stop.stop_requested()) {
            // Without a stopKind, a stop between files always ends with JobPause::None.
            if (stopKind != nullptr && stopKind->load() == StopKind::KeepWork) {
                pause = JobPause::WorkKept;
            }
            break;
        }
        FileOutcome outcome =
            ConvertFile(job.files[static_cast<std::size_t>(index)], job.settings, job.hooks, stop, stopKind, progress);
        // A missing result means the file was left unfinished; its pause is passed on and
        // FinishFile is not called for it.
        if (!outcome.result) {
            pause = outcome.pause;
            break;
        }
        progress.FinishFile(index, std::move(*outcome.result));
    }
    // index equals count when the whole list went through, otherwise it is the file the job ended
    // at.
    progress.End(index, pause);
}
