// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The language files' sections, and the locale's key, which the tests
// name. Every other key is written once: a text's in the table of texts in
// LanguageTexts.cpp, a reason's in the table of phrases in ReasonWords.h.

#include <string_view>

namespace languagekeys {

inline constexpr std::string_view kApplication = "APPLICATION";
inline constexpr std::string_view kJiemian = "JIEMIAN";
inline constexpr std::string_view kTishi = "TISHI";
inline constexpr std::string_view kHint = "HINT";
// Names and descriptions that assistive technology (a screen reader) tells.
inline constexpr std::string_view kFuzhu = "FUZHU";

// [APPLICATION]
inline constexpr std::string_view kLocale = "locale";  // Qt's own texts (dialog buttons) in this language

// A text's place in a language file.
struct LanguageKey {
    std::string_view section;
    std::string_view key;
};

}  // namespace languagekeys
