// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/ui/JobDriver.h"

#include <QElapsedTimer>
#include <QTimer>

#include "ui/job/JobSession.h"
#include "ui/job/ProgressDialog.h"
#include "ui/mainwindow/MainWindow.h"

ConvertRun RunConvert(MainWindow& window, const std::function<void()>& step, int timeoutMs)
{
    ConvertRun run;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ProgressDialog& dialog = window.JobDialog();
        run.dialogShown = run.dialogShown || dialog.isVisible();
        if (step) {
            step();
        }
        if (clock.elapsed() > timeoutMs && dialog.isVisible()) {
            run.timedOut = true;
            dialog.OnStop();
        }
    });
    poll.start();
    window.OnConvert();
    poll.stop();
    // A stopped job's worker finishes its file on its own; outputs are read
    // only after that.
    window.Job().Controller().Wait();
    return run;
}
