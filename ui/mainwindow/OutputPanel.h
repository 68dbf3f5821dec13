// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The output parameter panel of the main window: the six lists, the check
// boxes that keep the source's file date and that copy streams that already
// fit, the output folder field, Browse and Open folder. It holds texts only;
// a job reads them when it starts.

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "config/LanguageTexts.h"
#include "engine/core/JobSettings.h"
#include "engine/job/PanelChoices.h"

class QCheckBox;
class QComboBox;
class TemplateDialog;
enum class MainControl;

class OutputPanel {
public:
    // `texts` are the window's, read when a message is shown.
    OutputPanel(TemplateDialog& dialog, const MainWindowTexts& texts);

    // Start-up: fills the lists and restores their positions from JOIN (the
    // audio lists' from a file written before they had "Same as source" too,
    // ListPositions.h), the check boxes from OUTPUT/keepdate and
    // OUTPUT/copyfit (on when missing) and the folder from PATH/name, or
    // offers the user's videos folder when no folder was kept yet. A stored
    // position that addresses no entry leaves that list without a selection.
    void FillAndRestore(const QString& sameAsSource);

    // Writes the list positions to JOIN (-1 for no selection) and the check
    // boxes to OUTPUT/keepdate and OUTPUT/copyfit: on every change of the
    // user's (so a crash loses none) and at the window's close. Not while a
    // job's own settings are shown.
    void Save() const;

    // A resumed job runs with its own settings: the panel shows them while
    // it runs, without saving them as the user's choices.
    void ShowJobSettings(const JobSettings& settings);
    // The job has ended: the user's own choices come back.
    void ShowOwnChoices();

    // Browse: the folder picker; a chosen folder must exist and take a file.
    void ChooseFolder();
    // Find Target: the output folder in the file manager (a warning when none opens it).
    void OpenFolder() const;

    // The folder the next job writes to, as the field shows it.
    QString OutputFolderText() const;

    // A job is about to write to `folder`: the videos folder offered at
    // first start is made when it is missing (any other folder must exist).
    void MakeOfferedFolder(const std::string& folder) const;

    // A job has started writing to `folder`: the next start shows it, and
    // the field's list offers it, however it was entered.
    void RememberFolder(const QString& folder);

    // The size choice, "0*0" for same as source. A list without a selection
    // shows the conversion-failed message and gives nothing.
    std::optional<FrameSize> FrameSizeChoice() const;

    // The lists' current texts for ParsePanelTexts.
    PanelTexts ChoiceTexts() const;

    // `listener` is called after each change of a list or of the copying
    // check box, the user's or a job's shown settings (an open preview
    // follows them).
    void OnChoiceChanged(std::function<void()> listener) { choiceChanged_ = std::move(listener); }

private:
    QComboBox& List(MainControl id) const;
    QCheckBox& KeepDateBox() const;
    QCheckBox& CopyFitBox() const;

    TemplateDialog& dialog_;
    const MainWindowTexts& texts_;
    std::string offeredFolder_;  // the videos folder a first start offers; empty when none was
    bool saveOnChange_ = false;  // off while the lists are filled and restored
    bool showingJob_ = false;    // a job's own settings are shown
    bool connected_ = false;     // the lists' changes save them
    std::function<void()> choiceChanged_;
};
