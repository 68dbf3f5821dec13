// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/job/PowerCountdown.h"

#include <QMessageBox>
#include <QTimer>

bool CountDown(QWidget* owner, const QString& text, int seconds)
{
    QMessageBox box(owner);
    box.setIcon(QMessageBox::Warning);
    if (owner != nullptr) {
        box.setWindowTitle(owner->windowTitle());
    }
    box.setStandardButtons(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    // left is what %1 shows: 60, then 59 after the first tick, and so on.
    int left = seconds;
    box.setText(text.arg(left));
    QTimer tick;
    tick.setInterval(1000);
    // Any code the box's buttons never give.
    constexpr int kRanOut = QMessageBox::Ok;
    // The lambda holds references to locals that all outlive exec. With seconds at 60, the box
    // ends at the 60th tick; with 1 or less, it ends at the first tick.
    QObject::connect(&tick, &QTimer::timeout, &box, [&box, &left, &text] {
        --left;
        if (left <= 0) {
            box.done(kRanOut);
            return;
        }
        box.setText(text.arg(left));
    });
    tick.start();
    // Cancel, Esc and the close box all end exec with the Cancel code, never kRanOut.
    return box.exec() == kRanOut;
}
