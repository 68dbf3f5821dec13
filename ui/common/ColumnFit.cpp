// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/common/ColumnFit.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

// Shrinks the columns other than `skip` to `target` pixels together, each
// by its share; the pixels lost to rounding go to the first columns.
void ShrinkInProportion(std::vector<int>& widths, std::size_t skip, int target)
{
    // Sums the widths of every column but `skip`, in 64 bits so that the products of width and
    // target below cannot overflow int.
    std::int64_t total = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        total += i == skip ? 0 : widths[i];
    }
    // If every other column wants 0, the widths are left as they are; the division below would
    // otherwise be by zero.
    if (total == 0) {
        return;
    }
    // Each share is taken from the widths before shrinking. The rounding loop reads them too, so a
    // hidden column that wants 0 never gets a pixel.
    const std::vector<int> wanted = widths;
    int given = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i != skip) {
            // Floors each share. For example, wanted {100, x, 50} with skip 1 and target 120 gives
            // total 150, so 100·120/150 = 80 and 50·120/150 = 40.
            widths[i] = static_cast<int>(wanted[i] * static_cast<std::int64_t>(target) / total);
            given += widths[i];
        }
    }
    // Flooring loses less than one pixel per column that wants more than 0. One pass that adds a
    // pixel to each such column in index order therefore reaches the target.
    for (std::size_t i = 0; i < widths.size() && given < target; ++i) {
        if (i != skip && wanted[i] > 0) {
            ++widths[i];
            ++given;
        }
    }
}

}  // namespace

std::vector<int> FitColumnWidths(const ColumnFitRequest& request)
{
    std::vector<int> widths = request.wanted;
    for (int& width : widths) {
        width = std::max(width, 0);
    }
    if (request.flexible < 0 || request.flexible >= static_cast<int>(widths.size())) {
        return widths;
    }
    const auto flexible = static_cast<std::size_t>(request.flexible);
    const int available = std::max(request.available, 0);
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    if (total <= available) {
        widths[flexible] += available - total;
        return widths;
    }
    const int others = total - widths[flexible];
    // The flexible column shrinks to its minimum, or only to what it wants if that is smaller.
    const int narrowest = std::min(widths[flexible], std::max(request.flexibleMinimum, 0));
    // For example, wanted {100, 200, 50}, available 200, flexible 1 and minimum 80: the others
    // take 150, and 200 − 150 = 50 is below 80. The flexible column gets 80, so the others must
    // shrink to 120.
    widths[flexible] = std::max(narrowest, available - others);
    if (widths[flexible] + others > available) {
        // When even the narrowest width overflows, the target is 0 and the other columns all
        // become 0.
        ShrinkInProportion(widths, flexible, std::max(available - widths[flexible], 0));
    }
    return widths;
}
