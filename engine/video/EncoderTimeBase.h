// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>

extern "C" {
#include <libavutil/rational.h>
}

// The video encoder's time base for a frame rate of the panel's list (the
// values of out_frame_rate); std::nullopt for any other value, which leaves
// the time base the encoder already has. One tick of the result is one frame.
std::optional<AVRational> EncoderTimeBaseForRate(double outFrameRate);
