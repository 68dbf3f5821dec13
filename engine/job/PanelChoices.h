// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The output panel's list entries and the rules that turn its texts into job
// numbers. The window and the CLI both use them, so a text means the same in
// both. The same-as-source entry is a language text and heads every list but
// the format's; it is not part of these tables.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/JobSettings.h"

inline constexpr std::string_view kVideoFormatEntry = "MP4 - (H264 AAC) AVC(*.mp4)";

inline constexpr std::array<std::string_view, 19> kVideoQualityEntries = {
    "500 kbps",   "1000 kbps",  "2000 kbps",  "3000 kbps",  "4000 kbps",  "5000 kbps",  "6000 kbps",
    "8000 kbps",  "12000 kbps", "16000 kbps", "20000 kbps", "30000 kbps", "40000 kbps", "50000 kbps",
    "60000 kbps", "70000 kbps", "80000 kbps", "90000 kbps", "100000 kbps"};

inline constexpr std::array<std::string_view, 13> kFrameSizeEntries = {
    "640*480",   "720*480",   "720*576", "960*540", "1024*768", "1280*720", "1920*1080",
    "2880*1440", "3840*2160", "480*720", "540*960", "720*1280", "1080*1920"};

inline constexpr std::array<std::string_view, 11> kFrameRateEntries = {
    "8.0 fps",  "10.0 fps",  "15.0 fps", "20.0 fps", "23.975 fps", "24.0 fps",
    "25.0 fps", "29.97 fps", "30.0 fps", "50.0 fps", "60.0 fps"};

inline constexpr std::array<std::string_view, 7> kAudioQualityEntries = {"64 kbps",  "96 kbps",  "128 kbps", "160 kbps",
                                                                         "192 kbps", "256 kbps", "320 kbps"};

inline constexpr std::array<std::string_view, 4> kSampleRateEntries = {"44100 Hz", "48000 Hz", "22050 Hz", "32000 Hz"};

// "2000 kbps" -> 2000000 (bit/s, the number may have a fraction), "48000 Hz"
// -> 48000; any other text -> 0.
int ParseRateText(std::string_view text);

struct FrameSize {
    int width = 0;
    int height = 0;
};

// "1280*720" -> 1280 x 720. Empty text before or after the first "*" fails;
// the caller shows the message.
std::optional<FrameSize> ParseFrameSize(std::string_view text);

// The output frame rate of a frame-rate entry; 0 (same as source) for any
// other text.
double FrameRateForText(std::string_view text);

// Where a job's settings stand in the tables above, for showing a job's own
// settings in the panel: each the index of the entry that gives its value,
// kSameAsSourceEntry for the source's value, nothing when no entry gives it.
inline constexpr int kSameAsSourceEntry = -1;
struct PanelEntries {
    std::optional<int> videoQuality;
    std::optional<int> frameSize;
    std::optional<int> frameRate;
    std::optional<int> audioQuality;
    std::optional<int> sampleRate;
};
PanelEntries PanelEntriesFor(const JobSettings& settings);

// The panel's choices as texts.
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

// Nothing when the frame size text cannot be read (a size list without a
// selection); the caller reports it and starts no job.
std::optional<JobSettings> ParsePanelTexts(const PanelTexts& texts);
