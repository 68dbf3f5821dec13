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

// A question with two answers: `goOn` (true) or Cancel (false, also for a
// box closed otherwise). Tests answer it through a handler of their own.
using QuestionHandler = std::function<bool(QWidget* owner, const QString& text, const QString& goOn)>;

bool AskQuestion(QWidget* owner, const QString& text, const QString& goOn);

// An empty handler restores the real question box.
void SetQuestionHandler(QuestionHandler handler);
