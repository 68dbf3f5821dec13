// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The main window's size at start: the size it had when it was last closed,
// else one with room for the list's columns and a long file name; never
// below the template's size, never beyond the screen's free area.

#include <QSize>

// `saved` is invalid when no size was kept; `screen` is the screen's free
// area, invalid when unknown.
QSize StartWindowSize(QSize saved, QSize minimum, QSize screen);
