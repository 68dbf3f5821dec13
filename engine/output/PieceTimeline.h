// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The pieces of one output share one timeline: every timestamp in a piece
// is the output's own, one second later. The audio encoder's priming comes
// before the video's first picture (negative times), which a fragmented
// MP4 cannot hold; one second later in every piece it can, without the
// muxer moving each piece by an amount of its own. Joining the pieces takes
// the second off again, exactly (MP4 time bases are 1/timescale).

#include <cstdint>

extern "C" {
#include <libavutil/mathematics.h>
}

inline constexpr int kPieceTimelineSeconds = 1;

inline std::int64_t PieceTimelineTicks(AVRational timeBase)
{
    return av_rescale_q(kPieceTimelineSeconds, AVRational{1, 1}, timeBase);
}
