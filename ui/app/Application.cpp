// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/app/Application.h"

#include "engine/ffmpeg/FfmpegLog.h"
#include "engine/probe/AllocatorTuning.h"
#include "platform/ShellCalls.h"
#include "ui/mainwindow/MainWindow.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Reelsmith"));
    // Desktops match the window to the installed entry and its icon.
    setDesktopFileName(QStringLiteral("io.github.reelsmith.Reelsmith"));
    // The window reports failures itself; FFmpeg's log stays off the terminal.
    RouteFfmpegLog(false);
    // Adding probes many files on worker threads.
    KeepFreedMemoryForReuse();
}

bool Application::InitInstance()
{
    MainWindow mainWindow;
    mainWindow.exec();
    return false;
}

int Application::ExitInstance()
{
    EndShellOpeners();
    return 0;
}
