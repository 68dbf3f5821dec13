// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "config/LanguageKeys.h"
#include "config/LanguageTexts.h"
#include "config/ReasonWords.h"
#include "config/Settings.h"
#include "config/SettingsKeys.h"
#include "platform/PrivateProfile.h"
#include "platform/ProgramFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The build's program folder, where the shipped files are copied.
const std::string kBinFolder = REELSMITH_BIN_DIR;

// Every key that AllLanguageKeys lists must read as non-empty from both shipped files. The empty
// default means a missing key and an empty value fail alike.
TEST(LanguageFiles, ShippedFilesCarryEveryKey)
{
    for (const char* file : {"english.ini", "chinese.ini"}) {
        const std::string path = kBinFolder + "/languages/" + file;
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        for (const languagekeys::LanguageKey& k : AllLanguageKeys()) {
            EXPECT_NE(GetPrivateProfileString(k.section, k.key, "", path), "")
                << file << " " << k.section << "/" << k.key;
        }
    }
}

// The phrases' keys are language-file keys like any other, so both files
// carry them; the English file's words are the table's own.
TEST(LanguageFiles, PhrasesUseListedKeysWithTheirEnglishWords)
{
    const std::string english = kBinFolder + "/languages/english.ini";
    const std::vector<languagekeys::LanguageKey> listed = AllLanguageKeys();
    // Each reason key must also be a listed key in section kTishi, so the every-key test above
    // covers the reason keys in both files too.
    for (const std::string_view key : ReasonKeys()) {
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [key](const languagekeys::LanguageKey& k) {
            return k.section == languagekeys::kTishi && k.key == key;
        })) << key;
    }
    // For each phrase, the English file must hold exactly the table's built-in English, so the
    // command line and the English window say the same words.
    for (const PhraseWords& row : kPhrases) {
        EXPECT_EQ(GetPrivateProfileString(languagekeys::kTishi, row.key, "", english), row.english) << row.key;
    }
}

// A translation that drops or adds a %1 loses a count or a name.
TEST(LanguageFiles, TranslationsKeepThePlaceholders)
{
    // Collects the digit after each '%' that is followed by 1 to 9, then sorts them. For example,
    // "%2 of %1" and "%1 of %2" both give "12". Word order may change in a translation, but a
    // dropped, added or repeated placeholder changes the result ("%1 %1" gives "11").
    const auto placeholders = [](const std::string& text) {
        std::string found;
        for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
            // The at + 1 bound keeps a trailing '%' from reading past the end; a '%' followed by
            // anything other than 1 to 9 is not a placeholder.
            if (at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
                found += text[at + 1];
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::string english = kBinFolder + "/languages/english.ini";
    const std::string chinese = kBinFolder + "/languages/chinese.ini";
    for (const languagekeys::LanguageKey& k : AllLanguageKeys()) {
        // The English file is the reference: the Chinese text for every listed key must carry the
        // same multiset of placeholders.
        EXPECT_EQ(placeholders(GetPrivateProfileString(k.section, k.key, "", chinese)),
                  placeholders(GetPrivateProfileString(k.section, k.key, "", english)))
            << k.section << "/" << k.key;
    }
}

TEST(LanguageFiles, ChineseFileIsUtf16AndReadsIntact)
{
    const std::string path = kBinFolder + "/languages/chinese.ini";
    std::ifstream in(path, std::ios::binary);
    char mark[2] = {};
    in.read(mark, 2);
    // FF FE as the first two bytes is the UTF-16 little-endian byte order mark.
    EXPECT_EQ(std::string(mark, 2), "\xFF\xFE");
    // The reader must decode the UTF-16 file into the same narrow strings as the UTF-8 literals
    // below, including the full-width colon.
    const ProgressDialogTexts texts = ReadProgressDialogTexts(path);
    EXPECT_EQ(texts.name, "Reelsmith");
    EXPECT_EQ(texts.stop, "停止");
    EXPECT_EQ(texts.currentFileLabel, "当前文件：");
}

TEST(LanguageFiles, ProgramStartsWithEnglishOutOfTheBox)
{
    // Reads only; nothing here writes the build's setting.ini.
    OverrideProgramFolder(kBinFolder);
    // The language file named in the build's setting.ini is resolved under the program folder's
    // languages directory.
    const std::string languagePath =
        LanguageFilePath(ReadSettingText(settingskeys::kLanguage, settingskeys::kLanguageFile, ""));
    const MainWindowTexts texts = ReadMainWindowTexts(languagePath);
    // The override is reset with an empty path before any check, so later tests see the default
    // program folder again.
    OverrideProgramFolder("");
    EXPECT_EQ(languagePath, kBinFolder + "/languages/english.ini");
    EXPECT_EQ(texts.name, "Reelsmith");
    EXPECT_EQ(texts.statusConverted, "Converted");
    EXPECT_EQ(texts.filesFailed, "%1 of %2 files failed:");  // the quotes are not part of the text
    EXPECT_EQ(ReasonText(texts, WordsOf(Phrase::Incomplete).key, ""), "the file is incomplete");
    EXPECT_EQ(texts.url, "file://" + kBinFolder + "/help.html");
    EXPECT_TRUE(std::filesystem::exists(kBinFolder + "/help.html"));
}

// Each language file opens a help page in its own language, and the page is
// there beside the program.
TEST(LanguageFiles, EachLanguageOpensItsOwnHelpPage)
{
    OverrideProgramFolder(kBinFolder);
    const std::pair<const char*, const char*> cases[] = {{"english.ini", "lang=\"en\""},
                                                         {"chinese.ini", "lang=\"zh-CN\""}};
    for (const auto& [file, language] : cases) {
        const MainWindowTexts texts = ReadMainWindowTexts(LanguageFilePath(file));
        ASSERT_EQ(texts.url.rfind("file://", 0), 0u) << file;
        std::ifstream page(texts.url.substr(7));
        std::stringstream text;
        text << page.rdbuf();
        // The page's lang attribute is the sign of its language.
        EXPECT_NE(text.str().find(language), std::string::npos) << file << " opens " << texts.url;
    }
    OverrideProgramFolder("");
}

TEST(LanguageFiles, RelativeHelpAddressIsInTheProgramFolder)
{
    OverrideProgramFolder("/opt/reelsmith/bin");
    struct Case {
        const char* url;
        const char* resolved;
    };
    const Case cases[] = {
        {"help.html", "file:///opt/reelsmith/bin/help.html"},
        {"docs/help.html", "file:///opt/reelsmith/bin/docs/help.html"},
        {"https://example.org/help", "https://example.org/help"},
        {"file:///usr/share/doc/help.html", "file:///usr/share/doc/help.html"},
        {"/usr/share/doc/help.html", "/usr/share/doc/help.html"},
        {"C:\\help.html", "C:\\help.html"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveHelpAddress(c.url), c.resolved) << c.url;
    }
    OverrideProgramFolder("");
}
