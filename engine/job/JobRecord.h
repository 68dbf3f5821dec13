// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A job as it is kept on disk while it runs: its settings, its files and
// what became of each, and the output pieces of the file in work. A job the
// process did not finish (a crash, a kill, a power loss) is continued from
// it. Formatting and reading are pure; the text is read as outside input.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/job/TranscodeJob.h"

struct RecordedFile {
    JobFile file;  // resumePieces: the pieces the file in work had written
    FileResult result;
};

struct JobRecord {
    JobSettings settings;
    std::vector<RecordedFile> files;
};

std::string FormatJobRecord(const JobRecord& record);
// Nothing when the text is not a whole record of this format.
std::optional<JobRecord> ParseJobRecord(std::string_view text);

// The job that finishes a record: its files that are neither converted nor
// failed, in order, each with the pieces it had written. recordIndex[i] is
// the record's index of the job's file i. Files `available` says no to
// (by record index) are left out and stay in the record as they were.
struct ContinuedJob {
    TranscodeJob job;
    std::vector<int> recordIndex;
};
using RecordFilter = std::function<bool(int recordIndex)>;
ContinuedJob ContinueRecord(const JobRecord& record, const RecordFilter& available = {});

// A record of a new job: every file pending.
JobRecord RecordOf(const TranscodeJob& job);

// Brings the record up to date with a snapshot of the running job whose
// file i is the record's recordIndex[i]. True when a result or the pieces
// of the file in work changed (what a crash must not lose); the rest of a
// result is brought up to date too, and saved with the next change.
bool ApplySnapshot(JobRecord& record, const std::vector<int>& recordIndex, const JobSnapshot& snapshot);
