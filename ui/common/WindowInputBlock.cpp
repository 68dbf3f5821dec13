// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/common/WindowInputBlock.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// Events not listed here, such as paint, resize or close, still reach the window, which is why its
// close box keeps working.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        return true;
    default:
        return false;
    }
}

}  // namespace

WindowInputBlock::WindowInputBlock(QWidget& blocked, QWidget& front) : blocked_(blocked), front_(&front)
{
    // The filter sits on the whole application, so it sees each event before the window's widgets
    // do.
    qApp->installEventFilter(this);
}

WindowInputBlock::~WindowInputBlock()
{
    // Once the filter is removed, input reaches the window again.
    qApp->removeEventFilter(this);
}

bool WindowInputBlock::eventFilter(QObject* watched, QEvent* event)
{
    // Only widgets whose top-level window is `blocked` are filtered. Every other window, `front`
    // included, gets its events as usual.
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &blocked_) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride) {
        // Taken as the control's own key, so no shortcut of the window
        // fires; the key itself is dropped below.
        event->accept();
        return true;
    }
    if (type == QEvent::WindowActivate && watched == &blocked_) {
        // The raise is queued on a zero timer so that it runs after this activation has finished.
        // Using `front_` as the context drops the call if the dialog is deleted first.
        QTimer::singleShot(0, front_, [front = front_] {
            if (front != nullptr && front->isVisible()) {
                front->raise();
                front->activateWindow();
            }
        });
        return false;
    }
    // Returning true drops the event.
    return IsUserInput(type);
}
