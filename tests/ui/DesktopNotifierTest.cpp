// SPDX-License-Identifier: GPL-2.0-or-later
// The D-Bus notifier against a bus of the test's own: a private dbus-daemon
// (no service files, so nothing can be started) and a stand-in
// notification service on a second connection.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVariantMap>

#include <cstdlib>

#include "tests/support/TempDir.h"
#include "ui/job/DesktopNotifier.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Answers Notify with the next id and keeps what it was asked.
class StandInService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName, icon, summary, body;
        QStringList actions;
    };
    std::vector<Call> calls;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        static_cast<void>(replacesId);
        static_cast<void>(hints);
        static_cast<void>(timeout);
        calls.push_back({appName, icon, summary, body, actions});
        return 40 + static_cast<uint>(calls.size());
    }
};

class DesktopNotifierBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            GTEST_SKIP() << "no dbus-daemon (scripts/deps installs it)";
        }
        const std::string config = folder_.file("bus.conf");
        WriteFile(
            config,
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=" +
                folder_.path() +
                "</listen><policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                "<allow own=\"*\"/></policy></busconfig>\n");
        daemon_.start(daemon, {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                               QStringLiteral("--config-file=") + QString::fromStdString(config)});
        ASSERT_TRUE(daemon_.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return daemon_.canReadLine(); }, 10000));
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        // Each test runs in its own process, before anything opened the
        // session bus.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8().constData(), 1);
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }

    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    static void WriteFile(const std::string& path, const std::string& text)
    {
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    // The stand-in service on a connection of its own.
    QDBusConnection ServiceConnection(StandInService& service)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("stand-in"));
        EXPECT_TRUE(bus.registerObject(kPath, &service, QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(bus.registerService(kService));
        return bus;
    }

    TempDir folder_;
    QProcess daemon_;
    QString address_;
};

const DesktopNotice kNotice{QStringLiteral("Reelsmith"), QStringLiteral("Conversion finished"),
                            QStringLiteral("Converted: 20, failed: 1")};

}  // namespace

// Without a notification service nothing is sent and nothing is reported.
TEST_F(DesktopNotifierBus, NothingWithoutAService)
{
    DBusDesktopNotifier notifier;
    QSignalSpy clicked(&notifier, &DesktopNotifier::activated);
    notifier.Notify(kNotice);
    // Nothing is to come: the wait only gives a wrong click the time to show.
    QTest::qWait(200);
    EXPECT_EQ(clicked.count(), 0);
    // A service that comes later is used.
    StandInService service;
    QDBusConnection bus = ServiceConnection(service);
    notifier.Notify(kNotice);
    EXPECT_TRUE(QTest::qWaitFor([&service] { return service.calls.size() == 1; }, 5000));
}

// The notice with its default action; a click on it (ActionInvoked for its
// id) is `activated`, a click on another program's notice is not.
TEST_F(DesktopNotifierBus, NoticeAndItsClick)
{
    StandInService service;
    QDBusConnection bus = ServiceConnection(service);
    DBusDesktopNotifier notifier;
    QSignalSpy clicked(&notifier, &DesktopNotifier::activated);
    notifier.Notify(kNotice);
    ASSERT_TRUE(QTest::qWaitFor([&service] { return service.calls.size() == 1; }, 5000));
    const StandInService::Call& call = service.calls[0];
    EXPECT_EQ(call.appName, "Reelsmith");
    EXPECT_EQ(call.icon, "io.github.reelsmith.Reelsmith");
    EXPECT_EQ(call.summary, "Conversion finished");
    EXPECT_EQ(call.body, "Converted: 20, failed: 1");
    ASSERT_GE(call.actions.size(), 2);
    EXPECT_EQ(call.actions[0], "default");
    // The reply carries the id; let it arrive before the clicks. Nothing
    // outside the notifier marks its arrival, so this wait stays.
    QTest::qWait(200);
    const auto click = [&bus](uint id) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        EXPECT_TRUE(bus.send(signal));
    };
    click(7);
    // Another program's click is to do nothing: time for it to show if it did.
    QTest::qWait(200);
    EXPECT_EQ(clicked.count(), 0);
    click(41);
    EXPECT_TRUE(QTest::qWaitFor([&clicked] { return clicked.count() == 1; }, 5000));
}

#include "DesktopNotifierTest.moc"
