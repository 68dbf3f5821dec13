// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/common/SharedWidths.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace {

// Splits `amount` in proportion to `weights`; the pixels rounding leaves go
// to the heaviest first.
std::vector<int> Shares(int amount, const std::vector<int>& weights)
{
    // If the weights sum to zero or less, or the amount is zero or less, every share is 0.
    const long total = std::accumulate(weights.begin(), weights.end(), 0L);
    std::vector<int> shares(weights.size(), 0);
    if (total <= 0 || amount <= 0) {
        return shares;
    }
    int given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // Each share is floored. For example, amount 10 with weights {3, 1} gives 30/4 = 7 and
        // 10/4 = 2, so 9 pixels are given.
        shares[i] = static_cast<int>(static_cast<long>(amount) * weights[i] / total);
        given += shares[i];
    }
    std::vector<std::size_t> order(weights.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Puts the indices heaviest first. The sort is stable, so equal weights keep their index
    // order.
    std::stable_sort(order.begin(), order.end(),
                     [&weights](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
    // The pixels left over cycle through that order, one each to the weights above 0. In the
    // example the tenth pixel goes to index 0, giving {8, 2}.
    for (std::size_t k = 0; given < amount; k = (k + 1) % order.size()) {
        if (weights[order[k]] > 0) {
            ++shares[order[k]];
            ++given;
        }
    }
    return shares;
}

}  // namespace

std::vector<int> FitSharedWidths(const std::vector<int>& widths, const std::vector<int>& needed)
{
    // Only as many controls as the shorter of the two vectors are fitted.
    const std::size_t count = std::min(widths.size(), needed.size());
    const int total = std::accumulate(widths.begin(), widths.begin() + static_cast<long>(count), 0);
    const int wanted = std::accumulate(needed.begin(), needed.begin() + static_cast<long>(count), 0);
    // When the needs exceed the total, the total is split in proportion to the needs.
    if (wanted > total) {
        return Shares(total, std::vector<int>(needed.begin(), needed.begin() + static_cast<long>(count)));
    }
    std::vector<int> fitted(count, 0);
    std::vector<int> spare(count, 0);
    int missing = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Each control first grows to its need. `missing` counts the pixels added, and `spare` is
        // what a control has beyond its need.
        fitted[i] = std::max(widths[i], needed[i]);
        missing += fitted[i] - widths[i];
        spare[i] = std::max(0, widths[i] - needed[i]);
    }
    // The added pixels are taken back from the spare room in proportion to it. For example, widths
    // {100, 100} with needs {150, 20} grow to {150, 100}, missing is 50 and spare is {0, 80}, so
    // the result is {150, 50}.
    const std::vector<int> given = Shares(missing, spare);
    for (std::size_t i = 0; i < count; ++i) {
        fitted[i] -= given[i];
    }
    return fitted;
}
