// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the job will do with a file, in words under its preview: "encoded:
// 1280x720 at 25 fps", "video copied", "encoded: 1280x720 at 25 fps, audio
// copied". The window reads the text from the
// language file under this key ([TISHI]); the command line prints the
// English.

#include <string>
#include <string_view>

#include "config/ReasonWords.h"
#include "engine/preview/OutputPreview.h"

inline constexpr std::string_view kPreviewEncoded = "ylbm";
inline constexpr std::string_view kPreviewEncodedEnglish = "encoded: %1x%2 at %3 fps";

// The rate with up to two decimals, none when whole: 25, 29.97, 23.98.
std::string FrameRateText(AVRational rate);

inline constexpr std::string_view kPreviewJoinEnglish = ", ";

std::string DescribePlannedVideo(const PlannedVideo& video, const WordLookup& words);
