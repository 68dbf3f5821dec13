// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Keeps the computer from sleeping while a job runs: a logind inhibitor
// ("sleep:idle", mode block) whose file descriptor is the lock, else the
// desktop portal's Inhibit (for a sandbox or a system without logind), else
// nothing, which the caller tells the user. The lock goes with the object,
// and with the process however it ends: logind and the portal both drop it
// when our end of the descriptor or of the bus connection closes.

#include <memory>
#include <string>

#include "engine/file/FileDescriptor.h"
#include "platform/BusConnection.h"

enum class AwakeHolder { Logind, Portal, Nobody };

class SleepInhibitor {
public:
    // `why` is shown by the desktop where it lists what holds it awake.
    explicit SleepInhibitor(const std::string& why);
    ~SleepInhibitor();
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    AwakeHolder Holder() const;

private:
    bool HoldThroughLogind(const std::string& why);
    bool HoldThroughPortal(const std::string& why);

    std::unique_ptr<FileDescriptor> logindLock_;
    BusConnection portalBus_;
    std::string portalRequest_;  // the portal's handle of our request
};
