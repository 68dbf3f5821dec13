// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The dialog shown while a job runs: the current file and the whole job, each
// with a line of text and a bar, a Stop button and the "Open directory when
// finished" box. The main window's progress tick writes the lines and bars;
// the dialog itself only starts up, stops the job and closes.

#include "TemplateDialog.h"

class FlashLabel;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

class ProgressDialog : public TemplateDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* parent = nullptr);

    // Reads the texts and the box from the files, then runs modally.
    int DoModal();

    // Stop: asks for the stop and ends the dialog; the box is not saved.
    void OnStop();
    // Close box, and the end of a job: saves the box, then as Stop.
    void OnClose();

    FlashLabel& FileLine() const;
    FlashLabel& JobLine() const;
    // Under each bar: the time left of the file and of the job.
    QLabel& FileTimeLeft() const;
    QLabel& JobTimeLeft() const;
    QProgressBar& FileBar() const;
    QProgressBar& JobBar() const;
    QCheckBox& OpenFolderBox() const;
    QPushButton& StopButton() const;

    // Escape and Enter never close the dialog; the Stop button's mnemonic
    // (Alt+S in both languages) presses it.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void stopRequested();
    // The "Open directory when finished" box was clicked: takes effect at once.
    void openFolderToggled(bool open);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnOpenFolderClicked(bool checked);
};
