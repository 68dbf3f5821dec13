// SPDX-License-Identifier: GPL-2.0-or-later
#include "ButtonLooks.h"

#include "MainWindowIds.h"

namespace {

using namespace mainwindowids;

// Dark caption ink and the translucent white shadow drawn with it, shared by every button except
// Convert.
const QColor kInk(20, 55, 105);
const QColor kInkShadow(255, 255, 255, 170);

}  // namespace

// Each case gives two picture ids and a caption box; Add Files, for example, gets pictures 336 and
// 178 and a caption box starting 48 across, 58 wide and 46 high.
ButtonLook LookOfButton(int controlId)
{
    switch (controlId) {
    case kAddFiles:
        return {336, 178, {QRectF(48, 0, 58, 46), 18, kInk, kInkShadow}};
    case kRemoveSelected:
        return {340, 331, {QRectF(40, 0, 66, 46), 15, kInk, kInkShadow}};
    case kRemoveAll:
        return {341, 214, {QRectF(38, 0, 70, 46), 12, kInk, kInkShadow}};
    case kConvert:
        // White on the green disc, under the play sign.
        return {338, 295, {QRectF(0, 50, 90, 24), 16, QColor(Qt::white), QColor(0, 60, 10, 160)}};
    case kBrowse:
        return {337, 335, {QRectF(0, 0, 65, 29), 12, kInk, kInkShadow}};
    case kOpenFolder:
        return {339, 268, {QRectF(28, 0, 66, 29), 11, kInk, kInkShadow}};
    // Any other id gets zero picture ids and a default caption.
    default:
        return {};
    }
}
