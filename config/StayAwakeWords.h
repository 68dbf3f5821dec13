// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The words a job is kept awake with, shown by the desktop where it lists
// what holds the computer awake, and the line said when nothing does. The
// window reads them from the language file under these keys ([TISHI]); the
// command line prints the English.

#include <string>
#include <string_view>

inline constexpr std::string_view kConvertingOne = "zhsp1";
inline constexpr std::string_view kConvertingMany = "zhsp";
inline constexpr std::string_view kConvertingOneEnglish = "Converting 1 video";
inline constexpr std::string_view kConvertingManyEnglish = "Converting %1 videos";
inline constexpr std::string_view kMaySleepEnglish =
    "the computer may go to sleep during this conversion: the system would not let reelsmith-cli keep it awake";

// `one` for a single file, else `many` with %1 replaced by the count.
std::string ConvertingText(int files, std::string_view one, std::string_view many);
