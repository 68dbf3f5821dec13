// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/PanelChoices.h"

#include <charconv>

namespace {

// Decimal digits at the start of the text; parsing is locale-free because the
// UI may have switched the C locale.
long long LeadingInteger(std::string_view text)
{
    long long value = 0;
    const char* begin = text.data();
    if (!text.empty() && (text.front() == '+')) {
        ++begin;
    }
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

constexpr std::array<double, kFrameRateEntries.size()> kFrameRateValues = {8,  10,    15, 20, 23.975, 24,
                                                                           25, 29.97, 30, 50, 60};

}  // namespace

int ParseRateText(std::string_view text)
{
    if (const std::size_t at = text.find(" kbps"); at != std::string_view::npos) {
        double kilobits = 0.0;
        std::from_chars(text.data(), text.data() + at, kilobits);
        return static_cast<int>(kilobits * 1000.0);
    }
    if (const std::size_t at = text.find(" Hz"); at != std::string_view::npos) {
        return static_cast<int>(LeadingInteger(text.substr(0, at)));
    }
    return 0;
}

std::optional<FrameSize> ParseFrameSize(std::string_view text)
{
    const std::size_t star = text.find('*');
    const std::string_view widthText = text.substr(0, star);
    const std::string_view heightText = star == std::string_view::npos ? std::string_view() : text.substr(star + 1);
    if (widthText.empty() || heightText.empty()) {
        return std::nullopt;
    }
    return FrameSize{static_cast<int>(LeadingInteger(widthText)), static_cast<int>(LeadingInteger(heightText))};
}

double FrameRateForText(std::string_view text)
{
    for (std::size_t i = 0; i < kFrameRateEntries.size(); ++i) {
        if (kFrameRateEntries[i] == text) {
            return kFrameRateValues[i];
        }
    }
    return 0.0;
}
