#pragma once

// Timer 1 of a running job: every 500 ms it writes the progress dialog's
// lines and bars from the engine record and the results into the rows'
// status cells, and at the end of the job closes the dialog, reports a
// failed last file and opens the output folder.

#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class CAVConvertDlg;
class CVireoConverterDlg;

class ProgressTick {
public:
    static constexpr int kTimerId = 1;
    static constexpr int kPeriodMilliseconds = 500;

    ProgressTick(CVireoConverterDlg& window, CAVConvertDlg& dialog);

    // A job over these list rows (row of job file i at i) is starting: the
    // done counter is 0 and the timer runs.
    void Start(std::vector<int> jobRows);
    void KillTimer();
    bool IsTimerActive() const { return timer_.isActive(); }

    // One tick; the timer calls it.
    void Tick();

    int DoneCount() const { return done_; }

    // Whether the worker thread still runs; tests stand in for it.
    void SetWorkerRunningQuery(std::function<bool()> query) { workerRunning_ = std::move(query); }

private:
    void SetStatus(int jobIndex, const std::string& text);
    // The file's result in its row: status word, check box, failure reason
    // as the status cell's tooltip.
    void ShowResult(int jobIndex);
    QString StatusText(int jobIndex) const;
    // The end of the job: the dialog closes and the results go into the rows.
    // finished: current_index reached the job size; else the worker ended
    // the job early on a failure.
    void EndJob(bool finished);

    CVireoConverterDlg& window_;
    CAVConvertDlg& dialog_;
    QTimer timer_;
    std::vector<int> jobRows_;
    int done_ = 0;
    std::function<bool()> workerRunning_;
};
