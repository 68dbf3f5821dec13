// SPDX-License-Identifier: GPL-2.0-or-later
#include "controls/ImageButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include "controls/FocusRing.h"
#include "platform/BitmapResources.h"

namespace {

// The pointer counts as resting after this long without leaving.
constexpr int kHoverMilliseconds = 1;

// A caption never gets smaller than this to fit; a longer text is elided.
constexpr int kSmallestCaptionPixels = 8;

// How far in from the button's edge its focus ring goes.
constexpr qreal kRingInset = 3.0;

// The hover look lights the caption's outline in this colour.
constexpr QRgb kGlowColour = qRgba(255, 214, 60, 150);

}  // namespace

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent)
{
    setMouseTracking(true);
    hoverTimer_.setSingleShot(true);
    hoverTimer_.setInterval(kHoverMilliseconds);
    connect(&hoverTimer_, &QTimer::timeout, this, &ImageButton::OnMouseHover);
}

void ImageButton::LoadStateBitmaps(int hoverId, int normalId, int pressedId)
{
    normal_ = LoadBitmapResource(normalId);
    pressed_ = LoadBitmapResource(pressedId);
    hoverPicture_ = LoadBitmapResource(hoverId);
}

void ImageButton::SetCaption(const ButtonCaption& caption)
{
    caption_ = caption;
    update();
}

QFont ImageButton::CaptionFont() const
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setStretch(QFont::SemiCondensed);
    const qreal room = caption_.area.width() - 2;
    for (int pixels = caption_.pixelSize; pixels >= kSmallestCaptionPixels; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetricsF(font).horizontalAdvance(text()) <= room) {
            break;
        }
    }
    return font;
}

void ImageButton::DrawCaption(QPainter& painter) const
{
    if (text().isEmpty() || caption_.area.isEmpty()) {
        return;
    }
    const QFont font = CaptionFont();
    painter.setFont(font);
    const QString shown = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, caption_.area.width());
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (hover_) {
        painter.setPen(QColor::fromRgba(kGlowColour));
        for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)}) {
            painter.drawText(caption_.area.translated(offset), Qt::AlignCenter, shown);
        }
    }
    painter.setPen(caption_.shadow);
    painter.drawText(caption_.area.translated(0, 1), Qt::AlignCenter, shown);
    painter.setPen(caption_.ink);
    painter.drawText(caption_.area, Qt::AlignCenter, shown);
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area(0, 0, width(), height());
    const QPixmap& picture = hover_ ? hoverPicture_ : normal_;
    painter.drawPixmap(area.topLeft(), picture, area);
    if (isDown()) {
        painter.drawPixmap(area.topLeft(), pressed_, area);
    }
    DrawCaption(painter);
    if (ShowsKeyboardFocus(*this)) {
        // Inside the picture's own border, on its face, where it stands out.
        DrawFocusRing(painter, *this, QRectF(area).adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset));
    }
}

void ImageButton::mouseMoveEvent(QMouseEvent* event)
{
    // Tracking is armed once per entry; later moves only do the default work.
    if (!tracking_) {
        tracking_ = true;
        hoverTimer_.start();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void ImageButton::leaveEvent(QEvent* event)
{
    hoverTimer_.stop();
    hover_ = false;
    tracking_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ImageButton::OnMouseHover()
{
    hover_ = true;
    update();
}
