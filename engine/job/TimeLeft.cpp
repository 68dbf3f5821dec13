// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/TimeLeft.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kFirstSeconds = 3.0;      // nothing shown before
constexpr double kFirstShareOfJob = 0.01;  // nor before this share of the job's source is done
constexpr double kShortestWindow = 4.0;
constexpr double kLongestWindow = 12.0;
// The file in work's own speed counts fully once measured over this long.
constexpr double kFileSettleSeconds = 3.0;
constexpr double kSmoothingSeconds = 2.0;  // the shown value's time constant

}  // namespace

RemainingWork RemainingSourceSeconds(const std::vector<double>& lengths, int currentIndex, double fileDoneSeconds)
{
    RemainingWork work;
    const int count = static_cast<int>(lengths.size());
    if (currentIndex >= count) {
        return work;
    }
    if (currentIndex >= 0) {
        work.file = std::max(0.0, lengths[static_cast<std::size_t>(currentIndex)] - std::max(0.0, fileDoneSeconds));
    }
    work.job = work.file;
    for (int i = std::max(currentIndex + 1, 0); i < count; ++i) {
        work.job += std::max(0.0, lengths[static_cast<std::size_t>(i)]);
    }
    return work;
}

TimeLeft SecondsLeft(const std::vector<double>& lengths, int currentIndex, double fileDoneSeconds,
                     const PaceOfWork& pace)
{
    if (!(pace.jobSpeed > 0.0)) {
        return {};
    }
    // Wall seconds per source second of the file in work: its own as far as
    // it was measured, the job's for the rest.
    const double own = std::clamp(pace.fileSeconds / kFileSettleSeconds, 0.0, 1.0);
    if (own > 0.0 && !(pace.fileSpeed > 0.0)) {
        return {};
    }
    const double fileCost = (own > 0.0 ? own / pace.fileSpeed : 0.0) + (1.0 - own) / pace.jobSpeed;
    const RemainingWork work = RemainingSourceSeconds(lengths, currentIndex, fileDoneSeconds);
    const int count = static_cast<int>(lengths.size());
    const int notStarted = std::max(0, count - std::max(currentIndex + 1, 0));
    const double finishing = currentIndex >= 0 && currentIndex < count ? pace.finishSeconds : 0.0;
    const double file = work.file * fileCost + finishing;
    return {file, file + (work.job - work.file) / pace.jobSpeed + notStarted * pace.secondsPerFile};
}

double SpeedWindowSeconds(double elapsedSeconds)
{
    return std::clamp(elapsedSeconds / 2.0, kShortestWindow, kLongestWindow);
}

double SmoothTowards(double shownSeconds, double rawSeconds, double stepSeconds)
{
    const double counted = std::max(0.0, shownSeconds - std::max(0.0, stepSeconds));
    const double share = 1.0 - std::exp(-std::max(0.0, stepSeconds) / kSmoothingSeconds);
    return counted + share * (rawSeconds - counted);
}

TimeLeftEstimator::TimeLeftEstimator(std::vector<double> lengths) : lengths_(std::move(lengths))
{
    for (double& length : lengths_) {
        length = std::max(0.0, length);
    }
    jobLength_ = std::accumulate(lengths_.begin(), lengths_.end(), 0.0);
}

void TimeLeftEstimator::Measure(const Look& before, const Look& after)
{
    const double wall = std::max(0.0, after.wall - before.wall);
    const double done = std::max(0.0, after.jobDone - before.jobDone);
    if (after.index != before.index) {
        // The file before ended: its time since its last progress was its
        // finishing. Of this look's time, what its work took at the speed
        // of now was converting, the rest the change's own cost.
        changes_ += std::max(1, after.index - before.index);
        finishCost_ += idle_;
        idle_ = 0.0;
        const double speed = Pace(before.wall).jobSpeed;
        const double working = speed > 0.0 ? std::min(wall, done / speed) : (done > 0.0 ? wall : 0.0);
        finishCost_ += wall - working;
        if (working > 0.0) {
            stretches_.push_back({after.wall, after.index, false, working, done});
        }
        fileMoved_ = after.fileDone > 0.0;
    } else if (after.fileDone > before.fileDone) {
        // Time without progress inside a file was a stall: it slows the
        // speed.
        if (idle_ > 0.0) {
            stretches_.push_back({before.wall, after.index, true, idle_, 0.0});
            idle_ = 0.0;
        }
        stretches_.push_back({after.wall, after.index, fileMoved_, wall, done});
        fileMoved_ = true;
    } else if (fileMoved_) {
        idle_ += wall;
    } else {
        // Before a file's first progress: opening it, setting up.
        startCost_ += wall;
    }
}

