// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Runs the window's jobs: owns the job runner and polls it every 500 ms on
// the UI thread, handing each snapshot of the job to whoever listens. Only
// the UI thread touches it.

#include <QObject>
#include <QTimer>

#include "engine/job/TranscodeRunner.h"

class ConversionController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPeriodMilliseconds = 500;

    explicit ConversionController(QObject* parent = nullptr);

    // Starts the job (after any earlier one has ended) and the polling; the
    // listener hears of the job's changes on the job's thread.
    void Start(TranscodeJob job, JobListener listener = {});
    // The file in work is finished with its trailer; the polling goes on
    // until the job has ended, so its last results still arrive.
    void RequestStop();
    bool StopRequested() const { return runner_.StopRequested(); }
    // The session ends: a stop from now on (leaving the program's included)
    // keeps the file in work as its pieces, for a resume.
    void KeepWorkOnStop() { runner_.KeepWorkOnStop(); }
    // From Start until the snapshot that says the job ended was handed out.
    bool IsActive() const { return timer_.isActive(); }
    // Waits for the job's thread: for leaving the program.
    void Wait() { runner_.Wait(); }
    JobSnapshot Snapshot() const { return runner_.Snapshot(); }

signals:
    // Every 500 ms while a job is active; the last one has `ended` set.
    void updated(const JobSnapshot& job, bool stopRequested);

private:
    void Poll();

    TranscodeRunner runner_;
    QTimer timer_;
};
