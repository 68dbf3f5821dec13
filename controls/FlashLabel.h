// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A static text line whose background can flash to draw the eye; the
// progress dialog switches the flashing off and only writes its text.

#include <QLabel>
#include <QTimer>

class FlashLabel : public QLabel {
    Q_OBJECT
public:
    explicit FlashLabel(QWidget* parent = nullptr);

    void FlashBackground(bool on);
    bool IsFlashing() const { return flashTimer_.isActive(); }

private:
    void ToggleBackground();

    QTimer flashTimer_;
    bool highlighted_ = false;
};
