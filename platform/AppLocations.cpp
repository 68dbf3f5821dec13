#include "AppLocations.h"

#include "ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kSettingsName = "setting.ini";
constexpr const char* kAppFolderName = "reelsmith";

std::string Parent(const std::string& folder)
{
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    return parent.empty() ? std::string("/") : parent;
}

std::string Join(const std::string& folder, const std::string& name)
{
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

std::string EnvironmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string HomeFolder()
{
    std::string home = EnvironmentText("HOME");
    if (home.empty()) {
        // The reentrant call: settings may be read off the UI thread.
        const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384U, '\0');
        struct passwd entry {};
        struct passwd* found = nullptr;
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
    if (facts.programFolderSetByTest) {
        where.settingsFile = Join(program, kSettingsName);
        where.dataFolder = program;
        return where;
    }
    // A program started from a build tree, or from an unpacked portable
    // copy, finds its files beside itself; an installed one in share/.
    where.dataFolder = facts.languagesBesideProgram ? program : Join(Join(Parent(program), "share"), kAppFolderName);

    if (facts.settingsBesideProgramWritable) {
        where.settingsFile = Join(program, kSettingsName);
        return where;
    }
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    std::string configHome;
    if (!facts.xdgConfigHome.empty() && facts.xdgConfigHome.front() == '/') {
        configHome = facts.xdgConfigHome;
    } else if (!facts.home.empty()) {
        configHome = Join(facts.home, ".config");
    }
    if (configHome.empty()) {
        // No home at all: the shipped file is read as it is and nothing sticks.
        where.settingsFile = Join(where.dataFolder, kSettingsName);
        return where;
    }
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
    std::error_code error;
    // Writes replace the file by renaming a new one over it, so the folder
    // must take new files as well.
    facts.settingsBesideProgramWritable = std::filesystem::is_regular_file(besides, error) &&
                                          ::access(besides.c_str(), W_OK) == 0 &&
                                          ::access(facts.programFolder.c_str(), W_OK) == 0;
    facts.languagesBesideProgram = std::filesystem::is_directory(Join(facts.programFolder, "languages"), error);
    return facts;
}
