// SPDX-License-Identifier: GPL-2.0-or-later
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Application.h"
#include "GuiCommandLine.h"

int main(int argc, char* argv[])
{
    // Before the application object: it connects to the display, and help
    // needs none.
    const std::optional<GuiCommandLineAnswer> answer =
        AnswerGuiCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (answer) {
        std::cout << answer->out;
        return answer->exitCode;
    }
    Application application(argc, argv);
    application.InitInstance();
    return application.ExitInstance();
}
