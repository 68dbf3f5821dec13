// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "config/LanguageTexts.h"
#include "config/ListPositions.h"
#include "config/Settings.h"
#include "config/SettingsKeys.h"
#include "platform/AppLocations.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TempDir.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace sk = settingskeys;

namespace {

// Each test gets a program folder of its own, so parallel test programs
// never share a settings file.
class SettingsTest : public ::testing::Test {
protected:
    // Points the program folder at this test's temporary folder; TearDown's empty path restores
    // the default for tests that run after.
    void SetUp() override { OverrideProgramFolder(dir_.path()); }
    void TearDown() override { OverrideProgramFolder(""); }

    // Constructed before SetUp runs and alive until after TearDown, so the overridden folder
    // exists for the whole test.
    TempDir dir_;
};

}  // namespace

TEST(SettingsFlag, OnlyTheExactTextOneIsOn)
{
    struct Case {
        const char* text;
        bool on;
    };
    // Only the exact text "1" is on; "yes", "true", "01" and the empty text all read as off.
    const Case cases[] = {{"1", true}, {"0", false}, {"yes", false}, {"true", false}, {"01", false}, {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsFlagOn(c.text), c.on) << c.text;
    }
}

TEST_F(SettingsTest, WithoutSettingFileEverythingIsDefaultAndTextsEmpty)
{
    // The settings file is setting.ini directly inside the program folder.
    EXPECT_EQ(SettingsPath(), dir_.file("setting.ini"));
    const std::string fileName = ReadSettingText(sk::kLanguage, sk::kLanguageFile, "");
    EXPECT_EQ(fileName, "");
    const std::string languagePath = LanguageFilePath(fileName);
    // An empty file name still yields the languages folder path, ending in "/".
    EXPECT_EQ(languagePath, dir_.path() + "/languages/");

    std::filesystem::create_directory(dir_.file("languages"));  // the folder itself reads as a missing file
    // Reading from a path that is a folder gives default-constructed texts.
    EXPECT_EQ(ReadMainWindowTexts(languagePath), MainWindowTexts{});
    EXPECT_EQ(ReadProgressDialogTexts(languagePath), ProgressDialogTexts{});

    // With no file, the passed defaults decide: opening the folder and keeping the date are both
    // on by default.
    EXPECT_TRUE(IsFlagOn(ReadSettingText(sk::kDir, sk::kDirOpen, sk::kDirOpenDefault)));
    EXPECT_TRUE(IsFlagOn(ReadSettingText(sk::kOutput, sk::kOutputKeepDate, sk::kOutputKeepDateDefault)));
    EXPECT_EQ(ReadSettingText(sk::kPath, sk::kPathName, ""), "");
    EXPECT_EQ(ReadSettingInt(sk::kJoin, sk::kJoinFormat, sk::kJoinDefault), 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));  // reading creates nothing
}

TEST_F(SettingsTest, WrittenValuesReadBack)
{
    WriteSettingText(sk::kDir, sk::kDirOpen, "0");
    WriteSettingText(sk::kOutput, sk::kOutputKeepDate, "0");
    // The path has non-ASCII characters and a space, and must come back byte for byte.
    WriteSettingText(sk::kPath, sk::kPathName, "/home/u/视频 out");
    WriteSettingInt(sk::kJoin, sk::kJoinSize, -1);
    WriteSettingInt(sk::kJoin, sk::kJoinQuality, 13);
    EXPECT_FALSE(IsFlagOn(ReadSettingText(sk::kDir, sk::kDirOpen, sk::kDirOpenDefault)));
    EXPECT_FALSE(IsFlagOn(ReadSettingText(sk::kOutput, sk::kOutputKeepDate, sk::kOutputKeepDateDefault)));
    EXPECT_EQ(ReadSettingText(sk::kPath, sk::kPathName, ""), "/home/u/视频 out");
    EXPECT_EQ(ReadSettingInt(sk::kJoin, sk::kJoinSize, 0), -1);
    EXPECT_EQ(ReadSettingInt(sk::kJoin, sk::kJoinQuality, 0), 13);
    // A key never written reads as its default, even after other keys in the same section were
    // written.
    EXPECT_EQ(ReadSettingInt(sk::kJoin, sk::kJoinFormat, 0), 0);
}

