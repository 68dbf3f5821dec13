// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SleepInhibitor.h"

#include <dbus/dbus.h>
#include <fcntl.h>

#include <cstdint>

namespace {

// Both answer at once when they run; a bus that does not answer in time is
// treated as absent.
constexpr int kCallTimeoutMs = 3000;

constexpr const char* kWho = "Reelsmith";

// The portal's Inhibit flags: 4 suspend, 8 idle.
constexpr std::uint32_t kPortalSuspendAndIdle = 4U | 8U;

const char* const kPortalService = "org.freedesktop.portal.Desktop";

}  // namespace

SleepInhibitor::SleepInhibitor(const std::string& why)
{
    if (!HoldThroughLogind(why)) {
        HoldThroughPortal(why);
    }
}

SleepInhibitor::~SleepInhibitor()
{
    if (portalBus_ && !portalRequest_.empty()) {
        // Closing the connection below ends it as well; asking first ends it
        // at once, whatever the portal does with a closed connection.
        BusMessage close(dbus_message_new_method_call(kPortalService, portalRequest_.c_str(),
                                                      "org.freedesktop.portal.Request", "Close"));
        if (close) {
            CallAndWait(*portalBus_, *close, kCallTimeoutMs);
        }
    }
}

AwakeHolder SleepInhibitor::Holder() const
{
    if (logindLock_) {
        return AwakeHolder::Logind;
    }
    return portalBus_ ? AwakeHolder::Portal : AwakeHolder::Nobody;
}

bool SleepInhibitor::HoldThroughLogind(const std::string& why)
{
    const BusConnection bus = OpenBus(BusKind::System);
    if (!bus) {
        return false;
    }
    const BusMessage call(dbus_message_new_method_call("org.freedesktop.login1", "/org/freedesktop/login1",
                                                       "org.freedesktop.login1.Manager", "Inhibit"));
    if (!call) {
        return false;
    }
    const char* what = "sleep:idle";
    const char* who = kWho;
    const char* reason = why.c_str();
    const char* mode = "block";
    if (dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &what, DBUS_TYPE_STRING, &who, DBUS_TYPE_STRING, &reason,
                                 DBUS_TYPE_STRING, &mode, DBUS_TYPE_INVALID) == FALSE) {
        return false;
    }
    const BusMessage reply = CallAndWait(*bus, *call, kCallTimeoutMs);
    int fd = -1;
    if (!reply || dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID) == FALSE ||
        fd < 0) {
        return false;
    }
    // The lock is the descriptor alone; the connection may go. A program
    // started from here (the file manager) must not inherit it, or the lock
    // would outlive the job.
    auto received = std::make_unique<FileDescriptor>(fd);
    const int flags = ::fcntl(received->get(), F_GETFD);
    if (flags < 0 || ::fcntl(received->get(), F_SETFD, flags | FD_CLOEXEC) < 0) {
        return false;
    }
    logindLock_ = std::move(received);
    return true;
}

bool SleepInhibitor::HoldThroughPortal(const std::string& why)
{
    BusConnection bus = OpenBus(BusKind::Session);
    if (!bus) {
        return false;
    }
    const BusMessage call(dbus_message_new_method_call(kPortalService, "/org/freedesktop/portal/desktop",
                                                       "org.freedesktop.portal.Inhibit", "Inhibit"));
    if (!call) {
        return false;
    }
    // Inhibit(s window, u flags, a{sv} options{"reason": s}); no window handle.
    const char* window = "";
    const std::uint32_t flags = kPortalSuspendAndIdle;
    const char* reasonKey = "reason";
    const char* reason = why.c_str();
    DBusMessageIter args{};
    DBusMessageIter options{};
    DBusMessageIter entry{};
    DBusMessageIter value{};
    dbus_message_iter_init_append(call.get(), &args);
    const bool built = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &window) != FALSE &&
                       dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &flags) != FALSE &&
                       dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options) != FALSE &&
                       dbus_message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) != FALSE &&
                       dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &reasonKey) != FALSE &&
                       dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &value) != FALSE &&
                       dbus_message_iter_append_basic(&value, DBUS_TYPE_STRING, &reason) != FALSE &&
                       dbus_message_iter_close_container(&entry, &value) != FALSE &&
                       dbus_message_iter_close_container(&options, &entry) != FALSE &&
                       dbus_message_iter_close_container(&args, &options) != FALSE;
    if (!built) {
        return false;
    }
    const BusMessage reply = CallAndWait(*bus, *call, kCallTimeoutMs);
    const char* handle = nullptr;
    if (!reply ||
        dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID) == FALSE ||
        handle == nullptr) {
        return false;
    }
    portalRequest_ = handle;
    // The connection stays open for the job: the portal ends the inhibition
    // when it closes.
    portalBus_ = std::move(bus);
    return true;
}
