// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Widths for a list's columns within the list's width. While every column
// fits as wide as it wants, the flexible column (the one whose texts elide
// well) takes the room left over. When they do not fit, the flexible column
// gives way first, down to its minimum, and only then the others, each in
// proportion to the width it wants. A column that wants 0 (a hidden one)
// gets 0.

#include <vector>

struct ColumnFitRequest {
    std::vector<int> wanted;  // per column, in pixels
    int available = 0;        // the list's inner width
    int flexible = 0;         // index of the column that gives way first
    int flexibleMinimum = 0;  // it gives way down to this, or to what it wants if less
};

std::vector<int> FitColumnWidths(const ColumnFitRequest& request);
