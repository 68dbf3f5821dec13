// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Whether a job's outputs will fit on the output folder's disk: their size
// estimated from bit rates and lengths, against the free space. The window
// and the CLI both ask before a job starts; the user may go on anyway.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CopiedStreams.h"
#include "engine/core/JobSettings.h"

// What the estimate knows of one file of the job.
struct OutputSizeFacts {
    double seconds = 0.0;           // the source's length; 0 when unknown
    std::uint64_t sourceBytes = 0;  // the whole source file
    std::int64_t videoBitRate = 0;  // the source's video, bit/s; 0 when unknown
    std::int64_t audioBitRate = 0;  // the source's audio, bit/s; 0 when unknown
    bool hasAudio = true;
    // The streams the job copies as the source has them (at the source's
    // size); none copied: both encoded at the job's rates.
    CopiedStreams copied;
};

// One file's output, about: its streams' bit rates times its length, with
// the MP4's own boxes. A file of unknown length counts as large as its
// source.
std::uint64_t EstimateFileOutputBytes(const JobSettings& settings, const OutputSizeFacts& file);

// What the job needs on the output's disk: every output, and room for the
// largest file's second copy while its pieces are joined into it.
std::uint64_t EstimateJobOutputBytes(const JobSettings& settings, const std::vector<OutputSizeFacts>& files);

struct SpaceShortfall {
    std::uint64_t neededBytes = 0;
    std::uint64_t freeBytes = 0;
};

// Nothing when a job needing `neededBytes` (EstimateJobOutputBytes) fits in
// `freeBytes`; else both figures, for the warning.
std::optional<SpaceShortfall> CheckOutputSpace(std::uint64_t neededBytes, std::uint64_t freeBytes);

// A size in decimal units, one decimal below 100: "850 KB", "3.2 GB".
std::string ByteSizeText(std::uint64_t bytes);
