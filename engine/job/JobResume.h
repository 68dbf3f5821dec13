// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Jobs that survive their process: the window and the CLI record every job
// they run in the user's state folder, and continue one whose process died.
// A job that ends (all done, or stopped by the user) leaves no record.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/job/JobRecord.h"
#include "engine/job/JobStateFile.h"

// A job's record kept up to date while it runs: the listener for the job's
// runner (empty when no record could be made: the job then runs
// unrecorded), and a switch that keeps the record when the job ends, for a
// stop that is not the user's (the system ends the session): the job is then
// resumed as after a crash.
struct JobRecording {
    JobListener listener;
    std::shared_ptr<std::atomic<bool>> keepAtEnd = std::make_shared<std::atomic<bool>>(false);
};

JobRecording RecordNewJob(const TranscodeJob& job, const std::string& stateFolder);

// An interrupted job, ready to go on: the files still to do (each with the
// output pieces it had written), a listener that keeps the same record, and
// the record as it was found (for showing the files done before).
struct ResumedJob {
    TranscodeJob job;
    JobRecording recording;
    std::vector<int> recordIndex;  // record index of each of job's files
    JobRecord record;
};
ResumedJob ResumeJob(InterruptedJob interrupted, const RecordFilter& available = {});

// Nothing of the interrupted job is left to convert.
bool NothingLeft(const InterruptedJob& interrupted);

// Forgets an interrupted job: its record goes, and so do the output pieces
// of its file in work (hidden temporary files nobody else can use).
void ForgetJob(InterruptedJob interrupted);
