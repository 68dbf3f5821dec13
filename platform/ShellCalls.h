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
void ResetShellCalls();
