// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Runs the Convert command of a window. The progress dialog is modal, so the
// command returns only when the job is over; `step` is called every 10 ms
// meanwhile to look at the dialog and act on it. A job that is still running
// after `timeoutMs` is stopped through the dialog, so no test hangs.

#include <functional>

class MainWindow;

struct ConvertRun {
    bool dialogShown = false;
    bool timedOut = false;
};

ConvertRun RunConvert(MainWindow& window, const std::function<void()>& step = {}, int timeoutMs = 120000);
