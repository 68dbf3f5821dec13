// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/JsonText.h"

namespace {

// Validity is tested by serializing: the library's default strict error handler throws a
// type_error when a string holds invalid UTF-8, and the result of the dump itself is discarded.
bool IsValidUtf8(std::string_view text)
{
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// Two lower-case digits per byte, high nibble first, so a byte 0xC3 becomes "c3".
std::string HexBytes(std::string_view bytes)
{
    constexpr const char* kDigits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4U];
        hex += kDigits[byte & 0x0FU];
    }
    return hex;
}

}  // namespace

void AddPathFields(nlohmann::ordered_json& object, std::string_view path)
{
    if (IsValidUtf8(path)) {
        object["path"] = std::string(path);
        return;
    }
    // The replace handler writes U+FFFD for each invalid byte; parsing that text back gives a JSON
    // string holding the replacements.
    const std::string replaced =
        nlohmann::json(std::string(path)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    object["path"] = nlohmann::json::parse(replaced);
    object["path_hex"] = HexBytes(path);
}

std::string JsonLine(const nlohmann::ordered_json& object)
{
    // With the replace handler, no stored text can make this throw.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
