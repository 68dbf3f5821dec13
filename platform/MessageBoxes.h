// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Every message of the windows goes through one function: a modal box with an
// OK button and the owner window's caption. Tests redirect it to a recorder.

#include <QString>

#include <functional>

class QWidget;

enum class MessageIcon { None, Warning };

// `details` is empty for most messages; a long list goes there, behind the
// box's Show Details button.
using MessageBoxHandler = std::function<void(QWidget* owner, const QString& caption, const QString& text,
                                             MessageIcon icon, const QString& details)>;

void ShowMessageBox(QWidget* owner, const QString& text, MessageIcon icon = MessageIcon::None);
void ShowMessageBox(QWidget* owner, const QString& text, MessageIcon icon, const QString& details);

// An empty handler restores the real message box.
void SetMessageBoxHandler(MessageBoxHandler handler);
