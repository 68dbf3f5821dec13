// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/adding/FileAdder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include "config/LanguageTexts.h"
#include "config/Settings.h"
#include "config/SettingsKeys.h"
#include "engine/list/MediaFolders.h"
#include "engine/probe/MediaProbe.h"
#include "platform/AppLocations.h"
#include "platform/ShellCalls.h"
#include "platform/TemplateDialog.h"
#include "ui/adding/AddingStatusLine.h"
#include "ui/adding/FileAddingSession.h"
#include "ui/common/DisplayText.h"

FileAdder::FileAdder(const ListWindowParts& parts) : parts_(parts), probe_(&ProbeMedia), status_(&parts.addingLine)
{
    // The status line is the connection's context, so the connection goes away with the line; the
    // button's cancel names the files refused so far.
    QObject::connect(status_, &AddingStatusLine::cancelClicked, status_, [this] { CancelAndTell(); });
}

FileAdder::~FileAdder()
{
    waiting_.clear();
    // Its workers stop; the window's end deletes it.
    if (session_) {
        QObject::disconnect(session_, nullptr, status_, nullptr);
        // It is cancelled without messages, because the window is going away.
        session_->Cancel(false);
    }
}

QString FileAdder::DialogFilter(const QString& mediaName, const QString& allName)
{
    QStringList patterns;
    // With the extensions mp4 and mkv and the names "Media" and "All", the result is "Media (*.mp4
    // *.mkv);;All (*.*)", where ";;" separates the dialog's filter entries.
    for (std::string_view extension : kMediaExtensions) {
        patterns.push_back(QStringLiteral("*.") + QString::fromLatin1(extension.data(), extension.size()));
    }
    return mediaName + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(");;") + allName +
           QStringLiteral(" (*.*)");
}

QString FileAdder::SingleSeparators(const QString& path)
{
    // A name that starts with "//" is returned whole, with any later doubled separators left in it
    // too; "/home//me/a.mp4" becomes "/home/me/a.mp4".
    if (path.startsWith(QStringLiteral("//"))) {
        return path;
    }
    QString single = path;
    single.replace(QStringLiteral("//"), QStringLiteral("/"));
    return single;
}

QString FileAdder::DialogFolder()
{
    std::error_code error;
    const std::string kept = ReadSettingText(settingskeys::kPath, settingskeys::kPathAddFrom, "");
    // The error_code form means a missing or unreadable folder gives false instead of throwing, so
    // the search falls through to the user's videos folder, then to home.
    if (!kept.empty() && std::filesystem::is_directory(kept, error)) {
        return QString::fromStdString(kept);
    }
    const std::string videos = UserVideosFolder();
    if (!videos.empty() && std::filesystem::is_directory(videos, error)) {
        return QString::fromStdString(videos);
    }
    return QDir::homePath();
}

void FileAdder::AddThroughDialog()
{
    const MainWindowTexts& texts = parts_.texts;
    const QStringList chosen = Shell().pickOpenFiles(
        &parts_.owner, DialogFilter(Text(texts.mediaFilesFilter), Text(texts.allFilesFilter)), DialogFolder());
    // A cancelled dialog gives an empty list: the saved folder stays, and Add ignores the empty
    // list.
    if (!chosen.isEmpty()) {
        // The next start of the dialog opens where these came from.
        WriteSettingText(settingskeys::kPath, settingskeys::kPathAddFrom,
                         QFileInfo(chosen.front()).absolutePath().toStdString());
    }
    QStringList paths;
    paths.reserve(chosen.size());
    for (const QString& path : chosen) {
        paths.push_back(SingleSeparators(path));
    }
    Add(paths);
}

void FileAdder::AddDropped(const QStringList& paths)
{
    Add(paths);
}

void FileAdder::Add(const QStringList& paths)
{
    // Each non-empty batch is queued whole; it starts at once only when no session runs, and
    // otherwise when the running one ends.
    if (paths.isEmpty()) {
        return;
    }
    waiting_.push_back(paths);
    if (!session_) {
        StartNext();
    }
}

void FileAdder::StartNext()
{
    // This is also the path taken after the last session ends: with nothing waiting, the status
    // line is hidden.
    if (waiting_.empty()) {
        status_->Clear();
        return;
    }
    const QStringList paths = waiting_.front();
    waiting_.pop_front();
    // The session is parented to the window's owner and deletes itself; session_ is a QPointer, so
    // it becomes null once the session is deleted.
    session_ = new FileAddingSession(parts_, paths, probe_, &ListMediaFiles);
    const MainWindowTexts& texts = parts_.texts;
    status_->SetTexts(Text(texts.addingCount), Text(texts.addingStarted), Text(texts.cancelAdding));
    // A total of -1 shows the started text until the session knows how many files there are.
    status_->Show(0, -1);
    QObject::connect(session_, &FileAddingSession::progressed, status_, &AddingStatusLine::Show);
    QObject::connect(session_, &FileAddingSession::ended, status_, [this] {
        // session_ is cleared before StartNext, so the next batch is not blocked by the session
        // that just ended.
        session_ = nullptr;
        StartNext();
    });
}

bool FileAdder::IsAdding() const
{
    return session_ || !waiting_.empty();
}

void FileAdder::Cancel()
{
    Stop(false);
}

void FileAdder::CancelAndTell()
{
    Stop(true);
}

void FileAdder::Stop(bool tell)
{
    // The queue is emptied before the session is cancelled, so the StartNext run from its ended
    // signal finds nothing left and hides the line.
    waiting_.clear();
    status_->Clear();
    if (session_) {
        session_->Cancel(tell);
    }
}

bool FileAdder::WaitUntilDone()
{
    // processEvents can deliver a second call here, for example from a click; that call gets false
    // at once instead of nesting a second loop.
    if (waitingUntilDone_) {
        return false;
    }
    waitingUntilDone_ = true;
    while (IsAdding()) {
        // Every step of the adding arrives as an event, so this sleeps in
        // the event loop, never in a busy loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    waitingUntilDone_ = false;
    return true;
}
