// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

void ShowRealMessageBox(QWidget* owner, const QString& caption, const QString& text, MessageIcon icon,
                        const QString& details)
{
    // Only MessageIcon::Warning gets an icon; any other value shows none.
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, caption, text,
                    QMessageBox::Ok, owner);
    box.setDetailedText(details);
    box.exec();
}

// UI thread only.
MessageBoxHandler& CurrentHandler()
{
    // Empty until a handler is set; while set, it takes the place of the real dialog.
    static MessageBoxHandler handler;
    return handler;
}

QuestionHandler& CurrentQuestionHandler()
{
    static QuestionHandler handler;
    return handler;
}

}  // namespace

void ShowMessageBox(QWidget* owner, const QString& text, MessageIcon icon)
{
    ShowMessageBox(owner, text, icon, QString());
}

void ShowMessageBox(QWidget* owner, const QString& text, MessageIcon icon, const QString& details)
{
    // The caption is the owner's top-level window title, or the application's display name when
    // there is no owner.
    const QString caption = owner != nullptr ? owner->window()->windowTitle() : QApplication::applicationDisplayName();
    if (CurrentHandler()) {
        CurrentHandler()(owner, caption, text, icon, details);
        return;
    }
    ShowRealMessageBox(owner, caption, text, icon, details);
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    // Setting an empty handler brings back the real message box.
    CurrentHandler() = std::move(handler);
}

bool AskQuestion(QWidget* owner, const QString& text, const QString& goOn)
{
    if (CurrentQuestionHandler()) {
        // A question handler receives no caption; one is worked out only for the real dialog.
        return CurrentQuestionHandler()(owner, text, goOn);
    }
    const QString caption = owner != nullptr ? owner->window()->windowTitle() : QApplication::applicationDisplayName();
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner);
    QPushButton* yes = box.addButton(goOn, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    // Enter chooses the go-on button. Only that button gives true, and Cancel, Escape or closing
    // the box give false.
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

void SetQuestionHandler(QuestionHandler handler)
{
    CurrentQuestionHandler() = std::move(handler);
}
