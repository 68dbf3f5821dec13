// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What a job's progress shows: on each update from the conversion controller
// it writes the progress dialog's lines and bars and the results of finished
// files into their rows; at the end of the job it closes the dialog, writes
// the remaining results, reports failures with their reasons and opens the
// output folder when asked. While the job runs it shows the time left of
// the file and of the job; a long job that ends while the user is in another
// program leaves a desktop notice.

#include <QMetaObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "engine/job/TimeLeft.h"
#include "engine/job/TranscodeJob.h"
#include "ui/job/JobWindowParts.h"
#include "ui/job/WhenDone.h"

class DesktopNotifier;
class ProgressDialog;
class ProgressTick {
public:
    ProgressTick(const JobWindowParts& parts, ProgressDialog& dialog);

    // A job over these list rows (row of job file i at i) is starting; the
    // files' lengths in source seconds give the time left (none without).
    void Start(std::vector<int> jobRows, std::vector<double> lengths = {});
    // Between Start and the end of the job.
    bool IsActive() const { return active_; }

    void Update(const JobSnapshot& job, bool stopRequested);

    int DoneCount() const { return done_; }

    // A file's result in its row: status word, check box, the status cell's
    // tooltip (why it failed, what it lost, where it was resumed). Also for
    // the files a resumed job had finished before.
    void ShowResultInRow(int row, const FileResult& result);
    // Where a job's end is told on the desktop; a click on the notice
    // brings the main window forward. nullptr: nowhere.
    void SetNotifier(DesktopNotifier* notifier);
    // Seams for tests: the clock in seconds, and whether one of the
    // program's windows has the focus (at the end of a job).
    void SetClock(std::function<double()> secondsNow) { clock_ = std::move(secondsNow); }
    void SetWindowActive(std::function<bool()> windowActive) { windowActive_ = std::move(windowActive); }
    // What a job that ran to its end does with the dialog's "When done"
    // choice, after the desktop notice and before the end's messages; true
    // when the program is quitting. Nothing when unset.
    void SetWhenDone(std::function<bool(WhenDone)> act) { whenDone_ = std::move(act); }

private:
    void SetStatus(int row, const std::string& text);
    void ShowResult(int jobIndex, const FileResult& result);
    // finished: every file had its turn; else the job was stopped.
    void EndJob(const JobSnapshot& job, bool finished, bool stopped);
    void ShowTimeLeft(const JobSnapshot& job, int total);
    // The row of the file in work says so until its result shows; a row
    // the job leaves without a result gets its earlier status back.
    void MarkInWork(const JobSnapshot& job, int index, int total);
    void BringWindowForward();

    JobWindowParts parts_;
    ProgressDialog& dialog_;
    std::vector<int> jobRows_;
    int done_ = 0;   // converted files
    int shown_ = 0;  // files whose rows have their result
    bool active_ = false;
    std::vector<double> lengths_;  // of the job's files, in source seconds
    int inWork_ = -1;              // the job file whose row says Converting
    QString inWorkBefore_;         // what that row said before
    std::optional<TimeLeftEstimator> timeLeft_;
    double startedAt_ = 0.0;
    std::function<double()> clock_;
    std::function<bool()> windowActive_;
    std::function<bool(WhenDone)> whenDone_;
    DesktopNotifier* notifier_ = nullptr;
    QMetaObject::Connection notifierClick_;
};
