// SPDX-License-Identifier: GPL-2.0-or-later
#include "config/Settings.h"

#include "config/SettingsKeys.h"
#include "platform/AppLocations.h"
#include "platform/PrivateProfile.h"

#include <cerrno>
#include <cstdlib>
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
        MakeSettingsFileIfMissing(where, MessagesLocale());
    }
    return where.settingsFile;
}

std::string MessagesLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

std::string LanguageFileForLocale(std::string_view messagesLocale)
{
    // Only Simplified Chinese is shipped besides English; readers of the
    // traditional script still read it more easily than English.
    if (messagesLocale == "zh" || messagesLocale.substr(0, 3) == "zh_" || messagesLocale.substr(0, 3) == "zh.") {
        return "chinese.ini";
    }
    return {};
}

bool MakeSettingsFileIfMissing(const AppLocations& where, std::string_view messagesLocale)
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
    const bool copied = fs::copy_file(where.defaultSettingsFile, part, error);
    const std::string language = LanguageFileForLocale(messagesLocale);
    if (copied && !language.empty()) {
        WritePrivateProfileString(settingskeys::kLanguage, settingskeys::kLanguageFile, language, part.string());
    }
    if (copied && ::link(part.c_str(), target.c_str()) != 0 && errno != EEXIST && !fs::exists(target, error)) {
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
