// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The keyboard focus mark the custom controls draw: a ring in the style's
// focus colour (the palette's highlight) with a line of the highlighted-text
// colour inside it, so that it shows on light and dark pictures alike.

#include <QRectF>

class QPainter;
class QWidget;

// Whether `control` has the focus and the keyboard moved it in its window
// (Tab, a shortcut), which is when the style draws focus marks of its own.
bool ShowsKeyboardFocus(const QWidget& control);

// Draws the ring just inside `area`, in `control`'s palette.
void DrawFocusRing(QPainter& painter, const QWidget& control, const QRectF& area);
