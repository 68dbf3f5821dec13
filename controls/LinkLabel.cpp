#include "LinkLabel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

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

void LinkLabel::SetFailureTexts(const QString& noAddress, const QString& doesNotOpen)
{
    noAddressText_ = noAddress;
    doesNotOpenText_ = doesNotOpen;
}

void LinkLabel::FollowLink()
{
    const QString url = url_;
    const QString warning = url.isEmpty() ? noAddressText_ : doesNotOpenText_.arg(url);
    Shell().openInShell(url, [self = QPointer<LinkLabel>(this), warning] {
        if (!self) {
            return;
        }
        QApplication::beep();
        ShowMessageBox(self, warning, MessageIcon::Warning);
    });
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        FollowLink();
    }
}
