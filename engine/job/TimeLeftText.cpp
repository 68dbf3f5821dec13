// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/TimeLeftText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Only the first "%1" is replaced; a pattern without one comes back unchanged.
std::string Filled(const std::string& pattern, const std::string& value)
{
    std::string text = pattern;
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

std::string Filled(const std::string& pattern, std::int64_t number)
{
    return Filled(pattern, std::to_string(number));
}

// The seconds rounded to the step that is worth saying at their size.
std::int64_t RoundedSeconds(double seconds)
{
    // Zero, negative or NaN gives 5, so the text still names an amount.
    if (!(seconds > 0.0)) {
        return 5;
    }
    if (seconds < 57.5) {
        // The last seconds say 5, never 0.
        return std::max<std::int64_t>(5, static_cast<std::int64_t>(std::llround(seconds / 5.0)) * 5);
    }
    if (seconds < 600.0) {
        // Steps of 10 s, halves rounding up: 125 gives 130 and 599 gives 600.
        return static_cast<std::int64_t>(std::llround(seconds / 10.0)) * 10;
    }
    // Whole minutes from ten minutes on: 3725 gives 3720, which is 1 hour and 2 minutes.
    return static_cast<std::int64_t>(std::llround(seconds / 60.0)) * 60;
}

}  // namespace

std::string TimeLeftText(double seconds, const TimeLeftWords& words)
{
    const std::int64_t rounded = RoundedSeconds(seconds);
    const std::int64_t hours = rounded / 3600;
    const std::int64_t minutes = rounded % 3600 / 60;
    const std::int64_t rest = rounded % 60;
    std::string amount;
    const auto add = [&amount](const std::string& piece) {
        if (!amount.empty()) {
            amount += ' ';
        }
        amount += piece;
    };
    // Only non-zero parts are added, one space apart, so 3600 gives only the hours' words.
    if (hours > 0) {
        add(Filled(words.hours, hours));
    }
    if (minutes > 0) {
        add(Filled(words.minutes, minutes));
    }
    if (rest > 0) {
        add(Filled(words.seconds, rest));
    }
    return Filled(words.left, amount);
}
