// SPDX-License-Identifier: GPL-2.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "controls/CheckListView.h"
#include "controls/FlashLabel.h"
#include "engine/core/JobSettings.h"
#include "engine/job/TranscodeRunner.h"
#include "platform/FileSystemCalls.h"
#include "platform/MessageBoxes.h"
#include "tests/support/MediaFixture.h"
#include "tests/ui/JobDriver.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/adding/FileAdder.h"
#include "ui/filelist/FileList.h"
#include "ui/job/JobSession.h"
#include "ui/job/ProgressDialog.h"
#include "ui/job/ProgressTick.h"
#include "ui/mainwindow/MainWindowControls.h"

namespace {

void Drop(MainWindow& window, const std::vector<std::string>& paths)
{
    QList<QUrl> urls;
    for (const std::string& path : paths) {
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    window.Adder().WaitUntilDone();
}

// The file again under the same name in sub-folders: the list takes each
// path once, and the outputs must still be named apart.
std::vector<std::string> SameNameCopies(const std::string& source, const std::vector<std::string>& folders)
{
    std::vector<std::string> copies = {source};
    const std::filesystem::path file(source);
    for (const std::string& folder : folders) {
        const std::filesystem::path copy = file.parent_path() / folder / file.filename();
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(file, copy);
        copies.push_back(copy.string());
    }
    return copies;
}

QString Status(const MainWindow& window, int row)
{
    return window.Files().Status(row);
}

nlohmann::json OnlyStream(const nlohmann::json& probe, const std::string& type)
{
    const std::vector<nlohmann::json> streams = StreamsOfType(probe, type);
    EXPECT_EQ(streams.size(), 1u) << type;
    return streams.empty() ? nlohmann::json::object() : streams[0];
}

struct DialogSnapshot {
    QString caption, fileLine, jobLine;
    QStringList statuses;  // of the rows
};

}  // namespace

class JobTest : public MainWindowFixture {};

// Every refused check shows its message (or none) and starts nothing.
TEST_F(JobTest, ConvertChecksInOrder)
{
    struct Case {
        const char* name;
        int rows;  // checked rows naming an existing file
        bool noneChecked;
        std::string folder;
        std::function<void(MainWindow&)> prepare;
        QString message;  // empty: none
    };
    const std::string out = folder_.path();
    const std::string existing = folder_.file("setting.ini");
    const Case cases[] = {
        {"empty list", 0, false, out, {}, "Please add video files to the list first."},
        {"nothing checked", 1, true, out, {}, "Please check at least one file first."},
        {"root", 1, false, "/", {}, ""},
        {"missing folder",
         1,
         false,
         out + "/missing",
         {},
         "The output folder does not exist. Please choose another one."},
        {"no folder", 1, false, "", {}, "Please choose an output folder first (Browse)."},
        {"not writable", 1, false, out,
         [](MainWindow&) { FileSystem().createExclusive = [](const std::string&) { return CreateResult::Failed; }; },
         "The output folder cannot be written to. Please choose another folder with Browse."},
        {"no size", 1, false, out,
         [](MainWindow& window) { window.control<QComboBox>(MainControl::SizeList)->setCurrentIndex(-1); },
         "The conversion cannot start: no frame size is chosen."},
        {"no extension", 1, false, out, [&](MainWindow&) { AddFile(folder_.file("noext"), 1000); }, ""},
        {"too many",
         kMaxJobFiles + 1,
         false,
         out,
         {},
         "A job takes at most 9,999 files; 10,000 are checked. Please uncheck some."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case's choices are saved as they change: each starts afresh.
        WriteSettings("[LANGUAGE]\nfile=english.ini\n");
        MainWindow& window = OpenWindow();
        messages_.clear();
        ResetFileSystemCalls();
        FileList& files = window.Files();
        files.Control().setUpdatesEnabled(false);
        {
            const FileList::Appending appending(files);
            for (int row = 0; row < c.rows; ++row) {
                AddFile(existing, 1000);
                files.SetChecked(row, !c.noneChecked);
            }
        }
        files.Control().setUpdatesEnabled(true);
        window.control<QComboBox>(MainControl::OutputFolder)->setEditText(QString::fromStdString(c.folder));
        if (c.prepare) {
            c.prepare(window);
        }
        const ConvertRun run = RunConvert(window, {}, 10000);
        EXPECT_FALSE(run.dialogShown);
        EXPECT_FALSE(window.Job().Controller().IsActive());
        ASSERT_EQ(messages_.size(), c.message.isEmpty() ? 0u : 1u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages_[0].text, c.message);
        }
    }
}

// Outputs that may not fit on the folder's disk: a question with both
// figures; Cancel starts nothing, going on starts the job.
TEST_F(JobTest, OutputsThatMayNotFitAskBeforeTheJob)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n");
    FixtureSpec spec;
    spec.name = "clip.mp4";
    spec.seconds = 0.5;
    const std::string clip = MakeFixture(folder_.path(), spec);
    std::filesystem::create_directories(folder_.file("out"));
    std::vector<QString> questions;
    bool goOn = false;
    SetQuestionHandler([&](QWidget*, const QString& text, const QString& button) {
        questions.push_back(text + " [" + button + "]");
        return goOn;
    });
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        goOn = answer;
        questions.clear();
        MainWindow& window = OpenWindow();
        AddFile(clip, 500);
        window.control<QComboBox>(MainControl::OutputFolder)->setEditText(QString::fromStdString(folder_.file("out")));
        FileSystem().freeSpace = [](const std::string&) { return std::uintmax_t{1000}; };
        const ConvertRun run = RunConvert(window);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_TRUE(questions[0].startsWith("The converted files may not fit on the output folder's disk: they need "
                                            "about "))
            << questions[0].toStdString();
        EXPECT_TRUE(questions[0].endsWith(", and 1.0 KB is free. Convert anyway? [Convert anyway]"))
            << questions[0].toStdString();
        EXPECT_EQ(run.dialogShown, answer);
        EXPECT_EQ(std::filesystem::exists(folder_.file("out/clip.mp4")), answer);
        EXPECT_TRUE(messages_.empty());
        ResetFileSystemCalls();
    }
    SetQuestionHandler({});
}

