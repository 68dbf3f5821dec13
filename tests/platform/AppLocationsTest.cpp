#include <gtest/gtest.h>

#include "AppLocations.h"

#include <ostream>
#include <string>

void PrintTo(const AppLocations& where, std::ostream* out)
{
    *out << "{" << where.settingsFile << ", " << where.defaultSettingsFile << ", " << where.dataFolder << "}";
}

TEST(AppLocations, SettingsAndDataFolderFollowTheInstallAndTheBaseDirectories)
{
    struct Case {
        const char* name;
        LocationFacts facts;
        AppLocations expected;
    };
    const Case cases[] = {
        {"installed, XDG_CONFIG_HOME set",
         {"/usr/bin", false, "/home/u/cfg", "/home/u", false, false},
         {"/home/u/cfg/reelsmith/setting.ini", "/usr/share/reelsmith/setting.ini", "/usr/share/reelsmith"}},
        {"installed, XDG_CONFIG_HOME unset",
         {"/usr/bin", false, "", "/home/u", false, false},
         {"/home/u/.config/reelsmith/setting.ini", "/usr/share/reelsmith/setting.ini", "/usr/share/reelsmith"}},
        {"installed, XDG_CONFIG_HOME relative is ignored",
         {"/usr/bin", false, "cfg", "/home/u", false, false},
         {"/home/u/.config/reelsmith/setting.ini", "/usr/share/reelsmith/setting.ini", "/usr/share/reelsmith"}},
        {"installed, trailing separators dropped",
         {"/usr/bin", false, "/home/u/cfg//", "/home/u", false, false},
         {"/home/u/cfg/reelsmith/setting.ini", "/usr/share/reelsmith/setting.ini", "/usr/share/reelsmith"}},
        {"installed under another prefix",
         {"/opt/rs/bin", false, "", "/home/u", false, false},
         {"/home/u/.config/reelsmith/setting.ini", "/opt/rs/share/reelsmith/setting.ini", "/opt/rs/share/reelsmith"}},
        {"installed, writable setting.ini beside the executable wins",
         {"/opt/rs/bin", false, "/home/u/cfg", "/home/u", true, false},
         {"/opt/rs/bin/setting.ini", "", "/opt/rs/share/reelsmith"}},
        {"build tree, its setting.ini writable",
         {"/src/build/bin", false, "/home/u/cfg", "/home/u", true, true},
         {"/src/build/bin/setting.ini", "", "/src/build/bin"}},
        {"build tree, its setting.ini read-only",
         {"/src/build/bin", false, "", "/home/u", false, true},
         {"/home/u/.config/reelsmith/setting.ini", "/src/build/bin/setting.ini", "/src/build/bin"}},
        {"no home at all: the shipped file is only read",
         {"/usr/bin", false, "", "", false, false},
         {"/usr/share/reelsmith/setting.ini", "", "/usr/share/reelsmith"}},
        {"executable at the root",
         {"/", false, "", "/root", false, false},
         {"/root/.config/reelsmith/setting.ini", "/share/reelsmith/setting.ini", "/share/reelsmith"}},
        {"folder set by a test holds everything",
         {"/tmp/t1", true, "/home/u/cfg", "/home/u", false, false},
         {"/tmp/t1/setting.ini", "", "/tmp/t1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveAppLocations(c.facts), c.expected) << c.name;
    }
}
