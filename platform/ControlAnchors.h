// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Where a control sits in a dialog that has grown past its template size.
// Along each axis a control stays where the template put it, moves with the
// far (right or bottom) edge of the dialog, or stretches so that its near
// edge stays and its far edge moves. A dialog at or below its template size
// shows the template's rectangle.

#include <QRect>
#include <QSize>

enum class AnchorMode { Stay, Move, Stretch };

struct ControlAnchor {
    AnchorMode horizontal = AnchorMode::Stay;
    AnchorMode vertical = AnchorMode::Stay;
};

QRect AnchoredRect(const QRect& templateRect, const QSize& templateSize, const QSize& size,
                   const ControlAnchor& anchor);
