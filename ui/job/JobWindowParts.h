// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The parts of the main window a job works with. The window hands them over,
// so the job's classes never reach back into the window itself.

class FileList;
class OutputPanel;
class QWidget;
struct MainWindowTexts;

struct JobWindowParts {
    QWidget& owner;                // parent of the job's message boxes
    FileList& files;               // the file list; job file i is at jobRows[i]
    const MainWindowTexts& texts;  // the language file's texts, as the window read them
    OutputPanel& panel;            // output folder and choices
};
