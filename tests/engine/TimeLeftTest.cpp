// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "engine/job/TimeLeft.h"
#include "engine/job/TimeLeftText.h"

namespace {

// A job played out at the given speed (source seconds per wall second at a
// wall time), looked at every half second, as the window's poll does. Each
// file ends at its real length, which may be short of its stated one.
struct Played {
    std::vector<double> wall;           // of each look
    std::vector<double> truthJobLeft;   // wall seconds the job really still took
    std::vector<double> truthFileLeft;  // and the file in work
    std::vector<std::optional<TimeLeft>> estimates;
};

Played Play(const std::vector<double>& stated, const std::vector<double>& real,
            const std::function<double(double)>& speedAt, double pausePerFile)
{
    constexpr double kStep = 0.5;
    constexpr double kTick = 0.01;
    TimeLeftEstimator estimator(stated);
    Played played;
    std::vector<double> fileEnds;
    std::vector<int> lookFile;
    int index = 0;
    double fileDone = 0.0;
    double jobDone = 0.0;
    double wall = 0.0;
    double nextLook = 0.0;
    double pause = pausePerFile;  // each file's own cost, before it converts
    const int count = static_cast<int>(real.size());
    while (index < count) {
        if (wall >= nextLook - 1e-9) {
            played.wall.push_back(wall);
            lookFile.push_back(index);
            played.estimates.push_back(estimator.Add(wall, index, fileDone, jobDone));
            nextLook += kStep;
        }
        if (pause > 0.0) {
            pause -= kTick;
            wall += kTick;
            continue;
        }
        const double step = speedAt(wall) * kTick;
        const double room = real[static_cast<std::size_t>(index)] - fileDone;
        fileDone += std::min(step, room);
        jobDone += std::min(step, room);
        wall += kTick;
        if (fileDone >= real[static_cast<std::size_t>(index)] - 1e-9) {
            fileEnds.push_back(wall);
            ++index;
            fileDone = 0.0;
            pause = pausePerFile;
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

struct EstimateCase {
    const char* what;
    std::vector<double> stated;
    std::vector<double> real;
    std::function<double(double)> speedAt;
    double pausePerFile;      // wall seconds each file costs besides converting
    double firstShownBefore;  // wall seconds by which an estimate shows
    double checkFrom;         // share of the job's wall time from which it holds
    double tolerance;         // share of the true time left, job and file
};

class TimeLeftEstimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(TimeLeftEstimate, FollowsTheTruth)
{
    const EstimateCase& c = GetParam();
    const Played played = Play(c.stated, c.real, c.speedAt, c.pausePerFile);
    const double total = played.truthJobLeft.front();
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
        ASSERT_TRUE(estimate) << "at " << wall;
        EXPECT_NEAR(estimate->jobSeconds, played.truthJobLeft[i], c.tolerance * played.truthJobLeft[i] + 1.0)
            << "job at " << wall;
        if (played.truthFileLeft[i] >= 5.0) {
            EXPECT_NEAR(estimate->fileSeconds, played.truthFileLeft[i], c.tolerance * played.truthFileLeft[i] + 1.0)
                << "file at " << wall;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, TimeLeftEstimate,
    ::testing::Values(
        EstimateCase{"steady speed", {60, 60, 60}, {60, 60, 60}, [](double) { return 2.0; }, 0.0, 4.0, 0.05, 0.02},
        // Opening and the encoder's look-ahead: the first 10 s at a fifth.
        EstimateCase{"a slow start",
                     {120, 120},
                     {120, 120},
                     [](double wall) { return wall < 10.0 ? 0.4 : 2.0; },
                     0.0,
                     7.0,
                     0.35,
                     0.10},
        EstimateCase{
            "a short last file", {100, 100, 4}, {100, 100, 4}, [](double) { return 3.0; }, 0.0, 4.0, 0.05, 0.02},
        // Twenty short files that each cost a second besides converting,
        // then a long one: the long one's time is its length at the
        // converting speed, not at the short files' pace.
        EstimateCase{"short files then a long one", ShortThenLong(), ShortThenLong(), [](double) { return 2.0; }, 1.0,
                     6.0, 0.10, 0.15},
        // Stated 60 s, over at 15 s (wall 37.5 of 67.5): nobody knows
        // before, but once it is over the rest is the last file's length,
        // and the speed is not taken for higher than it is.
        EstimateCase{
            "a file shorter than stated", {60, 60, 60}, {60, 15, 60}, [](double) { return 2.0; }, 0.0, 4.0, 0.8, 0.02}),
    [](const ::testing::TestParamInfo<EstimateCase>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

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

TEST(TimeLeftMath, RemainingSourceSeconds)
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

TEST(TimeLeftMath, MeasurePace)
{
    // One file at 2 source seconds a second, the start of the window
    // between looks: every second is converting.
    const std::deque<JobLook> steady{{0.0, 0, 0.0, 0.0}, {2.0, 0, 4.0, 4.0}, {4.0, 0, 8.0, 8.0}, {6.0, 0, 12.0, 12.0}};
    EXPECT_DOUBLE_EQ(MeasurePace(steady, 4.0).speed, 2.0);
    EXPECT_DOUBLE_EQ(MeasurePace(steady, 4.0).secondsPerFile, 0.0);
    // A stall in one file slows the speed.
    const std::deque<JobLook> stall{{0.0, 0, 0.0, 0.0}, {2.0, 0, 4.0, 4.0}, {4.0, 0, 4.0, 4.0}};
    EXPECT_DOUBLE_EQ(MeasurePace(stall, 10.0).speed, 1.0);
    // Files of 2 s at 2 a second with 1 s between (set-up, finishing);
    // the last look of the first file ends 1 s of work at once.
    const std::deque<JobLook> files{{0.0, 0, 0.0, 0.0}, {0.5, 0, 1.0, 1.0}, {1.0, 0, 1.0, 1.0}, {1.5, 1, 0.0, 2.0},
                                    {2.0, 1, 0.0, 2.0}, {2.5, 1, 1.0, 3.0}, {3.0, 1, 2.0, 4.0}, {3.5, 1, 2.0, 4.0},
                                    {4.0, 2, 0.0, 4.0}, {4.5, 2, 1.0, 5.0}};
    const PaceOfWork pace = MeasurePace(files, 100.0);
    EXPECT_DOUBLE_EQ(pace.speed, 2.0);
    EXPECT_DOUBLE_EQ(pace.secondsPerFile, 1.0);
    EXPECT_DOUBLE_EQ(MeasurePace({{1.0, 0, 1.0, 1.0}}, 4.0).speed, 0.0);
    EXPECT_DOUBLE_EQ(SpeedWindowSeconds(2.0), 4.0);
    EXPECT_DOUBLE_EQ(SpeedWindowSeconds(30.0), 15.0);
    EXPECT_DOUBLE_EQ(SpeedWindowSeconds(1000.0), 60.0);
}

TEST(TimeLeftMath, SecondsLeftAddsEachFilesOwnCost)
{
    const std::vector<double> lengths{10.0, 20.0, 30.0};
    const PaceOfWork pace{2.0, 1.0};
    // The file: 6 s at 2 a second, and half a change of file to finish.
    const TimeLeft left = SecondsLeft(lengths, 0, 4.0, pace);
    EXPECT_DOUBLE_EQ(left.fileSeconds, 3.5);
    EXPECT_DOUBLE_EQ(left.jobSeconds, 3.5 + 25.0 + 2.0);
    EXPECT_DOUBLE_EQ(SecondsLeft(lengths, 2, 10.0, pace).jobSeconds, 10.5);
    EXPECT_DOUBLE_EQ(SecondsLeft(lengths, 0, 4.0, PaceOfWork{}).jobSeconds, 0.0);
}

TEST(TimeLeftMath, SmoothingCountsDownAndClosesTheGap)
{
    // Nothing new: the shown value counts down with the clock.
    EXPECT_DOUBLE_EQ(SmoothTowards(100.0, 99.5, 0.5), 99.5);
    // A jump of the raw value moves the shown one only part of the way.
    const double moved = SmoothTowards(100.0, 150.0, 0.5);
    EXPECT_GT(moved, 100.0);
    EXPECT_LT(moved, 110.0);
    // Given time it gets there.
    double shown = 100.0;
    for (int i = 0; i < 60; ++i) {
        shown = SmoothTowards(shown, 150.0 - 0.5 * (i + 1), 0.5);
    }
    EXPECT_NEAR(shown, 120.0, 1.0);
}

struct TextCase {
    double seconds;
    const char* english;
    const char* chinese;
};

class TimeLeftWordsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TimeLeftWordsTest, SaysItAsPeopleDo)
{
    const TimeLeftWords chinese{"约剩 %1", "%1 小时", "%1 分", "%1 秒"};
    EXPECT_EQ(TimeLeftText(GetParam().seconds, TimeLeftWords{}), GetParam().english);
    EXPECT_EQ(TimeLeftText(GetParam().seconds, chinese), GetParam().chinese);
}

INSTANTIATE_TEST_SUITE_P(Times, TimeLeftWordsTest,
                         ::testing::Values(TextCase{0.0, "About 5 s left", "约剩 5 秒"},
                                           TextCase{0.4, "About 5 s left", "约剩 5 秒"},
                                           TextCase{43.0, "About 45 s left", "约剩 45 秒"},
                                           TextCase{41.0, "About 40 s left", "约剩 40 秒"},
                                           TextCase{58.0, "About 1 min left", "约剩 1 分"},
                                           TextCase{200.0, "About 3 min 20 s left", "约剩 3 分 20 秒"},
                                           TextCase{596.0, "About 10 min left", "约剩 10 分"},
                                           TextCase{754.0, "About 13 min left", "约剩 13 分"},
                                           TextCase{3600.0, "About 1 h left", "约剩 1 小时"},
                                           TextCase{3900.0, "About 1 h 5 min left", "约剩 1 小时 5 分"},
                                           TextCase{7250.0, "About 2 h 1 min left", "约剩 2 小时 1 分"}));

}  // namespace