// Same-as-source choices, and output names: x.mp4 and x(0).mp4 exist, so the
// file goes to x(1).mp4; a file of the same name gets x(2).mp4.
TEST_F(JobTest, SameAsSourceJobNamesItsOutputsApart)
{
    const std::string out = folder_.path() + "/out";
    std::filesystem::create_directories(out);
    std::ofstream(out + "/x.mp4") << "taken";
    std::ofstream(out + "/x(0).mp4") << "taken";
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\nname=/previous\n");
    FixtureSpec spec;
    spec.name = "x.mp4";
    const std::string source = MakeFixture(folder_.path(), spec);

    MainWindow& window = OpenWindow();
    // Typed, not chosen with Browse: the job's folder is still remembered.
    window.control<QComboBox>(MainControl::OutputFolder)->setEditText(QString::fromStdString(out));
    Drop(window, SameNameCopies(source, {"again"}));
    ASSERT_EQ(window.Files().RowCount(), 2);
    // What the job takes from the panel (the worker later writes the
    // source's size into the record).
    const std::optional<JobSettings> settings = ParsePanelTexts(window.Panel().ChoiceTexts());
    ASSERT_TRUE(settings.has_value());
    EXPECT_TRUE(settings->keepSourceSize);
    EXPECT_EQ(settings->outWidth, 0);
    EXPECT_EQ(settings->outHeight, 0);
    EXPECT_EQ(settings->videoBitRate, 0);
    const ConvertRun run = RunConvert(window);
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(opened_, QStringList{QString::fromStdString(out)});
    for (const char* name : {"/x(1).mp4", "/x(2).mp4"}) {
        const nlohmann::json video = OnlyStream(ProbeJson(out + name), "video");
        EXPECT_EQ(video.value("width", 0), 320) << name;
        EXPECT_EQ(video.value("height", 0), 240) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(out + "/x(3).mp4"));

    window.close();
    EXPECT_EQ(OpenWindow().Panel().OutputFolderText(), QString::fromStdString(out));
}

