// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/JobResume.h"

#include "engine/output/ResumePoint.h"
#include "engine/output/WorkFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/file/FileDescriptor.h"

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

// A work file younger than this may be one a process has only just made.
constexpr auto kLeftoverAge = std::chrono::minutes(1);

// Removes the work file at `path` when it is a regular file, old enough, and
// no process holds its lock (the writer's, for as long as it is open).
void RemoveIfLeftover(const std::string& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    const auto modified = std::chrono::system_clock::time_point(std::chrono::seconds(status.st_mtim.tv_sec) +
                                                                std::chrono::nanoseconds(status.st_mtim.tv_nsec));
    if (std::chrono::system_clock::now() - modified < kLeftoverAge) {
        return;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    // Still the file we looked at (not one that took its name meanwhile).
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && now.st_dev == status.st_dev && now.st_ino == status.st_ino) {
        ::unlink(path.c_str());
    }
}

}  // namespace

void RemoveLeftoverWorkFiles(const TranscodeJob& job, const std::string& stateFolder)
{
    // Without the records, no piece is known to be free to go.
    if (stateFolder.empty()) {
        return;
    }
    std::set<std::string> folders;
    for (const JobFile& file : job.files) {
        folders.insert(std::filesystem::path(file.outPath).parent_path().string());
    }
    const std::optional<std::vector<std::string>> recorded = RecordedWorkPieces(stateFolder);
    if (!recorded) {
        return;
    }
    const std::set<std::string> kept(recorded->begin(), recorded->end());
    for (const std::string& folder : folders) {
        std::error_code error;
        std::filesystem::directory_iterator entries(folder.empty() ? std::string(".") : folder, error);
        if (error) {
            continue;
        }
        for (const std::filesystem::directory_entry& entry : entries) {
            const std::string path = folder.empty() ? entry.path().filename().string() : entry.path().string();
            if (IsWorkFilePath(path) && kept.count(path) == 0) {
                RemoveIfLeftover(path);
            }
        }
    }
}

JobRecording RecordNewJob(const TranscodeJob& job, const std::string& stateFolder)
{
    RemoveLeftoverWorkFiles(job, stateFolder);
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
    // The record is still on disk: its pieces are spared.
    if (interrupted.file) {
        RemoveLeftoverWorkFiles(continued.job, std::filesystem::path(interrupted.file->path()).parent_path().string());
    }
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
