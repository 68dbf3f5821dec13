#pragma once

// The shell's services the windows use, each replaceable in tests.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct ShellCalls {
    // Opens a folder, file or address with the desktop's default handler.
    std::function<bool(const QString& target)> openInShell;
    // Empty when cancelled.
    std::function<QString(QWidget* owner, const QString& title)> pickFolder;
    // Filter in the form "Name (*.a *.b);;Other (*)"; empty when cancelled.
    std::function<QStringList(QWidget* owner, const QString& filter)> pickOpenFiles;
};

ShellCalls& Shell();

// What the warning says when a folder does not open; `doesNotOpen` takes the
// folder as %1.
struct FolderWarningTexts {
    QString noFolder;
    QString doesNotOpen;
};

// Opens a folder in the desktop's file manager; when none can, beeps and says
// so in a warning box owned by `owner`. False when it could not be opened.
bool OpenFolderOrWarn(QWidget* owner, const QString& folder, const FolderWarningTexts& texts);
void ResetShellCalls();
