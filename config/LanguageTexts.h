#pragma once

// Interface texts from the language file chosen by LANGUAGE/file. Missing
// keys give empty texts.

#include <string>
#include <string_view>

// <program folder>/languages/<fileName>; with an empty name, the languages
// folder itself (which reads as a missing file).
std::string LanguageFilePath(std::string_view fileName);

std::string ReadLanguageText(const std::string& languagePath, std::string_view section, std::string_view key);

// The main window's text store: every text it needs after start-up.
struct MainWindowTexts {
    // APPLICATION
    std::string name, version, url;
    // JIEMIAN
    std::string zysybrj, ywj, spgs, spcd, spdx, zl, zt, zb, symtwj, sywj;
    // TISHI
    std::string qxtjsp, mlbcz, wj, wx, wjwc, wjwczg, wj1, wc, sb, hbsb;
    // HINT
    std::string tjspwj, hbcygwj, sc;
};
MainWindowTexts ReadMainWindowTexts(const std::string& languagePath);

// What the progress dialog reads each time it opens.
struct ProgressDialogTexts {
    std::string name, dqwj, tz, zgwj;
};
ProgressDialogTexts ReadProgressDialogTexts(const std::string& languagePath);
