#pragma once

// Every message of the windows goes through one function: a modal box with an
// OK button and the owner window's caption. Tests redirect it to a recorder.

#include <QString>

#include <functional>

class QWidget;

enum class MessageIcon { None, Warning };

using MessageBoxHandler =
    std::function<void(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon)>;

void ShowMessageBox(QWidget* owner, const QString& text, MessageIcon icon = MessageIcon::None);

// An empty handler restores the real message box.
void SetMessageBoxHandler(MessageBoxHandler handler);
