// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/OutputSpace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// AAC's own choice when a job takes the source's rate and the source's is
// unknown.
constexpr double kDefaultAudioBitRate = 128000.0;
// The MP4's index and boxes, on top of the streams.
constexpr double kContainerShare = 0.02;

// Turns a byte count held as a double into whole bytes. Zero, negative and NaN give 0, since the
// negated test is also true for NaN. Anything from half the uint64 range upward stops there, so
// the cast cannot overflow.
std::uint64_t ToBytes(double bytes)
{
    if (!(bytes > 0.0)) {
        return 0;
    }
    if (bytes >= static_cast<double>(std::numeric_limits<std::uint64_t>::max() / 2)) {
        return std::numeric_limits<std::uint64_t>::max() / 2;
    }
    return static_cast<std::uint64_t>(std::llround(bytes));
}

}  // namespace

std::uint64_t EstimateFileOutputBytes(const JobSettings& settings, const OutputSizeFacts& file)
{
    // With no usable length (zero, negative or NaN) no rate can be worked out, so the file's own
    // size is returned as it stands.
    if (!(file.seconds > 0.0)) {
        return file.sourceBytes;
    }
    // The whole file's average bit rate. For example, 90,000,000 bytes over 600 s gives 1,200,000
    // bit/s.
    const double sourceRate = static_cast<double>(file.sourceBytes) * 8.0 / file.seconds;
    // 0 when the file has no sound or its audio rate is unknown; either way nothing is taken off
    // the average below.
    const double sourceAudio =
        !file.hasAudio ? 0.0 : (file.audioBitRate > 0 ? static_cast<double>(file.audioBitRate) : 0.0);
    // The source's video rate; unknown, what the file holds besides its sound.
    const double sourceVideo =
        file.videoBitRate > 0 ? static_cast<double>(file.videoBitRate) : std::max(0.0, sourceRate - sourceAudio);
    double video = sourceVideo;
    // A copied video keeps the source's rate. An encoded one takes the job's rate, unless that is
    // 0 (same as source).
    if (!file.copied.video && settings.videoBitRate > 0) {
        video = static_cast<double>(settings.videoBitRate);
    }
    double audio = 0.0;
    if (file.hasAudio) {
        // A sound of unknown rate counts at the default rate, whether it is copied or kept at the
        // source's rate.
        const double sourceOrDefault = sourceAudio > 0.0 ? sourceAudio : kDefaultAudioBitRate;
        audio = !file.copied.audio && settings.audioBitRate > 0 ? static_cast<double>(settings.audioBitRate)
                                                                : sourceOrDefault;
    }
    // For example, 2,000,000 video plus 128,000 audio bit/s over 60 s is 15,960,000 bytes; 2% more
    // gives 16,279,200.
    return ToBytes((video + audio) / 8.0 * file.seconds * (1.0 + kContainerShare));
}

std::uint64_t EstimateJobOutputBytes(const JobSettings& settings, const std::vector<OutputSizeFacts>& files)
{
    std::uint64_t total = 0;
    std::uint64_t largest = 0;
    for (const OutputSizeFacts& file : files) {
        const std::uint64_t bytes = EstimateFileOutputBytes(settings, file);
        // Each step of the sum stops at a quarter of the uint64 range. For example, files of 10,
        // 40 and 25 MB give 75 MB, plus 40 MB for the largest, 115 MB in all.
        total = std::min(total + bytes, std::numeric_limits<std::uint64_t>::max() / 4);
        largest = std::max(largest, bytes);
    }
    return total + largest;
}

std::optional<SpaceShortfall> CheckOutputSpace(std::uint64_t neededBytes, std::uint64_t freeBytes)
{
    // Needing exactly the free space counts as fitting.
    if (neededBytes <= freeBytes) {
        return std::nullopt;
    }
    return SpaceShortfall{neededBytes, freeBytes};
}

std::string ByteSizeText(std::uint64_t bytes)
{
    static constexpr std::array<const char*, 6> kUnits = {"bytes", "KB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // The 999.95 bound moves a value that would print as "1000.0" up one unit. For example,
    // 999,960 bytes become 999.96 KB, then 0.99996 MB, shown as "1.0 MB". The loop stops at PB
    // however large the value.
    while (value >= 999.95 && unit + 1 < kUnits.size()) {
        value /= 1000.0;
        ++unit;
    }
    std::array<char, 32> text{};
    // Values under 1000 bytes are printed as the exact integer, with no fraction.
    if (unit == 0) {
        std::snprintf(text.data(), text.size(), "%llu %s", static_cast<unsigned long long>(bytes), kUnits[0]);
    } else if (value < 99.95) {
        std::snprintf(text.data(), text.size(), "%.1f %s", value, kUnits[unit]);
    } else {
        std::snprintf(text.data(), text.size(), "%.0f %s", value, kUnits[unit]);
    }
    return text.data();
}
