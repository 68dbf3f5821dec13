// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Suspending and powering off the computer through logind, as a desktop's
// own menu does: without a password prompt (what the desktop's policy
// allows the user's active session), so nothing waits for an answer.

enum class PowerAction { Suspend, PowerOff };

// False when logind cannot be reached or refuses (policy, another user
// logged in, an inhibitor).
bool RequestPowerAction(PowerAction action);
