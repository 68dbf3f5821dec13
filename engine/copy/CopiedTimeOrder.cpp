// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/copy/CopiedTimeOrder.h"

#include <algorithm>

TimeMend CopiedTimeOrder::Mend(PacketTimes& times)
{
    const std::int64_t duration = std::max<std::int64_t>(times.duration, 0);
    // Sound only: with writtenEnd_ 1000, a packet at dts 900 of duration 100 overlaps by 100, more
    // than 50, so it is dropped and lastDts_ stays as it was.
    if (!video_ && lastDts_ && writtenEnd_ - times.dts > duration / 2) {
        ++dropped_;
        return TimeMend::Dropped;
    }
    TimeMend mend = TimeMend::Kept;
    // E.g. lastDts_ 500 and a repeated dts 500: dts becomes 501 and pts is raised to at least 501.
    if (lastDts_ && times.dts <= *lastDts_) {
        times.dts = *lastDts_ + 1;
        times.pts = std::max(times.pts, times.dts);
        ++nudged_;
        mend = TimeMend::Nudged;
    }
    lastDts_ = times.dts;
    writtenEnd_ = std::max(writtenEnd_, times.dts + duration);
    return mend;
}
