// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// INI access with the behaviour of the classic private-profile functions:
// every call opens, reads (and for writes rewrites) and closes the file.
// Texts are UTF-8 in memory whatever the file's own encoding.

#include <string>
#include <string_view>

// A value longer than 999 characters arrives cut; a missing file, section or
// key, or an empty value, gives the default.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& path);

// Leading blanks, optional sign, decimal digits; anything else gives the default.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, const std::string& path);

// Changes the key in place, keeping every other line; creates what is missing.
// The file keeps its encoding, except a GB18030 file that would then read as
// UTF-8: it becomes UTF-8 with the same texts. The file is replaced
// atomically. Returns false when it could not be written.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path);
