// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/JobResume.h"

#include "engine/output/ResumePoint.h"

#include <memory>
#include <mutex>

namespace {

// Saves the record on every change the job's progress tells, on the job's
// thread; the record goes when the job ends.
class JobRecorder {
public:
    JobRecorder(std::unique_ptr<JobStateFile> file, JobRecord record, std::vector<int> recordIndex,
                std::shared_ptr<std::atomic<bool>> keepAtEnd)
        : file_(std::move(file)),
          record_(std::move(record)),
          recordIndex_(std::move(recordIndex)),
          keepAtEnd_(std::move(keepAtEnd))
    {
    }

    void Record(const JobSnapshot& snapshot)
    {
        const std::lock_guard lock(mutex_);
        if (!file_) {
            return;
        }
        const bool changed = ApplySnapshot(record_, recordIndex_, snapshot);
        if (snapshot.ended) {
            if (keepAtEnd_->load()) {
                file_->Save(record_);
            } else {
                file_->Remove();
            }
            file_.reset();
            return;
        }
        // A file starting changes nothing a resume needs: no write. A failed
        // save leaves the last good record: the job goes on, and a crash
        // would resume from a little earlier.
        if (changed) {
            file_->Save(record_);
        }
    }

    bool SaveFirst()
    {
        const std::lock_guard lock(mutex_);
        return file_->Save(record_);
    }

private:
    std::mutex mutex_;  // the listener is called from the job's thread only; the lock keeps that honest
    std::unique_ptr<JobStateFile> file_;
    JobRecord record_;
    std::vector<int> recordIndex_;
    std::shared_ptr<std::atomic<bool>> keepAtEnd_;
};

JobRecording RecordingOf(std::unique_ptr<JobStateFile> file, JobRecord record, std::vector<int> recordIndex)
{
    JobRecording recording;
    auto recorder =
        std::make_shared<JobRecorder>(std::move(file), std::move(record), std::move(recordIndex), recording.keepAtEnd);
    if (!recorder->SaveFirst()) {
        return recording;
    }
    recording.listener = [recorder](const JobSnapshot& snapshot) { recorder->Record(snapshot); };
    return recording;
}

std::vector<int> EveryIndex(std::size_t count)
{
    std::vector<int> indexes(count);
    for (std::size_t i = 0; i < count; ++i) {
        indexes[i] = static_cast<int>(i);
    }
    return indexes;
}

}  // namespace

JobRecording RecordNewJob(const TranscodeJob& job, const std::string& stateFolder)
{
    std::unique_ptr<JobStateFile> file = JobStateFile::Create(stateFolder);
    if (!file) {
        return {};
    }
    return RecordingOf(std::move(file), RecordOf(job), EveryIndex(job.files.size()));
}

ResumedJob ResumeJob(InterruptedJob interrupted, const RecordFilter& available)
{
    ResumedJob resumed;
    ContinuedJob continued = ContinueRecord(interrupted.record, available);
    resumed.job = std::move(continued.job);
    resumed.recordIndex = continued.recordIndex;
    resumed.record = interrupted.record;
    resumed.recording = RecordingOf(std::move(interrupted.file), std::move(interrupted.record), continued.recordIndex);
    return resumed;
}

bool NothingLeft(const InterruptedJob& interrupted)
{
    return ContinueRecord(interrupted.record).job.files.empty();
}

void ForgetJob(InterruptedJob interrupted)
{
    for (const RecordedFile& entry : interrupted.record.files) {
        RemovePieces(entry.file.resumePieces);
    }
    if (interrupted.file) {
        interrupted.file->Remove();
    }
}
