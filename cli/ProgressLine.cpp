// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/ProgressLine.h"

#include <algorithm>
#include <iostream>

#include "engine/job/TimeLeftText.h"

namespace {

// The bar's width in characters: at 50% the bar is 50 * 30 / 100 = 15 '#' and 15 spaces.
constexpr int kBarWidth = 30;

}  // namespace

std::string TimeLeftPart(const std::optional<TimeLeft>& left)
{
    if (!left) {
        return {};
    }
    const TimeLeftWords english;
    return " - this file: " + TimeLeftText(left->fileSeconds, english) +
           ", all files: " + TimeLeftText(left->jobSeconds, english);
}

ProgressLine::ProgressLine(bool terminal) : terminal_(terminal) {}

void ProgressLine::Show(int fileNumber, int fileCount, const std::string& name, int percent,
                        const std::optional<TimeLeft>& left)
{
    percent = std::clamp(percent, 0, 100);
    const std::string leftPart = TimeLeftPart(left);
    // A call with the same file, percent and time-left text prints nothing, but a change in the
    // time left alone still redraws the line.
    if (fileNumber == lastFile_ && percent == lastPercent_ && leftPart == lastLeft_) {
        return;
    }
    if (terminal_) {
        const int filled = percent * kBarWidth / 100;
        // "\r\033[K" goes back to the line's start and clears it, so a shorter line leaves none of
        // the longer one behind.
        std::cerr << "\r\033[K[" << std::string(static_cast<std::size_t>(filled), '#')
                  << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << fileNumber << "/"
                  << fileCount << " " << name << " " << percent << "%" << leftPart << std::flush;
        drawn_ = true;
    } else if (fileNumber != lastFile_ || percent / 10 != lastPercent_ / 10) {
        std::cerr << fileNumber << "/" << fileCount << " " << name << " " << percent << "%" << leftPart << "\n";
    }
    lastFile_ = fileNumber;
    lastPercent_ = percent;
    lastLeft_ = leftPart;
}

void ProgressLine::Finish()
{
    // A newline is written only after a bar was drawn, and drawn_ is reset, so calling this again
    // adds no blank line.
    if (terminal_ && drawn_) {
        std::cerr << "\n";
        drawn_ = false;
    }
}
