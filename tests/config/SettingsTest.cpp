#include <gtest/gtest.h>

#include "LanguageTexts.h"
#include "ProgramFolder.h"
#include "Settings.h"
#include "SettingsKeys.h"
#include "TempDir.h"

#include <filesystem>

namespace sk = settingskeys;

namespace {

// Each test gets a program folder of its own, so parallel test programs
// never share a settings file.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { OverrideProgramFolder(dir_.path()); }
    void TearDown() override { OverrideProgramFolder(""); }

    TempDir dir_;
};

} // namespace

TEST(SettingsFlag, OnlyTheExactTextOneIsOn)
{
    struct Case {
        const char* text;
        bool on;
    };
    const Case cases[] = {{"1", true}, {"0", false}, {"yes", false}, {"true", false}, {"01", false}, {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsFlagOn(c.text), c.on) << c.text;
    }
}

TEST_F(SettingsTest, WithoutSettingFileEverythingIsDefaultAndTextsEmpty)
{
    EXPECT_EQ(SettingsPath(), dir_.file("setting.ini"));
    const std::string fileName = ReadSettingText(sk::kLanguage, sk::kLanguageFile, "");
    EXPECT_EQ(fileName, "");
    const std::string languagePath = LanguageFilePath(fileName);
    EXPECT_EQ(languagePath, dir_.path() + "/languages/");

    std::filesystem::create_directory(dir_.file("languages"));  // the folder itself reads as a missing file
    EXPECT_EQ(ReadMainWindowTexts(languagePath), MainWindowTexts{});
    EXPECT_EQ(ReadProgressDialogTexts(languagePath), ProgressDialogTexts{});

    EXPECT_TRUE(IsFlagOn(ReadSettingText(sk::kDir, sk::kDirOpen, sk::kDirOpenDefault)));
    EXPECT_EQ(ReadSettingText(sk::kPath, sk::kPathName, ""), "");
    EXPECT_EQ(ReadSettingInt(sk::kJoin, sk::kJoinFormat, sk::kJoinDefault), 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));  // reading creates nothing
}

TEST_F(SettingsTest, WrittenValuesReadBack)
{
    WriteSettingText(sk::kDir, sk::kDirOpen, "0");
    WriteSettingText(sk::kPath, sk::kPathName, "/home/u/视频 out");
    WriteSettingInt(sk::kJoin, sk::kJoinSize, -1);
    WriteSettingInt(sk::kJoin, sk::kJoinQuality, 13);
    EXPECT_FALSE(IsFlagOn(ReadSettingText(sk::kDir, sk::kDirOpen, sk::kDirOpenDefault)));
    EXPECT_EQ(ReadSettingText(sk::kPath, sk::kPathName, ""), "/home/u/视频 out");
    EXPECT_EQ(ReadSettingInt(sk::kJoin, sk::kJoinSize, 0), -1);
    EXPECT_EQ(ReadSettingInt(sk::kJoin, sk::kJoinQuality, 0), 13);
    EXPECT_EQ(ReadSettingInt(sk::kJoin, sk::kJoinFormat, 0), 0);
}
