// SPDX-License-Identifier: GPL-2.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/job/JobResume.h"
#include "engine/output/WorkFiles.h"
#include "platform/MessageBoxes.h"
#include "tests/support/MediaFixture.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/filelist/FileList.h"
#include "ui/job/JobSession.h"
#include "ui/job/ProgressDialog.h"
#include "ui/mainwindow/MainWindowControls.h"

namespace {

// A job over two small files whose process died while it converted the
// second: the first converted, the second with one piece written.
class JobResumeTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        WriteSettings("[LANGUAGE]\nfile=english.ini\n");
        ::setenv("XDG_STATE_HOME", folder_.file("state").c_str(), 1);
        SetQuestionHandler([this](QWidget*, const QString& text, const QString& goOn) {
            questions_.push_back(text + " [" + goOn + "]");
            return answer_;
        });
        std::filesystem::create_directories(folder_.file("out"));
        FixtureSpec spec;
        spec.name = "a.mp4";
        first_ = MakeFixture(folder_.path(), spec);
        spec.name = "b.mp4";
        spec.seconds = 6.0;  // long enough to be stopped in the middle
        second_ = MakeFixture(folder_.path(), spec);
        piece_ = WorkFilePath(folder_.file("out/b.mp4"), WorkFileKind::Piece, 0);
        std::ofstream(piece_) << "an unfinished piece";

        TranscodeJob job;
        job.settings.outWidth = 640;
        job.settings.outHeight = 480;
        job.settings.audioBitRate = 64000;
        job.settings.sampleRate = 44100;
        job.files = {JobFile{first_, folder_.file("out/a.mp4"), 1.0}, JobFile{second_, folder_.file("out/b.mp4"), 6.0}};
        const JobRecording recording = RecordNewJob(job, StateFolder());
        ASSERT_TRUE(recording.listener);
        JobProgress progress(job.files, recording.listener);
        progress.StartFile(0);
        FileResult converted;
        converted.status = FileStatus::Converted;
        converted.outPath = folder_.file("out/a.mp4");
        progress.FinishFile(0, converted);
        progress.StartFile(1);
        progress.SetWorkPieces({piece_});
        // No End: the process died here.
    }

    void TearDown() override
    {
        SetQuestionHandler({});
        MainWindowFixture::TearDown();
    }

    std::string StateFolder() const { return folder_.file("state/reelsmith"); }

    // Opens the window and lets its start (the offer, a resumed job) run.
    MainWindow& OpenAndSettle()
    {
        MainWindow& window = OpenWindow();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !questions_.empty(); }, 10000));
        window.Job().Controller().Wait();
        // The ended job's last poll has brought its results into the rows.
        EXPECT_TRUE(QTest::qWaitFor(
            [&window] { return !window.Job().Controller().IsActive() && !window.Job().Tick().IsActive(); }, 10000));
        return window;
    }

    QString Status(int row) const { return window_->Files().Status(row); }

    std::vector<QString> questions_;
    bool answer_ = true;
    std::string first_;
    std::string second_;
    std::string piece_;
};

TEST_F(JobResumeTest, ResumeBringsTheRowsBackAndConvertsOnlyWhatWasLeft)
{
    MainWindow& window = OpenAndSettle();
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_TRUE(questions_[0].contains("1 of its 2 files")) << questions_[0].toStdString();
    EXPECT_TRUE(questions_[0].endsWith("[Resume]")) << questions_[0].toStdString();

    const FileList& files = window.Files();
    ASSERT_EQ(files.RowCount(), 2);
    EXPECT_EQ(files.Path(0).toStdString(), first_);
    EXPECT_EQ(Status(0), "Converted");
    EXPECT_FALSE(files.IsChecked(0));
    // The first file's output was never made by this test: it was not
    // converted again.
    EXPECT_FALSE(std::filesystem::exists(folder_.file("out/a.mp4")));
    EXPECT_EQ(Status(1), "Converted");
    EXPECT_EQ(StreamsOfType(ProbeJson(folder_.file("out/b.mp4")), "video").size(), 1u);
    // The job ended: nothing is offered again.
    EXPECT_FALSE(TakeInterruptedJob(StateFolder()).has_value());
}

