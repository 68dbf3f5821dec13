// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/adding/ListMessage.h"

#include <QLocale>

#include <algorithm>

#include "platform/MessageBoxes.h"

void ShowListMessage(QWidget* owner, const QString& heading, const QStringList& lines, const QString& moreText)
{
    const QString separator = QStringLiteral("\n");
    // Up to 12 lines are shown in full. With 20 lines, the first 12 are shown, moreText gets 8 as
    // %1, and all 20 go under the details.
    if (lines.size() <= kListMessageLines) {
        ShowMessageBox(owner, heading + QStringLiteral("\n\n") + lines.join(separator));
        return;
    }
    const QString shown = lines.mid(0, kListMessageLines).join(separator);
    const QString more = moreText.arg(QLocale().toString(lines.size() - kListMessageLines));
    ShowMessageBox(owner, heading + QStringLiteral("\n\n") + shown + separator + more, MessageIcon::None,
                   lines.join(separator));
}

void ShowListMessage(QWidget* owner, const std::vector<ListSection>& sections, const QString& moreText,
                     const QString& closing)
{
    QString text;
    QStringList all;
    int shown = 0;
    int hidden = 0;
    // The sections share the 12-line room. With 10 lines in the first and 5 in the second, the
    // second shows 2 and 3 are hidden.
    for (const ListSection& section : sections) {
        if (section.lines.isEmpty()) {
            continue;
        }
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + section.heading + QStringLiteral("\n\n");
        // The details hold every heading and line, the hidden ones included.
        all << section.heading << section.lines;
        const int room = std::max(0, kListMessageLines - shown);
        text += section.lines.mid(0, room).join(QStringLiteral("\n"));
        shown += std::min(room, static_cast<int>(section.lines.size()));
        hidden += std::max(0, static_cast<int>(section.lines.size()) - room);
    }
    // When every section is empty, nothing is shown.
    if (text.isEmpty()) {
        return;
    }
    const QString end = closing.isEmpty() ? QString() : QStringLiteral("\n\n") + closing;
    // With nothing hidden, there are no details and no "more" line.
    if (hidden == 0) {
        ShowMessageBox(owner, text + end);
        return;
    }
    const QString more = moreText.arg(QLocale().toString(hidden));
    ShowMessageBox(owner, text + QStringLiteral("\n") + more + end, MessageIcon::None, all.join(QStringLiteral("\n")));
}
