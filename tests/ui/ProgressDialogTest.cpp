// SPDX-License-Identifier: GPL-2.0-or-later
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "controls/FlashLabel.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/filelist/FileList.h"
#include "ui/job/JobSession.h"
#include "ui/job/ProgressDialog.h"
#include "ui/job/ProgressDialogControls.h"

extern "C" {
#include <libavutil/error.h>
}

namespace {

// Runs the dialog modally and calls `act` once it shows; a dialog still open
// after five seconds is stopped.
void RunDialog(MainWindow& window, const std::function<void(ProgressDialog&)>& act)
{
    ProgressDialog& dialog = window.JobDialog();
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    QTimer::singleShot(5000, &dialog, [&] {
        if (dialog.isVisible()) {
            ADD_FAILURE() << "dialog still open";
            dialog.OnStop();
        }
    });
    dialog.DoModal();
}

// A report of a job of three files, as the worker would give it.
JobSnapshot JobState(int currentIndex, int percent, const std::vector<FileStatus>& statuses, bool ended = false)
{
    JobSnapshot job;
    job.currentIndex = currentIndex;
    job.percent = percent;
    job.ended = ended;
    for (const FileStatus status : statuses) {
        FileResult file;
        file.status = status;
        if (status == FileStatus::Failed) {
            file.failure.kind = FailureKind::DiskFull;
        }
        job.files.push_back(file);
    }
    return job;
}

}  // namespace

class ProgressDialogTest : public MainWindowFixture {};

// Stop keeps DIR/open although the box was changed; the box changes the
// window's flag at once; Escape and Enter leave the dialog open.
TEST_F(ProgressDialogTest, ProgressDialogStopKeepsTheStoredBox)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[DIR]\nopen=0\n");
    MainWindow& window = OpenWindow();
    EXPECT_FALSE(window.JobDialog().OpenFolderWhenDone());
    bool stopAsked = false;
    QObject::connect(&window.JobDialog(), &ProgressDialog::stopRequested, [&] { stopAsked = true; });
    RunDialog(window, [&](ProgressDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Converting videos – Reelsmith");
        EXPECT_EQ(dialog.control<QLabel>(ProgressControl::FileLabel)->text(), "Current file:");
        EXPECT_EQ(dialog.control<QLabel>(ProgressControl::JobLabel)->text(), "All files:");
        EXPECT_EQ(dialog.StopButton().text(), "&Stop");
        EXPECT_EQ(dialog.StopButton().toolTip(), "Stop");
        EXPECT_FALSE(dialog.FileLine().IsFlashing());
        EXPECT_FALSE(dialog.OpenFolderBox().isChecked());
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(&dialog.StopButton(), key);
            QTest::keyClick(&dialog, key);
            EXPECT_TRUE(dialog.isVisible()) << key;
        }
        QTest::mouseClick(&dialog.OpenFolderBox(), Qt::LeftButton);
        EXPECT_TRUE(window.JobDialog().OpenFolderWhenDone());
        QTest::mouseClick(&dialog.StopButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(window.JobDialog().isVisible());
    EXPECT_TRUE(stopAsked);
    EXPECT_NE(SettingsFileText().find("open=0"), std::string::npos);
}

TEST_F(ProgressDialogTest, ProgressDialogCloseBoxWritesTheBox)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[DIR]\nopen=0\n");
    MainWindow& window = OpenWindow();
    RunDialog(window, [&](ProgressDialog& dialog) {
        dialog.OpenFolderBox().setChecked(true);
        dialog.close();
    });
    EXPECT_FALSE(window.JobDialog().isVisible());
    EXPECT_NE(SettingsFileText().find("open=1"), std::string::npos);
}

TEST_F(ProgressDialogTest, TickWritesTheLinesBarsAndStatuses)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& window = OpenWindow();
    AddRows(3);
    ProgressTick& tick = window.Job().Tick();
    const JobSnapshot job = JobState(1, 42, {FileStatus::Converted, FileStatus::Pending, FileStatus::Pending});
    tick.Start({0, 1, 2});

    ProgressDialog& dialog = window.JobDialog();
    // One snapshot: the row that says Converted is counted in the job line
    // at the same update.
    tick.Update(job, false);
    EXPECT_EQ(dialog.FileLine().text(), "path1   42% done");
    EXPECT_EQ(dialog.JobLine().text(), "1 of 3 files done");
    // Without the files' lengths the bar counts files, the one in work by
    // its percent.
    EXPECT_EQ(dialog.JobBar().value(), 47);
    EXPECT_EQ(dialog.FileBar().value(), 42);
    EXPECT_EQ(window.Files().Status(0), "Converted");
    EXPECT_EQ(window.Files().Status(1), "Converting");
    EXPECT_EQ(window.Files().Status(2), "");
    EXPECT_FALSE(window.Files().IsChecked(0));
    EXPECT_TRUE(window.Files().IsChecked(1));
    EXPECT_TRUE(messages_.empty());
}

