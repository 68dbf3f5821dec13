// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/JobPercent.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/job/TimeLeft.h"

int JobPercentDone(const std::vector<double>& lengths, int fileCount, int currentIndex, double fileDoneSeconds,
                   int filePercent)
{
    // With no files or a negative index, nothing is done.
    if (fileCount <= 0 || currentIndex < 0) {
        return 0;
    }
    if (currentIndex >= fileCount) {
        return 100;
    }
    double total = 0.0;
    for (const double length : lengths) {
        total += std::max(0.0, length);
    }
    double share = 0.0;
    // Source seconds are used only when there is one length per file and their sum is positive.
    // Negative lengths count as 0.
    if (static_cast<int>(lengths.size()) == fileCount && total > 0.0) {
        // The share done is the total minus the job's remaining source seconds.
        share = (total - RemainingSourceSeconds(lengths, currentIndex, fileDoneSeconds).job) / total;
    } else {
        // By files: with 4 files, index 1 and filePercent 50, the share is 1.5 / 4 = 0.375, giving
        // 37.
        share = (currentIndex + std::clamp(filePercent, 0, 100) / 100.0) / fileCount;
    }
    // Down, so the bar is full only at the end.
    return std::clamp(static_cast<int>(std::floor(share * 100.0 + 1e-9)), 0, 100);
}