TEST(SettingsFirstStart, TheShippedFileIsCopiedOnlyWhenTheUsersIsMissing)
{
    // Reads the whole file in binary, so line endings are compared exactly as written.
    const auto readAll = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    struct Case {
        const char* name;
        bool shipped;
        const char* usersBefore;  // nullptr: no file yet
        const char* locale;
        bool made;
        const char* usersAfter;  // nullptr: still no file
    };
    // The shipped file is copied when the user has none, and a Chinese locale switches its
    // language to chinese.ini. An existing user file is left as it was, yet the call still returns
    // true. Only with nothing shipped and nothing in place does it return false and make no file.
    const Case cases[] = {
        {"first start", true, nullptr, "en_GB.UTF-8", true, "[LANGUAGE]\nfile=english.ini\n"},
        {"first start, no locale", true, nullptr, "", true, "[LANGUAGE]\nfile=english.ini\n"},
        {"first start in Chinese", true, nullptr, "zh_CN.UTF-8", true, "[LANGUAGE]\nfile=chinese.ini\n"},
        {"later start keeps the user's choices", true, "[LANGUAGE]\nfile=english.ini\n", "zh_CN.UTF-8", true,
         "[LANGUAGE]\nfile=english.ini\n"},
        {"nothing shipped", false, nullptr, "zh_CN.UTF-8", false, nullptr},
    };
    for (const Case& c : cases) {
        TempDir dir;
        AppLocations where;
        where.dataFolder = dir.file("share");
        where.defaultSettingsFile = dir.file("share/setting.ini");
        where.settingsFile = dir.file("config/reelsmith/setting.ini");
        std::filesystem::create_directories(where.dataFolder);
        if (c.shipped) {
            std::ofstream(where.defaultSettingsFile) << "[LANGUAGE]\nfile=english.ini\n";
        }
        if (c.usersBefore != nullptr) {
            std::filesystem::create_directories(dir.file("config/reelsmith"));
            std::ofstream(where.settingsFile) << c.usersBefore;
        }
        // The return value tells whether a user settings file exists afterwards, not whether this
        // call wrote one.
        EXPECT_EQ(MakeSettingsFileIfMissing(where, c.locale), c.made) << c.name;
        EXPECT_EQ(std::filesystem::exists(where.settingsFile), c.usersAfter != nullptr) << c.name;
        // Exactly one entry in the config folder shows the copy left no temporary file beside the
        // result.
        if (c.usersAfter != nullptr) {
            EXPECT_EQ(readAll(where.settingsFile), c.usersAfter) << c.name;
            // Only the file itself is left, no partial copy beside it.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("config/reelsmith")),
                                    std::filesystem::directory_iterator()),
                      1)
                << c.name;
        }
    }
}

TEST(SettingsFirstStart, LanguageFileForTheDesktopsLocale)
{
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "chinese.ini"},
        {"zh_TW", "chinese.ini"},
        {"zh", "chinese.ini"},
        {"en_US.UTF-8", ""},
        {"C", ""},
        {"", ""},
        {"zu_ZA", ""},
    };
    for (const auto& [locale, file] : cases) {
        // Any locale starting with "zh" maps to chinese.ini. Everything else, "zu_ZA" included,
        // gives an empty name, which leaves the copied file's language as shipped.
        EXPECT_EQ(LanguageFileForLocale(locale), file) << locale;
    }
}

// The audio lists' positions: the new keys as they are, a file from before
// "Same as source" headed those lists one step down, so it names the same
// rate; nothing kept is "Same as source".
struct AudioPositionCase {
    // The value stored under the new key, if any.
    std::optional<int> kept;
    // The value stored under the key written before "Same as source" was added to the list.
    std::optional<int> keptBefore;
    // The list position the window should select.
    int shown;
};

class AudioListPositionTest : public testing::TestWithParam<AudioPositionCase> {};

TEST_P(AudioListPositionTest, OldFilesKeepTheirRates)
{
    const AudioPositionCase& c = GetParam();
    EXPECT_EQ(AudioListPosition(c.kept, c.keptBefore), c.shown);
}

// An old position moves down one, because "Same as source" now sits at 0 (0 becomes 1, 6 becomes
// 7). -1 stays as no selection, a value past the end still moves (7 becomes 8), and INT_MAX comes
// back unchanged rather than as INT_MAX + 1. A new key that is present wins, even when it is -1.
INSTANTIATE_TEST_SUITE_P(
    Table, AudioListPositionTest,
    testing::Values(AudioPositionCase{std::nullopt, std::nullopt, 0},  // new settings: the source's
                    AudioPositionCase{std::nullopt, 0, 1},             // 64 kbps / 44100 Hz before
                    AudioPositionCase{std::nullopt, 6, 7},             // 320 kbps before
                    AudioPositionCase{std::nullopt, -1, -1},           // no selection stays none
                    AudioPositionCase{std::nullopt, 7, 8},             // past the end stays past it
                    AudioPositionCase{std::nullopt, INT_MAX, INT_MAX}, AudioPositionCase{0, 3, 0},  // the new key wins
                    AudioPositionCase{4, std::nullopt, 4}, AudioPositionCase{-1, 2, -1}));
