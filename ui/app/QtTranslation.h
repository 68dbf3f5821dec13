// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Qt's own words (message box buttons, the file and folder dialogs) in the
// language the language file names, so a window never mixes two languages.

#include <QString>
#include <QTranslator>

class QtTranslation {
public:
    QtTranslation() = default;
    QtTranslation(const QtTranslation&) = delete;
    QtTranslation& operator=(const QtTranslation&) = delete;
    ~QtTranslation();

    // Installs Qt's translation for `locale` ("zh_CN") on the application
    // and makes it the default locale (numbers in texts); English and an
    // empty locale need none. False when Qt has no translation for it.
    bool Use(const QString& locale);

private:
    QTranslator translator_;
    bool installed_ = false;
};
