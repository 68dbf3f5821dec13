// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Pictures built into the program, addressed by resource id as the templates
// name them (":/bitmaps/<id>.png", ":/icons/<id>-<size>.png").

#include <QIcon>
#include <QPixmap>

// A null pixmap when there is no such picture.
QPixmap LoadBitmapResource(int id);

// Every size of the icon that is built in.
QIcon LoadIconResource(int id);