// The job's bar moves with the source seconds converted, within the first
// file already; the row of the file in work says so until its result
// shows, and a row the job leaves without a result says what it said before.
TEST_F(ProgressDialogTest, TickMovesTheJobBarWithinAFileAndMarksTheFileInWork)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& window = OpenWindow();
    AddRows(3);
    window.Files().SetStatus(2, "Stopped");
    ProgressTick& tick = window.Job().Tick();
    tick.Start({0, 1, 2}, {10.0, 20.0, 30.0});
    ProgressDialog& dialog = window.JobDialog();
    using S = FileStatus;
    struct Step {
        int index;
        double fileDone;
        std::vector<FileStatus> statuses;
        bool ended;
        int bar;
        QStringList cells;
    };
    const Step steps[] = {
        {0, 0.0, {S::Pending, S::Pending, S::Pending}, false, 0, {"Converting", "", "Stopped"}},
        {0, 5.0, {S::Pending, S::Pending, S::Pending}, false, 8, {"Converting", "", "Stopped"}},
        {1, 5.0, {S::Converted, S::Pending, S::Pending}, false, 25, {"Converted", "Converting", "Stopped"}},
        {2, 15.0, {S::Converted, S::Failed, S::Pending}, false, 75, {"Converted", "Failed", "Converting"}},
        {2, 15.0, {S::Converted, S::Failed, S::Pending}, true, 75, {"Converted", "Failed", "Stopped"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.bar);
        JobSnapshot job = JobState(step.index, 0, step.statuses, step.ended);
        job.fileDoneSeconds = step.fileDone;
        tick.Update(job, false);
        EXPECT_EQ(dialog.JobBar().value(), step.bar);
        QStringList cells;
        for (int row = 0; row < 3; ++row) {
            cells.push_back(window.Files().Status(row));
        }
        EXPECT_EQ(cells, step.cells);
    }
}

// The end of a job from the record: every failure is announced with its
// reason (the language file's own words where only the last file failed), a
// stopped file keeps its check box; a job the worker ended early ends the
// same way instead of leaving the dialog open.
TEST_F(ProgressDialogTest, TickEndsTheJob)
{
    using S = FileStatus;
    struct Case {
        int index;
        bool workerRunning;
        std::vector<FileStatus> statuses;
        QStringList cells;
        std::vector<bool> checked;
        QString announced;  // the message's first line; empty: no message
        bool folderOpened;
        bool stopped = false;
    };
    const Case cases[] = {
        {3,
         false,
         {S::Converted, S::Failed, S::Converted},
         {"Converted", "Failed", "Converted"},
         {false, true, false},
         "1 of 3 files failed:",
         true},
        {3,
         false,
         {S::Converted, S::Converted, S::Failed},
         {"Converted", "Converted", "Failed"},
         {false, false, true},
         "The conversion of the last file failed.",
         false},
        {1,
         false,
         {S::Converted, S::Stopped, S::Pending},
         {"Converted", "Stopped", ""},
         {false, true, true},
         "",
         false,
         true},
        {1, true, {S::Converted, S::Failed, S::Pending}, {"Converted", "Failed", ""}, {false, true, true}, "", false},
    };
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    for (const Case& c : cases) {
        MainWindow& window = OpenWindow();
        messages_.clear();
        opened_.clear();
        AddRows(3);
        ProgressTick& tick = window.Job().Tick();
        tick.Start({0, 1, 2});
        tick.Update(JobState(c.index, 0, c.statuses, !c.workerRunning), c.stopped);
        QStringList cells;
        std::vector<bool> checked;
        for (int row = 0; row < 3; ++row) {
            cells.push_back(window.Files().Status(row));
            checked.push_back(window.Files().IsChecked(row));
        }
        SCOPED_TRACE(c.index);
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(messages_.size(), c.announced.isEmpty() ? 0u : 1u);
        if (!c.announced.isEmpty() && !messages_.empty()) {
            EXPECT_EQ(messages_[0].text.section(QLatin1Char('\n'), 0, 0), c.announced);
            EXPECT_TRUE(messages_[0].text.contains("no space left on the output disk"));
        }
        const int failedRow = c.statuses[1] == S::Failed ? 1 : 2;
        if (c.statuses[static_cast<std::size_t>(failedRow)] == S::Failed) {
            EXPECT_EQ(window.Files().StatusNote(failedRow), "no space left on the output disk");
        }
        EXPECT_EQ(opened_.size(), c.folderOpened ? 1u : 0u);
        EXPECT_EQ(tick.IsActive(), c.workerRunning);
    }
}

