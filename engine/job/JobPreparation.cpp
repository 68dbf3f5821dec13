// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/JobPreparation.h"

#include <filesystem>
#include <system_error>
#include <utility>

bool IsRefusedOutputFolder(const std::string& folder)
{
    // Only the exact text "/" is refused.
    return folder == "/";
}

ChosenFile ChosenFileOf(const std::string& path, const MediaFacts& facts)
{
    ChosenFile file;
    file.path = path;
    // The length the list shows, in milliseconds.
    file.durationMs = ListedDurationMs(facts);
    file.videoBitRate = facts.videoStreamBitRate;
    file.hasAudio = facts.hasAudio;
    file.audioBitRate = facts.audioBitRate;
    return file;
}

JobPreparation PrepareJob(const std::vector<ChosenFile>& files, const std::string& folder, const JobSettings& settings,
                          std::optional<std::uint64_t> freeBytes, OutputNamer::ExistsFunction exists)
{
    JobPreparation prepared;
    // A refused folder yields no job, no names and no size estimate.
    if (IsRefusedOutputFolder(folder)) {
        prepared.folderRefused = true;
        return prepared;
    }
    prepared.job.settings = settings;
    OutputNamer namer(folder, std::move(exists));
    std::vector<OutputSizeFacts> sizes;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ChosenFile& chosen = files[i];
        // A file without an output name is recorded by its index and left out of both the job and
        // the size estimate.
        const std::optional<std::string> out = namer.NameFor(chosen.path);
        if (!out) {
            prepared.unnamed.push_back(i);
            continue;
        }
        JobFile file;
        file.inPath = chosen.path;
        file.outPath = *out;
        // Milliseconds to seconds. An unknown length gives 0.
        file.endSeconds = static_cast<double>(chosen.durationMs) / 1000.0;
        OutputSizeFacts size;
        size.seconds = file.endSeconds;
        std::error_code error;
        // The error_code form does not throw: a size that cannot be read counts as 0 source bytes.
        const std::uintmax_t bytes = std::filesystem::file_size(chosen.path, error);
        size.sourceBytes = error ? 0 : bytes;
        size.videoBitRate = chosen.videoBitRate;
        size.hasAudio = chosen.hasAudio;
        size.audioBitRate = chosen.audioBitRate;
        sizes.push_back(size);
        prepared.job.files.push_back(std::move(file));
    }
    // The estimate covers only the named files.
    prepared.neededBytes = EstimateJobOutputBytes(settings, sizes);
    // When the free space is unknown, no shortfall is set.
    if (freeBytes) {
        prepared.shortfall = CheckOutputSpace(prepared.neededBytes, *freeBytes);
    }
    return prepared;
}
