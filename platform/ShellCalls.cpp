#include "ShellCalls.h"

#include <QApplication>

#include "MessageBoxes.h"

#include <QFileDialog>
#include <QPointer>
#include <QProcess>
#include <QUrl>

namespace {

// Marks the openers among the application's children.
const char* const kOpenerName = "reelsmith-opener";

void RealOpenInShell(const QString& target, OpenFailed failed)
{
    if (target.isEmpty() || QCoreApplication::instance() == nullptr) {
        failed();
        return;
    }
    // xdg-open itself rather than QDesktopServices, which starts it detached
    // and so never learns that it found no handler.
    const QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setObjectName(QString::fromLatin1(kOpenerName));
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // Either signal ends the watch, once.
    const auto end = [opener, failed](bool ok) {
        if (opener->property("ended").toBool()) {
            return;
        }
        opener->setProperty("ended", true);
        opener->deleteLater();
        if (!ok) {
            failed();
        }
    };
    QObject::connect(opener, &QProcess::finished, opener, [end](int code, QProcess::ExitStatus status) {
        end(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            end(false);
        }
    });
    opener->start();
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

void OpenFolderOrWarn(QWidget* owner, const QString& folder, const FolderWarningTexts& texts)
{
    Shell().openInShell(folder, [owner = QPointer<QWidget>(owner), folder, texts] {
        if (!owner) {
            return;
        }
        QApplication::beep();
        ShowMessageBox(owner, folder.isEmpty() ? texts.noFolder : texts.doesNotOpen.arg(folder), MessageIcon::Warning);
    });
}

void EndShellOpeners()
{
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    for (QProcess* opener : QCoreApplication::instance()->findChildren<QProcess*>(QString::fromLatin1(kOpenerName),
                                                                                  Qt::FindDirectChildrenOnly)) {
        opener->disconnect();
        opener->kill();
        opener->waitForFinished(1000);
        delete opener;
    }
}
