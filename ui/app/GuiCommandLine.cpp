// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/app/GuiCommandLine.h"

#include <algorithm>

#include "platform/ProgramVersion.h"

std::string GuiHelp()
{
    // The text is fixed, so --help needs neither Qt nor a display.
    return "Usage: reelsmith [OPTION]...\n"
           "Convert video files to H.264/AAC MP4 in one window: add files or folders to\n"
           "the list (the Add button or drag and drop), choose the frame size, frame\n"
           "rate, bit rates and output folder, and press Start. Every picture is\n"
           "letterboxed into the chosen frame.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the version and exit\n"
           "Qt's own options, such as -platform xcb or -style NAME, are passed to Qt.\n"
           "\n"
           "Files:\n"
           "  The settings (language, output folder, the last choices) are in\n"
           "  $XDG_CONFIG_HOME/reelsmith/setting.ini, ~/.config/reelsmith/setting.ini\n"
           "  when XDG_CONFIG_HOME is unset; a copy of the program whose folder holds a\n"
           "  writable setting.ini uses that one. [LANGUAGE] file= chooses english.ini\n"
           "  or chinese.ini.\n"
           "\n"
           "Without a display, reelsmith-cli converts with the same engine.\n";
}

std::optional<GuiCommandLineAnswer> AnswerGuiCommandLine(const std::vector<std::string>& args)
{
    // Only whole arguments match, anywhere in the list, so "--help=x" does not count. Help is
    // checked first, so when both are given, help wins; both exit with 0.
    const auto given = [&args](const char* word) { return std::find(args.begin(), args.end(), word) != args.end(); };
    if (given("-h") || given("--help")) {
        return GuiCommandLineAnswer{GuiHelp(), 0};
    }
    if (given("--version")) {
        return GuiCommandLineAnswer{ProgramVersionText("reelsmith"), 0};
    }
    // No answer means the window starts, and Qt gets the arguments.
    return std::nullopt;
}
