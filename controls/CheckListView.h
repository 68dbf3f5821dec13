// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Report-view file list whose rows carry check boxes, with a check box in the
// header of column 0 that checks or unchecks every row and shows whether all
// rows are checked.
//
// A row's check box is its state image: 1 unchecked, 2 checked, 0 none (a row
// without a box counts as checked for the header).
//
// From the keyboard: the arrow keys move between the rows and Tab leaves the
// list; Space checks the selected rows (or unchecks them when all are
// checked); with the keyboard focus a ring marks the current row.

#include <QTableWidget>

class CheckHeader;

class CheckListView : public QTableWidget {
    Q_OBJECT
public:
    // Fields of an item-changed notification.
    static constexpr unsigned kChangedText = 0x1;
    static constexpr unsigned kChangedState = 0x8;

    explicit CheckListView(QWidget* parent = nullptr);

    // Once, after the columns exist: shows the unchecked box in the header of
    // column 0 and activates both handlers. Later calls do nothing.
    bool InitHeaderCheck();
    bool IsHeaderReady() const { return headerReady_; }
    CheckHeader& HeaderCtrl() { return *header_; }

    // Inserts a row whose column 0 holds the text and an unchecked box.
    void InsertItem(int row, const QString& text);
    void SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;

    int GetItemStateImage(int row) const;
    void SetItemStateImage(int row, int image);
    bool GetCheck(int row) const { return GetItemStateImage(row) != 1; }
    void SetCheck(int row, bool checked) { SetItemStateImage(row, checked ? 2 : 1); }

    // The header box follows the rows that are left (unchecked once the
    // list is empty).
    void DeleteItem(int row);
    void DeleteAllItems();
    // Every selected row, a run of neighbouring rows at a time.
    void DeleteSelectedItems();

    // First selected row, or -1.
    int FirstSelectedRow() const;

    // The item-changed notification: with exactly the state field changed,
    // the header box shows whether every row is checked.
    void OnItemChanged(unsigned changedFields);
    // The header box shows whether the list has rows and every one is checked.
    void UpdateHeaderCheck();

    // Sets every row's box in one batch; the header box is worked out once.
    void SetAllRowsStateImage(int image);
    // The same for the given rows.
    void SetRowsStateImage(const QList<int>& rows, int image);

    // The cells of `column` describe their rows to assistive technology: a
    // row's first cell carries that cell's text (and tooltip, on a line of
    // its own) as its accessible description, so a screen reader on the
    // first cell tells the row's name and state together.
    void SetDescribingColumn(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void DescribeRows(int first, int last);
    // Space: the selected rows, else the current one.
    void ToggleSelectedChecks();

    bool headerReady_ = false;
    bool batchUpdate_ = false;
    bool removing_ = false;
    int describingColumn_ = -1;
    CheckHeader* header_ = nullptr;
};
