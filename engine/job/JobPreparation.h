// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the window and the CLI both do before a job starts: the output folder
// refused when it is the bare root, each chosen file named and measured, and
// the outputs' estimated size held against the output disk's free space.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/JobSettings.h"
#include "engine/job/OutputSpace.h"
#include "engine/job/TranscodeJob.h"
#include "engine/output/OutputNamer.h"
#include "engine/probe/MediaFacts.h"

// A file the user chose to convert, as the list or the command line knows it.
struct ChosenFile {
    std::string path;             // UTF-8
    std::int64_t durationMs = 0;  // ListedDurationMs: the length the list shows; 0 when unknown
    // The source's rates for the size estimate (MediaFacts), bit/s; 0 when
    // unknown. Sound is counted unless the file is known to have none.
    std::int64_t videoBitRate = 0;
    bool hasAudio = true;
    std::int64_t audioBitRate = 0;
};

// A probed file as the job's preparation takes it.
ChosenFile ChosenFileOf(const std::string& path, const MediaFacts& facts);

// The bare root "/" is refused as an output folder: a job would scatter its
// files over the top of the file system.
bool IsRefusedOutputFolder(const std::string& folder);

struct JobPreparation {
    bool folderRefused = false;  // IsRefusedOutputFolder: no job
    // The chosen files that have an output name, in their order, with the
    // settings; each file's progress ends at its listed length.
    TranscodeJob job;
    std::vector<std::size_t> unnamed;  // the chosen files whose name has no extension: not in the job
    // What the job needs on the output's disk (EstimateJobOutputBytes),
    // and whether it may not fit there; the user may go on.
    std::uint64_t neededBytes = 0;
    std::optional<SpaceShortfall> shortfall;
};

// `freeBytes`: the output disk's free space, nothing when it cannot be told
// (the space is then not checked). `exists` tells the names taken (the file
// system's when empty).
JobPreparation PrepareJob(const std::vector<ChosenFile>& files, const std::string& folder, const JobSettings& settings,
                          std::optional<std::uint64_t> freeBytes, OutputNamer::ExistsFunction exists = {});
