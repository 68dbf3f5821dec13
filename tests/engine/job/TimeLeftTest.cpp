// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "engine/job/TimeLeft.h"

namespace {

// A job played out, looked at every half second as the window's poll does.
// Each file converts at the speed the case gives for its wall time and
// file, after its own cost (opening, set-up) and up to its real length,
// which may be short of its stated one. The progress the worker reports
// runs `leadSeconds` of source ahead of the work done (the audio leaves the
// encoders before the picture's look-ahead): it jumps ahead when a file
// starts and stands still while its last pictures are encoded.
struct Played {
    std::vector<double> wall;           // of each look
    std::vector<double> truthJobLeft;   // wall seconds the job really still took
    std::vector<double> truthFileLeft;  // and the file in work
    std::vector<double> fileStarts;     // wall seconds each file started
    std::vector<std::optional<TimeLeft>> estimates;
};

using SpeedAt = std::function<double(double wall, int file)>;

Played Play(const std::vector<double>& stated, const std::vector<double>& real, const SpeedAt& speedAt,
            double pausePerFile, double leadSeconds)
{
    constexpr double kStep = 0.5;
    constexpr double kTick = 0.01;
    TimeLeftEstimator estimator(stated);
    Played played;
    std::vector<double> fileEnds;
    std::vector<int> lookFile;
    int index = 0;
    double work = 0.0;     // of the file in work, really converted
    double jobDone = 0.0;  // reported, of the files before the one in work
    double wall = 0.0;
    double nextLook = 0.0;
    double pause = pausePerFile;
    const int count = static_cast<int>(real.size());
    played.fileStarts.push_back(0.0);
    while (index < count) {
        const double length = real[static_cast<std::size_t>(index)];
        const double reported = work > 0.0 ? std::min(length, work + leadSeconds) : 0.0;
        if (wall >= nextLook - 1e-9) {
            played.wall.push_back(wall);
            lookFile.push_back(index);
            played.estimates.push_back(estimator.Add(wall, index, reported, jobDone + reported));
            nextLook += kStep;
        }
        wall += kTick;
        if (pause > 0.0) {
            pause -= kTick;
            continue;
        }
        work = std::min(length, work + speedAt(wall, index) * kTick);
        if (work >= length - 1e-9) {
            fileEnds.push_back(wall);
            ++index;
            jobDone += length;
            work = 0.0;
            pause = pausePerFile;
            played.fileStarts.push_back(wall);
        }
    }
    for (std::size_t i = 0; i < played.wall.size(); ++i) {
        played.truthJobLeft.push_back(wall - played.wall[i]);
        played.truthFileLeft.push_back(fileEnds[static_cast<std::size_t>(lookFile[i])] - played.wall[i]);
    }
    return played;
}

std::vector<double> ShortThenLong()
{
    std::vector<double> lengths(20, 4.0);
    lengths.push_back(80.0);
    return lengths;
}

// Eight files of different lengths, 215 s of source.
const std::vector<double> kEightFiles{20, 35, 15, 40, 25, 30, 20, 30};

SpeedAt Steady(double speed)
{
    return [speed](double, int) { return speed; };
}

SpeedAt ChangesAt(double wall, double before, double after)
{
    return [=](double now, int) { return now < wall ? before : after; };
}

struct EstimateCase {
    const char* what;
    std::vector<double> stated;
    std::vector<double> real;
    SpeedAt speedAt;
    double pausePerFile;      // wall seconds each file costs besides converting
    double leadSeconds;       // how far the reported progress runs ahead of the work
    double firstShownBefore;  // wall seconds by which an estimate shows
    double checkFrom;         // share of the job's wall time from which it holds
    double tolerance;         // share of the true time left, job and file
    // Nobody knows the future: the estimate is not judged while it learns
    // of a change, for `settleSeconds` from a wall time or from the start
    // of a file.
    double changeAt = -1.0;
    int changedFile = -1;
    double settleSeconds = 0.0;
};

class TimeLeftEstimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(TimeLeftEstimate, FollowsTheTruth)
{
    const EstimateCase& c = GetParam();
    const Played played = Play(c.stated, c.real, c.speedAt, c.pausePerFile, c.leadSeconds);
    const double total = played.truthJobLeft.front();
    double learnFrom = c.changeAt;
    if (c.changedFile >= 0) {
        learnFrom = played.fileStarts[static_cast<std::size_t>(c.changedFile)];
    }
    bool shown = false;
    for (std::size_t i = 0; i < played.wall.size(); ++i) {
        const double wall = played.wall[i];
        const std::optional<TimeLeft>& estimate = played.estimates[i];
        if (wall < 3.0) {
            EXPECT_FALSE(estimate) << "at " << wall;
        }
        shown = shown || estimate.has_value();
        if (wall >= c.firstShownBefore) {
            EXPECT_TRUE(shown) << "nothing by " << wall;
        }
        // The last seconds are within the rounding of the words.
        if (wall < c.checkFrom * total || played.truthJobLeft[i] < 5.0) {
            continue;
        }
        if (learnFrom >= 0.0 && wall >= std::min(learnFrom, c.checkFrom * total) &&
            wall < learnFrom + c.settleSeconds) {
            continue;
        }
        ASSERT_TRUE(estimate) << "at " << wall;
        const double truth = played.truthJobLeft[i];
        EXPECT_NEAR(estimate->jobSeconds, truth, c.tolerance * truth + 1.0) << "job at " << wall;
        if (played.truthFileLeft[i] >= 5.0) {
            EXPECT_NEAR(estimate->fileSeconds, played.truthFileLeft[i], c.tolerance * played.truthFileLeft[i] + 1.0)
                << "file at " << wall;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, TimeLeftEstimate,
    ::testing::Values(
        EstimateCase{"steady speed", {60, 60, 60}, {60, 60, 60}, Steady(2.0), 0.0, 0.0, 4.0, 0.05, 0.02},
        // Opening and the encoder's look-ahead: the first 10 s at a fifth.
        EstimateCase{"a slow start",
                     {120, 120},
                     {120, 120},
                     ChangesAt(10.0, 0.4, 2.0),
                     0.0,
                     0.0,
                     7.0,
                     0.10,
                     0.15,
                     10.0,
                     -1,
                     12.0},
        EstimateCase{"a short last file", {100, 100, 4}, {100, 100, 4}, Steady(3.0), 0.0, 0.0, 4.0, 0.05, 0.02},
        // Twenty short files that each cost a second besides converting,
        // then a long one: the long one's time is its length at the
        // converting speed, not at the short files' pace.
        EstimateCase{"short files then a long one", ShortThenLong(), ShortThenLong(), Steady(2.0), 1.0, 0.0, 6.0, 0.10,
                     0.15},
        // Stated 60 s, over at 15 s (wall 37.5 of 67.5): nobody knows
        // before, but once it is over the rest is the last file's length,
        // and the speed is not taken for higher than it is.
        EstimateCase{"a file shorter than stated", {60, 60, 60}, {60, 15, 60}, Steady(2.0), 0.0, 0.0, 4.0, 0.8, 0.02},
        // Eight files as a trial had them, each with its set-up and the
        // reported progress ahead of the work; the machine gets busy half
        // way and its speed halves, or it gets free and doubles.
        EstimateCase{"eight files, steady", kEightFiles, kEightFiles, Steady(2.5), 0.5, 1.5, 4.0, 0.10, 0.15},
        EstimateCase{"eight files, the machine gets busy half way", kEightFiles, kEightFiles,
                     ChangesAt(40.0, 3.5, 1.75), 0.5, 1.5, 4.0, 0.10, 0.15, 40.0, -1, 16.0},
        EstimateCase{"eight files, the machine gets free half way", kEightFiles, kEightFiles,
                     ChangesAt(50.0, 1.75, 3.5), 0.5, 1.5, 4.0, 0.10, 0.15, 50.0, -1, 16.0},
        // A speed that wavers by a third every few seconds.
        EstimateCase{"eight files, a wavering speed", kEightFiles, kEightFiles,
                     [](double wall, int) { return 2.5 * (1.0 + 0.33 * std::sin(wall * 1.3)); }, 0.5, 1.5, 4.0, 0.10,
                     0.15},
        // The last file is a larger picture that converts at a third of the
        // speed: once it has run a little its own speed times it.
        EstimateCase{"a slower last file",
                     {30, 30, 30, 30},
                     {30, 30, 30, 30},
                     [](double, int file) { return file == 3 ? 1.0 : 3.0; },
                     0.5,
                     1.5,
                     4.0,
                     0.10,
                     0.15,
                     -1.0,
                     3,
                     6.0}),
    [](const ::testing::TestParamInfo<EstimateCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
        }
        return name;
    });

// At a steady speed the file's line falls as its file advances, by about
// the wall time that passes; the job's line too.
TEST(TimeLeftEstimate, FallsAsTheFileAdvances)
{
    const Played played = Play({60, 60}, {60, 60}, Steady(2.0), 0.5, 1.5);
    const double total = played.truthJobLeft.front();
    std::optional<TimeLeft> before;
    double fell = 0.0;
    double passed = 0.0;
    for (std::size_t i = 0; i < played.wall.size(); ++i) {
        const std::optional<TimeLeft>& now = played.estimates[i];
        const bool sameFile = i > 0 && played.truthFileLeft[i - 1] > played.truthFileLeft[i];
        if (played.wall[i] > 0.15 * total && now && before && sameFile && played.truthFileLeft[i] > 2.0) {
            // Learning the file's own speed may hold it a moment, never
            // raise it visibly or make it plunge.
            EXPECT_NEAR(before->fileSeconds - now->fileSeconds, 0.5, 0.6) << "at " << played.wall[i];
            EXPECT_NEAR(before->jobSeconds - now->jobSeconds, 0.5, 0.6) << "at " << played.wall[i];
            fell += before->fileSeconds - now->fileSeconds;
            passed += 0.5;
        }
        before = now;
    }
    EXPECT_GT(passed, 40.0);
    EXPECT_NEAR(fell, passed, 0.05 * passed);
}

TEST(TimeLeftEstimate, NothingWithoutLengthsOrWhileNothingMoves)
{
    TimeLeftEstimator unknown({0.0, 0.0});
    for (double wall = 0.0; wall < 20.0; wall += 0.5) {
        EXPECT_FALSE(unknown.Add(wall, 0, wall, wall)) << wall;
    }
    TimeLeftEstimator stalled({100.0});
    for (double wall = 0.0; wall < 10.0; wall += 0.5) {
        stalled.Add(wall, 0, wall * 2.0, wall * 2.0);
    }
    EXPECT_TRUE(stalled.Add(10.0, 0, 20.0, 20.0));
    // A stall longer than the speed's window: no speed, no estimate.
    std::optional<TimeLeft> last;
    for (double wall = 10.5; wall < 30.0; wall += 0.5) {
        last = stalled.Add(wall, 0, 20.0, 20.0);
    }
    EXPECT_FALSE(last);
}

TEST(TimeLeft, RemainingSourceSeconds)
{
    struct Case {
        int index;
        double fileDone;
        double file;
        double job;
    };
    const std::vector<double> lengths{10.0, 20.0, 30.0};
    const Case cases[] = {
        {-1, 0.0, 0.0, 60.0}, {0, 4.0, 6.0, 56.0}, {1, 25.0, 0.0, 30.0}, {2, 10.0, 20.0, 20.0}, {3, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const RemainingWork work = RemainingSourceSeconds(lengths, c.index, c.fileDone);
        EXPECT_DOUBLE_EQ(work.file, c.file) << c.index;
        EXPECT_DOUBLE_EQ(work.job, c.job) << c.index;
    }
}

TEST(TimeLeft, PaceOfTheLastSeconds)
{
    struct Look {
        double wall;
        int index;
        double fileDone;
        double jobDone;
    };
    const auto paceAfter = [](const std::vector<Look>& looks) {
        TimeLeftEstimator estimator({100.0, 100.0, 100.0});
        for (const Look& look : looks) {
            estimator.Add(look.wall, look.index, look.fileDone, look.jobDone);
        }
        return estimator.Pace(looks.back().wall);
    };
    // One file at 2 source seconds a second.
    const PaceOfWork steady =
        paceAfter({{0.0, 0, 0.0, 0.0}, {2.0, 0, 4.0, 4.0}, {4.0, 0, 8.0, 8.0}, {6.0, 0, 12.0, 12.0}});
    EXPECT_DOUBLE_EQ(steady.jobSpeed, 2.0);
    EXPECT_DOUBLE_EQ(steady.fileSpeed, 2.0);
    EXPECT_DOUBLE_EQ(steady.secondsPerFile, 0.0);
    // A stall in one file slows the speed while it lasts.
    EXPECT_DOUBLE_EQ(paceAfter({{0.0, 0, 0.0, 0.0}, {2.0, 0, 4.0, 4.0}, {4.0, 0, 4.0, 4.0}}).jobSpeed, 1.0);
    // The speed is the one of the last seconds: 1 a second for 20 s, then
    // 3 a second for 13 s.
    std::vector<Look> change;
    for (int i = 0; i <= 66; ++i) {
        const double wall = i * 0.5;
        const double done = wall <= 20.0 ? wall : 20.0 + (wall - 20.0) * 3.0;
        change.push_back({wall, 0, done, done});
    }
    EXPECT_DOUBLE_EQ(paceAfter(change).jobSpeed, 3.0);
    // Files of 2 s at 2 a second with 1 s between (set-up, finishing); the
    // last look of the first file ends 1 s of work at once. A file's own
    // speed leaves out its first progress, which comes at once.
    const PaceOfWork files = paceAfter({{0.0, 0, 0.0, 0.0},
                                        {0.5, 0, 1.0, 1.0},
                                        {1.0, 0, 1.0, 1.0},
                                        {1.5, 1, 0.0, 2.0},
                                        {2.0, 1, 0.0, 2.0},
                                        {2.5, 1, 1.0, 3.0},
                                        {3.0, 1, 2.0, 4.0},
                                        {3.5, 1, 2.0, 4.0},
                                        {4.0, 2, 0.0, 4.0},
                                        {4.5, 2, 1.0, 5.0},
                                        {5.0, 2, 2.0, 6.0}});
    EXPECT_DOUBLE_EQ(files.jobSpeed, 2.0);
    EXPECT_DOUBLE_EQ(files.fileSpeed, 2.0);
    EXPECT_DOUBLE_EQ(files.fileSeconds, 0.5);
    // Before a file's first progress is its start (0.5 s of three files
    // started), after its last to the next one's first its finishing (0.5
    // and 1.0 s of two finished).
    EXPECT_DOUBLE_EQ(files.finishSeconds, 0.75);
    EXPECT_DOUBLE_EQ(files.secondsPerFile, 0.5 / 3.0 + 0.75);
    EXPECT_DOUBLE_EQ(SpeedWindowSeconds(2.0), 4.0);
    EXPECT_DOUBLE_EQ(SpeedWindowSeconds(16.0), 8.0);
    EXPECT_DOUBLE_EQ(SpeedWindowSeconds(1000.0), 12.0);
}

TEST(TimeLeft, SecondsLeftTimesTheFileByItsOwnSpeed)
{
    const std::vector<double> lengths{10.0, 20.0, 30.0};
    // The file: 6 s at 2 a second, and its finishing; the others at the
    // job's speed, each with its own cost.
    const TimeLeft left = SecondsLeft(lengths, 0, 4.0, PaceOfWork{2.0, 0.0, 0.0, 1.0, 0.5});
    EXPECT_DOUBLE_EQ(left.fileSeconds, 3.5);
    EXPECT_DOUBLE_EQ(left.jobSeconds, 3.5 + 25.0 + 2.0);
    // Measured long enough, the file's own speed; a little, a part of it.
    EXPECT_DOUBLE_EQ(SecondsLeft(lengths, 0, 4.0, PaceOfWork{2.0, 1.0, 3.0, 1.0, 0.5}).fileSeconds, 6.5);
    EXPECT_DOUBLE_EQ(SecondsLeft(lengths, 0, 4.0, PaceOfWork{2.0, 1.0, 1.5, 1.0, 0.5}).fileSeconds, 5.0);
    EXPECT_DOUBLE_EQ(SecondsLeft(lengths, 0, 4.0, PaceOfWork{2.0, 1.0, 3.0, 1.0, 0.5}).jobSeconds, 6.5 + 25.0 + 2.0);
    EXPECT_DOUBLE_EQ(SecondsLeft(lengths, 2, 10.0, PaceOfWork{2.0, 0.0, 0.0, 1.0, 0.25}).jobSeconds, 10.25);
    EXPECT_DOUBLE_EQ(SecondsLeft(lengths, 0, 4.0, PaceOfWork{}).jobSeconds, 0.0);
}

TEST(TimeLeft, SmoothingCountsDownAndClosesTheGap)
{
    // Nothing new: the shown value counts down with the clock.
    EXPECT_DOUBLE_EQ(SmoothTowards(100.0, 99.5, 0.5), 99.5);
    // A jump of the raw value moves the shown one only part of the way.
    const double moved = SmoothTowards(100.0, 150.0, 0.5);
    EXPECT_GT(moved, 100.0);
    EXPECT_LT(moved, 115.0);
    // Given a few seconds it gets there.
    double shown = 100.0;
    for (int i = 0; i < 20; ++i) {
        shown = SmoothTowards(shown, 150.0 - 0.5 * (i + 1), 0.5);
    }
    EXPECT_NEAR(shown, 140.0, 1.0);
}

}  // namespace
