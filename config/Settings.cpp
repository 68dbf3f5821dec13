#include "Settings.h"

#include "AppLocations.h"
#include "PrivateProfile.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// The path is formed again at every access, so a test's folder override
// takes effect at once. Results of the writes are not examined: a folder
// that cannot be written loses the run's choices silently.
std::string SettingsPath()
{
    const AppLocations where = ResolveAppLocations(CurrentLocationFacts());
    if (!where.defaultSettingsFile.empty()) {
        MakeSettingsFileIfMissing(where);
    }
    return where.settingsFile;
}

bool MakeSettingsFileIfMissing(const AppLocations& where)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path target(where.settingsFile);
    if (fs::exists(target, error)) {
        return true;
    }
    if (where.defaultSettingsFile.empty() || !fs::is_regular_file(where.defaultSettingsFile, error)) {
        return false;
    }
    fs::create_directories(target.parent_path(), error);
    // A whole copy under a private name, then linked to the real name: the
    // link fails rather than replace a file another copy of the program made
    // meanwhile, and nobody ever reads half a file.
    const fs::path part = target.parent_path() / (target.filename().string() + ".new." + std::to_string(::getpid()));
    fs::remove(part, error);
    if (fs::copy_file(where.defaultSettingsFile, part, error) && ::link(part.c_str(), target.c_str()) != 0 &&
        errno != EEXIST && !fs::exists(target, error)) {
        // A file system without hard links: a rename, with a tiny window.
        fs::rename(part, target, error);
    }
    fs::remove(part, error);
    return fs::exists(target, error);
}

std::string ReadSettingText(std::string_view section, std::string_view key, std::string_view defaultValue)
{
    return GetPrivateProfileString(section, key, defaultValue, SettingsPath());
}

int ReadSettingInt(std::string_view section, std::string_view key, int defaultValue)
{
    return GetPrivateProfileInt(section, key, defaultValue, SettingsPath());
}

void WriteSettingText(std::string_view section, std::string_view key, std::string_view value)
{
    WritePrivateProfileString(section, key, value, SettingsPath());
}

void WriteSettingInt(std::string_view section, std::string_view key, int value)
{
    WriteSettingText(section, key, std::to_string(value));
}

bool IsFlagOn(std::string_view text)
{
    return text == "1";
}
