// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "platform/AppLocations.h"

#include <ostream>
#include <string>

// Lets gtest print a mismatching AppLocations as its settings file, default settings file and data
// folder in braces, instead of raw bytes.
void PrintTo(const AppLocations& where, std::ostream* out)
{
    *out << "{" << where.settingsFile << ", " << where.defaultSettingsFile << ", " << where.dataFolder << "}";
}

TEST(AppLocations, SettingsAndDataFolderFollowTheInstallAndTheBaseDirectories)
{
    struct Case {
        const char* name;
        // Going by the case names, the fields are, in order: the executable's folder, a
        // folder-set-by-a-test flag, XDG_CONFIG_HOME, the home folder, whether a setting.ini
        // beside the executable is writable, and whether the executable runs from a build tree.
        LocationFacts facts;
        AppLocations expected;
    };
    // Traced rules: an absolute XDG_CONFIG_HOME, with trailing separators dropped, holds the
    // writable file. An empty or relative one falls back to home/.config. Shipped files come from
    // the executable folder's parent plus share, so /opt/rs/bin gives /opt/rs/share and the root
    // folder "/" gives /share. Whenever the settings file is itself the one beside the executable
    // or in the test folder, the default file is empty. With no home, the shipped file becomes the
    // settings file.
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
    // The case name streams into the failure message so a mismatch names its row; EXPECT_EQ relies
    // on AppLocations comparing equal field by field.
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveAppLocations(c.facts), c.expected) << c.name;
    }
}

TEST(AppLocations, VideosFolderFromTheUserDirsFileElseHomeVideos)
{
    struct Case {
        const char* name;
        const char* home;
        const char* userDirs;
        const char* folder;
    };
    // Only a line naming exactly XDG_VIDEOS_DIR, with a quoted value that starts with $HOME/ or /,
    // counts. $HOME/ alone, an unquoted value, a relative one or a longer variable name falls back
    // to home/Videos. Comment lines are skipped, and surrounding blanks and a trailing \r are
    // tolerated. A trailing slash is dropped from both the value and home. With no home the answer
    // is empty, even for an absolute entry.
    const Case cases[] = {
        {"no file", "/home/anna", "", "/home/anna/Videos"},
        {"under home", "/home/anna", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n",
         "/home/anna/Filme"},
        {"absolute", "/home/anna", "XDG_VIDEOS_DIR=\"/data/video/\"\n", "/data/video"},
        {"comment and blanks", "/home/anna", "# XDG_VIDEOS_DIR=\"$HOME/old\"\n  XDG_VIDEOS_DIR=\"$HOME/视频\"  \r\n",
         "/home/anna/视频"},
        {"home itself means none", "/home/anna", "XDG_VIDEOS_DIR=\"$HOME/\"\n", "/home/anna/Videos"},
        {"unquoted is no value", "/home/anna", "XDG_VIDEOS_DIR=$HOME/Filme\n", "/home/anna/Videos"},
        {"relative is no value", "/home/anna", "XDG_VIDEOS_DIR=\"Filme\"\n", "/home/anna/Videos"},
        {"another variable", "/home/anna", "XDG_VIDEOS_DIRS=\"$HOME/x\"\n", "/home/anna/Videos"},
        {"home with a slash", "/home/anna/", "", "/home/anna/Videos"},
        {"no home", "", "XDG_VIDEOS_DIR=\"/data/video\"\n", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveVideosFolder(c.home, c.userDirs), c.folder) << c.name;
    }
}

TEST(AppLocations, JobStateFolderFollowsTheBaseDirectoryRules)
{
    // An absolute state base gets the program folder appended.
    EXPECT_EQ(ResolveJobStateFolder("/s", "/home/u"), "/s/reelsmith");
    // An empty or relative base falls back to home/.local/state; with neither a base nor a home,
    // no folder is given.
    EXPECT_EQ(ResolveJobStateFolder("", "/home/u"), "/home/u/.local/state/reelsmith");
    EXPECT_EQ(ResolveJobStateFolder("relative/state", "/home/u"), "/home/u/.local/state/reelsmith");
    EXPECT_EQ(ResolveJobStateFolder("", ""), "");
}
