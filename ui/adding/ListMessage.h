// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A message that names files, one line each: the heading, then the lines;
// a list too long for a box on the screen shows its first lines and a line
// saying how many more (`moreText`, %1), and every line under the box's Show
// Details button.

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

inline constexpr int kListMessageLines = 12;

void ShowListMessage(QWidget* owner, const QString& heading, const QStringList& lines, const QString& moreText);

// One message of several such lists, each under its heading (empty lists
// are left out), then `closing` as a paragraph of its own when it is not
// empty; nothing is shown when every list is empty.
struct ListSection {
    QString heading;
    QStringList lines;
};
void ShowListMessage(QWidget* owner, const std::vector<ListSection>& sections, const QString& moreText,
                     const QString& closing = QString());
