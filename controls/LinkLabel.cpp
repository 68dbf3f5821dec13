// SPDX-License-Identifier: GPL-2.0-or-later
#include "controls/LinkLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "controls/FocusRing.h"
#include "platform/MessageBoxes.h"
#include "platform/ShellCalls.h"

namespace {

// Pixels of margin left round the text for the focus ring; top and bottom get one less.
constexpr int kRingRoom = 3;

// A label reads as static text to a screen reader; this one is a link it
// can also follow.
class LinkLabelAccessible : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        const auto* link = static_cast<const LinkLabel*>(widget());
        // A link without its own accessible name is named by its text, and its value is the
        // address.
        if (kind == QAccessible::Name && link->accessibleName().isEmpty()) {
            return link->text();
        }
        if (kind == QAccessible::Value) {
            return link->GetURL();
        }
        return QAccessibleWidget::text(kind);
    }

    // The press action is listed ahead of the widget's own actions.
    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            // A press from assistive technology follows the link just as a click or key would.
            static_cast<LinkLabel*>(widget())->FollowLink();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* MakeLinkLabelAccessible(const QString& className, QObject* object)
{
    // Only objects whose class name is LinkLabel get this interface; nullptr lets Qt choose one
    // for any other object.
    if (className == QLatin1String("LinkLabel") && object != nullptr && object->isWidgetType()) {
        return new LinkLabelAccessible(static_cast<LinkLabel*>(object));
    }
    return nullptr;
}

}  // namespace

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent)
{
    // Qt keeps one list of accessibility factories for the process; the
    // first link adds this one to it.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&MakeLinkLabelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    QFont linkFont = font();
    linkFont.setUnderline(true);
    setFont(linkFont);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Room for the focus ring round the text.
    setContentsMargins(kRingRoom, kRingRoom - 1, kRingRoom, kRingRoom - 1);
    QPalette colours = palette();
    // A fixed blue is set in WindowText, so the link colour does not follow the style's palette.
    colours.setColor(QPalette::WindowText, QColor(0, 0, 238));
    setPalette(colours);
}

void LinkLabel::SetURL(const QString& url)
{
    url_ = url;
    // The tooltip shows the address when the pointer rests on the link.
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
    // For an empty URL the warning is the no-address text; otherwise it is the other text with %1
    // set to the URL.
    const QString warning = url.isEmpty() ? noAddressText_ : doesNotOpenText_.arg(url);
    // The callback beeps and shows the warning; the QPointer makes it do nothing if the label was
    // destroyed before it runs.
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
    // Only a left release inside the label follows the link, so moving off the label before
    // letting go cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        FollowLink();
    }
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    // Space, Return or Enter with no modifier other than the keypad one follow the link; every
    // other key goes to QLabel.
    const int key = event->key();
    // Enter on the keypad comes with the keypad modifier.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        FollowLink();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    // The ring uses the whole rect, which the constructor's margins keep clear of the text.
    if (ShowsKeyboardFocus(*this)) {
        QPainter painter(this);
        DrawFocusRing(painter, *this, QRectF(rect()));
    }
}