// The whole road through the window: three files dropped, the audio-only one
// in the middle refused with its reason and the one after it added; the last
// one dropped again; 1280*720 at 25 fps; the real worker converts while the
// dialog shows the progress; the rows end converted and unchecked.
TEST_F(JobTest, DroppedFilesConvertThroughTheWindow)
{
    const std::string out = folder_.path() + "/out";
    std::filesystem::create_directories(out);
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\nname=" + out + "\n");
    FixtureSpec spec;
    spec.name = "first.mp4";
    spec.seconds = 1.0;
    const std::string first = MakeFixture(folder_.path(), spec);
    spec.name = "second.mkv";
    spec.seconds = 2.0;
    spec.rate = "30";
    spec.sampleRate = 44100;
    const std::string second = MakeFixture(folder_.path(), spec);
    FixtureSpec audioOnly;
    audioOnly.name = "voice.m4a";
    audioOnly.videoCodec = "";
    const std::string voice = MakeFixture(folder_.path(), audioOnly);

    MainWindow& window = OpenWindow();
    Drop(window, {first, voice, second});
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text,
              QString::fromStdString("This file cannot be added:\n\n" + voice + ": has no video that can be decoded"));
    ASSERT_EQ(window.Files().RowCount(), 2);
    Drop(window, {second});
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1].text, "1 file was already in the list.");
    ASSERT_EQ(window.Files().RowCount(), 2);
    EXPECT_TRUE(window.ListControl().GetItemText(1, 2).startsWith("00:00:02."));
    EXPECT_EQ(Status(window, 1), "Ready");
    window.control<QComboBox>(MainControl::SizeList)->setCurrentText("1280*720");
    window.control<QComboBox>(MainControl::FrameRateList)->setCurrentText("25.0 fps");

    std::vector<DialogSnapshot> seen;
    const ConvertRun run = RunConvert(window, [&] {
        const ProgressDialog& dialog = window.JobDialog();
        if (dialog.isVisible() && !dialog.FileLine().text().isEmpty()) {
            seen.push_back({dialog.windowTitle(),
                            dialog.FileLine().text(),
                            dialog.JobLine().text(),
                            {Status(window, 0), Status(window, 1)}});
        }
    });
    ASSERT_FALSE(run.timedOut);
    EXPECT_TRUE(run.dialogShown);
    EXPECT_EQ(messages_.size(), 2u);
    EXPECT_EQ(opened_, QStringList{QString::fromStdString(out)});

    ASSERT_FALSE(seen.empty());
    const QRegularExpression fileLine(QStringLiteral("^(%1|%2)   \\d{1,3}% done$")
                                          .arg(QRegularExpression::escape(QString::fromStdString(first)),
                                               QRegularExpression::escape(QString::fromStdString(second))));
    for (const DialogSnapshot& snapshot : seen) {
        EXPECT_EQ(snapshot.caption, "Converting videos – Reelsmith");
        EXPECT_TRUE(fileLine.match(snapshot.fileLine).hasMatch()) << snapshot.fileLine.toStdString();
        // The last tick may see the job done before the dialog closes (copied
        // sound makes the files quick).
        EXPECT_TRUE(snapshot.jobLine == "0 of 2 files done" || snapshot.jobLine == "1 of 2 files done" ||
                    snapshot.jobLine == "2 of 2 files done")
            << snapshot.jobLine.toStdString();
        // The row of the file in work says so, the rows after it are ready.
        const int inWork = snapshot.fileLine.startsWith(QString::fromStdString(first)) ? 0 : 1;
        EXPECT_TRUE(snapshot.statuses[inWork] == "Converting" || snapshot.statuses[inWork] == "Converted")
            << snapshot.statuses[inWork].toStdString();
        if (inWork == 0) {
            EXPECT_EQ(snapshot.statuses[1], "Ready");
        }
    }
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                            [](const DialogSnapshot& snapshot) { return snapshot.statuses.contains("Converting"); }));
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(Status(window, row), "Converted") << row;
        EXPECT_FALSE(window.Files().IsChecked(row)) << row;
    }

    const std::pair<std::string, double> outputs[] = {{out + "/first.mp4", 1.0}, {out + "/second.mp4", 2.0}};
    for (const auto& [path, seconds] : outputs) {
        SCOPED_TRACE(path);
        const nlohmann::json probe = ProbeJson(path);
        const nlohmann::json video = OnlyStream(probe, "video");
        EXPECT_EQ(video.value("codec_name", ""), "h264");
        EXPECT_EQ(video.value("width", 0), 1280);
        EXPECT_EQ(video.value("height", 0), 720);
        EXPECT_EQ(video.value("avg_frame_rate", ""), "25/1");
        EXPECT_NEAR(StreamSeconds(video), seconds, 0.1);
        const nlohmann::json audio = OnlyStream(probe, "audio");
        EXPECT_EQ(audio.value("codec_name", ""), "aac");
        EXPECT_NEAR(StreamSeconds(audio), seconds, 0.1);
    }
}

