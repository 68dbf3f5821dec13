// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Widths for controls side by side that share a fixed total, such as the
// panel's labels and lists in a row. A control keeps its width while that
// holds what it needs; one that needs more takes it from the others' spare
// room (what they have beyond their needs), each giving in proportion to
// its spare room. When the needs together exceed the total, every control
// gets its share of the total in proportion to its need.

#include <vector>

std::vector<int> FitSharedWidths(const std::vector<int>& widths, const std::vector<int>& needed);
