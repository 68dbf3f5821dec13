// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Adds "path" for a file name, which on Linux is any bytes. A name that is
// valid UTF-8 goes in as it is. Any other name gets each invalid byte as
// U+FFFD in "path", for people, and its exact bytes in "path_hex"
// (lower-case hexadecimal, two digits a byte), so a script can still tell
// the file apart.
void AddPathFields(nlohmann::ordered_json& object, std::string_view path);

// One JSON object on one line, valid UTF-8 whatever its texts held.
std::string JsonLine(const nlohmann::ordered_json& object);
