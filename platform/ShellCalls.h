// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The shell's services the windows use, each replaceable in tests.

#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

// Called on the UI thread when an opener could not open its target.
using OpenFailed = std::function<void()>;

struct ShellCalls {
    // Opens a folder, file or address with the desktop's default handler
    // (xdg-open) without waiting for it; `failed` runs later, on the UI
    // thread, when the opener cannot start or ends with a failure, such as
    // "no method available". An empty target fails at once.
    std::function<void(const QString& target, OpenFailed failed)> openInShell;
    // Empty when cancelled.
    std::function<QString(QWidget* owner, const QString& title)> pickFolder;
    // Filter in the form "Name (*.a *.b);;Other (*)"; opens in `folder`;
    // empty when cancelled.
    std::function<QStringList(QWidget* owner, const QString& filter, const QString& folder)> pickOpenFiles;
};

ShellCalls& Shell();

// What the warning says when a folder does not open; `doesNotOpen` takes the
// folder as %1.
struct FolderWarningTexts {
    QString noFolder;
    QString doesNotOpen;
};

// Opens a folder in the desktop's file manager; when none can, beeps and says
// so in a warning box owned by `owner` (if it is still there by then).
void OpenFolderOrWarn(QWidget* owner, const QString& folder, const FolderWarningTexts& texts);
void ResetShellCalls();

// Qt's own file dialog (where the desktop offers none of its own) at a size
// with room for every column, the size, type and date columns as wide as
// their texts: its default size cuts them ("79....KiB").
void FitFileDialog(QFileDialog& dialog);

// Openers still running when the program ends are ended without a word
// (what they started goes on); for the application's last steps.
void EndShellOpeners();
