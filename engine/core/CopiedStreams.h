// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

// Why a stream that fit the job was encoded after all: copied, it failed
// the file, which then went again from the beginning with it encoded.
enum class CopyFallback : std::uint8_t {
    None,
    Times,    // the output refused its times, which could not be mended
    Refused,  // the output would not take the stream as it was
    Unsound,  // the output did not read back whole, or the copy gave no picture
};

// Which of a file's streams went into the output as the source had them,
// packet for packet, rather than decoded and encoded again; and which were
// encoded because their copy failed.
struct CopiedStreams {
    bool video = false;
    bool audio = false;
    CopyFallback videoFallback = CopyFallback::None;
    CopyFallback audioFallback = CopyFallback::None;

    bool any() const { return video || audio; }
    bool fellBack() const { return videoFallback != CopyFallback::None || audioFallback != CopyFallback::None; }
    // Anything to tell: a stream copied, or one encoded after its copy failed.
    bool told() const { return any() || fellBack(); }
};