// Stop during the second of three files: the first is converted, the second
// ends with its trailer but is not counted, the third is never started, and
// DIR/open keeps its stored value although the box was changed.
TEST_F(JobTest, StopDuringTheSecondFile)
{
    const std::string out = folder_.path() + "/out";
    std::filesystem::create_directories(out);
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[DIR]\nopen=1\n[PATH]\nname=" + out + "\n");
    FixtureSpec spec;
    spec.name = "long.mp4";
    spec.seconds = 4.0;
    const std::string source = MakeFixture(folder_.path(), spec);

    MainWindow& window = OpenWindow();
    Drop(window, SameNameCopies(source, {"b", "c"}));
    ASSERT_EQ(window.Files().RowCount(), 3);
    // The large frame keeps each file busy for a while.
    window.control<QComboBox>(MainControl::SizeList)->setCurrentText("1280*720");

    bool stopped = false;
    int stoppedAt = -1;
    const ConvertRun run = RunConvert(window, [&] {
        ProgressDialog& dialog = window.JobDialog();
        const JobSnapshot job = window.Job().Controller().Snapshot();
        // Inside the second file: it has started writing.
        if (stopped || !dialog.isVisible() || job.currentIndex < 1 || job.percent <= 0) {
            return;
        }
        stopped = true;
        stoppedAt = job.currentIndex;
        QTest::mouseClick(&dialog.OpenFolderBox(), Qt::LeftButton);
        QTest::mouseClick(&dialog.StopButton(), Qt::LeftButton);
    });
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(stopped);
    ASSERT_EQ(stoppedAt, 1);
    EXPECT_FALSE(window.JobDialog().OpenFolderWhenDone());
    EXPECT_NE(SettingsFileText().find("open=1"), std::string::npos);
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(opened_.empty());
    // Once the worker has closed the stopped file, the rows tell the job's
    // end: converted and unchecked, stopped and still checked, not started.
    QTRY_VERIFY_WITH_TIMEOUT(!window.Job().Tick().IsActive(), 10000);
    EXPECT_EQ((QStringList{Status(window, 0), Status(window, 1), Status(window, 2)}),
              (QStringList{"Converted", "Stopped", "Ready"}));
    EXPECT_EQ(
        (std::vector<bool>{window.Files().IsChecked(0), window.Files().IsChecked(1), window.Files().IsChecked(2)}),
        (std::vector<bool>{false, true, true}));
    const JobSnapshot job = window.Job().Controller().Snapshot();
    EXPECT_EQ(job.files[0].status, FileStatus::Converted);
    EXPECT_EQ(job.files[1].status, FileStatus::Stopped);
    // The stopped file is finished under a name that says it is partial:
    // ffprobe reads its duration.
    EXPECT_EQ(job.files[1].outPath, out + "/long.partial.mp4");
    EXPECT_FALSE(std::filesystem::exists(out + "/long(0).mp4"));
    const nlohmann::json video = OnlyStream(ProbeJson(job.files[1].outPath), "video");
    EXPECT_GT(StreamSeconds(video), 0.0);
    EXPECT_FALSE(std::filesystem::exists(out + "/long(1).mp4"));
}

