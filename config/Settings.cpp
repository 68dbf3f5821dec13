#include "Settings.h"

#include "PrivateProfile.h"
#include "ProgramFolder.h"

#include <string>

// The path is formed again at every access, so a test's folder override
// takes effect at once. Results of the writes are not examined: a folder
// that cannot be written loses the run's choices silently.
std::string SettingsPath()
{
    return GetProgramFolder() + "/setting.ini";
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
