// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// How far a job is, for its progress bar: by source seconds, so one long
// file moves the bar while it converts rather than only when it ends.

#include <vector>

// Percent of the job done (0..100): every file before the one in work
// whole, whatever became of it, and of the file in work its source seconds
// done. Without the files' lengths, by files, the one in work counted by
// its own percent. `currentIndex` past the last file: 100.
int JobPercentDone(const std::vector<double>& lengths, int fileCount, int currentIndex, double fileDoneSeconds,
                   int filePercent);
