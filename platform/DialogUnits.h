// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Dialog templates place controls in dialog units, which scale with the
// dialog font: one horizontal unit is a quarter of the font's average
// character width, one vertical unit an eighth of its character height.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

struct DialogBaseUnits {
    int averageCharWidth = 0;
    int charHeight = 0;
};

// The template's font, or the system sans font at the same point size when
// the named face is not installed.
QFont DialogFont(const QString& faceName, int pointSize);

// Average width as the platform measures it: the extent of "A".."Z" and
// "a".."z" divided by 26, halved with rounding.
DialogBaseUnits MeasureDialogBaseUnits(const QFont& font);

QRect DialogUnitsToPixels(const QRect& dialogUnits, const DialogBaseUnits& units);
QSize DialogUnitsToPixels(const QSize& dialogUnits, const DialogBaseUnits& units);
