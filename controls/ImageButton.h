#pragma once

// A push button drawn entirely from pictures: normal, hover (pointer resting
// on it) and pressed (drawn over the others while held). Pictures are drawn
// unscaled from the top-left corner; no text, no focus frame, and a disabled
// button looks like an enabled one.

#include <QAbstractButton>
#include <QPixmap>
#include <QTimer>

class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);

    // Replaces the pictures with the bitmap resources of these ids; a missing
    // one leaves its slot empty.
    void LoadStateBitmaps(int hoverId, int normalId, int pressedId);

    bool IsHovering() const { return hover_; }
    bool IsTracking() const { return tracking_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void OnMouseHover();

    bool hover_ = false;
    bool tracking_ = false;
    QTimer hoverTimer_;
    QPixmap normal_;
    QPixmap pressed_;
    QPixmap hoverPicture_;
};
