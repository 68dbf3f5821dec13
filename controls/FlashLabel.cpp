// SPDX-License-Identifier: GPL-2.0-or-later
#include "controls/FlashLabel.h"

namespace {

constexpr int kFlashMilliseconds = 500;

}  // namespace

FlashLabel::FlashLabel(QWidget* parent) : QLabel(parent)
{
    flashTimer_.setInterval(kFlashMilliseconds);
    connect(&flashTimer_, &QTimer::timeout, this, &FlashLabel::ToggleBackground);
}

void FlashLabel::FlashBackground(bool on)
{
    if (on) {
        // Starting an already running timer restarts its interval.
        flashTimer_.start();
        return;
    }
    // Clearing the flag makes the next start's first tick light the background rather than clear
    // it.
    flashTimer_.stop();
    highlighted_ = false;
    setAutoFillBackground(false);
}

void FlashLabel::ToggleBackground()
{
    highlighted_ = !highlighted_;
    // The palette keeps the highlight Window colour between flashes; only the autofill switch
    // decides whether it shows.
    if (highlighted_) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, palette().color(QPalette::Highlight));
        setPalette(colours);
    }
    setAutoFillBackground(highlighted_);
}
