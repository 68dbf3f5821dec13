// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The application object: prepares the process for the user interface and
// runs the main window modally; the program's life is that window's life.

#include <QApplication>

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Runs the main window; always false, as no loop of the application's
    // own follows.
    bool InitInstance();

    // The process's exit code.
    int ExitInstance();
};
