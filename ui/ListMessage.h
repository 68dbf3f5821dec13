#pragma once

// A message that names files, one line each: the heading, then the lines;
// a list too long for a box on the screen shows its first lines and a line
// saying how many more (`moreText`, %1), and every line under the box's Show
// Details button.

#include <QString>
#include <QStringList>

class QWidget;

inline constexpr int kListMessageLines = 12;

void ShowListMessage(QWidget* owner, const QString& heading, const QStringList& lines, const QString& moreText);
