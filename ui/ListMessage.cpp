/*
 * Puts a heading and a list of lines in one message box, shortening long lists.
 */
#include "ListMessage.h"

#include <QLocale>

#include "MessageBoxes.h"

void ShowListMessage(QWidget* owner, const QString& heading, const QStringList& lines, const QString& moreText)
{
    const QString separator = QStringLiteral("\n");
    if (lines.size() <= kListMessageLines) {
        ShowMessageBox(owner, heading + QStringLiteral("\n\n") + lines.join(separator));
        return;
    }
    const QString shown = lines.mid(0, kListMessageLines).join(separator);
    // With 15 lines, the box shows the first 12 and moreText with %1 = "3" in the user's locale's
    // number format; the details hold all 15.
    const QString more = moreText.arg(QLocale().toString(lines.size() - kListMessageLines));
    ShowMessageBox(owner, heading + QStringLiteral("\n\n") + shown + separator + more, MessageIcon::None,
                   lines.join(separator));
}
