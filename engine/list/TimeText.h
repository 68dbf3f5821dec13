// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "HH:MM:SS.mmm": hours, minutes and seconds of at least two digits each and
// three digits of milliseconds, e.g. 3 723 045 ms -> "01:02:03.045".
// Negative values show as zero.
std::string FormatTimeText(std::int64_t milliseconds);

// Reads a time text back into milliseconds, for any number of hour digits.
// Each part is read as decimal digits up to its first non-digit; a missing
// part counts as 0.
std::int64_t ParseTimeText(std::string_view text);

// The list's duration cell for a probed duration in microseconds; an unknown
// (AV_NOPTS_VALUE) or negative duration shows as zero.
std::string FormatDurationText(std::int64_t durationMicroseconds);

// A clock time as people read it in a sentence: "0:04", "12:30", "1:02:03"
// (whole seconds, rounded down; negative values show as zero). With
// `withHours`, the hours are shown when there are none too: "0:04:57".
std::string FormatClockText(double seconds, bool withHours = false);
