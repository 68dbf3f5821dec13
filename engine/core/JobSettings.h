// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The numbers a job converts with, taken from the output panel's choices.
struct JobSettings {
    int videoBitRate = 0;  // bit/s; 0: the source's
    int outWidth = 0;      // 0 x 0 with keepSourceSize: the source's size
    int outHeight = 0;
    bool keepSourceSize = false;
    double outFrameRate = 0.0;  // 0: the source's
    int audioBitRate = 0;       // bit/s; 0: the source's
    int sampleRate = 0;         // Hz; 0: the source's
    int channels = 2;
    // Frames the output's rate has no slot for are neither decoded (when no
    // other frame depends on them) nor filtered. Off only to compare against
    // doing every frame's work (tests, the bench).
    bool skipUnusedFrames = true;
    // A converted file takes its source's modification time, so it sorts
    // with the videos it came from.
    bool keepSourceDate = true;
    // A source stream that is already what the job would write is copied
    // packet for packet instead of being decoded and encoded again.
    bool copyFitting = true;
};
