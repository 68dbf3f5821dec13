// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The settings file setting.ini, where ResolveAppLocations puts it. Each key
// is read or written at the moment it is needed; nothing is cached.

#include <string>
#include <string_view>

struct AppLocations;

// Also makes the user's file from the shipped one on first use.
std::string SettingsPath();

// Copies the shipped settings to the user's file when that is missing,
// creating its folder, with the language file that suits `messagesLocale`
// (the desktop's language, "zh_CN.UTF-8"). Never replaces a file that is
// there, even one made at the same moment by another copy of the program.
// False when the file is still missing afterwards.
bool MakeSettingsFileIfMissing(const AppLocations& where, std::string_view messagesLocale);

// The language file a first start picks for a POSIX locale name; empty keeps
// the shipped choice.
std::string LanguageFileForLocale(std::string_view messagesLocale);

// The locale the desktop's messages are in: LC_ALL, else LC_MESSAGES, else LANG.
std::string MessagesLocale();

std::string ReadSettingText(std::string_view section, std::string_view key, std::string_view defaultValue);
int ReadSettingInt(std::string_view section, std::string_view key, int defaultValue);
void WriteSettingText(std::string_view section, std::string_view key, std::string_view value);
void WriteSettingInt(std::string_view section, std::string_view key, int value);

// Only the exact text "1" counts as on.
bool IsFlagOn(std::string_view text);
