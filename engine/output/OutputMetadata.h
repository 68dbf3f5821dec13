// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the output keeps of the source's own description: when and where it
// was filmed (and each stream when it was made), the camera, its title,
// comment, artist, copyright and date of release (Matroska's capital tags
// under MP4's names), the audio's language and the chapters. Only what the
// source holds is written; nothing is made up.

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

struct AVFormatContext;

// Metadata entries in the order they were found.
using MetadataTags = std::vector<std::pair<std::string, std::string>>;

// A chapter on the output's timeline, in microseconds from its start.
struct Chapter {
    std::int64_t startUs = 0;
    std::int64_t endUs = 0;
    std::string title;

    bool operator==(const Chapter&) const = default;
};

struct SourceDescription {
    MetadataTags format;
    std::vector<MetadataTags> streams;  // of each converted stream, in the output's order
    std::vector<Chapter> chapters;      // moved to start with the output
};

struct OutputMetadata {
    MetadataTags format;
    std::vector<MetadataTags> streams;  // one for each entry of the source's
    std::vector<Chapter> chapters;
    // Written as QuickTime metadata keys (what phones write, and the only
    // place an MP4 holds the camera), instead of iTunes items.
    bool quickTimeKeys = false;
};

inline constexpr std::int64_t kUnknownEndUs = std::numeric_limits<std::int64_t>::max();

// What the output writes from the source's description. Chapters are cut at
// the output's end, `outputEndUs` (kUnknownEndUs: not cut).
OutputMetadata ChooseOutputMetadata(const SourceDescription& source, std::int64_t outputEndUs);

// The description of an opened source: its metadata, that of `streams`,
// and its chapters, moved by the source's start time.
SourceDescription ReadSourceDescription(const AVFormatContext& source, const std::vector<std::int32_t>& streams);

// Puts the metadata into an output before its header: the format's and its
// streams' dictionaries (output stream i takes streams[i]) and its chapters.
// 0, or the AVERROR code.
int WriteOutputMetadata(const OutputMetadata& metadata, AVFormatContext& output);
