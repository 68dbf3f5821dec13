// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

// The video work a file was spared: frames the output had no slot for.
struct SparedWork {
    std::int64_t undecodedFrames = 0;   // disposable packets not given to the decoder
    std::int64_t unfilteredFrames = 0;  // decoded frames that did not go through the filters
};
