// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

// Shows a job's progress on stderr: on a terminal one line redrawn in place
// (a bar, file i/n, name and percent); otherwise plain lines, one when a file
// starts and one per tenth of it, so logs stay short.
class ProgressLine {
public:
    explicit ProgressLine(bool terminal);

    void Show(int fileNumber, int fileCount, const std::string& name, int percent);
    // Ends the redrawn line so that later messages start on a fresh one.
    void Finish();

private:
    bool terminal_ = false;
    int lastFile_ = -1;
    int lastPercent_ = -1;
    bool drawn_ = false;
};