// A file the worker cannot open ends the job early; the window ends it too
// (dialog closed, results in the rows, the failure announced, no folder
// opened) instead of waiting for the user to close the dialog.
// A file that fails never ends the job: the next one converts, and the end
// message names the failed file with its reason.
TEST_F(JobTest, FailingFirstFileLeavesTheJobGoing)
{
    const std::string out = folder_.path() + "/out";
    std::filesystem::create_directories(out);
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\nname=" + out + "\n");
    FixtureSpec spec;
    spec.name = "good.mp4";
    const std::string good = MakeFixture(folder_.path(), spec);

    MainWindow& window = OpenWindow();
    FileList& files = window.Files();
    ListedFile gone;
    gone.path = QString::fromStdString(folder_.path() + "/gone.mp4");
    gone.durationMs = 1000;
    gone.texts.duration = "00:00:01.000";
    gone.status = "Ready";
    files.AppendRow(gone);
    Drop(window, {good});
    const ConvertRun run = RunConvert(window, {}, 60000);
    ASSERT_FALSE(run.timedOut);
    EXPECT_TRUE(run.dialogShown);
    EXPECT_FALSE(window.JobDialog().isVisible());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.startsWith("1 of 2 files failed:")) << messages_[0].text.toStdString();
    EXPECT_TRUE(messages_[0].text.contains("gone.mp4: cannot be opened as a media file"));
    EXPECT_EQ((QStringList{Status(window, 0), Status(window, 1)}), (QStringList{"Failed", "Converted"}));
    EXPECT_EQ((std::vector<bool>{files.IsChecked(0), files.IsChecked(1)}), (std::vector<bool>{true, false}));
    EXPECT_TRUE(std::filesystem::exists(out + "/good.mp4"));
    EXPECT_FALSE(std::filesystem::exists(out + "/gone.mp4"));
}

