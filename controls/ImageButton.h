// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A push button drawn from pictures: normal, hover (pointer resting on it)
// and pressed (drawn over the others while held), then its text as a caption
// over them. Pictures are drawn unscaled from the top-left corner, and a
// disabled button looks like an enabled one. With the keyboard focus (and
// in every look) a focus ring goes round the button's edge (FocusRing.h).

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QTimer>

// How the text sits on the pictures. The words are not in the pictures so
// that they can come from the language file.
struct ButtonCaption {
    QRectF area;         // the text is centred here, in picture pixels
    int pixelSize = 12;  // the largest size; a text too wide for the area gets smaller
    QColor ink;
    QColor shadow;  // drawn one pixel lower, under the ink
};

class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);

    // Replaces the pictures with the bitmap resources of these ids; a missing
    // one leaves its slot empty.
    void LoadStateBitmaps(int hoverId, int normalId, int pressedId);

    void SetCaption(const ButtonCaption& caption);
    // The font the text is drawn with: the caption's size or smaller, so
    // that the text fits the caption's area.
    QFont CaptionFont() const;

    bool IsHovering() const { return hover_; }
    bool IsTracking() const { return tracking_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void OnMouseHover();
    void DrawCaption(QPainter& painter) const;

    bool hover_ = false;
    bool tracking_ = false;
    QTimer hoverTimer_;
    QPixmap normal_;
    QPixmap pressed_;
    QPixmap hoverPicture_;
    ButtonCaption caption_;
};
