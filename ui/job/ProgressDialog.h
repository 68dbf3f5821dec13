// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The dialog shown while a job runs: the current file and the whole job, each
// with a line of text and a bar, a Stop button, the "Open directory when
// finished" box and the "When done" choice. The main window's progress tick
// writes the lines and bars; the dialog itself only starts up, stops the job
// and closes.

#include "platform/TemplateDialog.h"
#include "ui/job/WhenDone.h"

class FlashLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

class ProgressDialog : public TemplateDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* parent = nullptr);

    // Reads the texts, the box and the choice from the files, then runs
    // until it ends. The window under it takes no input meanwhile, though
    // its close box still reaches it (WindowInputBlock.h).
    int DoModal();
    // Before DoModal: nothing keeps the computer awake for this job, which
    // a line of the dialog says.
    void SetMaySleep(bool maySleep) { maySleep_ = maySleep; }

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
    QComboBox& WhenDoneBox() const;
    QLabel& MaySleepLine() const;
    WhenDone WhenDoneChoice() const;

    // Escape and Enter never close the dialog; the Stop button's mnemonic
    // (Alt+S in both languages) presses it.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The "Open directory when finished" box as it is now: a click takes
    // effect at once, for the job in work. Read from the settings when the
    // dialog is made and each time it opens.
    bool OpenFolderWhenDone() const;

signals:
    void stopRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnWhenDoneChosen(int index);

    bool maySleep_ = false;
};
