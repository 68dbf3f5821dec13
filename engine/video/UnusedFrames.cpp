// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/video/UnusedFrames.h"

#include <algorithm>
#include <iterator>

// Tells whether one packet or frame reaches no output slot, and keeps a window of recent
// presentation times from which its nearest later neighbour is found. MaySkipPacket adds the
// disposable test.
bool FillsNoSlot(const SlotQuery& query)
{
    if (!query.slot || !query.laterSlot || !query.earlierKnown || *query.laterSlot < *query.slot) {
        return false;
    }
    // Example: slot 5, next free slot 7, later slot 6: 6 <= 7, so the frame fills nothing.
    return *query.laterSlot <= std::max(*query.slot, query.nextFreeSlot);
}

bool MaySkipPacket(const SlotQuery& query)
{
    return query.disposable && FillsNoSlot(query);
}

PresentationWindow::Neighbours PresentationWindow::Around(std::int64_t time) const
{
    Neighbours around;
    const auto lower = sorted_.lower_bound(time);
    const auto upper = sorted_.upper_bound(time);
    // Equal bounds mean the time is not yet present.
    around.repeated = lower != upper;
    if (upper != sorted_.end()) {
        around.later = *upper;
    }
    around.laterCount = static_cast<int>(std::distance(upper, sorted_.end()));
    return around;
}

void PresentationWindow::Add(std::int64_t time)
{
    order_.push_back(time);
    sorted_.insert(time);
    if (order_.size() > kSize) {
        // Erasing through find removes one copy; erasing by value would drop every duplicate.
        sorted_.erase(sorted_.find(order_.front()));
        order_.pop_front();
    }
}

std::optional<std::int64_t> PresentationWindow::last() const
{
    if (order_.empty()) {
        return std::nullopt;
    }
    return order_.back();
}
