#pragma once

// The settings file setting.ini, where ResolveAppLocations puts it. Each key
// is read or written at the moment it is needed; nothing is cached.

#include <string>
#include <string_view>

struct AppLocations;

// Also makes the user's file from the shipped one on first use.
std::string SettingsPath();

// Copies the shipped settings to the user's file when that is missing,
// creating its folder. Never replaces a file that is there, even one made
// at the same moment by another copy of the program. False when the file is
// still missing afterwards.
bool MakeSettingsFileIfMissing(const AppLocations& where);

std::string ReadSettingText(std::string_view section, std::string_view key, std::string_view defaultValue);
int ReadSettingInt(std::string_view section, std::string_view key, int defaultValue);
void WriteSettingText(std::string_view section, std::string_view key, std::string_view value);
void WriteSettingInt(std::string_view section, std::string_view key, int value);

// Only the exact text "1" counts as on.
bool IsFlagOn(std::string_view text);
