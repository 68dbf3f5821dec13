// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/PanelAliases.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "engine/job/PanelChoices.h"

namespace {

// An empty text is refused, so "x720" or "25." never pass.
bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// A plain decimal number: digits, at most one point with digits after it.
std::optional<double> PlainNumber(std::string_view text)
{
    // Only digits with at most one point and digits on both sides pass, so signs, exponents,
    // "inf", ".5" and "25." are refused before from_chars sees them.
    const std::size_t point = text.find('.');
    const bool plain = point == std::string_view::npos
                           ? AllDigits(text)
                           : AllDigits(text.substr(0, point)) && AllDigits(text.substr(point + 1));
    if (!plain) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars can still refuse a digit string too large for a double, and the whole text must
    // be consumed.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The frame-rate entry whose number is `value`: "25" and "25.00" both name
// "25.0 fps", "29.97" names "29.97 fps".
std::optional<std::string_view> FrameRateEntryFor(double value)
{
    // Takes the number before each entry's first space and compares it exactly; the first entry
    // that matches wins.
    for (const std::string_view entry : kFrameRateEntries) {
        const std::optional<double> number = PlainNumber(entry.substr(0, entry.find(' ')));
        if (number && *number == value) {
            return entry;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string PanelTextFor(PanelList list, std::string_view text)
{
    switch (list) {
    case PanelList::FrameSize: {
        // Either case of x is accepted; "1280x720x1" fails because the part after the first x is
        // not all digits.
        const std::size_t x = text.find_first_of("xX");
        if (x != std::string_view::npos && AllDigits(text.substr(0, x)) && AllDigits(text.substr(x + 1))) {
            return std::string(text.substr(0, x)) + "*" + std::string(text.substr(x + 1));
        }
        break;
    }
    case PanelList::FrameRate: {
        const std::optional<double> value = PlainNumber(text);
        const std::optional<std::string_view> entry = value ? FrameRateEntryFor(*value) : std::nullopt;
        if (entry) {
            return std::string(*entry);
        }
        break;
    }
    case PanelList::VideoQuality:
    case PanelList::AudioQuality:
        // The size check keeps a bare "k" unchanged; "2000K" becomes "2000 kbps".
        if (text.size() > 1 && (text.back() == 'k' || text.back() == 'K') &&
            AllDigits(text.substr(0, text.size() - 1))) {
            return std::string(text.substr(0, text.size() - 1)) + " kbps";
        }
        break;
    case PanelList::SampleRate:
        // Any digits get " Hz", even a rate that has no entry; the list check after this refuses
        // such a text.
        if (AllDigits(text)) {
            return std::string(text) + " Hz";
        }
        break;
    }
    // Texts no rule matched, "same" among them, come back as typed.
    return std::string(text);
}
