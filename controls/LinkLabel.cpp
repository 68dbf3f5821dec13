#include "LinkLabel.h"

#include <QApplication>
#include <QMouseEvent>

#include "MessageBoxes.h"
#include "ShellCalls.h"

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent)
{
    QFont linkFont = font();
    linkFont.setUnderline(true);
    setFont(linkFont);
    setCursor(Qt::PointingHandCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0, 0, 238));
    setPalette(colours);
}

void LinkLabel::SetURL(const QString& url)
{
    url_ = url;
    setToolTip(url);
}

void LinkLabel::FollowLink()
{
    if (Shell().openInShell(url_)) {
        return;
    }
    QApplication::beep();
    const QString reason = url_.isEmpty() ? QStringLiteral("The link has no address.")
                                          : QStringLiteral("No program could open the address \"%1\".").arg(url_);
    ShowMessageBox(this, QStringLiteral("Unable to open the link. %1").arg(reason), MessageIcon::Warning);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        FollowLink();
    }
}
