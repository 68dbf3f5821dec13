// SPDX-License-Identifier: GPL-2.0-or-later
#include "ProgressLine.h"

#include <algorithm>
#include <iostream>

namespace {

constexpr int kBarWidth = 30;

}  // namespace

ProgressLine::ProgressLine(bool terminal) : terminal_(terminal) {}

void ProgressLine::Show(int fileNumber, int fileCount, const std::string& name, int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (fileNumber == lastFile_ && percent == lastPercent_) {
        return;
    }
    if (terminal_) {
        const int filled = percent * kBarWidth / 100;
        std::cerr << "\r\033[K[" << std::string(static_cast<std::size_t>(filled), '#')
                  << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << fileNumber << "/"
                  << fileCount << " " << name << " " << percent << "%" << std::flush;
        drawn_ = true;
    } else if (fileNumber != lastFile_ || percent / 10 != lastPercent_ / 10) {
        std::cerr << fileNumber << "/" << fileCount << " " << name << " " << percent << "%\n";
    }
    lastFile_ = fileNumber;
    lastPercent_ = percent;
}

void ProgressLine::Finish()
{
    if (terminal_ && drawn_) {
        std::cerr << "\n";
        drawn_ = false;
    }
}
