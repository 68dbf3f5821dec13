// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// "Adding 312 of 2,000…" with a Cancel button, beside the file list in the
// free space below the Remove All button; hidden while nothing is being
// added. UI thread only.

#include <QWidget>

class QLabel;
class QPushButton;

class AddingStatusLine : public QWidget {
    Q_OBJECT
public:
    // Hidden until an adding shows it; the window places it
    // (MainWindowControls.h).
    explicit AddingStatusLine(QWidget* parent);

    // The language's texts: `count` takes the decided and the total count as
    // %1 and %2; `started` is shown before the total is known.
    void SetTexts(const QString& count, const QString& started, const QString& cancel);

    // `total` < 0: the given folders are still being looked through.
    void Show(int decided, int total);
    void Clear();

    QLabel& Line() const { return *line_; }
    QPushButton& CancelButton() const { return *cancel_; }

    // The line's text.
    QString Text(int decided, int total) const;

signals:
    void cancelClicked();

private:
    QLabel* line_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString countText_;
    QString startedText_;
};
