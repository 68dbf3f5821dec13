// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The notice before the computer is suspended or powered off: a box that
// counts the seconds down and can be cancelled.

#include <QString>

class QWidget;

// Shows `text` (%1: the seconds left) for `seconds`; true when the time ran
// out, false when the user cancelled (Cancel, Esc or the close box).
bool CountDown(QWidget* owner, const QString& text, int seconds);
