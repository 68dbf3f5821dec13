// SPDX-License-Identifier: GPL-2.0-or-later
// Staying awake during a job, the "When done" choice and the main window's
// close box during a job. The system's services are stand-ins on a private
// dbus-daemon, which the tests name as both the system and the session bus:
// a logind that answers Inhibit with one end of a pipe (so it sees the lock
// go when the other end closes) and records Suspend and PowerOff, and a
// desktop portal whose Inhibit hands out a request that records its Close.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QVariantMap>
#include <QWindow>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "config/LanguageTexts.h"
#include "config/StayAwakeWords.h"
#include "controls/CheckListView.h"
#include "engine/job/JobResume.h"
#include "engine/job/JobStateFile.h"
#include "platform/MessageBoxes.h"
#include "platform/SleepInhibitor.h"
#include "tests/support/MediaFixture.h"
#include "tests/ui/JobDriver.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/adding/FileAdder.h"
#include "ui/filelist/FileList.h"
#include "ui/job/JobSession.h"
#include "ui/job/ProgressDialog.h"
#include "ui/job/ProgressTick.h"
#include "ui/job/WhenDone.h"
#include "ui/mainwindow/MainWindowControls.h"

namespace {

const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/reelsmith");

// What the stand-ins were asked, read by the test while their thread
// answers the calls.
struct ServiceLog {
    struct Inhibition {
        QStringList args;  // what, who, why, mode
        int lockEnd = -1;  // our end of the pipe
    };
    std::mutex mutex;
    std::vector<Inhibition> inhibitions;
    QStringList powerCalls;  // "Suspend false", "PowerOff false"
    bool lockedAtPowerCall = false;
    std::vector<std::pair<uint, QString>> portalCalls;  // flags, reason
    int portalCloses = 0;

    ~ServiceLog()
    {
        for (const Inhibition& inhibition : inhibitions) {
            ::close(inhibition.lockEnd);
        }
    }

    // Every writing end of the pipe is closed: the lock has gone.
    bool Released(std::size_t index)
    {
        const std::lock_guard lock(mutex);
        pollfd end{inhibitions.at(index).lockEnd, POLLIN, 0};
        return ::poll(&end, 1, 0) == 1 && (end.revents & POLLHUP) != 0;
    }

    bool AnyHeld()
    {
        std::size_t count = 0;
        {
            const std::lock_guard lock(mutex);
            count = inhibitions.size();
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (!Released(i)) {
                return true;
            }
        }
        return false;
    }

    std::size_t InhibitionCount()
    {
        const std::lock_guard lock(mutex);
        return inhibitions.size();
    }

    QStringList PowerCalls()
    {
        const std::lock_guard lock(mutex);
        return powerCalls;
    }

    QStringList InhibitArgs(std::size_t index)
    {
        const std::lock_guard lock(mutex);
        return inhibitions.at(index).args;
    }

    std::size_t PortalCallCount()
    {
        const std::lock_guard lock(mutex);
        return portalCalls.size();
    }

    bool LockedAtPowerCall()
    {
        const std::lock_guard lock(mutex);
        return lockedAtPowerCall;
    }
};

class StandInLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    explicit StandInLogind(ServiceLog& log) : log_(log) {}

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return {};
        }
        QDBusUnixFileDescriptor lock(ends[1]);  // a copy goes out
        ::close(ends[1]);
        const std::lock_guard guard(log_.mutex);
        log_.inhibitions.push_back({{what, who, why, mode}, ends[0]});
        return lock;
    }
    void Suspend(bool interactive) { Record(QStringLiteral("Suspend"), interactive); }
    void PowerOff(bool interactive) { Record(QStringLiteral("PowerOff"), interactive); }

private:
    void Record(const QString& call, bool interactive)
    {
        const bool locked = log_.AnyHeld();
        const std::lock_guard guard(log_.mutex);
        log_.powerCalls << call + (interactive ? QStringLiteral(" true") : QStringLiteral(" false"));
        log_.lockedAtPowerCall = log_.lockedAtPowerCall || locked;
    }

    ServiceLog& log_;
};

class StandInPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    explicit StandInPortal(ServiceLog& log) : log_(log) {}

public slots:
    QDBusObjectPath Inhibit(const QString& window, uint flags, const QVariantMap& options)
    {
        static_cast<void>(window);
        const std::lock_guard guard(log_.mutex);
        log_.portalCalls.emplace_back(flags, options.value(QStringLiteral("reason")).toString());
        return QDBusObjectPath(kRequestPath);
    }

