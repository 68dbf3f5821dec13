// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>

// Where a video's last picture ends, in any one unit of time. A packet's own
// length is believed only so far: a damaged index may give the last one
// seconds. The picture lasts a frame's usual length after its packet starts
// (usualEnd), or as long as its packet says (statedEnd) while the sound
// still plays (soundEnd; 0 without sound).
inline double LastPictureEnd(double usualEnd, double statedEnd, double soundEnd)
{
    return std::max(usualEnd, std::min(statedEnd, soundEnd));
}
