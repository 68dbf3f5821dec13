// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/job/ConversionController.h"

ConversionController::ConversionController(QObject* parent) : QObject(parent)
{
    timer_.setInterval(kPeriodMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &ConversionController::Poll);
}

void ConversionController::Start(TranscodeJob job, JobListener listener)
{
    runner_.Start(std::move(job), std::move(listener));
    timer_.start();
}

void ConversionController::RequestStop()
{
    runner_.RequestStop();
}

void ConversionController::Poll()
{
    // Asked before the snapshot is taken: once the job has ended, the
    // snapshot taken after it is final.
    const bool ended = runner_.WaitFor(std::chrono::milliseconds(0));
    JobSnapshot job = runner_.Snapshot();
    job.ended = job.ended && ended;
    if (job.ended) {
        timer_.stop();
    }
    emit updated(job, runner_.StopRequested());
}
