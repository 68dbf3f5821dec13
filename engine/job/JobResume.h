// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Jobs that survive their process: the window and the CLI record every job
// they run in the user's state folder, and continue one whose process died.
// A job that ends (all done, or stopped by the user) leaves no record.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/job/JobRecord.h"
#include "engine/job/JobStateFile.h"

// A job's record kept up to date while it runs: the listener for the job's
// runner (empty when no record could be made: the job then runs
// unrecorded). The record goes when the job ends, but for a pause (a stop
// that keeps the work, a full disk): the job is then resumed as after a
// crash. A resumed file converted in full takes away the partial output an
// earlier stop left of it.
struct JobRecording {
    JobListener listener;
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

// Removes the work files (the hidden pieces and joined copies, WorkFiles.h)
// in the folders of the job's outputs that nothing will use: left by a
// process that died (a kill, a second Ctrl+C) and named in no record in
// `stateFolder`. A file another process holds open for writing, or one
// written in the last minute, is never touched. Both a new job and a
// resumed one call it.
void RemoveLeftoverWorkFiles(const TranscodeJob& job, const std::string& stateFolder);

// Nothing of the interrupted job is left to convert.
bool NothingLeft(const InterruptedJob& interrupted);

// Forgets an interrupted job: its record goes, and so do the output pieces
// of its file in work (hidden temporary files nobody else can use).
void ForgetJob(InterruptedJob interrupted);
