// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The window program's own command line: --help and --version are answered
// before Qt starts, so they work without a display (and give help2man the
// man page). Every other argument is left to Qt (-platform, -style, ...).

#include <optional>
#include <string>
#include <vector>

struct GuiCommandLineAnswer {
    std::string out;
    int exitCode = 0;
};

// The answer to print and exit with, or nothing when the window is to start.
std::optional<GuiCommandLineAnswer> AnswerGuiCommandLine(const std::vector<std::string>& args);

std::string GuiHelp();
