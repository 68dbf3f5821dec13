// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/DialogUnits.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

QFont DialogFont(const QString& faceName, int pointSize)
{
    QFont font(faceName, pointSize);
    // QFontInfo reports the family the font actually resolved to. A different family means the
    // named face is absent.
    if (QFontInfo(font).family().compare(faceName, Qt::CaseInsensitive) == 0) {
        return font;
    }
    QFont fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    fallback.setPointSize(pointSize);
    return fallback;
}

DialogBaseUnits MeasureDialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabetWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits units;
    // An alphabet width of 364 gives 364 / 26 = 14, then (14 + 1) / 2 = 7 pixels.
    units.averageCharWidth = (alphabetWidth / 26 + 1) / 2;
    units.charHeight = metrics.height();
    return units;
}

namespace {

int ScaleX(int dialogUnits, const DialogBaseUnits& units)
{
    // Integer division truncates: 10 units at a width of 7 give 70 / 4 = 17 pixels.
    return dialogUnits * units.averageCharWidth / 4;
}

int ScaleY(int dialogUnits, const DialogBaseUnits& units)
{
    return dialogUnits * units.charHeight / 8;
}

}  // namespace

QRect DialogUnitsToPixels(const QRect& dialogUnits, const DialogBaseUnits& units)
{
    // Corners are converted, not sizes, so that neighbouring controls meet.
    const int left = ScaleX(dialogUnits.x(), units);
    const int top = ScaleY(dialogUnits.y(), units);
    // With a width of 7, a control at x 1, width 1 spans pixels 1 to 3. A neighbour starting at x
    // 2 also begins at 3, so no gap opens between them.
    const int right = ScaleX(dialogUnits.x() + dialogUnits.width(), units);
    const int bottom = ScaleY(dialogUnits.y() + dialogUnits.height(), units);
    return QRect(left, top, right - left, bottom - top);
}

QSize DialogUnitsToPixels(const QSize& dialogUnits, const DialogBaseUnits& units)
{
    return QSize(ScaleX(dialogUnits.width(), units), ScaleY(dialogUnits.height(), units));
}