private:
    ServiceLog& log_;
};

class StandInRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    explicit StandInRequest(ServiceLog& log) : log_(log) {}

public slots:
    void Close()
    {
        const std::lock_guard guard(log_.mutex);
        ++log_.portalCloses;
    }

private:
    ServiceLog& log_;
};

enum class Serve { Nothing, Portal, LogindAndPortal };

class StayAwake : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            GTEST_SKIP() << "no dbus-daemon (scripts/deps installs it)";
        }
        const std::string busFolder = folder_.file("bus");
        std::filesystem::create_directories(busFolder);
        std::ofstream(folder_.file("bus.conf"))
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << busFolder
            << "</listen><policy context=\"default\"><allow send_destination=\"*\"/>"
               "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n";
        daemon_.start(daemon, {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                               QStringLiteral("--config-file=") + QString::fromStdString(folder_.file("bus.conf"))});
        ASSERT_TRUE(daemon_.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return daemon_.canReadLine(); }, 10000));
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        // Never the machine's own buses: a Suspend here must reach the
        // stand-in.
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8().constData(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8().constData(), 1);
        ::setenv("XDG_STATE_HOME", folder_.file("state").c_str(), 1);
        standIns_.start();
    }

    void TearDown() override
    {
        window_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-ins"));
        standIns_.quit();
        standIns_.wait();
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
        MainWindowFixture::TearDown();
    }

    // The services answer on their own thread: the program's calls wait for
    // them on the UI thread.
    void Start(Serve serve)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("stand-ins"));
        ASSERT_TRUE(bus.isConnected());
        for (QObject* service :
             {static_cast<QObject*>(&logind_), static_cast<QObject*>(&portal_), static_cast<QObject*>(&request_)}) {
            service->moveToThread(&standIns_);
        }
        if (serve == Serve::LogindAndPortal) {
            ASSERT_TRUE(bus.registerObject(kLogindPath, &logind_, QDBusConnection::ExportAllSlots));
            ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.login1")));
        }
        if (serve != Serve::Nothing) {
            ASSERT_TRUE(bus.registerObject(kPortalPath, &portal_, QDBusConnection::ExportAllSlots));
            ASSERT_TRUE(bus.registerObject(kRequestPath, &request_, QDBusConnection::ExportAllSlots));
            ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        }
    }

    // A window with two small files in the list, converting into out/.
    MainWindow& WindowWithFiles(double seconds = 1.0)
    {
        const std::string out = folder_.file("out");
        std::filesystem::create_directories(out);
        // Every stream encoded: a copied clip's job would end before these
        // tests act during it.
        WriteSettings("[LANGUAGE]\nfile=english.ini\n[PATH]\nname=" + out + "\n[OUTPUT]\ncopyfit=0\n");
        MainWindow& window = OpenWindow();
        std::filesystem::create_directories(folder_.file("b"));
        FixtureSpec spec;
        spec.name = "a.mp4";
        spec.seconds = seconds;
        spec.width = 160;
        spec.height = 120;
        const std::string first = MakeFixture(folder_.path(), spec);
        spec.name = "b.mp4";
        const std::string second = MakeFixture(folder_.file("b"), spec);
        window.OnDropFiles({QString::fromStdString(first), QString::fromStdString(second)});
        window.Adder().WaitUntilDone();
        EXPECT_EQ(window.Files().RowCount(), 2);
        window.Job().SetPowerNoticeSeconds(1);
        return window;
    }

    // Picks the n-th entry below the current one, as the keyboard does.
    static void ChooseWhenDone(ProgressDialog& dialog, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(&dialog.WhenDoneBox(), Qt::Key_Down);
        }
    }

    static void WaitForTheJobsEnd(MainWindow& window)
    {
        EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.Job().Tick().IsActive(); }, 30000));
    }

    // Runs the job with `steps` down the "when done" list as soon as its
    // dialog shows.
    static ConvertRun ConvertChoosingWhenDone(MainWindow& window, int steps)
    {
        bool chosen = false;
        return RunConvert(window, [&] {
            if (!chosen && window.JobDialog().isVisible()) {
                chosen = true;
                ChooseWhenDone(window.JobDialog(), steps);
            }
        });
    }

    ServiceLog log_;
    StandInLogind logind_{log_};
    StandInPortal portal_{log_};
    StandInRequest request_{log_};
    QThread standIns_;
    QProcess daemon_;
    QString address_;
};

}  // namespace

