// SPDX-License-Identifier: GPL-2.0-or-later
#include "KeyboardAccess.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <utility>

#include "AddingStatusLine.h"
#include "CheckHeader.h"
#include "CheckListView.h"
#include "DisplayText.h"
#include "LinkLabel.h"
#include "MainWindowIds.h"
#include "TemplateDialog.h"

namespace {

using namespace mainwindowids;

// One entry of the tab chain: the control's id and the object name the control is given as the
// chain is built.
struct TabStop {
    int id = 0;
    const char* objectName = "";
};

// In tab order; the adding line's Cancel goes in after Remove All.
constexpr TabStop kTabStops[] = {
    {kFileList, "fileList"},
    {kAddFiles, "addButton"},
    {kRemoveSelected, "removeButton"},
    {kRemoveAll, "removeAllButton"},
    {kHelpLink, "helpLink"},
    {kFormatList, "formatList"},
    {kFrameRateList, "frameRateList"},
    {kQualityList, "qualityList"},
    {kAudioQualityList, "audioQualityList"},
    {kSizeList, "sizeList"},
    {kSampleRateList, "sampleRateList"},
    {kKeepDate, "keepDateBox"},
    {kCopyFit, "copyFitBox"},
    {kOutputFolder, "outputFolder"},
    {kBrowse, "browseButton"},
    {kOpenFolder, "findTargetButton"},
    {kConvert, "startButton"},
};

// Each label with the list it names. setBuddy lets the label's mnemonic move focus to that list,
// and the lists get their spoken names through these buddies.
constexpr std::pair<int, int> kLabelBuddies[] = {
    {kFormatLabel, kFormatList},   {kFrameRateLabel, kFrameRateList},
    {kQualityLabel, kQualityList}, {kAudioQualityLabel, kAudioQualityList},
    {kSizeLabel, kSizeList},       {kSampleRateLabel, kSampleRateList},
    {kOutputLabel, kOutputFolder},
};

// A language text with its placeholders filled in; a text the file lacks
// stays empty.
template <typename... Values>
QString Filled(const std::string& text, const Values&... values)
{
    // Placeholders are filled in order: "%1 (%2)" with "Add" and "Ctrl+O" gives "Add (Ctrl+O)".
    return text.empty() ? QString() : Text(text).arg(values...);
}

QString WithKey(const MainWindowTexts& texts, const std::string& tip, WindowAction action)
{
    // Without a tipWithKey template, the tip is shown bare, with no key text.
    return texts.tipWithKey.empty() ? Text(tip) : Filled(texts.tipWithKey, Text(tip), Text(KeyText(texts, action)));
}

}  // namespace

