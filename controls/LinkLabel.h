// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A static text that is a link: always underlined, a hand pointer, its
// address as tooltip, and a click opens the address in the shell. When that
// fails (at once, or when the opener reports it) it beeps and shows a
// warning box with the reason.
//
// Tab reaches it; with the keyboard focus it shows a focus ring, and Space
// or Enter opens it. Assistive technology sees a link (its text as name,
// its address as value) that it can press.

#include <QLabel>

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

    void SetURL(const QString& url);
    const QString& GetURL() const { return url_; }

    // The warnings when the link does not open; `doesNotOpen` takes the
    // address as %1.
    void SetFailureTexts(const QString& noAddress, const QString& doesNotOpen);

    // Opens the address; what a click does.
    void FollowLink();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString url_;
    QString noAddressText_;
    QString doesNotOpenText_;
};
