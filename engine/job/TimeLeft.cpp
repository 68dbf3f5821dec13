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

double DoneAt(const std::deque<JobDonePoint>& points, double wallSeconds)
{
    if (wallSeconds <= points.front().wallSeconds) {
        return points.front().doneSeconds;
    }
    const auto after = std::find_if(points.begin(), points.end(),
                                    [wallSeconds](const JobDonePoint& point) { return point.wallSeconds >= wallSeconds; });
    if (after == points.end()) {
        return points.back().doneSeconds;
    }
    const JobDonePoint& before = *std::prev(after);
    const double span = after->wallSeconds - before.wallSeconds;
    if (!(span > 0.0)) {
        return after->doneSeconds;
    }
    const double share = (wallSeconds - before.wallSeconds) / span;
    return before.doneSeconds + share * (after->doneSeconds - before.doneSeconds);
}

}  // namespace

RemainingWork RemainingSourceSeconds(const std::vector<double>& lengths, int currentIndex, double fileDoneSeconds)
{
    RemainingWork work;
    const int count = static_cast<int>(lengths.size());
    if (currentIndex >= count) {
        return work;
    }
    const int first = std::max(currentIndex, 0);
    if (currentIndex >= 0) {
        work.file = std::max(0.0, lengths[static_cast<std::size_t>(currentIndex)] - std::max(0.0, fileDoneSeconds));
    }
    work.job = work.file;
    for (int i = currentIndex >= 0 ? first + 1 : first; i < count; ++i) {
        work.job += std::max(0.0, lengths[static_cast<std::size_t>(i)]);
    }
    return work;
}

double SpeedOverWindow(const std::deque<JobDonePoint>& points, double windowSeconds)
{
    if (points.size() < 2) {
        return 0.0;
    }
    const double end = points.back().wallSeconds;
    const double start = std::max(points.front().wallSeconds, end - windowSeconds);
    const double span = end - start;
    if (!(span > 0.0)) {
        return 0.0;
    }
    return std::max(0.0, (points.back().doneSeconds - DoneAt(points, start)) / span);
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

std::optional<TimeLeft> TimeLeftEstimator::Add(double wallSeconds, int currentIndex, double fileDoneSeconds,
                                               double jobDoneSeconds)
{
    if (!points_.empty() && wallSeconds < points_.back().wallSeconds) {
        return shown_;
    }
    points_.push_back({wallSeconds, jobDoneSeconds});
    while (points_.size() > 2 && points_[1].wallSeconds < wallSeconds - kLongestWindow) {
        points_.pop_front();
    }
    const double elapsed = wallSeconds;
    const double speed = SpeedOverWindow(points_, SpeedWindowSeconds(elapsed));
    if (elapsed < kFirstSeconds || !(jobLength_ > 0.0) || jobDoneSeconds < kFirstShareOfJob * jobLength_ ||
        !(speed > 0.0)) {
        shown_.reset();
        return shown_;
    }
    const RemainingWork work = RemainingSourceSeconds(lengths_, currentIndex, fileDoneSeconds);
    const TimeLeft raw{work.file / speed, work.job / speed};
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
