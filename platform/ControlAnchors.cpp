// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/ControlAnchors.h"

#include <algorithm>

namespace {

struct Span {
    int start = 0;
    int length = 0;
};

Span Follow(Span span, int growth, AnchorMode mode)
{
    switch (mode) {
    case AnchorMode::Move:
        span.start += growth;
        break;
    case AnchorMode::Stretch:
        span.length += growth;
        break;
    case AnchorMode::Stay:
        break;
    }
    return span;
}

}  // namespace

QRect AnchoredRect(const QRect& templateRect, const QSize& templateSize, const QSize& size, const ControlAnchor& anchor)
{
    // Growth never goes below zero, so a dialog smaller than its template keeps the template's
    // rectangle. With template width 200 and dialog width 260, a control at x 10, width 50 moves
    // to x 70, or stretches to width 110.
    const Span x = Follow({templateRect.x(), templateRect.width()}, std::max(size.width() - templateSize.width(), 0),
                          anchor.horizontal);
    const Span y = Follow({templateRect.y(), templateRect.height()}, std::max(size.height() - templateSize.height(), 0),
                          anchor.vertical);
    return QRect(x.start, y.start, x.length, y.length);
}
