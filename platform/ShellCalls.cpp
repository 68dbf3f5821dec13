#include "ShellCalls.h"

#include <QApplication>

#include "MessageBoxes.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace {

bool RealOpenInShell(const QString& target)
{
    if (target.isEmpty()) {
        return false;
    }
    const QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}

QString RealPickFolder(QWidget* owner, const QString& title)
{
    return QFileDialog::getExistingDirectory(owner, title);
}

QStringList RealPickOpenFiles(QWidget* owner, const QString& filter)
{
    return QFileDialog::getOpenFileNames(owner, QString(), QString(), filter);
}

ShellCalls RealCalls()
{
    return ShellCalls{RealOpenInShell, RealPickFolder, RealPickOpenFiles};
}

}  // namespace

ShellCalls& Shell()
{
    static ShellCalls calls = RealCalls();
    return calls;
}

void ResetShellCalls()
{
    Shell() = RealCalls();
}

bool OpenFolderOrWarn(QWidget* owner, const QString& folder, const FolderWarningTexts& texts)
{
    if (Shell().openInShell(folder)) {
        return true;
    }
    QApplication::beep();
    ShowMessageBox(owner, folder.isEmpty() ? texts.noFolder : texts.doesNotOpen.arg(folder), MessageIcon::Warning);
    return false;
}
