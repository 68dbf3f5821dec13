// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/TimeLeft.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kFirstSeconds = 3.0;      // nothing shown before
constexpr double kFirstShareOfJob = 0.01;  // nor before this share of the job's source is done
constexpr double kShortestWindow = 4.0;
constexpr double kLongestWindow = 60.0;
constexpr double kSmoothingSeconds = 4.0;  // the shown value's time constant

// Sums over the looks of a window.
struct PaceSums {
    double convertingSeconds = 0.0;
    double convertedSeconds = 0.0;
    double otherSeconds = 0.0;
    int fileChanges = 0;
};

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

PaceOfWork MeasurePace(const std::deque<JobLook>& looks, double windowSeconds)
{
    if (looks.size() < 2) {
        return {};
    }
    const double from = looks.back().wallSeconds - windowSeconds;
    PaceSums sums;
    // Looks that span a change of file: their work is added once the
    // converting speed is known.
    std::vector<std::pair<double, double>> changes;  // wall seconds, source seconds
    for (std::size_t i = 1; i < looks.size(); ++i) {
        const JobLook& before = looks[i - 1];
        const JobLook& after = looks[i];
        if (before.wallSeconds < from) {
            continue;
        }
        const double wall = std::max(0.0, after.wallSeconds - before.wallSeconds);
        const double done = std::max(0.0, after.jobDoneSeconds - before.jobDoneSeconds);
        if (after.index != before.index) {
            sums.fileChanges += std::max(1, after.index - before.index);
            changes.emplace_back(wall, done);
        } else if (after.fileDoneSeconds > before.fileDoneSeconds) {
            sums.convertingSeconds += wall;
            sums.convertedSeconds += done;
        } else {
            sums.otherSeconds += wall;
        }
    }
    if (sums.fileChanges == 0) {
        const double wall = sums.convertingSeconds + sums.otherSeconds;
        return {wall > 0.0 ? sums.convertedSeconds / wall : 0.0, 0.0};
    }
    const double converting = sums.convertingSeconds > 0.0 ? sums.convertedSeconds / sums.convertingSeconds : 0.0;
    for (const auto& [wall, done] : changes) {
        const double working = converting > 0.0 ? std::min(wall, done / converting) : wall;
        sums.convertingSeconds += working;
        sums.convertedSeconds += done;
        sums.otherSeconds += wall - working;
    }
    if (!(sums.convertingSeconds > 0.0)) {
        return {};
    }
    return {sums.convertedSeconds / sums.convertingSeconds, sums.otherSeconds / sums.fileChanges};
}

double SpeedWindowSeconds(double elapsedSeconds)
{
    return std::clamp(elapsedSeconds / 2.0, kShortestWindow, kLongestWindow);
}

TimeLeft SecondsLeft(const std::vector<double>& lengths, int currentIndex, double fileDoneSeconds,
                     const PaceOfWork& pace)
{
    if (!(pace.speed > 0.0)) {
        return {};
    }
    const RemainingWork work = RemainingSourceSeconds(lengths, currentIndex, fileDoneSeconds);
    const int count = static_cast<int>(lengths.size());
    const int notStarted = std::max(0, count - std::max(currentIndex + 1, 0));
    // A change of file costs the finishing of one and the set-up of the
    // next: half of it is the file in work's own end.
    const double finishing = currentIndex >= 0 && currentIndex < count ? pace.secondsPerFile / 2.0 : 0.0;
    const double file = work.file / pace.speed + finishing;
    return {file, file + (work.job - work.file) / pace.speed + notStarted * pace.secondsPerFile};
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

std::optional<TimeLeft> TimeLeftEstimator::Add(double wallSeconds, int currentIndex, double fileDoneSeconds,
                                               double jobDoneSeconds)
{
    if (!looks_.empty() && wallSeconds < looks_.back().wallSeconds) {
        return shown_;
    }
    looks_.push_back({wallSeconds, currentIndex, fileDoneSeconds, jobDoneSeconds});
    while (looks_.size() > 2 && looks_[1].wallSeconds < wallSeconds - kLongestWindow) {
        looks_.pop_front();
    }
    const double elapsed = wallSeconds;
    const PaceOfWork pace = MeasurePace(looks_, SpeedWindowSeconds(elapsed));
    if (elapsed < kFirstSeconds || !(jobLength_ > 0.0) || jobDoneSeconds < kFirstShareOfJob * jobLength_ ||
        !(pace.speed > 0.0)) {
        shown_.reset();
        return shown_;
    }
    const TimeLeft raw = SecondsLeft(lengths_, currentIndex, fileDoneSeconds, pace);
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
