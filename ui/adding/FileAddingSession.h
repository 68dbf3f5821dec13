// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// One adding of files to the main window's list: the given paths are
// listed and probed on a ProbePool, and the rows are appended on the UI
// thread in the given order, a few at a time so that the window stays live.
// A refused file is skipped and the adding goes on: one message at the end
// names each refused file with its reason. Files already in the list are
// skipped and counted, and said once at the end.
//
// Lives on the UI thread. Once over, it deletes itself as soon as its
// workers have returned (a probe in progress is never waited for).

#include "ui/adding/ListWindowParts.h"
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>

#include "engine/list/AddDecision.h"
#include "engine/list/ProbePool.h"

class FileAddingSession : public QObject {
    Q_OBJECT
public:
    FileAddingSession(const ListWindowParts& parts, const QStringList& given, ProbeFunction probe, ListFunction list);
    ~FileAddingSession() override;

    // Stops the adding; the rows added so far stay. `tell`: the refused
    // files among those decided so far are named, as at the end.
    void Cancel(bool tell);
    bool IsOver() const { return over_; }

signals:
    // Files decided so far, and how many there are (-1 while the given
    // folders are still being looked through).
    void progressed(int decided, int total);
    // The adding has ended (all added, refused or cancelled); its messages
    // have been shown.
    void ended();

private:
    void OnWake();
    void TakeResults();
    void AppendSome();
    // Appends the row, or notes why the file was refused.
    void Decide(const ProbedFile& file);
    // `tell`: the messages about refused and already listed files.
    void End(bool tell);
    void ReportProgress();

    // All fields: UI thread only.
    ListWindowParts parts_;
    AddDecider decider_;
    // Results are taken at most this often, so that a stream of quick
    // probes does not make the window repaint for every row.
    QTimer takeTimer_;
    std::deque<ProbedFile> ready_;  // released in order, not yet decided
    QStringList refused_;           // "path: reason", in list order
    std::optional<int> total_;
    int decided_ = 0;
    bool appendQueued_ = false;
    bool over_ = false;
    bool showingMessages_ = false;
    // Last: its workers end before the fields they wake us about go.
    std::unique_ptr<ProbePool> pool_;
};
