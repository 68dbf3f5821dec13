// SPDX-License-Identifier: GPL-2.0-or-later
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ui/app/Application.h"
#include "ui/app/GuiCommandLine.h"
#include "ui/app/WindowPlatform.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// While the application object is made: Qt's warnings go on as they would,
// and where Qt gives up (it would abort) the program says so and exits.
void WhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        qtHandler(type, context, message);
        return;
    }
    std::fputs(WindowPlatformFailedMessage().c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

int main(int argc, char* argv[])
{
    // Before the application object: it connects to the display, and help
    // needs none.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::optional<GuiCommandLineAnswer> answer = AnswerGuiCommandLine(args);
    if (answer) {
        std::cout << answer->out;
        return answer->exitCode;
    }
    const WindowPlatformCheck platform = CheckWindowPlatform(ThisProcessWindowPlatform(args));
    if (platform.verdict != WindowPlatformVerdict::Start) {
        std::cerr << WindowPlatformMessage(platform);
        return 1;
    }
    qtHandler = qInstallMessageHandler(WhileStarting);
    Application application(argc, argv);
    qInstallMessageHandler(qtHandler);
    application.InitInstance();
    return application.ExitInstance();
}
