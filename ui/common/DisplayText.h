// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Texts from the language file (UTF-8) as the windows show them.

#include <QString>

#include <string>

inline QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}
