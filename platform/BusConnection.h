// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Owners of libdbus's connections and messages, and the blocking call the
// platform's bus clients make. A connection of our own (never libdbus's
// shared one), so closing it ends exactly what we asked for on it.

#include <memory>
#include <string>

struct DBusConnection;
struct DBusMessage;

enum class BusKind { System, Session };

struct BusConnectionCloser {
    void operator()(DBusConnection* connection) const;
};
using BusConnection = std::unique_ptr<DBusConnection, BusConnectionCloser>;

struct BusMessageUnref {
    void operator()(DBusMessage* message) const;
};
using BusMessage = std::unique_ptr<DBusMessage, BusMessageUnref>;

// The system bus (DBUS_SYSTEM_BUS_ADDRESS, else its usual socket) or the
// session bus (DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus; never
// one started just for us). Null when it cannot be reached.
BusConnection OpenBus(BusKind kind);

// A method call's reply, or null when the call failed or no answer came
// within `timeoutMs`; `error` then holds the bus's error name.
BusMessage CallAndWait(DBusConnection& connection, DBusMessage& call, int timeoutMs, std::string* error = nullptr);
