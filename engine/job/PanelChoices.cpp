// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/PanelChoices.h"

#include <charconv>

namespace {

// Decimal digits at the start of the text; parsing is locale-free because the
// UI may have switched the C locale.
long long LeadingInteger(std::string_view text)
{
    // from_chars takes a leading '-' but not '+', so one '+' is skipped first. Parsing stops at
    // the first non-digit, and no digits or an out-of-range number leave 0. For example, "1280"
    // gives 1280 and "abc" gives 0.
    long long value = 0;
    const char* begin = text.data();
    if (!text.empty() && (text.front() == '+')) {
        ++begin;
    }
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

// Holds the rate of each frame-rate entry at the same index. Its size is tied to the entries, so
// both lists must change together.
constexpr std::array<double, kFrameRateEntries.size()> kFrameRateValues = {8,  10,    15, 20, 23.975, 24,
                                                                           25, 29.97, 30, 50, 60};

}  // namespace

int ParseRateText(std::string_view text)
{
    // The number before " kbps" is read as a double, then scaled to bit/s. "2000 kbps" gives
    // 2000000 and "1.5 kbps" gives 1500. A text with no number before it gives 0.
    if (const std::size_t at = text.find(" kbps"); at != std::string_view::npos) {
        double kilobits = 0.0;
        std::from_chars(text.data(), text.data() + at, kilobits);
        return static_cast<int>(kilobits * 1000.0);
    }
    // Checked only after " kbps" is absent. "48000 Hz" gives 48000.
    if (const std::size_t at = text.find(" Hz"); at != std::string_view::npos) {
        return static_cast<int>(LeadingInteger(text.substr(0, at)));
    }
    // Any other text gives 0. This includes "0", which ParsePanelTexts passes for same-as-source.
    return 0;
}

std::optional<FrameSize> ParseFrameSize(std::string_view text)
{
    const std::size_t star = text.find('*');
    const std::string_view widthText = text.substr(0, star);
    // Without a '*' the width is the whole text and the height is empty, so the parse fails.
    // "1280*" and "*720" fail too. Non-numeric parts give 0 rather than failing: "a*b" is 0 x 0.
    const std::string_view heightText = star == std::string_view::npos ? std::string_view() : text.substr(star + 1);
    if (widthText.empty() || heightText.empty()) {
        return std::nullopt;
    }
    return FrameSize{static_cast<int>(LeadingInteger(widthText)), static_cast<int>(LeadingInteger(heightText))};
}

double FrameRateForText(std::string_view text)
{
    for (std::size_t i = 0; i < kFrameRateEntries.size(); ++i) {
        // Only an exact entry text matches; "30 fps" is not "30.0 fps".
        if (kFrameRateEntries[i] == text) {
            return kFrameRateValues[i];
        }
    }
    return 0.0;
}

namespace {

// The index of the first entry whose rate text gives `value`.
template <std::size_t N>
std::optional<int> RateEntry(const std::array<std::string_view, N>& entries, int value)
{
    // A rate of 0 means same as source, so it maps to kSameAsSourceEntry before any search.
    if (value == 0) {
        return kSameAsSourceEntry;
    }
    for (std::size_t i = 0; i < N; ++i) {
        // Each entry is compared through ParseRateText, so 2000000 finds "2000 kbps".
        if (ParseRateText(entries[i]) == value) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

}  // namespace

PanelEntries PanelEntriesFor(const JobSettings& settings)
{
    PanelEntries entries;
    entries.videoQuality = RateEntry(kVideoQualityEntries, settings.videoBitRate);
    entries.audioQuality = RateEntry(kAudioQualityEntries, settings.audioBitRate);
    entries.sampleRate = RateEntry(kSampleRateEntries, settings.sampleRate);
    if (settings.keepSourceSize) {
        entries.frameSize = kSameAsSourceEntry;
    } else {
        // A size that no entry gives leaves frameSize empty.
        for (std::size_t i = 0; i < kFrameSizeEntries.size(); ++i) {
            const std::optional<FrameSize> size = ParseFrameSize(kFrameSizeEntries[i]);
            if (size && size->width == settings.outWidth && size->height == settings.outHeight) {
                entries.frameSize = static_cast<int>(i);
                break;
            }
        }
    }
    if (settings.outFrameRate == 0.0) {
        entries.frameRate = kSameAsSourceEntry;
    } else {
        for (std::size_t i = 0; i < kFrameRateEntries.size(); ++i) {
            // An exact double comparison. Rates set by FrameRateForText come from the same table,
            // so they compare equal.
            if (kFrameRateValues[i] == settings.outFrameRate) {
                entries.frameRate = static_cast<int>(i);
                break;
            }
        }
    }
    return entries;
}

std::optional<JobSettings> ParsePanelTexts(const PanelTexts& texts)
{
    JobSettings settings;
    settings.keepSourceSize = texts.frameSizeIsSource;
    // "0*0" always parses, so only a chosen size text can fail, for example an empty one.
    const std::optional<FrameSize> size = ParseFrameSize(texts.frameSizeIsSource ? "0*0" : texts.frameSize);
    if (!size) {
        return std::nullopt;
    }
    settings.outWidth = size->width;
    settings.outHeight = size->height;
    // The frame rate has no same-as-source flag. Any text that is not an entry, such as the
    // same-as-source text, gives 0.
    settings.outFrameRate = FrameRateForText(texts.frameRate);
    settings.videoBitRate = ParseRateText(texts.videoQualityIsSource ? "0" : texts.videoQuality);
    settings.sampleRate = texts.sampleRateIsSource ? 0 : ParseRateText(texts.sampleRate);
    // Two channels, whatever the panel shows.
    settings.channels = 2;
    settings.audioBitRate = texts.audioQualityIsSource ? 0 : ParseRateText(texts.audioQuality);
    settings.keepSourceDate = texts.keepSourceDate;
    settings.copyFitting = texts.copyFitting;
    return settings;
}
