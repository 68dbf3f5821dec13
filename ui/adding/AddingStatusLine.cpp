// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/adding/AddingStatusLine.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

// The label takes all spare height and the button keeps its own size at the left; the widget
// starts hidden, so nothing shows until Show is called.
AddingStatusLine::AddingStatusLine(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    line_ = new QLabel(this);
    line_->setWordWrap(true);
    line_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("cancelAddingButton"));
    layout->addWidget(line_, 1);
    layout->addWidget(cancel_, 0, Qt::AlignLeft);
    // The click is passed on as cancelClicked, which FileAdder connects to its cancel-and-tell
    // path.
    connect(cancel_, &QPushButton::clicked, this, &AddingStatusLine::cancelClicked);
    hide();
}

void AddingStatusLine::SetTexts(const QString& count, const QString& started, const QString& cancel)
{
    countText_ = count;
    startedText_ = started;
    cancel_->setText(cancel);
}

QString AddingStatusLine::Text(int decided, int total) const
{
    const QLocale locale;
    // A negative total picks the started text. Otherwise both numbers fill %1 and %2 in the
    // default locale's format, so 312 and 2000 may read "312" and "2,000".
    if (total < 0) {
        return startedText_;
    }
    return countText_.arg(locale.toString(decided), locale.toString(total));
}

void AddingStatusLine::Show(int decided, int total)
{
    line_->setText(Text(decided, total));
    show();
}

void AddingStatusLine::Clear()
{
    // Hiding also empties the label, so the next Show sets its text afresh.
    hide();
    line_->clear();
}