TEST(WhenDone, OnlyAJobThatRanToItsEndActs)
{
    for (const WhenDone choice : {WhenDone::Nothing, WhenDone::Quit, WhenDone::Suspend, WhenDone::PowerOff}) {
        EXPECT_EQ(ActionAtJobEnd(choice, true), choice);
        EXPECT_EQ(ActionAtJobEnd(choice, false), WhenDone::Nothing);
    }
}

TEST(WhenDone, PowerOffIsNeverRemembered)
{
    struct Case {
        WhenDone choice;
        std::optional<std::string_view> word;
    };
    const Case cases[] = {{WhenDone::Nothing, "nothing"},
                          {WhenDone::Quit, "quit"},
                          {WhenDone::Suspend, "suspend"},
                          {WhenDone::PowerOff, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(WhenDoneSettingWord(c.choice), c.word);
        if (c.word) {
            EXPECT_EQ(WhenDoneFromSettingWord(*c.word), c.choice);
        }
    }
    EXPECT_EQ(WhenDoneFromSettingWord("poweroff"), WhenDone::Nothing);
    EXPECT_EQ(WhenDoneFromSettingWord(""), WhenDone::Nothing);
}

TEST(StayAwakeWords, OneFileAndMany)
{
    EXPECT_EQ(ConvertingText(1, kConvertingOneEnglish, kConvertingManyEnglish), "Converting 1 video");
    EXPECT_EQ(ConvertingText(12, kConvertingOneEnglish, kConvertingManyEnglish), "Converting 12 videos");
    EXPECT_EQ(ConvertingText(0, kConvertingOneEnglish, kConvertingManyEnglish), "Converting 0 videos");
}

// logind's lock is its descriptor: held while the inhibitor lives, gone
// with it.
TEST_F(StayAwake, LogindHoldsTheLockUntilTheInhibitorGoes)
{
    Start(Serve::LogindAndPortal);
    {
        const SleepInhibitor awake("Converting 12 videos");
        EXPECT_EQ(awake.Holder(), AwakeHolder::Logind);
        ASSERT_EQ(log_.InhibitionCount(), 1u);
        EXPECT_EQ(log_.InhibitArgs(0), (QStringList{"sleep:idle", "Reelsmith", "Converting 12 videos", "block"}));
        EXPECT_FALSE(log_.Released(0));
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return log_.Released(0); }, 5000));
    EXPECT_EQ(log_.PortalCallCount(), 0u);
}

// Without logind the portal holds it (suspend and idle, with the reason),
// and the request is closed when the inhibitor goes.
TEST_F(StayAwake, ThePortalWhenLogindIsAbsent)
{
    Start(Serve::Portal);
    {
        const SleepInhibitor awake("Converting 3 videos");
        EXPECT_EQ(awake.Holder(), AwakeHolder::Portal);
        const std::lock_guard guard(log_.mutex);
        ASSERT_EQ(log_.portalCalls.size(), 1u);
        EXPECT_EQ(log_.portalCalls[0].first, 4u | 8u);
        EXPECT_EQ(log_.portalCalls[0].second, "Converting 3 videos");
        EXPECT_EQ(log_.portalCloses, 0);
    }
    const std::lock_guard guard(log_.mutex);
    EXPECT_EQ(log_.portalCloses, 1);
}

// A job holds the lock from its start to its end, with the count of its
// files as the reason; the dialog says nothing about sleep.
TEST_F(StayAwake, AJobHoldsTheComputerAwakeUntilItEnds)
{
    Start(Serve::LogindAndPortal);
    MainWindow& window = WindowWithFiles();
    bool heldWhileRunning = false;
    QString sleepLine = QStringLiteral("not seen");
    const ConvertRun run = RunConvert(window, [&] {
        if (window.JobDialog().isVisible() && log_.InhibitionCount() == 1 && !window.Job().Tick().DoneCount()) {
            heldWhileRunning = heldWhileRunning || !log_.Released(0);
            sleepLine = window.JobDialog().MaySleepLine().text();
        }
    });
    ASSERT_FALSE(run.timedOut);
    WaitForTheJobsEnd(window);
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_EQ(sleepLine, "");
    ASSERT_EQ(log_.InhibitionCount(), 1u);
    EXPECT_EQ(log_.InhibitArgs(0).value(2), "Converting 2 videos");
    EXPECT_TRUE(QTest::qWaitFor([this] { return log_.Released(0); }, 5000));
    EXPECT_TRUE(log_.PowerCalls().isEmpty());
}

