// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A note on the desktop (freedesktop Notifications over D-Bus) for the user
// who has gone to another window. Clicking it emits `activated`. The window
// talks to the interface; tests give it a fake.

#include <QObject>
#include <QString>

struct DesktopNotice {
    QString appName;
    QString summary;
    QString body;
};

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Shows the notice where the desktop offers notifications; elsewhere
    // nothing happens, and nothing is reported.
    virtual void Notify(const DesktopNotice& notice) = 0;

signals:
    // The user clicked the last notice.
    void activated();
};

// org.freedesktop.Notifications on the session bus: only when a service
// runs there (or the bus can start one), with the "default" action, so a
// click on the notice comes back as ActionInvoked.
class DBusDesktopNotifier : public DesktopNotifier {
    Q_OBJECT
public:
    using DesktopNotifier::DesktopNotifier;

    void Notify(const DesktopNotice& notice) override;

private slots:
    void OnActionInvoked(uint id, const QString& action);

private:
    uint lastId_ = 0;
    bool listening_ = false;
};
