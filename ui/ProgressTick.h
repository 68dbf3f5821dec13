// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What a job's progress shows: on each update from the conversion controller
// it writes the progress dialog's lines and bars and the results of finished
// files into their rows; at the end of the job it closes the dialog, writes
// the remaining results, reports failures with their reasons and opens the
// output folder when asked.

#include <QString>

#include <vector>

#include "engine/job/TranscodeJob.h"

#include "JobWindowParts.h"

class ProgressDialog;

class ProgressTick {
public:
    ProgressTick(const JobWindowParts& parts, ProgressDialog& dialog);

    // A job over these list rows (row of job file i at i) is starting.
    void Start(std::vector<int> jobRows);
    // Between Start and the end of the job.
    bool IsActive() const { return active_; }

    void Update(const JobSnapshot& job, bool stopRequested);

    int DoneCount() const { return done_; }

    // A file's result in its row: status word, check box, the status cell's
    // tooltip (why it failed, what it lost, where it was resumed). Also for
    // the files a resumed job had finished before.
    void ShowResultInRow(int row, const FileResult& result);

private:
    void SetStatus(int row, const std::string& text);
    void ShowResult(int jobIndex, const FileResult& result);
    // finished: every file had its turn; else the job was stopped.
    void EndJob(const JobSnapshot& job, bool finished);

    JobWindowParts parts_;
    ProgressDialog& dialog_;
    std::vector<int> jobRows_;
    int done_ = 0;   // converted files
    int shown_ = 0;  // files whose rows have their result
    bool active_ = false;
};