// Stop ends the lock once the stopped file is closed; a stopped job does not
// suspend the computer, whatever was chosen.
TEST_F(StayAwake, StopReleasesTheLockAndSuspendsNothing)
{
    Start(Serve::LogindAndPortal);
    MainWindow& window = WindowWithFiles(4.0);
    bool chosen = false;
    bool stopped = false;
    const ConvertRun run = RunConvert(window, [&] {
        ProgressDialog& dialog = window.JobDialog();
        if (!dialog.isVisible()) {
            return;
        }
        if (!chosen) {
            chosen = true;
            ChooseWhenDone(dialog, 2);
        }
        if (!stopped && window.Job().Controller().Snapshot().percent > 0) {
            stopped = true;
            EXPECT_FALSE(log_.Released(0));
            QTest::mouseClick(&dialog.StopButton(), Qt::LeftButton);
        }
    });
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(stopped);
    WaitForTheJobsEnd(window);
    EXPECT_EQ(window.JobDialog().WhenDoneChoice(), WhenDone::Suspend);
    EXPECT_TRUE(QTest::qWaitFor([this] { return log_.Released(0); }, 5000));
    EXPECT_TRUE(log_.PowerCalls().isEmpty());
}

// Neither logind nor the portal: the dialog says so in words.
TEST_F(StayAwake, TheDialogSaysWhenNothingKeepsTheComputerAwake)
{
    Start(Serve::Nothing);
    MainWindow& window = WindowWithFiles();
    QString sleepLine;
    const ConvertRun run = RunConvert(window, [&] {
        if (window.JobDialog().isVisible()) {
            sleepLine = window.JobDialog().MaySleepLine().text();
        }
    });
    ASSERT_FALSE(run.timedOut);
    WaitForTheJobsEnd(window);
    const std::string words = ReadProgressDialogTexts(LanguageFilePath("english.ini")).maySleep;
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(sleepLine.toStdString(), words);
    EXPECT_EQ(log_.InhibitionCount(), 0u);
}

// A job that ran to its end suspends the computer after the notice, once
// its own lock has gone; the choice is remembered.
TEST_F(StayAwake, SuspendAfterTheNoticeWhenTheJobRanToItsEnd)
{
    Start(Serve::LogindAndPortal);
    MainWindow& window = WindowWithFiles();
    const ConvertRun run = ConvertChoosingWhenDone(window, 2);
    ASSERT_FALSE(run.timedOut);
    WaitForTheJobsEnd(window);
    EXPECT_EQ(log_.PowerCalls(), QStringList{"Suspend false"});
    EXPECT_FALSE(log_.LockedAtPowerCall());
    EXPECT_NE(SettingsFileText().find("whendone=suspend"), std::string::npos) << SettingsFileText();
    EXPECT_TRUE(window.isVisible());
}

// Power off is cancelled on its notice: nothing happens, the program stays,
// and power off is not what the next job starts with.
TEST_F(StayAwake, PowerOffCancelledOnItsNotice)
{
    Start(Serve::LogindAndPortal);
    MainWindow& window = WindowWithFiles();
    window.Job().SetPowerNoticeSeconds(600);
    bool chosen = false;
    QString notice;
    const ConvertRun run = RunConvert(window, [&] {
        if (!chosen && window.JobDialog().isVisible()) {
            chosen = true;
            // The last entry at once, as End picks it.
            QTest::keyClick(&window.JobDialog().WhenDoneBox(), Qt::Key_End);
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box != nullptr && box->isVisible() && notice.isEmpty()) {
                notice = box->text();
                box->button(QMessageBox::Cancel)->click();
            }
        }
    });
    ASSERT_FALSE(run.timedOut);
    WaitForTheJobsEnd(window);
    EXPECT_EQ(notice, "The conversion has finished. The computer will power off in 600 s.");
    EXPECT_TRUE(log_.PowerCalls().isEmpty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.JobDialog().WhenDoneChoice(), WhenDone::PowerOff);
    EXPECT_EQ(SettingsFileText().find("whendone="), std::string::npos) << SettingsFileText();
}

