// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>

// The panel's choices as texts, and the numbers a job takes from them.
struct PanelTexts {
    std::string videoQuality;
    bool videoQualityIsSource = false;  // the same-as-source entry is chosen
    std::string frameSize;
    bool frameSizeIsSource = false;
    std::string frameRate;
    std::string audioQuality;
    bool audioQualityIsSource = false;
    std::string sampleRate;
    bool sampleRateIsSource = false;
    bool keepSourceDate = true;  // the check box "keep the original file date"
    bool copyFitting = true;     // the check box "copy streams that already fit"
};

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

// Nothing when the frame size text cannot be read (a size list without a
// selection); the caller reports it and starts no job.
std::optional<JobSettings> ParsePanelTexts(const PanelTexts& texts);
