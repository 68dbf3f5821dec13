// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/ShellCalls.h"

#include <QApplication>

#include "platform/MessageBoxes.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTreeView>
#include <QUrl>

namespace {

// Marks the openers among the application's children.
const char* const kOpenerName = "reelsmith-opener";

// Starts xdg-open for the target as a child of the application object, with all three standard
// streams on the null device, and returns without waiting. `failed` runs at once for an empty
// target or when no application object exists.
void RealOpenInShell(const QString& target, OpenFailed failed)
{
    if (target.isEmpty() || QCoreApplication::instance() == nullptr) {
        failed();
        return;
    }
    // xdg-open itself rather than QDesktopServices, which starts it detached
    // and so never learns that it found no handler.
    const QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    // Parenting to the application object and naming the opener lets EndShellOpeners find it later
    // among the application's direct children.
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
    // Only a normal exit with code 0 counts as success; a crash or any nonzero code calls
    // `failed`.
    QObject::connect(opener, &QProcess::finished, opener, [end](int code, QProcess::ExitStatus status) {
        end(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [end](QProcess::ProcessError error) {
        // Only FailedToStart ends the watch here; other errors are left to the finished signal.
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

QStringList RealPickOpenFiles(QWidget* owner, const QString& filter, const QString& folder)
{
    // A dialog object rather than a static call, so that FitFileDialog can size it before it is
    // shown.
    QFileDialog dialog(owner, QString(), folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    FitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

// The real implementations; ResetShellCalls assigns these back after a test has replaced any
// member.
ShellCalls RealCalls()
{
    return ShellCalls{RealOpenInShell, RealPickFolder, RealPickOpenFiles};
}

}  // namespace

// A function-local static built on first use; tests assign members through the returned reference.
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
    // The owner is held through a QPointer because failure is reported later, when the widget may
    // already be gone; in that case nothing is shown.
    Shell().openInShell(folder, [owner = QPointer<QWidget>(owner), folder, texts] {
        if (!owner) {
            return;
        }
        QApplication::beep();
        // An empty folder gives the noFolder text; otherwise doesNotOpen with the folder filled in
        // as %1.
        ShowMessageBox(owner, folder.isEmpty() ? texts.noFolder : texts.doesNotOpen.arg(folder), MessageIcon::Warning);
    });
}

void FitFileDialog(QFileDialog& dialog)
{
    // Room for the sidebar, a name of forty characters and the size, type
    // and date columns: about 140 characters across and 36 lines down,
    // within the screen.
    const QFontMetrics metrics(dialog.font());
    // Example: an average width of 7 px and a line height of 16 px give 980 × 576. This is then
    // bounded to 90 percent of the screen's available area and never made smaller than the size
    // hint.
    QSize size(metrics.averageCharWidth() * 140, metrics.height() * 36);
    if (const QScreen* screen = dialog.screen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    dialog.resize(size.expandedTo(dialog.sizeHint()));
    // Qt's dialog names its detail view "treeView"; a desktop's own dialog has none.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr) {
        return;
    }
    QHeaderView& header = *view->header();
    // The name column stretches and every other column fits its content, so the last column no
    // longer takes up the spare width.
    header.setStretchLastSection(false);
    header.setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header.count(); ++column) {
        header.setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

void EndShellOpeners()
{
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    for (QProcess* opener : QCoreApplication::instance()->findChildren<QProcess*>(QString::fromLatin1(kOpenerName),
                                                                                  Qt::FindDirectChildrenOnly)) {
        // Disconnecting first keeps the kill from reaching the failure callback and its warning.
        // Each opener is killed, waited on for up to one second, and deleted at once rather than
        // through deleteLater.
        opener->disconnect();
        opener->kill();
        opener->waitForFinished(1000);
        delete opener;
    }
}