// Without logind there is nothing to suspend with: the notice runs, then
// the user is told, and the program stays.
TEST_F(StayAwake, SuspendWithoutLogindIsTold)
{
    Start(Serve::Portal);
    MainWindow& window = WindowWithFiles();
    const ConvertRun run = ConvertChoosingWhenDone(window, 2);
    ASSERT_FALSE(run.timedOut);
    WaitForTheJobsEnd(window);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "The computer could not be suspended: the system refused.");
    EXPECT_TRUE(window.isVisible());
}

// "Quit Reelsmith": the window closes once the job has ended.
TEST_F(StayAwake, QuitWhenDone)
{
    Start(Serve::LogindAndPortal);
    MainWindow& window = WindowWithFiles();
    const ConvertRun run = ConvertChoosingWhenDone(window, 1);
    ASSERT_FALSE(run.timedOut);
    WaitForTheJobsEnd(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(log_.PowerCalls().isEmpty());
}

// The main window's close box during a job: it asks first. No: the job goes on. Yes: the job stops, kept to be
// resumed, and the program quits.
TEST_F(StayAwake, TheMainWindowsCloseBoxDuringAJobAsksFirst)
{
    Start(Serve::LogindAndPortal);
    MainWindow& window = WindowWithFiles(4.0);
    QStringList questions;
    bool answer = false;
    SetQuestionHandler([&](QWidget*, const QString& text, const QString& goOn) {
        questions << text + " [" + goOn + "]";
        return answer;
    });
    bool stillRunningAfterNo = false;
    bool modalDuringTheJob = true;
    const ConvertRun run = RunConvert(window, [&] {
        const JobSnapshot job = window.Job().Controller().Snapshot();
        if (!window.JobDialog().isVisible() || job.currentIndex != 0 || job.percent <= 0 ||
            window.windowHandle() == nullptr) {
            return;
        }
        if (questions.isEmpty()) {
            // Qt drops the close box of a window under a modal one (a
            // window manager's close never gets as far as the window):
            // nothing is modal while the job runs.
            modalDuringTheJob = QGuiApplication::modalWindow() != nullptr;
            window.windowHandle()->close();
            stillRunningAfterNo =
                window.isVisible() && window.JobDialog().isVisible() && !window.Job().Controller().StopRequested();
            answer = true;
        } else if (questions.size() == 1) {
            window.windowHandle()->close();
        }
    });
    SetQuestionHandler({});
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0].toStdString(),
              "Stop the conversion and quit? The file being converted is kept and can be resumed at the next "
              "start. [Stop and Quit]");
    EXPECT_FALSE(modalDuringTheJob);
    EXPECT_TRUE(stillRunningAfterNo);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.Job().Controller().StopRequested());
    EXPECT_TRUE(QTest::qWaitFor([this] { return log_.Released(0); }, 5000));
    // Kept as a session's end keeps it: offered at the next start.
    const std::optional<InterruptedJob> kept = TakeInterruptedJob(folder_.file("state/reelsmith"));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->record.files.size(), 2u);
}

// With the progress dialog no longer modal, the main window still takes no
// input from the user while a job runs: neither a click nor a key.
TEST_F(StayAwake, TheMainWindowTakesNoInputDuringAJob)
{
    Start(Serve::LogindAndPortal);
    MainWindow& window = WindowWithFiles(4.0);
    bool tried = false;
    int rowsAfter = -1;
    const ConvertRun run = RunConvert(window, [&] {
        ProgressDialog& dialog = window.JobDialog();
        if (tried || !dialog.isVisible() || window.Job().Controller().Snapshot().percent <= 0) {
            return;
        }
        tried = true;
        QTest::mouseClick(window.controlById(MainControl::RemoveAll), Qt::LeftButton);
        window.ListControl().selectAll();
        QTest::keyClick(&window.ListControl(), Qt::Key_Delete);
        rowsAfter = window.Files().RowCount();
        dialog.OnStop();
    });
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(tried);
    EXPECT_EQ(rowsAfter, 2);
    WaitForTheJobsEnd(window);
    // Afterwards the window is the user's again.
    QTest::mouseClick(window.controlById(MainControl::RemoveAll), Qt::LeftButton);
    EXPECT_EQ(window.Files().RowCount(), 0);
}

#include "StayAwakeTest.moc"
