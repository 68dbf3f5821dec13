// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/mainwindow/WindowSize.h"

#include <algorithm>

QSize StartWindowSize(QSize saved, QSize minimum, QSize screen)
{
    // At the template's size the list's columns only just fit: the first
    // start gets room for file names as well.
    QSize size = saved.isValid() && !saved.isEmpty()
                     ? saved
                     : QSize(minimum.width() + minimum.width() * 2 / 5, minimum.height() + minimum.height() / 5);
    if (screen.isValid() && !screen.isEmpty()) {
        size = size.boundedTo(screen);
    }
    return size.expandedTo(minimum);
}
