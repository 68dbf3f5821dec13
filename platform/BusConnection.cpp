// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/BusConnection.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// A bus error that frees its texts when it goes.
class BusError {
public:
    BusError() { dbus_error_init(&error_); }
    ~BusError() { dbus_error_free(&error_); }
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;

    DBusError* get() { return &error_; }
    std::string Name() const { return dbus_error_is_set(&error_) && error_.name != nullptr ? error_.name : ""; }

private:
    DBusError error_{};
};

// Read each time (libdbus reads its bus addresses once per process).
std::string SystemBusAddress()
{
    if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); address != nullptr && *address != '\0') {
        return address;
    }
    return "unix:path=/run/dbus/system_bus_socket";
}

// Where the session bus listens, without libdbus's fallback of launching a
// bus of its own on X11.
std::string SessionBusAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != '\0') {
        return address;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return "";
    }
    const std::string socket = std::string(runtime) + "/bus";
    std::error_code error;
    return std::filesystem::is_socket(socket, error) ? "unix:path=" + socket : "";
}

}  // namespace

void BusConnectionCloser::operator()(DBusConnection* connection) const
{
    if (connection != nullptr) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
}

void BusMessageUnref::operator()(DBusMessage* message) const
{
    if (message != nullptr) {
        dbus_message_unref(message);
    }
}

BusConnection OpenBus(BusKind kind)
{
    const std::string address = kind == BusKind::System ? SystemBusAddress() : SessionBusAddress();
    if (address.empty()) {
        return {};
    }
    BusError error;
    BusConnection connection(dbus_connection_open_private(address.c_str(), error.get()));
    if (!connection) {
        return {};
    }
    // libdbus would end the whole process when the bus goes away.
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
    if (dbus_bus_register(connection.get(), error.get()) == FALSE) {
        return {};
    }
    return connection;
}

BusMessage CallAndWait(DBusConnection& connection, DBusMessage& call, int timeoutMs, std::string* errorName)
{
    BusError error;
    BusMessage reply(dbus_connection_send_with_reply_and_block(&connection, &call, timeoutMs, error.get()));
    if (!reply && errorName != nullptr) {
        *errorName = error.Name();
    }
    return reply;
}