PaceOfWork TimeLeftEstimator::Pace(double wallSeconds) const
{
    PaceOfWork pace;
    if (!last_) {
        return pace;
    }
    const double window = SpeedWindowSeconds(wallSeconds);
    const double from = wallSeconds - window;
    double jobWall = 0.0;
    double jobDone = 0.0;
    double fileDone = 0.0;
    for (const Stretch& stretch : stretches_) {
        if (stretch.wall < from) {
            continue;
        }
        jobWall += stretch.converting;
        jobDone += stretch.converted;
        if (stretch.inFile && stretch.index == last_->index) {
            pace.fileSeconds += stretch.converting;
            fileDone += stretch.converted;
        }
    }
    // A stall going on counts as one, until the next file shows it was the
    // file's finishing; once the file's source is all read, it is that.
    const int index = last_->index;
    const bool allRead = index >= 0 && index < static_cast<int>(lengths_.size()) &&
                         last_->fileDone >= lengths_[static_cast<std::size_t>(index)];
    const double idle = allRead ? 0.0 : std::min(idle_, window);
    jobWall += idle;
    pace.fileSeconds += idle;
    pace.jobSpeed = jobWall > 0.0 ? jobDone / jobWall : 0.0;
    pace.fileSpeed = pace.fileSeconds > 0.0 ? fileDone / pace.fileSeconds : 0.0;
    // Every file so far started; all but the one in work finished.
    pace.finishSeconds = changes_ > 0 ? finishCost_ / changes_ : 0.0;
    pace.secondsPerFile = startCost_ / (changes_ + 1) + pace.finishSeconds;
    return pace;
}

std::optional<TimeLeft> TimeLeftEstimator::Add(double wallSeconds, int currentIndex, double fileDoneSeconds,
                                               double jobDoneSeconds)
{
    if (last_ && wallSeconds < last_->wall) {
        return shown_;
    }
    const Look look{wallSeconds, currentIndex, fileDoneSeconds, jobDoneSeconds};
    if (last_) {
        Measure(*last_, look);
    }
    last_ = look;
    while (!stretches_.empty() && stretches_.front().wall < wallSeconds - kLongestWindow) {
        stretches_.pop_front();
    }
    const PaceOfWork pace = Pace(wallSeconds);
    if (wallSeconds < kFirstSeconds || !(jobLength_ > 0.0) || jobDoneSeconds < kFirstShareOfJob * jobLength_ ||
        !(pace.jobSpeed > 0.0)) {
        shown_.reset();
        return shown_;
    }
    const TimeLeft raw = SecondsLeft(lengths_, currentIndex, fileDoneSeconds, pace);
    if (!(raw.jobSeconds > 0.0) && !(raw.fileSeconds > 0.0)) {
        shown_.reset();
        return shown_;
    }
    if (!shown_) {
        shown_ = raw;
    } else {
        const double step = wallSeconds - shownAt_;
        shown_->jobSeconds = SmoothTowards(shown_->jobSeconds, raw.jobSeconds, step);
        // A new file starts its own count: nothing of the last one's is left.
        shown_->fileSeconds =
            currentIndex == shownIndex_ ? SmoothTowards(shown_->fileSeconds, raw.fileSeconds, step) : raw.fileSeconds;
        // The file is part of the job.
        shown_->jobSeconds = std::max(shown_->jobSeconds, shown_->fileSeconds);
    }
    shownAt_ = wallSeconds;
    shownIndex_ = currentIndex;
    return shown_;
}