// The dialog's close box, as a window manager closes it (through the
// platform window): the job stops as with Stop, and the stopped row's
// tooltip says how far the file got and where its part is kept.
TEST_F(JobTest, CloseBoxStopsTheJob)
{
    const std::string out = folder_.path() + "/out";
    std::filesystem::create_directories(out);
    // Every stream encoded: the tooltip tells only the stop.
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\nname=" + out + "\n[OUTPUT]\ncopyfit=0\n");
    FixtureSpec spec;
    spec.name = "long.mp4";
    spec.seconds = 4.0;
    const std::string source = MakeFixture(folder_.path(), spec);

    MainWindow& window = OpenWindow();
    Drop(window, SameNameCopies(source, {"b"}));
    ASSERT_EQ(window.Files().RowCount(), 2);
    window.control<QComboBox>(MainControl::SizeList)->setCurrentText("1280*720");

    bool closed = false;
    const ConvertRun run = RunConvert(window, [&] {
        ProgressDialog& dialog = window.JobDialog();
        const JobSnapshot job = window.Job().Controller().Snapshot();
        if (closed || !dialog.isVisible() || job.currentIndex != 0 || job.percent <= 0 ||
            dialog.windowHandle() == nullptr) {
            return;
        }
        closed = true;
        dialog.windowHandle()->close();
    });
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(window.JobDialog().isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window.Job().Tick().IsActive(), 10000);
    EXPECT_EQ((QStringList{Status(window, 0), Status(window, 1)}), (QStringList{"Stopped", "Ready"}));
    const JobSnapshot job = window.Job().Controller().Snapshot();
    ASSERT_EQ(job.files[0].status, FileStatus::Stopped);
    EXPECT_EQ(job.files[1].status, FileStatus::Pending);
    const QString tip = window.Files().StatusNote(0);
    const QRegularExpression expected(
        QStringLiteral("^Stopped at (\\d{1,2})% of the file; the part converted is kept in %1$")
            .arg(QRegularExpression::escape(QString::fromStdString(out + "/long.partial.mp4"))));
    const QRegularExpressionMatch match = expected.match(tip);
    ASSERT_TRUE(match.hasMatch()) << tip.toStdString();
    EXPECT_EQ(match.captured(1).toInt(), job.files[0].stoppedPercent);
    EXPECT_GT(job.files[0].stoppedPercent, 0);
    // The part is kept under a name that says it is partial.
    EXPECT_TRUE(std::filesystem::exists(out + "/long.partial.mp4"));
    EXPECT_FALSE(std::filesystem::exists(out + "/long.mp4"));
    EXPECT_FALSE(std::filesystem::exists(out + "/long(0).mp4"));
}

// A file that converts only in part is no plain success: its row carries a
// warning mark with the words in its tooltip, and the end of the job names
// it beside the failures; a clean file looks as it always did.
TEST_F(JobTest, FilesConvertedWithWarningsAreMarkedAndNamed)
{
    const std::string out = folder_.path() + "/out";
    std::filesystem::create_directories(out);
    // Every stream encoded: a clean file's tooltip stays empty.
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\nname=" + out + "\n[OUTPUT]\ncopyfit=0\n");
    FixtureSpec spec;
    spec.name = "whole.mp4";
    spec.seconds = 6.0;
    spec.outputArgs = {"-movflags", "+faststart"};
    const std::string whole = MakeFixture(folder_.path(), spec);
    const std::string bytes = ReadFileBytes(whole);
    const std::string cut = folder_.path() + "/cut.mp4";
    WriteFileBytes(cut, bytes.substr(0, bytes.size() / 2));
    const std::string gone = folder_.path() + "/gone.mp4";
    WriteFileBytes(gone, "no video");

    MainWindow& window = OpenWindow();
    FileList& files = window.Files();
    AddFile(gone, 1000, "Ready");
    Drop(window, {whole, cut});
    ASSERT_EQ(files.RowCount(), 3);
    const ConvertRun run = RunConvert(window, {}, 90000);
    ASSERT_FALSE(run.timedOut);

    EXPECT_EQ((QStringList{Status(window, 0), Status(window, 1), Status(window, 2)}),
              (QStringList{"Failed", "Converted", "Converted"}));
    EXPECT_FALSE(files.HasWarnedMark(1));
    EXPECT_TRUE(files.StatusNote(1).isEmpty());
    EXPECT_TRUE(files.HasWarnedMark(2));
    // The packet the cut runs through may also count as damaged.
    EXPECT_TRUE(files.StatusNote(2).contains(QRegularExpression("the source ends early, at 0:0[2-4] of 0:06$")))
        << files.StatusNote(2).toStdString();
    ASSERT_EQ(messages_.size(), 1u);
    const QString& message = messages_[0].text;
    EXPECT_TRUE(message.startsWith("1 of 3 files failed:")) << message.toStdString();
    EXPECT_TRUE(message.contains("gone.mp4: cannot be opened as a media file"));
    EXPECT_TRUE(message.contains("1 file was converted with warnings:"));
    EXPECT_TRUE(message.contains(QRegularExpression("cut.mp4: .*the source ends early")));
    EXPECT_FALSE(message.contains("whole.mp4"));
}
