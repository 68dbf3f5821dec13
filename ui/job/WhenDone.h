// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the progress dialog's "When done" choice does at the end of a job,
// and how it is remembered.

#include <optional>
#include <string_view>

// In the order of the dialog's list.
enum class WhenDone { Nothing, Quit, Suspend, PowerOff };

// Only a job that ran to its end acts on the choice, failed files or not;
// one the user stopped (or that stopped itself) does nothing.
WhenDone ActionAtJobEnd(WhenDone choice, bool ranToItsEnd);

// The setting's word for a choice; none for powering off, which is chosen
// anew for each job.
std::optional<std::string_view> WhenDoneSettingWord(WhenDone choice);
// An unknown word (or none) is Nothing.
WhenDone WhenDoneFromSettingWord(std::string_view word);
