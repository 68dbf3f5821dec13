// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The pictures a decoder concealed, as FFmpeg's error concealment tells them
// in its log. A frame's own flags can miss one: with frame threads, FFmpeg
// 5.1 may hand a picture on before the thread decoding it has concealed it,
// so its flags come too late. The log note is written by that thread itself.
//
// A decoder context whose opaque points to one of these has its notes
// counted in it; the engine sets opaque for nothing else. FFmpeg's threads
// add, the owner's thread reads.

#include <atomic>
#include <cstdint>

struct ConcealmentNotes {
    std::atomic<std::int64_t> pictures{0};
};
