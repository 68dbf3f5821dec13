// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/AppLocations.h"

#include "platform/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// The settings file's name, used both beside the executable and inside the config and data
// folders.
constexpr const char* kSettingsName = "setting.ini";
constexpr const char* kAppFolderName = "reelsmith";

// Parent("/usr/bin") gives "/usr"; a name with no slash has an empty parent, which becomes the
// root.
std::string Parent(const std::string& folder)
{
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    return parent.empty() ? std::string("/") : parent;
}

// A root folder is not doubled: Join("/", "share") gives "/share", while Join("/usr", "share")
// gives "/usr/share".
std::string Join(const std::string& folder, const std::string& name)
{
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

std::string EnvironmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// With XDG_CONFIG_HOME unset and home "/home/u", the result is "/home/u/.config". It is empty only
// when both the absolute XDG value and the home are missing.
std::string ConfigHome(const LocationFacts& facts)
{
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    if (!facts.xdgConfigHome.empty() && facts.xdgConfigHome.front() == '/') {
        return facts.xdgConfigHome;
    }
    return facts.home.empty() ? std::string() : Join(facts.home, ".config");
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    // For "  a b \r" the first kept character is 'a' and the last is 'b', giving "a b"; text made
    // only of blanks gives an empty view.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string HomeFolder()
{
    std::string home = EnvironmentText("HOME");
    if (home.empty()) {
        // The reentrant call: settings may be read off the UI thread.
        const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf returns -1 when it has no suggested size, and then a 16384-byte buffer is used.
        std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384U, '\0');
        struct passwd entry {};
        struct passwd* found = nullptr;
        // A zero return with found still null means there is no entry for this user, so home stays
        // empty.
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr) {
            home = found->pw_dir;
        }
    }
    return home;
}

}  // namespace

AppLocations ResolveAppLocations(const LocationFacts& facts)
{
    const std::string& program = facts.programFolder;
    AppLocations where;
    // A test's folder holds both the settings and the data, and defaultSettingsFile stays empty,
    // so nothing is copied.
    if (facts.programFolderSetByTest) {
        where.settingsFile = Join(program, kSettingsName);
        where.dataFolder = program;
        return where;
    }
    // A program started from a build tree, or from an unpacked portable
    // copy, finds its files beside itself; an installed one in share/.
    where.dataFolder = facts.languagesBesideProgram ? program : Join(Join(Parent(program), "share"), kAppFolderName);

    // Portable use keeps defaultSettingsFile empty, so the file beside the program is used as
    // found.
    if (facts.settingsBesideProgramWritable) {
        where.settingsFile = Join(program, kSettingsName);
        return where;
    }
    std::string configHome = ConfigHome(facts);
    // defaultSettingsFile is left empty here, so the shipped file is never copied onto itself.
    if (configHome.empty()) {
        // No home at all: the shipped file is read as it is and nothing sticks.
        where.settingsFile = Join(where.dataFolder, kSettingsName);
        return where;
    }
    // Trailing slashes are cut so Join makes no "//": "/cfg/" becomes "/cfg", and a lone "/" is
    // kept. For program "/usr/bin" with no languages folder and home "/home/u", the result is
    // "/home/u/.config/reelsmith/setting.ini", with the default at
    // "/usr/share/reelsmith/setting.ini".
    while (configHome.size() > 1 && configHome.back() == '/') {
        configHome.pop_back();
    }
    where.settingsFile = Join(Join(configHome, kAppFolderName), kSettingsName);
    where.defaultSettingsFile = Join(where.dataFolder, kSettingsName);
    return where;
}

LocationFacts CurrentLocationFacts()
{
    LocationFacts facts;
    facts.programFolder = GetProgramFolder();
    facts.programFolderSetByTest = IsProgramFolderOverridden();
    facts.xdgConfigHome = EnvironmentText("XDG_CONFIG_HOME");
    facts.home = HomeFolder();
    const std::string besides = Join(facts.programFolder, kSettingsName);
    // One error_code serves every check below. The error_code overloads do not throw, and a failed
    // check counts as false.
    std::error_code error;
    // Writes replace the file by renaming a new one over it, so the folder
    // must take new files as well.
    facts.settingsBesideProgramWritable = std::filesystem::is_regular_file(besides, error) &&
                                          ::access(besides.c_str(), W_OK) == 0 &&
                                          ::access(facts.programFolder.c_str(), W_OK) == 0;
    facts.languagesBesideProgram = std::filesystem::is_directory(Join(facts.programFolder, "languages"), error);
    return facts;
}

std::string ResolveVideosFolder(const std::string& home, std::string_view userDirs)
{
    if (home.empty()) {
        return {};
    }
    std::string base = home;
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    const std::string fallback = Join(base, "Videos");
    // Lines of the form XDG_VIDEOS_DIR="$HOME/Videos" or "/absolute/path".
    std::string found;
    std::size_t start = 0;
    // Using <= lets a last line without a newline, or an empty text, be read once; start then
    // passes the end.
    while (start <= userDirs.size()) {
        // With no further newline, find returns npos, and min clamps it to the text's end.
        const std::size_t end = std::min(userDirs.find('\n', start), userDirs.size());
        const std::string_view line = Trimmed(userDirs.substr(start, end - start));
        start = end + 1;
        constexpr std::string_view kKey = "XDG_VIDEOS_DIR=";
        if (line.substr(0, kKey.size()) != kKey) {
            continue;
        }
        std::string_view value = Trimmed(line.substr(kKey.size()));
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
            continue;
        }
        value = value.substr(1, value.size() - 2);
        constexpr std::string_view kHome = "$HOME";
        // "$HOME" must be followed by '/' or the end, so "$HOMEX/a" does not match. With base
        // "/home/u", "$HOME/Films" gives "/home/u/Films". A later matching line replaces an
        // earlier one, and relative values are skipped.
        if (value.substr(0, kHome.size()) == kHome && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
            found = base + std::string(value.substr(kHome.size()));
        } else if (!value.empty() && value.front() == '/') {
            found = std::string(value);
        }
    }
    while (found.size() > 1 && found.back() == '/') {
        found.pop_back();
    }
    // "$HOME/" is how the file says that there is no videos folder.
    return found.empty() || found == base ? fallback : found;
}

std::string UserVideosFolder()
{
    // Only the config home and the home are used from these facts.
    const LocationFacts facts = CurrentLocationFacts();
    const std::string configHome = ConfigHome(facts);
    std::string userDirs;
    if (!configHome.empty()) {
        // A missing user-dirs.dirs yields no text, so the result falls back to <home>/Videos.
        std::ifstream file(Join(configHome, "user-dirs.dirs"));
        std::stringstream text;
        text << file.rdbuf();
        userDirs = text.str();
    }
    return ResolveVideosFolder(facts.home, userDirs);
}

std::string ResolveJobStateFolder(const std::string& xdgStateHome, const std::string& home)
{
    // A relative XDG_STATE_HOME is ignored, as for the settings.
    if (!xdgStateHome.empty() && xdgStateHome.front() == '/') {
        return Join(xdgStateHome, "reelsmith");
    }
    // For home "/home/u" this gives "/home/u/.local/state/reelsmith"; with no home either, it is
    // empty.
    return home.empty() ? std::string() : Join(home, ".local/state/reelsmith");
}

std::string UserJobStateFolder()
{
    return ResolveJobStateFolder(EnvironmentText("XDG_STATE_HOME"), HomeFolder());
}
