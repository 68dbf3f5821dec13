// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/JobResume.h"

#include "engine/output/ResumePoint.h"
#include "engine/output/WorkFiles.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// Saves the record on every change the job's progress tells, on the job's
// thread; the record goes when the job ends.
class JobRecorder {
public:
    JobRecorder(std::unique_ptr<JobStateFile> file, JobRecord record, std::vector<int> recordIndex)
        : file_(std::move(file)), record_(std::move(record)), recordIndex_(std::move(recordIndex))
    {
    }

    void Record(const JobSnapshot& snapshot)
    {
        const std::lock_guard lock(mutex_);
        if (!file_) {
            return;
        }
        RemoveReplacedPartials(snapshot);
        const bool changed = ApplySnapshot(record_, recordIndex_, snapshot);
        if (snapshot.ended) {
            if (snapshot.pause != JobPause::None) {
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
    // A file an earlier run of this job stopped (kept as a partial output)
    // and this one converted in full: the partial is no use any more.
    void RemoveReplacedPartials(const JobSnapshot& snapshot)
    {
        const std::size_t count = std::min(recordIndex_.size(), snapshot.files.size());
        for (std::size_t i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(recordIndex_[i]);
            if (at >= record_.files.size()) {
                continue;
            }
            const FileResult& before = record_.files[at].result;
            if (before.status == FileStatus::Stopped && snapshot.files[i].status == FileStatus::Converted &&
                before.outPath != snapshot.files[i].outPath) {
                RemovePartialOutput(record_.files[at].file.outPath, before.outPath);
            }
        }
    }

    std::mutex mutex_;  // the listener is called from the job's thread only; the lock keeps that honest
    std::unique_ptr<JobStateFile> file_;
    JobRecord record_;
    std::vector<int> recordIndex_;
};

JobRecording RecordingOf(std::unique_ptr<JobStateFile> file, JobRecord record, std::vector<int> recordIndex)
{
    JobRecording recording;
    auto recorder = std::make_shared<JobRecorder>(std::move(file), std::move(record), std::move(recordIndex));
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
