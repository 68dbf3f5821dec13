// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/job/WhenDone.h"

WhenDone ActionAtJobEnd(WhenDone choice, bool ranToItsEnd)
{
    // Any choice of a job that did not run to its end becomes Nothing, e.g. Suspend with false
    // gives Nothing.
    return ranToItsEnd ? choice : WhenDone::Nothing;
}

std::optional<std::string_view> WhenDoneSettingWord(WhenDone choice)
{
    switch (choice) {
    case WhenDone::Nothing:
        return "nothing";
    case WhenDone::Quit:
        return "quit";
    case WhenDone::Suspend:
        return "suspend";
    case WhenDone::PowerOff:
        return std::nullopt;
    }
    // Reached only by a value outside the four listed.
    return std::nullopt;
}

WhenDone WhenDoneFromSettingWord(std::string_view word)
{
    // Only the two choices with their own word are tried, since Nothing is the fallback anyway; an
    // empty or unknown word gives Nothing.
    for (const WhenDone choice : {WhenDone::Quit, WhenDone::Suspend}) {
        if (WhenDoneSettingWord(choice) == word) {
            return choice;
        }
    }
    return WhenDone::Nothing;
}
