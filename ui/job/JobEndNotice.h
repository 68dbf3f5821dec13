// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Whether the end of a job is worth a desktop notice, and its words.

#include <optional>

#include "ui/job/DesktopNotifier.h"

struct MainWindowTexts;

// A job shorter than this ends while the user still looks at it.
inline constexpr double kNoticeAfterSeconds = 30.0;

struct JobEnd {
    double seconds = 0.0;       // how long the job ran
    bool windowActive = false;  // one of the program's windows has the focus
    bool stopped = false;       // the user stopped it: they are there
    int converted = 0;
    int failed = 0;
};

// A notice only for a job that ran longer than kNoticeAfterSeconds and ended
// on its own while the user was in another program.
bool ShouldNotify(const JobEnd& end);

// Nothing when ShouldNotify says no; else the notice: the program's name, the
// heading, and how many files were converted and how many failed.
std::optional<DesktopNotice> JobEndNotice(const JobEnd& end, const MainWindowTexts& texts);