// A failure's words come from the language file; FFmpeg's line is only the
// tooltip's second line, without its prefix or any address; in both
// languages.
TEST_F(ProgressDialogTest, FailureTextsArePlainWordsWithoutAddresses)
{
    struct Case {
        const char* languageFile;
        QString reason;
        QString detail;
    };
    const Case cases[] = {
        {"english.ini", "decoding failed: the file is incomplete", "FFmpeg: stream 1, offset: partial file"},
        {"chinese.ini", "解码失败：文件不完整", "FFmpeg 信息：stream 1, offset: partial file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languageFile);
        WriteSettings(std::string("[LANGUAGE]\nfile=") + c.languageFile + "\n");
        MainWindow& window = OpenWindow();
        messages_.clear();
        AddRows(2);
        JobSnapshot job = JobState(2, 0, {FileStatus::Failed, FileStatus::Converted}, true);
        job.files[0].failure.kind = FailureKind::DecodeFailed;
        job.files[0].failure.error = AVERROR_INVALIDDATA;
        job.files[0].failure.detail =
            "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x7fbe1c02be40] stream 1, offset 0x29bec4: partial file";
        ProgressTick& tick = window.Job().Tick();
        tick.Start({0, 1});
        tick.Update(job, false);

        const QString tip = window.Files().StatusNote(0);
        EXPECT_EQ(tip, c.reason + "\n" + c.detail);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_TRUE(messages_[0].text.endsWith("\npath0: " + c.reason)) << messages_[0].text.toStdString();
        for (const QString& text : {tip, messages_[0].text}) {
            EXPECT_FALSE(text.contains("0x")) << text.toStdString();
            EXPECT_FALSE(text.contains('@')) << text.toStdString();
        }
    }
}

// A file that copied streams says which in its row's tooltip, after where it
// was resumed and before what it lost; a message shown at the end anyway
// closes with how many files copied streams, and copies alone show none. In
// both languages.
TEST_F(ProgressDialogTest, CopiedStreamsAreToldInTheRowsAndAtTheEnd)
{
    struct Case {
        const char* languageFile;
        QStringList tips;
        QString closing;
    };
    const Case cases[] = {
        {"english.ini",
         {"video copied: the source's own data, not encoded again",
          "audio copied: the source's own data, not encoded again\n1 damaged packet was skipped",
          "Resumed at 0:00:04 of the file after an interruption\n"
          "video and audio copied: the source's own data, not encoded again",
          ""},
         "3 files had streams copied as they were, not encoded again."},
        {"chinese.ini",
         {"视频已复制：源文件原有的数据，未重新编码",
          "音频已复制：源文件原有的数据，未重新编码\n跳过了 1 个损坏的数据包",
          "中断后从文件的 0:00:04 处继续转换\n视频和音频已复制：源文件原有的数据，未重新编码", ""},
         "3 个文件的流按原样复制，未重新编码。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languageFile);
        WriteSettings(std::string("[LANGUAGE]\nfile=") + c.languageFile + "\n");
        for (const bool warned : {true, false}) {
            MainWindow& window = OpenWindow();
            messages_.clear();
            AddRows(4);
            JobSnapshot job = JobState(4, 0, std::vector<FileStatus>(4, FileStatus::Converted), true);
            job.files[0].copied = {true, false};
            job.files[1].copied = {false, true};
            job.files[1].warnings.damagedPackets = warned ? 1 : 0;
            job.files[2].copied = {true, true};
            job.files[2].resumedAtSeconds = 4.0;
            ProgressTick& tick = window.Job().Tick();
            tick.Start({0, 1, 2, 3});
            tick.Update(job, false);
            if (!warned) {
                EXPECT_TRUE(messages_.empty());
                continue;
            }
            for (int row = 0; row < 4; ++row) {
                EXPECT_EQ(window.Files().StatusNote(row), c.tips[row]) << row;
            }
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_TRUE(messages_[0].text.endsWith("\n\n" + c.closing)) << messages_[0].text.toStdString();
        }
    }
}

// A stopped file that copied streams says so below where its output is.
TEST_F(ProgressDialogTest, AStoppedFileTellsItsCopiedStreams)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    MainWindow& window = OpenWindow();
    AddRows(1);
    JobSnapshot job = JobState(0, 40, {FileStatus::Stopped}, true);
    job.files[0].copied = {true, false};
    job.files[0].stoppedPercent = 40;
    job.files[0].outPath = "/out/a.partial.mp4";
    ProgressTick& tick = window.Job().Tick();
    tick.Start({0});
    tick.Update(job, true);
    EXPECT_EQ(window.Files().StatusNote(0),
              "Stopped at 40% of the file; the part converted is kept in /out/a.partial.mp4\n"
              "video copied: the source's own data, not encoded again");
}