std::vector<WindowShortcut> MainWindowShortcuts()
{
    // Start answers to both Ctrl+Enter (the keypad key) and Ctrl+Return, so either Enter key
    // starts a job.
    return {
        {WindowAction::AddFiles, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {WindowAction::RemoveSelected, {QKeySequence(Qt::Key_Delete)}},
        {WindowAction::SelectAllRows, {QKeySequence(Qt::CTRL | Qt::Key_A)}},
        {WindowAction::Start, {QKeySequence(Qt::CTRL | Qt::Key_Enter), QKeySequence(Qt::CTRL | Qt::Key_Return)}},
        {WindowAction::Help, {QKeySequence(Qt::Key_F1)}},
        {WindowAction::CancelAdding, {QKeySequence(Qt::Key_Escape)}},
    };
}

const std::string& KeyText(const MainWindowTexts& texts, WindowAction action)
{
    switch (action) {
    case WindowAction::AddFiles:
        return texts.keyAddFiles;
    case WindowAction::RemoveSelected:
        return texts.keyRemoveSelected;
    case WindowAction::SelectAllRows:
        return texts.keySelectAll;
    case WindowAction::Start:
        return texts.keyStart;
    case WindowAction::Help:
        return texts.keyHelp;
    case WindowAction::CancelAdding:
        return texts.keyCancelAdding;
    }
    // Reached only for a value outside the six listed actions. The result is a reference into
    // texts, so it lives only as long as texts does.
    return texts.keyAddFiles;
}

void SetMainWindowTabOrder(TemplateDialog& window)
{
    QWidget* before = nullptr;
    // Each stop is chained after the one before; the first stop has no predecessor, so it only
    // gets its object name.
    for (const TabStop& stop : kTabStops) {
        QWidget* control = window.controlById(stop.id);
        control->setObjectName(QString::fromLatin1(stop.objectName));
        if (before != nullptr) {
            QWidget::setTabOrder(before, control);
        }
        // After Remove All, the adding line's Cancel button is spliced in and becomes the
        // predecessor, so the chain runs Remove All, Cancel, help link.
        if (stop.id == kRemoveAll) {
            QWidget& cancel = window.control<AddingStatusLine>(AddingStatusLine::kControlId)->CancelButton();
            QWidget::setTabOrder(control, &cancel);
            control = &cancel;
        }
        before = control;
    }
    for (const auto& [label, list] : kLabelBuddies) {
        window.control<QLabel>(label)->setBuddy(window.controlById(list));
    }
}

void ApplyMainWindowSpokenTexts(TemplateDialog& window, const MainWindowTexts& texts)
{
    struct ButtonTexts {
        int id;
        const std::string* caption;
        QString tip;
    };
    // Three buttons carry their shortcut in the tooltip through WithKey; Remove All, Browse and
    // the find-target button have no shortcut and get their plain tip.
    const ButtonTexts buttons[] = {
        {kAddFiles, &texts.buttonAdd, WithKey(texts, texts.tipAddFiles, WindowAction::AddFiles)},
        {kRemoveSelected, &texts.buttonRemove, WithKey(texts, texts.tipRemoveSelected, WindowAction::RemoveSelected)},
        {kRemoveAll, &texts.buttonRemoveAll, Text(texts.tipRemoveAll)},
        {kConvert, &texts.buttonStart, WithKey(texts, texts.tipConvert, WindowAction::Start)},
        {kBrowse, &texts.buttonBrowse, Text(texts.tipBrowse)},
        {kOpenFolder, &texts.buttonFindTarget, Text(texts.tipFindTarget)},
    };
    // The tooltip doubles as the accessible description, and the caption text becomes the
    // accessible name.
    for (const ButtonTexts& button : buttons) {
        QWidget* control = window.controlById(button.id);
        control->setToolTip(button.tip);
        control->setAccessibleName(Text(*button.caption));
        control->setAccessibleDescription(button.tip);
    }

    auto* link = window.control<LinkLabel>(kHelpLink);
    link->setAccessibleName(Text(texts.helpLinkText));
    // describeHelpLink's %1 is the help key's text.
    link->setAccessibleDescription(Filled(texts.describeHelpLink, Text(texts.keyHelp)));

    auto* list = window.control<CheckListView>(kFileList);
    // Enter on the list previews its current row (MainWindow.cpp): the
    // tooltip names the key under the dropping hint.
    const QString previewTip = texts.tipWithKey.empty()
                                   ? Text(texts.tipPreviewRow)
                                   : Filled(texts.tipWithKey, Text(texts.tipPreviewRow), Text(texts.keyPreview));
    // A missing drop or preview text leaves an empty entry, which removeAll drops so the tooltip
    // has no blank line; with both present, they stand on two lines.
    QStringList listTip{Text(texts.tipDropFiles), previewTip};
    listTip.removeAll(QString());
    list->setToolTip(listTip.join(QLatin1Char('\n')));
    list->setAccessibleName(Text(texts.nameFileList));
    // The four keys fill %1 to %4 of describeFileList in this order: check, select all, remove,
    // preview.
    list->setAccessibleDescription(Filled(texts.describeFileList, Text(texts.keyCheck), Text(texts.keySelectAll),
                                          Text(texts.keyRemoveSelected), Text(texts.keyPreview)));
    // The header's check-all box gets its own name and a description naming the select-all and
    // check keys.
    list->HeaderCtrl().SetSpokenTexts(Text(texts.nameCheckAll),
                                      Filled(texts.describeCheckAll, Text(texts.keySelectAll), Text(texts.keyCheck)));

    // The check box's name is its text; its tooltip says what it does.
    auto* copyFit = window.controlById(kCopyFit);
    copyFit->setToolTip(Text(texts.tipCopyFit));
    copyFit->setAccessibleDescription(Text(texts.tipCopyFit));

    // The folder field's text box reads its label too; the lists get theirs
    // through their buddies.
    auto* folder = window.control<QComboBox>(kOutputFolder);
    // The text box exists only while the combo box is editable, so the name is set only when there
    // is one.
    if (folder->lineEdit() != nullptr) {
        folder->lineEdit()->setAccessibleName(window.control<QLabel>(kOutputLabel)->text());
    }

    auto* adding = window.control<AddingStatusLine>(AddingStatusLine::kControlId);
    // Cancel's tooltip names the cancel key's text through WithKey and is also its accessible
    // description; the adding line's own description names the same key.
    const QString cancelTip = WithKey(texts, texts.tipCancelAdding, WindowAction::CancelAdding);
    adding->setAccessibleName(Text(texts.nameAddingLine));
    adding->setAccessibleDescription(Filled(texts.describeAddingLine, Text(texts.keyCancelAdding)));
    adding->CancelButton().setToolTip(cancelTip);
    adding->CancelButton().setAccessibleDescription(cancelTip);
}