// The resumed job runs with the settings it was started with, and the
// panel shows them while it runs; the user's own choices come back at its
// end, and are not overwritten by the job's.
TEST_F(JobResumeTest, AResumedJobShowsItsOwnSettingsWhileItRuns)
{
    WriteSettings("[LANGUAGE]\nfile=english.ini\n[JOIN]\nquality=5\nsize=7\nframerate=3\naudiobitrate=3\n"
                  "audiosamplerate=1\n[OUTPUT]\nkeepdate=0\n");
    const std::vector<MainControl> lists = {MainControl::QualityList, MainControl::SizeList, MainControl::FrameRateList,
                                            MainControl::AudioQualityList, MainControl::SampleRateList};
    std::vector<int> whileRunning;
    bool keepDateWhileRunning = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (whileRunning.empty() && window_ && window_->JobDialog().isVisible()) {
            for (const MainControl id : lists) {
                whileRunning.push_back(window_->control<QComboBox>(id)->currentIndex());
            }
            keepDateWhileRunning = window_->control<QCheckBox>(MainControl::KeepDate)->isChecked();
        }
    });
    watch.start();
    MainWindow& window = OpenAndSettle();
    watch.stop();
    ASSERT_EQ(questions_.size(), 1u);
    // Same as source, 640*480, same as source, 64 kbps, 44100 Hz, the date kept.
    EXPECT_EQ(whileRunning, (std::vector<int>{0, 1, 0, 1, 1}));
    EXPECT_TRUE(keepDateWhileRunning);
    std::vector<int> after;
    for (const MainControl id : lists) {
        after.push_back(window.control<QComboBox>(id)->currentIndex());
    }
    EXPECT_EQ(after, (std::vector<int>{5, 7, 3, 3, 1}));
    EXPECT_FALSE(window.control<QCheckBox>(MainControl::KeepDate)->isChecked());
    const std::string written = SettingsFileText();
    EXPECT_NE(written.find("quality=5"), std::string::npos) << written;
    EXPECT_NE(written.find("keepdate=0"), std::string::npos) << written;
}

TEST_F(JobResumeTest, CancelForgetsTheJobAndItsPieceAndItIsNotOfferedAgain)
{
    answer_ = false;
    MainWindow& window = OpenAndSettle();
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(window.Files().RowCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(piece_));

    window_.reset();
    OpenWindow();
    // No question is to come: time for one to show if it did.
    QTest::qWait(100);
    EXPECT_EQ(questions_.size(), 1u);
}

// The session manager closing the windows stops the job, but not as the
// user's Stop does: no partial output is made, the file in work stays as
// its pieces and the record stays, to be resumed at the next start.
TEST_F(JobResumeTest, ASessionThatEndsStopsTheJobButKeepsItForLater)
{
    QTimer sessionEnd;
    sessionEnd.setInterval(10);
    QObject::connect(&sessionEnd, &QTimer::timeout, [this] {
        if (window_ && window_->JobDialog().isVisible() && window_->Job().Controller().Snapshot().percent >= 20) {
            window_->Job().KeepJobForResume();
            window_->JobDialog().OnStop();
        }
    });
    sessionEnd.start();
    OpenAndSettle();
    sessionEnd.stop();
    ASSERT_EQ(questions_.size(), 1u);
    std::optional<InterruptedJob> kept = TakeInterruptedJob(StateFolder());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->record.files[0].result.status, FileStatus::Converted);
    EXPECT_EQ(kept->record.files[1].result.status, FileStatus::Pending);
    ASSERT_FALSE(kept->record.files[1].file.resumePieces.empty());
    for (const std::string& piece : kept->record.files[1].file.resumePieces) {
        EXPECT_TRUE(std::filesystem::exists(piece)) << piece;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.file("out/b.partial.mp4")));
}

}  // namespace
