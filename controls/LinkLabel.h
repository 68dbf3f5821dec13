#pragma once

// A static text that is a link: always underlined, a hand pointer, its
// address as tooltip, and a click opens the address in the shell. When that
// fails (at once, or when the opener reports it) it beeps and shows a
// warning box with the reason.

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

private:
    QString url_;
    QString noAddressText_;
    QString doesNotOpenText_;
};
