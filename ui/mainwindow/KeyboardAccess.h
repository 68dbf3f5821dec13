// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The main window from the keyboard and for assistive technology: the
// controls' tab order (the window's reading order), the shortcuts, and the
// tooltips, names and descriptions that tell of them, as the window's table
// of controls gives them (MainWindowControls.h). Every text comes from the
// language file.

#include <QKeySequence>
#include <QList>

#include <string>
#include <vector>

#include "config/LanguageTexts.h"

class TemplateDialog;

enum class WindowAction { AddFiles, RemoveSelected, SelectAllRows, Start, Help, CancelAdding };

struct WindowShortcut {
    WindowAction action = WindowAction::AddFiles;
    // The first is the one the texts name; the start takes Ctrl with
    // either Enter key (Return and the keypad's Enter).
    QList<QKeySequence> keys;
};

// Every shortcut of the main window: Ctrl+O, Delete, Ctrl+A, Ctrl+Enter, F1, Esc.
std::vector<WindowShortcut> MainWindowShortcuts();

// The language file's text of the action's key.
const std::string& KeyText(const MainWindowTexts& texts, WindowAction action);

// Sets Tab's way through the controls by their places in the table: the
// list, Add, Remove, Remove All, the adding line's Cancel (while it shows),
// the help link, the panel's lists row by row, the check boxes, the output
// field, Browse, Find Target, Start. The panel's labels become their lists'
// buddies, which is how a screen reader on this desktop learns a list's label.
void SetMainWindowTabOrder(TemplateDialog& window);

// Tooltips that name their keys, and what a screen reader tells of each
// control and of the list's header box; after the labels have their texts.
void ApplyMainWindowSpokenTexts(TemplateDialog& window, const MainWindowTexts& texts);
