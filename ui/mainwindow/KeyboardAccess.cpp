// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/mainwindow/KeyboardAccess.h"

#include <QStringList>

#include "controls/CheckHeader.h"
#include "controls/CheckListView.h"
#include "platform/TemplateDialog.h"
#include "ui/common/ControlTable.h"
#include "ui/mainwindow/MainWindowControls.h"

std::vector<WindowShortcut> MainWindowShortcuts()
{
    // Start has two sequences, one per Enter key; each list's first entry is the key that the
    // texts name.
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
    // Reached only by a value outside the six actions; it still returns a reference to a real
    // text.
    return texts.keyAddFiles;
}

void SetMainWindowTabOrder(TemplateDialog& window)
{
    // Tab goes through the controls in the order of the table's rows.
    SetTabOrder(window, kMainWindowControls);
}

void ApplyMainWindowSpokenTexts(TemplateDialog& window, const MainWindowTexts& texts)
{
    // Each table row's tooltip, name and description come from the texts; tipWithKey is the
    // pattern that joins a tip with its key.
    ApplySpokenTexts(window, kMainWindowControls, texts, texts.tipWithKey);
    auto* list = window.control<CheckListView>(MainControl::FileList);
    // Enter on the list previews its current row (MainWindow.cpp): the
    // list's tooltip names the key under the dropping hint.
    const QString previewTip = texts.tipWithKey.empty()
                                   ? Text(texts.tipPreviewRow)
                                   : FilledText(texts.tipWithKey, {Text(texts.tipPreviewRow), Text(texts.keyPreview)});
    QStringList listTip{list->toolTip(), previewTip};
    // Drops whichever part is empty, so a list with no tooltip of its own gets only the preview
    // line, without a leading line break.
    listTip.removeAll(QString());
    list->setToolTip(listTip.join(QLatin1Char('\n')));
    // The list's header box, which is no control of the window's own.
    list->HeaderCtrl().SetSpokenTexts(
        Text(texts.nameCheckAll), FilledText(texts.describeCheckAll, {Text(texts.keySelectAll), Text(texts.keyCheck)}));
}
