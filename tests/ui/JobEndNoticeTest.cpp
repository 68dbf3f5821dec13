// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cctype>

#include <QLabel>
#include <QTest>

#include "config/LanguageTexts.h"
#include "controls/CheckListView.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/job/DesktopNotifier.h"
#include "ui/job/JobEndNotice.h"
#include "ui/job/JobSession.h"
#include "ui/job/ProgressDialog.h"

namespace {

// Keeps what it was asked to show; a click is emitted by the test.
class FakeNotifier : public DesktopNotifier {
public:
    void Notify(const DesktopNotice& notice) override { shown.push_back(notice); }
    std::vector<DesktopNotice> shown;
};

struct DecisionCase {
    const char* what;
    JobEnd end;
    bool notify;
};

class JobEndDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(JobEndDecision, OnlyForTheUserWhoIsAway)
{
    MainWindowTexts texts;
    texts.name = "Reelsmith";
    texts.noticeTitle = "Conversion finished";
    texts.noticeCounts = "Converted: %1, failed: %2";
    const DecisionCase& c = GetParam();
    EXPECT_EQ(ShouldNotify(c.end), c.notify);
    const std::optional<DesktopNotice> notice = JobEndNotice(c.end, texts);
    ASSERT_EQ(notice.has_value(), c.notify);
    if (notice) {
        EXPECT_EQ(notice->appName, "Reelsmith");
        EXPECT_EQ(notice->summary, "Conversion finished");
        EXPECT_EQ(notice->body, QStringLiteral("Converted: %1, failed: %2").arg(c.end.converted).arg(c.end.failed));
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, JobEndDecision,
                         ::testing::Values(DecisionCase{"long, away", {31.0, false, false, 20, 1}, true},
                                           DecisionCase{"all failed, away", {600.0, false, false, 0, 3}, true},
                                           DecisionCase{"30 s is not longer", {30.0, false, false, 2, 0}, false},
                                           DecisionCase{"short", {5.0, false, false, 2, 0}, false},
                                           DecisionCase{"the window is active", {120.0, true, false, 2, 0}, false},
                                           DecisionCase{"stopped by the user", {120.0, false, true, 1, 0}, false}),
                         [](const ::testing::TestParamInfo<DecisionCase>& info) {
                             std::string name = info.param.what;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
                             return name;
                         });

// A report of a job of three files of 60 s, at `done` source seconds of it.
JobSnapshot Running(double done)
{
    JobSnapshot job;
    job.currentIndex = static_cast<int>(done / 60.0);
    job.fileDoneSeconds = done - 60.0 * job.currentIndex;
    job.jobDoneSeconds = done;
    job.percent = static_cast<int>(job.fileDoneSeconds * 100.0 / 60.0);
    job.files.resize(3);
    for (int i = 0; i < job.currentIndex; ++i) {
        job.files[static_cast<std::size_t>(i)].status = FileStatus::Converted;
    }
    return job;
}

}  // namespace

class JobEndNoticeTest : public MainWindowFixture {};

// The dialog shows the file's and the job's time left once the speed is
// known: 2 source seconds a second, 60 s files.
TEST_F(JobEndNoticeTest, TickShowsTheTimeLeft)
{
    for (const char* file : {"english.ini", "chinese.ini"}) {
        WriteSettings(std::string("[LANGUAGE]\nfile=") + file + "\n");
        MainWindow& window = OpenWindow();
        AddRows(3);
        ProgressTick& tick = window.Job().Tick();
        double now = 1000.0;
        tick.SetClock([&now] { return now; });
        tick.Start({0, 1, 2}, {60.0, 60.0, 60.0});
        ProgressDialog& dialog = window.JobDialog();
        tick.Update(Running(1.0), false);
        EXPECT_EQ(dialog.FileTimeLeft().text(), "") << file;
        for (double wall = 0.5; wall <= 39.0; wall += 0.5) {
            now = 1000.0 + wall;
            tick.Update(Running(2.0 * wall), false);
        }
        // 78 s done: 42 s of the second file and 102 s of the job to go, at 2
        // a second; the words round to 5 s.
        if (std::string(file) == "english.ini") {
            EXPECT_EQ(dialog.FileTimeLeft().text(), "About 20 s left");
            EXPECT_EQ(dialog.JobTimeLeft().text(), "About 50 s left");
        } else {
            EXPECT_EQ(dialog.FileTimeLeft().text(), QString::fromUtf8("约剩 20 秒"));
            EXPECT_EQ(dialog.JobTimeLeft().text(), QString::fromUtf8("约剩 50 秒"));
        }
        JobSnapshot ended = Running(180.0);
        ended.ended = true;
        tick.Update(ended, false);
        EXPECT_EQ(dialog.FileTimeLeft().text(), "") << file;
        EXPECT_EQ(dialog.JobTimeLeft().text(), "") << file;
    }
}

// A long job that ends while the user is elsewhere: one notice with the
// counts, and its click brings the window forward. Not while the window is
// active, not for a short job.
TEST_F(JobEndNoticeTest, JobEndNoticeThroughTheNotifier)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    struct Case {
        double seconds;
        bool windowActive;
        bool notified;
    };
    for (const Case c : {Case{45.0, false, true}, Case{45.0, true, false}, Case{20.0, false, false}}) {
        SCOPED_TRACE(c.seconds);
        SCOPED_TRACE(c.windowActive);
        MainWindow& window = OpenWindow();
        window.show();
        AddRows(3);
        FakeNotifier notifier;
        ProgressTick& tick = window.Job().Tick();
        tick.SetNotifier(&notifier);
        double now = 50.0;
        tick.SetClock([&now] { return now; });
        tick.SetWindowActive([&c] { return c.windowActive; });
        tick.Start({0, 1, 2}, {60.0, 60.0, 60.0});
        JobSnapshot job = Running(180.0);
        job.files[1].status = FileStatus::Failed;
        job.files[1].failure.kind = FailureKind::DiskFull;
        job.currentIndex = 3;
        job.ended = true;
        now += c.seconds;
        tick.Update(job, false);
        ASSERT_EQ(notifier.shown.size(), c.notified ? 1u : 0u);
        if (!c.notified) {
            continue;
        }
        EXPECT_EQ(notifier.shown[0].summary, "Conversion finished");
        EXPECT_EQ(notifier.shown[0].body, "Converted: 2, failed: 1");
        EXPECT_EQ(notifier.shown[0].appName.toStdString(), window.Texts().name);
        // The user was elsewhere: another window has the focus until the click.
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        emit notifier.activated();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        tick.SetNotifier(nullptr);
    }
}
