// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The parts of the main window that adding files works with. The window
// hands them over, so the adding classes never reach back into it.

class AddingStatusLine;
class FileList;
class TemplateDialog;
struct MainWindowTexts;

struct ListWindowParts {
    TemplateDialog& owner;         // parent of messages
    FileList& files;               // the file list rows are added to
    const MainWindowTexts& texts;  // the language file's texts, as the window read them
    AddingStatusLine& addingLine;  // tells how an adding goes
};
