// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "cli/ConvertCommand.h"
#include "cli/PreviewCommand.h"

// What the words after the program name ask for. Deciding it is pure, so the
// help, version and error texts are tested without running anything.
enum class CliAction { Print, Probe, Convert, Preview };

struct ProbeOptions {
    std::vector<std::string> files;
    bool json = false;
    bool verbose = false;
};

struct CommandLine {
    CliAction action = CliAction::Print;
    // For Print: what goes to stdout and stderr, and the exit status.
    std::string out;
    std::string err;
    int exitCode = 0;
    ProbeOptions probe;
    ConvertOptions convert;
    PreviewOptions preview;
};

CommandLine ReadCommandLine(const std::vector<std::string>& args);

// The whole help (also the man page's source), and each command's part.
std::string ProgramHelp();
std::string ProbeHelp();
std::string ConvertHelp();
std::string PreviewHelp();
std::string VersionText();
