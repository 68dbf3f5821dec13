// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Keeps the file list's columns as wide as their titles and texts need,
// within the list's width (see ColumnFit.h). A cell or title is measured
// when it changes, so adding many rows measures only the new ones; removing
// a row that held a column's widest cell measures every row again. A width
// the user drags stays until the next fit. UI thread only; must go before
// the list does.

#include <QIcon>
#include <QList>
#include <QObject>
#include <QStringList>

#include <vector>

class CheckListView;
class QModelIndex;

class FileListColumns : public QObject {
    Q_OBJECT
public:
    // `flexible`: the column that takes the room left over and gives way
    // first. Hidden columns are left alone.
    FileListColumns(CheckListView& list, int flexible);

    // Texts the column must have room for before any row shows them, each
    // also with `mark` before it when the mark is given (a warned result).
    void SetTextsToFit(int column, const QStringList& texts, const QIcon& mark = QIcon());

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    int CellWidth(int row, int column) const;
    bool HoldsWidest(int firstRow, int lastRow) const;
    void MeasureCells(int firstRow, int lastRow, int firstColumn, int lastColumn);
    void MeasureAllCells();
    void MeasureTitles();
    int TitleWidth(int column) const;
    int PlainCellWidth(const QString& text, const QIcon& mark) const;
    int GridWidth() const;
    void Fit();

    CheckListView& list_;
    int flexible_ = 0;
    // Per column, in pixels: what the title needs, the widest cell so far,
    // the widest of the texts to fit.
    std::vector<int> titles_;
    std::vector<int> cells_;
    std::vector<int> texts_;
    bool widestRemoved_ = false;  // between a removal's two notifications
};
