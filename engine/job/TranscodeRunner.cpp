// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/TranscodeRunner.h"

#include "engine/transcode/TranscodeWorker.h"

TranscodeRunner::~TranscodeRunner()
{
    if (thread_.joinable()) {
        thread_.request_stop();
    }
    Wait();
}

void TranscodeRunner::Start(TranscodeJob job, JobListener listener)
{
    Wait();
    shared_ = std::make_shared<Shared>(job.files, std::move(listener));
    thread_ = std::jthread([shared = shared_, job = std::move(job)](std::stop_token stop) {
        RunTranscodeJob(job, shared->progress, stop, &shared->stopKind);
        {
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
    return thread_.get_stop_token().stop_requested();
}

bool TranscodeRunner::WaitFor(std::chrono::milliseconds limit)
{
    if (!shared_) {
        return true;
    }
    std::unique_lock lock(shared_->endMutex);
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
