// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Which of a file's streams went into the output as the source had them,
// packet for packet, rather than decoded and encoded again.
struct CopiedStreams {
    bool video = false;
    bool audio = false;

    bool any() const { return video || audio; }
};
