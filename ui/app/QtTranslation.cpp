// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/app/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

QtTranslation::~QtTranslation()
{
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
    }
}

bool QtTranslation::Use(const QString& locale)
{
    // Any earlier translation is removed first, so a second Use replaces the first.
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
        installed_ = false;
    }
    if (locale.isEmpty()) {
        return true;
    }
    // The default locale is set even for English, which needs no Qt translation file.
    QLocale::setDefault(QLocale(locale));
    if (QLocale(locale).language() == QLocale::English) {
        return true;
    }
    // Debian's qt6-translations-l10n puts the files here.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // For "zh_CN" this loads "qtbase_zh_CN" from Qt's translations folder. On failure the default
    // locale has still been changed.
    if (!translator_.load(QStringLiteral("qtbase_") + locale, folder)) {
        return false;
    }
    installed_ = QCoreApplication::installTranslator(&translator_);
    return installed_;
}
