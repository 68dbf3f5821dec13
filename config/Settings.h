#pragma once

// The settings file setting.ini in the program folder. Each key is read or
// written at the moment it is needed; nothing is cached.

#include <string>
#include <string_view>

std::string SettingsPath();

std::string ReadSettingText(std::string_view section, std::string_view key, std::string_view defaultValue);
int ReadSettingInt(std::string_view section, std::string_view key, int defaultValue);
void WriteSettingText(std::string_view section, std::string_view key, std::string_view value);
void WriteSettingInt(std::string_view section, std::string_view key, int value);

// Only the exact text "1" counts as on.
bool IsFlagOn(std::string_view text);
