#include "ImageButton.h"

#include <QPainter>

#include "BitmapResources.h"

namespace {

// The pointer counts as resting after this long without leaving.
constexpr int kHoverMilliseconds = 1;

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

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area(0, 0, width(), height());
    const QPixmap& picture = hover_ ? hoverPicture_ : normal_;
    painter.drawPixmap(area.topLeft(), picture, area);
    if (isDown()) {
        painter.drawPixmap(area.topLeft(), pressed_, area);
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
