// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the job will do with a file, in words under its preview: "video
// copied, audio encoded to AAC 128 kbps, 48 kHz", "encoded: 1280x720 at 25
// fps, audio copied"; the output's estimated size, and the whole job's
// against the output disk's free space. The engine gives the plan and the
// figures; the window reads each text from the language file under its key
// ([TISHI]), the command line prints the English.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ReasonWords.h"
#include "engine/preview/FilePlan.h"

inline constexpr std::string_view kPreviewEncoded = "ylbm";
inline constexpr std::string_view kPreviewEncodedEnglish = "encoded: %1x%2 at %3 fps";
inline constexpr std::string_view kPreviewAudioEncoded = "ylyp";
inline constexpr std::string_view kPreviewAudioEncodedEnglish = "audio encoded to AAC %1 kbps, %2 kHz";
inline constexpr std::string_view kPreviewNoAudio = "ylwy";
inline constexpr std::string_view kPreviewNoAudioEnglish = "no audio";
// Two parts of the plan in a row.
inline constexpr std::string_view kPreviewJoin = "ylfj";
inline constexpr std::string_view kPreviewJoinEnglish = "%1, %2";
inline constexpr std::string_view kPreviewFileSize = "ylcc";
inline constexpr std::string_view kPreviewFileSizeEnglish = "output about %1";
inline constexpr std::string_view kPreviewJobSize = "ylzj";
inline constexpr std::string_view kPreviewJobSizeEnglish = "Checked files (%1): about %2 needed";
inline constexpr std::string_view kPreviewFreeSpace = "ylsy";
inline constexpr std::string_view kPreviewFreeSpaceEnglish = "%1 free in the output folder";

// Every key above, for the language files' reading and their tests.
std::vector<std::string_view> PreviewWordKeys();

// The rate with up to two decimals, none when whole: 25, 29.97, 23.98.
std::string FrameRateText(Fraction rate);

// The video's part, then the sound's.
std::string DescribePlan(const PlannedVideo& video, const PlannedAudio& audio, const WordLookup& words);

// The plan, then the file's output size estimated (OutputSpace.h): "video
// copied, audio encoded to AAC 128 kbps, 48 kHz, output about 45.2 MB". The
// window and the command line say the same.
std::string DescribePlanAndSize(const PlannedVideo& video, const PlannedAudio& audio, std::uint64_t bytes,
                                const WordLookup& words);

// The job's estimate over its `files` files (OutputSpace.h) and the output
// disk's free space; 0 free bytes: unknown, not said.
std::string DescribeJobSpace(int files, std::uint64_t neededBytes, std::uint64_t freeBytes, const WordLookup& words);
