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

bool OpenFolderOrWarn(QWidget* owner, const QString& folder)
{
    if (Shell().openInShell(folder)) {
        return true;
    }
    QApplication::beep();
    const QString reason = folder.isEmpty() ? QStringLiteral("No folder is chosen.")
                                            : QStringLiteral("No file manager could open \"%1\".").arg(folder);
    ShowMessageBox(owner, QStringLiteral("Unable to open the folder. %1").arg(reason), MessageIcon::Warning);
    return false;
}
