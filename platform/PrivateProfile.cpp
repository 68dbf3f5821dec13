// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/PrivateProfile.h"

#include "engine/file/WholeFile.h"
#include "platform/IniDocument.h"
#include "platform/TextEncoding.h"

#include <optional>

namespace {

// The classic functions read into a buffer of this many UTF-16 characters,
// the last of which holds the terminator.
constexpr std::size_t kValueBufferChars = 1000;

struct LoadedProfile {
    TextEncoding encoding = TextEncoding::Utf8;
    IniDocument document{""};
};

std::optional<LoadedProfile> LoadProfile(const std::string& path)
{
    std::string bytes;
    const ReadResult result = ReadWholeFile(path, bytes);
    if (result == ReadResult::Missing) {
        return LoadedProfile{};
    }
    if (result == ReadResult::Failed) {
        return std::nullopt;
    }
    std::optional<DecodedText> decoded = DecodeText(bytes);
    if (!decoded) {
        return std::nullopt;
    }
    return LoadedProfile{decoded->encoding, IniDocument(decoded->utf8)};
}

// Cuts after kValueBufferChars - 1 UTF-16 units, never inside a character.
std::string CutToBuffer(const std::string& utf8)
{
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t unitsOfChar = length == 4 ? 2 : 1;
        if (units + unitsOfChar > kValueBufferChars - 1) {
            return utf8.substr(0, i);
        }
        units += unitsOfChar;
        i += length;
    }
    return utf8;
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& path)
{
    const std::optional<LoadedProfile> profile = LoadProfile(path);
    std::optional<std::string> value;
    if (profile) {
        value = profile->document.Find(section, key);
    }
    if (!value || value->empty()) {
        return CutToBuffer(std::string(defaultValue));
    }
    return CutToBuffer(*value);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, const std::string& path)
{
    const std::string text = GetPrivateProfileString(section, key, "", path);
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) {
        return defaultValue;
    }
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') {
        ++i;
    }
    if (i == text.size()) {
        return defaultValue;
    }
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return defaultValue;
        }
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > 2147483648LL) {
            return defaultValue;
        }
    }
    const long long value = negative ? -magnitude : magnitude;
    return value > 2147483647LL ? defaultValue : static_cast<int>(value);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path)
{
    // A file that exists but cannot be read or decoded is left alone rather
    // than replaced by one holding only this key.
    std::optional<LoadedProfile> profile = LoadProfile(path);
    if (!profile) {
        return false;
    }
    profile->document.Set(section, key, value);
    const std::string text = profile->document.Text();
    std::optional<std::string> bytes = EncodeText(text, profile->encoding);
    // A GB18030 file is told from UTF-8 only by not being valid UTF-8. When
    // the new value leaves it valid UTF-8 (short Chinese texts often are), it
    // would read back as other characters; and glibc's GB18030 cannot write
    // some private-use characters at all. Either way it is written as UTF-8
    // instead, which holds the same texts.
    if (profile->encoding == TextEncoding::Gb18030) {
        const std::optional<DecodedText> reread = bytes ? DecodeText(*bytes) : std::nullopt;
        if (!reread || reread->utf8 != text) {
            bytes = EncodeText(text, TextEncoding::Utf8);
        }
    }
    return bytes && ReplaceFile(path, *bytes);
}
