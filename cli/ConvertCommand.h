// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/job/TranscodeJob.h"

// reelsmith-cli convert -o DIR [--quality T] [--size T] [--rate T]
//                       [--audio-quality T] [--sample-rate T]
//                       [--copy-fitting | --always-encode] FILE...
// reelsmith-cli convert --resume [-v]
// Each T is one of the output panel's list texts ("2000 kbps", "1280*720",
// "25.0 fps", "128 kbps", "44100 Hz"), a shorter spelling of one (1280x720,
// 25, 2000k, 44100; see PanelAliases.h), or "same" for the same-as-source
// entry, which an option left out takes.
struct ConvertOptions {
    std::string outputFolder;
    std::string videoQuality = "same";
    std::string frameSize = "same";
    std::string frameRate = "same";
    std::string audioQuality = "same";
    std::string sampleRate = "same";
    std::vector<std::string> files;
    bool verbose = false;
    bool keepDate = true;  // the outputs take their sources' modification times
    // Streams that already fit the job are copied, not encoded (the last of
    // --copy-fitting and --always-encode given wins).
    bool copyFitting = true;
    // Continue the job a process left unfinished (it died) instead; no
    // folder, files or panel texts then.
    bool resume = false;
};

// Reads the words after "convert"; the options come back in the panel's own
// texts. Nothing, with `error` set, when they are not a valid command line.
std::optional<ConvertOptions> ParseConvertArguments(const std::vector<std::string>& args, std::string& error);

// The job's numbers from the chosen texts; nothing when the frame size
// cannot be read.
std::optional<JobSettings> SettingsFor(const ConvertOptions& options);

// The line a file's result is told with: "converted (video copied): IN ->
// OUT", "failed: IN: reason", ...; with `verbose`, a failure's FFmpeg line.
std::string ResultLine(const std::string& inPath, const FileResult& result, bool verbose);

// Probes every file (refused ones are reported and skipped), names the
// outputs, runs the job with progress on stderr and Ctrl+C as a stop. Returns
// 0 when every file was converted, 1 when any was refused or failed, 2 when
// the output folder is unusable, 130 after a stop. Every job is recorded
// in the user's state folder while it runs; --resume continues one whose
// process died (1 when there is none).
int RunConvertCommand(const ConvertOptions& options);
