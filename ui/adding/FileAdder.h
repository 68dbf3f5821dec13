// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Adds files to the main window's list: the files (and the media files in
// given folders) are probed in the background and get checked rows with
// what the probe found, in the given order. Files the probe refuses are
// skipped and named, with their reasons, in one message at the end. A file
// already in the list is skipped. See FileAddingSession.
//
// Adds that come while one is running wait their turn. UI thread only.

#include "ui/adding/ListWindowParts.h"
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>

#include "engine/list/ProbePool.h"

class AddingStatusLine;
class FileAddingSession;

class FileAdder {
public:
    explicit FileAdder(const ListWindowParts& parts);
    ~FileAdder();
    FileAdder(const FileAdder&) = delete;
    FileAdder& operator=(const FileAdder&) = delete;

    // The Add button: the open-file dialog with multiple selection, opened
    // in the folder files were last added from with it (PATH/addfrom), else
    // the user's videos folder, else home.
    void AddThroughDialog();
    static QString DialogFolder();
    // Files and folders dropped on the window, in drop order.
    void AddDropped(const QStringList& paths);

    bool IsAdding() const;
    // Stops the adding and the adds waiting for their turn; the rows added
    // so far stay. Says nothing: for closing the window.
    void Cancel();
    // The Cancel button: as Cancel, and the files refused so far are named.
    void CancelAndTell();
    // Runs the event loop until no adding is left. False, at once, when an
    // outer call is already waiting (a second Convert click, say).
    bool WaitUntilDone();

    // Tests put a probe of their own here; ProbeMedia by default.
    void SetProbe(ProbeFunction probe) { probe_ = std::move(probe); }
    AddingStatusLine& StatusLine() const { return *status_; }

    // The open-file dialog's filter: the media patterns, then all files.
    static QString DialogFilter(const QString& mediaName, const QString& allName);

    // A doubled "/" inside a path becomes one; a path that starts with "//"
    // (a network-style name) is left as it is.
    static QString SingleSeparators(const QString& path);

private:
    void Add(const QStringList& paths);
    void StartNext();
    void Stop(bool tell);

    ListWindowParts parts_;
    ProbeFunction probe_;
    AddingStatusLine* status_ = nullptr;   // the window's
    QPointer<FileAddingSession> session_;  // deletes itself once over
    std::deque<QStringList> waiting_;
    bool waitingUntilDone_ = false;
};
