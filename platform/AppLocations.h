// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Where the settings file, the language files and the help page are. The
// decision is a pure function of what the caller found on the machine, so
// every case can be tested without touching the real home folder.

#include <string>
#include <string_view>

struct LocationFacts {
    std::string programFolder;  // folder of the executable, no trailing '/'
    bool programFolderSetByTest = false;
    std::string xdgConfigHome;                   // $XDG_CONFIG_HOME as found (may be empty or relative)
    std::string home;                            // $HOME, or the password database's home folder
    bool settingsBesideProgramWritable = false;  // <program>/setting.ini exists and can be rewritten in place
    bool languagesBesideProgram = false;         // <program>/languages is a folder: a build tree or a portable copy
};

struct AppLocations {
    std::string settingsFile;
    // The shipped settings copied to settingsFile when that is missing; empty
    // when nothing is to be copied (portable use).
    std::string defaultSettingsFile;
    // Holds languages/ and help.html.
    std::string dataFolder;

    bool operator==(const AppLocations&) const = default;
};

// Settings: a writable setting.ini beside the executable wins (portable use,
// the build tree); otherwise $XDG_CONFIG_HOME/reelsmith/setting.ini, where
// an unset or relative $XDG_CONFIG_HOME means $HOME/.config. Data: beside the
// executable when languages/ is there, otherwise <prefix>/share/reelsmith for
// an executable in <prefix>/bin. A folder set by a test is used whole, as a
// portable one.
AppLocations ResolveAppLocations(const LocationFacts& facts);

// Gathers the facts from the environment and the file system.
LocationFacts CurrentLocationFacts();

// The user's videos folder, the first-start output folder: XDG_VIDEOS_DIR of
// user-dirs.dirs (`userDirs` is that file's text) when it names a folder
// other than home, else <home>/Videos. Empty without a home.
std::string ResolveVideosFolder(const std::string& home, std::string_view userDirs);

// The same for this user: user-dirs.dirs in $XDG_CONFIG_HOME (an absolute
// one), else in ~/.config.
std::string UserVideosFolder();

// Where running jobs are recorded (see engine/job/JobStateFile.h):
// $XDG_STATE_HOME/reelsmith when that is an absolute path, else
// <home>/.local/state/reelsmith; empty without either.
std::string ResolveJobStateFolder(const std::string& xdgStateHome, const std::string& home);

// The same for this user.
std::string UserJobStateFolder();
