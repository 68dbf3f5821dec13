// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A time left in words, as people say it: "About 3 min 20 s left". The
// command line uses the English words below; the window reads each from the
// language file.

#include <string>

// Each holds %1 where its number goes.
struct TimeLeftWords {
    std::string left = "About %1 left";
    std::string hours = "%1 h";
    std::string minutes = "%1 min";
    std::string seconds = "%1 s";
};

// Rounded as finely as it is worth saying: to 5 s below a minute, 10 s
// below ten minutes, whole minutes above (hours and minutes from an hour on);
// the last seconds say 5 s, never 0. The pieces are joined by a space.
std::string TimeLeftText(double seconds, const TimeLeftWords& words);
