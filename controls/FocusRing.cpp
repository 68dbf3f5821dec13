// SPDX-License-Identifier: GPL-2.0-or-later
#include "controls/FocusRing.h"

#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

constexpr qreal kRingWidth = 2.0;
constexpr qreal kInnerLineWidth = 1.0;
constexpr qreal kCornerRadius = 4.0;

}  // namespace

bool ShowsKeyboardFocus(const QWidget& control)
{
    QStyleOption option;
    option.initFrom(&control);
    // Both flags must be set: focus gained by a click alone draws no ring.
    return option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(QStyle::State_KeyboardFocusChange);
}

void DrawFocusRing(QPainter& painter, const QWidget& control, const QRectF& area)
{
    const QPalette& colours = control.palette();
    // save and restore leave the caller's painter settings as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A pen stroke straddles its path, so insetting by half its width keeps the 2-pixel ring
    // wholly inside `area`.
    const QRectF ring = area.adjusted(kRingWidth / 2, kRingWidth / 2, -kRingWidth / 2, -kRingWidth / 2);
    painter.setPen(QPen(colours.color(QPalette::Active, QPalette::Highlight), kRingWidth));
    painter.drawRoundedRect(ring, kCornerRadius, kCornerRadius);
    // The inner line's centre sits 1 + 0.5 = 1.5 in from the ring's centre line, and its corner
    // radius shrinks by the same 1.5 (to 2.5), so the two curves stay parallel.
    const qreal inset = kRingWidth / 2 + kInnerLineWidth / 2;
    painter.setPen(QPen(colours.color(QPalette::Active, QPalette::HighlightedText), kInnerLineWidth));
    painter.drawRoundedRect(ring.adjusted(inset, inset, -inset, -inset), kCornerRadius - inset, kCornerRadius - inset);
    painter.restore();
}
