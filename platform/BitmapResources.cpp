// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/BitmapResources.h"

#include <QDir>

QPixmap LoadBitmapResource(int id)
{
    // Id 12 gives ":/bitmaps/12.png".
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(id));
}

QIcon LoadIconResource(int id)
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    // Every built-in file named "<id>-*.png" is added as one size; with none, the icon stays null.
    const QString prefix = QStringLiteral("%1-").arg(id);
    for (const QString& name : folder.entryList({prefix + QStringLiteral("*.png")}, QDir::Files)) {
        icon.addFile(folder.filePath(name));
    }
    return icon;
}
