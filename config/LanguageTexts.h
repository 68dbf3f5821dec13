#pragma once

// Interface texts from the language file chosen by LANGUAGE/file. Missing
// keys give empty texts.

#include <string>
#include <string_view>

// <data folder>/languages/<fileName>; with an empty name, the languages
// folder itself (which reads as a missing file). The data folder is
// AppLocations' one: beside the executable in a build tree, share/reelsmith
// once installed.
std::string LanguageFilePath(std::string_view fileName);

std::string ReadLanguageText(const std::string& languagePath, std::string_view section, std::string_view key);

// The help address as the link opens it: an address with a scheme (or an
// absolute path) unchanged, anything else a file:// address of that name in
// the data folder. Empty stays empty.
std::string ResolveHelpAddress(std::string_view url);

// The main window's text store: every text it needs after start-up; `url`
// arrives resolved by ResolveHelpAddress.
struct MainWindowTexts {
    // APPLICATION
    std::string name, version, url;
    // JIEMIAN
    std::string zysybrj, ywj, spgs, spcd, spdx, zl, zt, zb, symtwj, sywj;
    // TISHI
    std::string qxtjsp, mlbcz, wj, wx, wjwc, wjwczg, wj1, wc, sb, hbsb;
    // TISHI: a stopped file, the end-of-job summary and the failure reasons
    std::string tzl, sbgs, bndk, wsp, bjmq, bncj, cpym, xrsb, jmsb, bmsb, wtx, scbk, scqs, scdd;
    // HINT
    std::string tjspwj, hbcygwj, sc;

    bool operator==(const MainWindowTexts&) const = default;
};
MainWindowTexts ReadMainWindowTexts(const std::string& languagePath);

// What the progress dialog reads each time it opens.
struct ProgressDialogTexts {
    std::string name, dqwj, tz, zgwj;

    bool operator==(const ProgressDialogTexts&) const = default;
};
ProgressDialogTexts ReadProgressDialogTexts(const std::string& languagePath);
