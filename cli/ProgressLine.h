// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>

#include "engine/job/TimeLeft.h"

// What the line says after the percent once the time left is known:
// " - this file: About 20 s left, all files: About 3 min 20 s left".
std::string TimeLeftPart(const std::optional<TimeLeft>& left);

// Shows a job's progress on stderr: on a terminal one line redrawn in place
// (a bar, file i/n, name, percent and the time left); otherwise plain lines,
// one when a file starts and one per tenth of it, so logs stay short.
class ProgressLine {
public:
    explicit ProgressLine(bool terminal);

    void Show(int fileNumber, int fileCount, const std::string& name, int percent,
              const std::optional<TimeLeft>& left = std::nullopt);
    // Ends the redrawn line so that later messages start on a fresh one.
    void Finish();

private:
    bool terminal_ = false;
    int lastFile_ = -1;
    int lastPercent_ = -1;
    std::string lastLeft_;
    bool drawn_ = false;
};
