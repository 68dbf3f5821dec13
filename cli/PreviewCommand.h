// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ConvertCommand.h"
#include "engine/preview/OutputPreview.h"

// reelsmith-cli preview FILE [--at POINT] -o PNG [the convert options]
// writes the picture a conversion with those options would make at POINT
// (a share of the file as "30%", or seconds from its start as "12.5";
// default 0) as a PNG file, and says what the job will do with the video
// and the sound, and the output size it estimates.
struct PreviewOptions {
    std::string file;
    std::string pngPath;
    PreviewPoint at;
    // The convert command's panel options, read by its own parser.
    ConvertOptions convert;
};

// "30%" (0 to 100) or seconds ("12.5"); nothing for anything else.
std::optional<PreviewPoint> ParsePreviewPoint(std::string_view text);

// Reads the words after "preview". Nothing, with `error` set, when they are
// not a valid command line.
std::optional<PreviewOptions> ParsePreviewArguments(const std::vector<std::string>& args, std::string& error);

// Makes the picture and writes it; prints the picture's time and what the
// job will do with the file, with its estimated output size. 0 when the PNG
// is written, 1 when the file gives no picture or the PNG cannot be written.
int RunPreviewCommand(const PreviewOptions& options);
