#pragma once

// "Adding 312 of 2 000…" with a Cancel button, beside the file list in the
// free space below the Remove All button; hidden while nothing is being
// added. UI thread only.

#include <QWidget>

class QLabel;
class QPushButton;
class TemplateDialog;

class AddingStatusLine : public QWidget {
    Q_OBJECT
public:
    // Control id in the main window, next to those of its template.
    static constexpr int kControlId = 1400;

    // Places itself in the window, hidden.
    explicit AddingStatusLine(TemplateDialog& window);

    // `total` < 0: the given folders are still being looked through.
    void Show(int decided, int total);
    void Clear();

    QLabel& Line() const { return *line_; }
    QPushButton& CancelButton() const { return *cancel_; }

    // The line's text.
    static QString Text(int decided, int total);

signals:
    void cancelClicked();

private:
    QLabel* line_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
