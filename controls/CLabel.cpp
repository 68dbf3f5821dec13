/*
 * Label whose background flashes: a repeating 500 ms timer flips a flag, filling the background
 * with the palette's highlight colour on one turn and no fill on the next; switching it off stops
 * the timer and leaves the label unfilled.
 */
#include "CLabel.h"

namespace {

constexpr int kFlashMilliseconds = 500;

} // namespace

CLabel::CLabel(QWidget* parent)
    : QLabel(parent)
{
    flashTimer_.setInterval(kFlashMilliseconds);
    connect(&flashTimer_, &QTimer::timeout, this, &CLabel::ToggleBackground);
}

void CLabel::FlashBackground(bool on)
{
    if (on) {
        flashTimer_.start();
        return;
    }
    flashTimer_.stop();
    // Clearing the flag makes the next start's first tick light the background rather than clear
    // it.
    highlighted_ = false;
    setAutoFillBackground(false);
}

void CLabel::ToggleBackground()
{
    highlighted_ = !highlighted_;
    if (highlighted_) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, palette().color(QPalette::Highlight));
        setPalette(colours);
    }
    setAutoFillBackground(highlighted_);
}
