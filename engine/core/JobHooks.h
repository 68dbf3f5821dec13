// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The seams tests reach a running job through, in one place. A job the
// window or the CLI starts leaves them empty.

#include <cstddef>
#include <functional>
#include <sys/types.h>

// How bytes reach the output's disk: write(2), or the tests' disk that fills up.
using OutputWriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);

struct JobHooks {
    OutputWriteFunction outputWrite = nullptr;  // nullptr: write(2)
    // Asked with the output's video seconds before each packet; true ends
    // the job there as a killed process would (nothing finished, closed or
    // removed).
    std::function<bool(double)> abandonWhen;
    // Asked before each copied packet is written (true: video); true makes
    // the output refuse it, as FFmpeg's muxer refuses times it cannot store.
    std::function<bool(bool)> refuseCopiedPacket;
};
