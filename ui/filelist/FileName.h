// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// The last component of a path, without a look at the file system.
inline QString FileNameOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}
