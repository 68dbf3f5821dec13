// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/PowerActions.h"

#include <dbus/dbus.h>

#include "platform/BusConnection.h"

namespace {

// logind asks polkit before it answers.
constexpr int kCallTimeoutMs = 10000;

}  // namespace

// Asks logind on the system bus to suspend or power off. The result is true only when a reply
// comes back within the timeout. It is false when the bus does not open, the message cannot be
// built, or the call fails or times out.
bool RequestPowerAction(PowerAction action)
{
    const BusConnection bus = OpenBus(BusKind::System);
    if (!bus) {
        return false;
    }
    // Any action other than Suspend becomes PowerOff.
    const char* method = action == PowerAction::Suspend ? "Suspend" : "PowerOff";
    const BusMessage call(dbus_message_new_method_call("org.freedesktop.login1", "/org/freedesktop/login1",
                                                       "org.freedesktop.login1.Manager", method));
    // interactive: false.
    const dbus_bool_t interactive = FALSE;
    // The single boolean argument is logind's interactive flag; false means polkit decides without
    // prompting anyone.
    if (!call || dbus_message_append_args(call.get(), DBUS_TYPE_BOOLEAN, &interactive, DBUS_TYPE_INVALID) == FALSE) {
        return false;
    }
    return CallAndWait(*bus, *call, kCallTimeoutMs) != nullptr;
}
