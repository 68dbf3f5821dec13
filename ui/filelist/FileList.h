// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The main window's file list: one row per file, with its path and listed
// length (kept under roles of its own, so a job never reads them back out
// of display texts), the texts its columns show, its check box and its
// status. Built over the window's CheckListView, whose columns it sets up
// and keeps fitted. UI thread only; must go before the list does.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/job/JobPreparation.h"
#include "engine/list/FileKey.h"
#include "engine/list/MediaRowTexts.h"

class CheckListView;
class FileListColumns;
class QTableWidgetItem;
struct MainWindowTexts;

// A file as its row shows it.
struct ListedFile {
    QString path;
    std::int64_t durationMs = 0;  // the length the list shows; 0 when unknown
    // Spots the file when it is added again; with an empty path, the row's
    // own path stands in.
    FileKey key;
    MediaRowTexts texts;  // the cells between the name and the status
    QString status;
    // What the job's size estimate takes of the source (ChosenFile).
    std::int64_t videoBitRate = 0;
    bool hasAudio = true;
    std::int64_t audioBitRate = 0;
};

class FileList {
public:
    explicit FileList(CheckListView& list);
    ~FileList();
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;

    // The widget, for focus, keyboard and geometry.
    CheckListView& Control() const { return list_; }

    // The column titles in the window's language, and room in the Status
    // column for every status word.
    void ShowTexts(const MainWindowTexts& texts);

    // While one lives, appended rows leave the header's box alone: it looks
    // at every row, so it is worked out once, at the end, when the list
    // also repaints.
    class Appending {
    public:
        explicit Appending(FileList& files);
        ~Appending();
        Appending(const Appending&) = delete;
        Appending& operator=(const Appending&) = delete;

    private:
        FileList& files_;
        int rowsBefore_ = 0;
    };

    // A checked row at the end.
    void AppendRow(const ListedFile& file);
    // Adding takes the first row out of the selection before its rows come.
    void DeselectFirstRow();

    int RowCount() const;
    bool IsEmpty() const { return RowCount() == 0; }
    QString Path(int row) const;  // empty for no such row
    // The row's file as a job's preparation takes it: its path, listed
    // length (0 when unknown) and source rates; empty for no such row.
    ChosenFile Chosen(int row) const;
    // Of every row, in list order.
    std::vector<FileKey> Keys() const;
    // For each path, the first row of that path not given to an earlier
    // one; -1 where there is none.
    std::vector<int> RowsOf(const QStringList& paths) const;

    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    // In list order.
    std::vector<int> CheckedRows() const;

    QString Status(int row) const;
    void SetStatus(int row, const QString& text);
    // Why the row has its status (the cell's tooltip), and the mark of a
    // result with warnings.
    void SetStatusNote(int row, const QString& note, bool warned);
    QString StatusNote(int row) const;
    bool HasWarnedMark(int row) const;

    // True when rows are left: the one in the first removed row's place
    // (else the last) is then the selected and current one.
    bool RemoveSelectedRows();
    void RemoveAllRows();
    void SelectAllRows();
    void Repaint();

private:
    QTableWidgetItem* SourceCell(int row) const;
    QTableWidgetItem* StatusCell(int row) const;

    CheckListView& list_;
    std::unique_ptr<FileListColumns> columns_;
    int appending_ = 0;  // Appending objects alive
};
