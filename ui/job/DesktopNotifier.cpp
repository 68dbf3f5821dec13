// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/job/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace {

// The bus name of the notification service; it is also the interface name below, and
// ServiceAvailable looks for it among the bus's names.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The key of the one action sent with each notice; OnActionInvoked reacts only to a click that
// carries this key.
const QString kDefaultAction = QStringLiteral("default");
// Sent twice with each notice: as the icon name and as the desktop-entry hint.
const QString kAppId = QStringLiteral("io.github.reelsmith.Reelsmith");

// A notification service runs on the bus, or the bus starts one on the first
// call (most desktops install theirs that way).
bool ServiceAvailable(const QDBusConnection& bus)
{
    QDBusConnectionInterface* names = bus.interface();
    if (names == nullptr) {
        return false;
    }
    // A name already on the bus answers at once; an invalid or false reply falls through to the
    // list of names the bus can start.
    const QDBusReply<bool> registered = names->isServiceRegistered(kService);
    if (registered.isValid() && registered.value()) {
        return true;
    }
    const QDBusReply<QStringList> activatable = names->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(kService);
}

}  // namespace

void DBusDesktopNotifier::Notify(const DesktopNotice& notice)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !ServiceAvailable(bus)) {
        return;
    }
    // The ActionInvoked subscription is made once; if connect fails, listening_ stays false and
    // the next Notify tries again.
    if (!listening_) {
        listening_ = bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                                 SLOT(OnActionInvoked(uint, QString)));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The desktop entry names the program and its icon; -1: the server's own
    // time out.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kAppId}};
    // The arguments in the order Notify takes them: app name, id to replace (0 for a new notice),
    // icon, summary, body, actions as key/label pairs, hints, time out.
    call << notice.appName << uint{0} << kAppId << notice.summary << notice.body
         << QStringList{kDefaultAction, notice.summary} << hints << int{-1};
    // The call is asynchronous, so Notify returns at once; the watcher is a child of this and
    // deletes itself once the reply has come.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isValid()) {
            // Only the newest notice's id is kept: a click on an older one no longer matches. A
            // failed reply keeps the previous id.
            lastId_ = reply.value();
        }
        finished->deleteLater();
    });
}

void DBusDesktopNotifier::OnActionInvoked(uint id, const QString& action)
{
    // lastId_ starts at 0, so no click counts before a reply has set it. A matching id keeps out
    // clicks on other programs' notices.
    if (id != 0 && id == lastId_ && action == kDefaultAction) {
        emit activated();
    }
}
