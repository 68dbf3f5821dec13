// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Running jobs' records on disk, in the user's state folder. Each record has
// a lock file its process holds (flock) while the job lives: a record whose
// lock can be taken belongs to a process that is gone, a job interrupted by
// a crash, a kill or a power loss.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/job/JobRecord.h"

class JobStateFile {
public:
    // A new record in `folder` (made, private to the user, when missing);
    // nullptr when it cannot be made.
    static std::unique_ptr<JobStateFile> Create(const std::string& folder);

    ~JobStateFile();  // lets go of the lock; the record stays
    JobStateFile(const JobStateFile&) = delete;
    JobStateFile& operator=(const JobStateFile&) = delete;

    // Replaces the record as a whole (written beside it, synced, renamed
    // over it), so a crash leaves the old record or the new one. False when
    // it could not be written.
    bool Save(const JobRecord& record);
    // The job is over: the record and its lock go.
    void Remove();

    const std::string& path() const { return statePath_; }

private:
    JobStateFile(std::string statePath, std::string lockPath, int lockFd);
    friend struct InterruptedJobFinder;

    std::string statePath_;
    std::string lockPath_;
    int lockFd_ = -1;
};

struct InterruptedJob {
    std::unique_ptr<JobStateFile> file;  // locked by this process now
    JobRecord record;
};

// The newest record in `folder` whose process is gone, taken over; nothing
// when there is none. Records that cannot be read are removed.
std::optional<InterruptedJob> TakeInterruptedJob(const std::string& folder);

// Every output piece the records in `folder` name, of running jobs and of
// interrupted ones alike: pieces a resume continues. Nothing is taken over
// or removed. Nothing when a folder that is there cannot be read.
std::optional<std::vector<std::string>> RecordedWorkPieces(const std::string& folder);
