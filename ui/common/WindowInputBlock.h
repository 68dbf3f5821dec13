// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Keeps the user's input from a window while a dialog over it runs, as a
// modal dialog would, but leaves the window's close box working: Qt drops
// the close request of a window under a modal one, so the progress dialog
// is not modal and the main window is blocked this way instead.

#include <QObject>
#include <QPointer>
#include <QWidget>

class WindowInputBlock : public QObject {
public:
    // From now until it goes, `blocked` and its controls get no mouse, key,
    // wheel, touch or drop; activating `blocked` brings `front` forward.
    WindowInputBlock(QWidget& blocked, QWidget& front);
    ~WindowInputBlock() override;
    WindowInputBlock(const WindowInputBlock&) = delete;
    WindowInputBlock& operator=(const WindowInputBlock&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& blocked_;
    QPointer<QWidget> front_;
};
