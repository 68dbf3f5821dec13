// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Which frames reach no slot of the output's grid, told before the work on
// them is done: a disposable packet is then not decoded, and a decoded frame
// does not go through the filters.
//
// The grid (see VideoPath.h) holds each frame until the next one in
// presentation order: the held frame fills the slots from the next free one
// up to the slot the next frame's time rounds to. Times only grow in
// presentation order, so a frame fills no slot exactly when the frame after
// it rounds to no later slot than max(its own slot, the next free slot).
// Leaving it out then changes nothing: the frame before it fills the same
// slots, since the one after it rounds to the same slot (or to one already
// filled). Any later frame known to round there proves it for the frames in
// between. A frame with no known frame before it is the first to be placed
// (it fills the grid from slot 0) and is never left out.
//
// A frame left out on this proof never leaves another one without its proof:
// the frame proving it is kept, or was left out on a proof of its own whose
// frame lies in the same slot or an earlier one.

#include <cstdint>
#include <deque>
#include <optional>
#include <set>

// One packet or frame against the grid. Slots are the ones its time and the
// nearest later time round to, as the grid would place them.
struct SlotQuery {
    std::optional<std::int64_t> slot;       // none: the packet has no time
    std::optional<std::int64_t> laterSlot;  // the nearest later time known; none when none is known yet
    bool earlierKnown = false;              // a frame before it in presentation order reaches the grid
    std::int64_t nextFreeSlot = 0;          // the grid's next free slot now
    bool disposable = false;                // no other frame depends on it
};

// True when leaving the frame out leaves the output as it is.
bool FillsNoSlot(const SlotQuery& query);
// The same for a packet: it must also be disposable.
bool MaySkipPacket(const SlotQuery& query);

// The presentation times of the last packets read, for a packet's nearest
// later neighbour in presentation order; they are read in decoding order,
// where a frame others depend on comes before frames shown ahead of it.
class PresentationWindow {
public:
    struct Neighbours {
        std::optional<std::int64_t> later;  // the nearest later time
        int laterCount = 0;                 // times read before it and shown after it
        bool repeated = false;              // its own time was read before
    };

    Neighbours Around(std::int64_t time) const;
    void Add(std::int64_t time);
    std::optional<std::int64_t> last() const;

private:
    static constexpr std::size_t kSize = 32;  // far more than any reordering reaches
    std::deque<std::int64_t> order_;
    std::multiset<std::int64_t> sorted_;
};
