// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/list/TimeText.h"

#include <cstdio>

namespace {

std::int64_t LeadingNumber(std::string_view text)
{
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // Reading stops at the first non-digit, so text that starts with anything else gives 0.
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string FormatTimeText(std::int64_t milliseconds)
{
    // Negative times print as "00:00:00.000".
    const std::int64_t ms = milliseconds < 0 ? 0 : milliseconds;
    const std::int64_t totalSeconds = ms / 1000;
    char text[48] = {};
    // Hours do not wrap at 24, and %02 is only a minimum width. For example, 3723004 ms gives 1 h,
    // 3723 s % 3600 = 123 s, which is 2 min, then 3 s and 4 ms: "01:02:03.004".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                  static_cast<long long>((totalSeconds % 3600) / 60), static_cast<long long>(totalSeconds % 60),
                  static_cast<long long>(ms % 1000));
    return text;
}

std::int64_t ParseTimeText(std::string_view text)
{
    const std::size_t firstColon = text.find(':');
    const std::size_t lastColon = text.rfind(':');
    const std::int64_t hours = LeadingNumber(text);
    std::int64_t minutes = 0;
    // Minutes are read only when the text has two distinct colons; with one colon the number after
    // it is read as seconds.
    if (firstColon != std::string_view::npos && lastColon > firstColon) {
        minutes = LeadingNumber(text.substr(firstColon + 1));
    }
    // "01:02:03.004" gives hours 1, minutes 2 and seconds 3; each number is read up to its first
    // non-digit.
    const std::int64_t seconds = lastColon == std::string_view::npos ? 0 : LeadingNumber(text.substr(lastColon + 1));
    const std::size_t dot = text.find('.');
    // The digits after the first dot are added as written, so ".5" adds 5 ms and ".500" adds 500
    // ms.
    const std::int64_t millis = dot == std::string_view::npos ? 0 : LeadingNumber(text.substr(dot + 1));
    return (hours * 3600 + minutes * 60 + seconds) * 1000 + millis;
}

std::string FormatDurationText(std::int64_t durationMicroseconds)
{
    // The list keeps the duration as a 32-bit count of milliseconds.
    if (durationMicroseconds < 0) {
        return FormatTimeText(0);
    }
    // For example, 90500000 µs becomes 90500 ms, "00:01:30.500".
    return FormatTimeText(static_cast<std::int32_t>(durationMicroseconds / 1000));
}

std::string FormatClockText(double seconds, bool withHours)
{
    // Fractions are cut off; negative values and NaN give 0.
    const auto whole = seconds > 0.0 ? static_cast<std::int64_t>(seconds) : std::int64_t{0};
    const std::int64_t hours = whole / 3600;
    const std::int64_t minutes = whole / 60 % 60;
    const std::int64_t rest = whole % 60;
    char text[48] = {};
    // 125.9 s gives "2:05", or "0:02:05" with withHours; 3725 s gives "1:02:05" either way.
    if (hours > 0 || withHours) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(rest));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(rest));
    }
    return text;
}
