// SPDX-License-Identifier: GPL-2.0-or-later
// The bytes as a settings or language file, read and rewritten through the
// private-profile layer as the program does: every key of the settings and
// the progress dialog's texts, then one value written and the file read back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/LanguageTexts.h"
#include "config/SettingsKeys.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/Require.h"
#include "platform/IniDocument.h"
#include "platform/PrivateProfile.h"
#include "platform/TextEncoding.h"

namespace {

namespace sk = settingskeys;

struct Key {
    std::string_view section;
    std::string_view key;
};

constexpr std::array<Key, 14> kSettingKeys{{
    {sk::kLanguage, sk::kLanguageFile},
    {sk::kDir, sk::kDirOpen},
    {sk::kPath, sk::kPathName},
    {sk::kWindow, sk::kWindowWidth},
    {sk::kWindow, sk::kWindowHeight},
    {sk::kJoin, sk::kJoinSize},
    {sk::kJoin, sk::kJoinFramerate},
    {sk::kJoin, sk::kJoinQuality},
    {sk::kJoin, sk::kJoinSamplerate},
    {sk::kJoin, sk::kJoinAudioquality},
    {sk::kJoin, sk::kJoinAudioSampleRate},
    {sk::kJoin, sk::kJoinAudioBitRate},
    {sk::kOutput, sk::kOutputKeepDate},
    {sk::kOutput, sk::kOutputCopyFit},
}};

constexpr std::string_view kDefault = "-";
constexpr std::string_view kWritten = "fuzz \xE5\x80\xBC";  // a CJK character: every encoding holds it

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzFolder folder;
    const std::string path = folder.Write("setting.ini", data, size);

    std::array<std::string, kSettingKeys.size()> before;
    for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
        before[i] = GetPrivateProfileString(kSettingKeys[i].section, kSettingKeys[i].key, kDefault, path);
        GetPrivateProfileInt(kSettingKeys[i].section, kSettingKeys[i].key, -7, path);
    }
    // The windows' texts come from a language file of the same kind.
    ReadProgressDialogTexts(path);

    // One key rewritten (which one follows the input's length): it reads back
    // as written, every other key as it was. A file that does not decode is
    // left alone.
    const std::size_t chosen = size % kSettingKeys.size();
    const std::optional<DecodedText> decoded = DecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
    const bool decodes = decoded.has_value();
    // Held as lines, the text gives back every byte.
    if (decoded) {
        Require(IniDocument(decoded->utf8).Text() == decoded->utf8);
    }
    const bool written =
        WritePrivateProfileString(kSettingKeys[chosen].section, kSettingKeys[chosen].key, kWritten, path);
    Require(written == decodes);
    if (!written) {
        return 0;
    }
    for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
        const std::string after = GetPrivateProfileString(kSettingKeys[i].section, kSettingKeys[i].key, kDefault, path);
        Require(after == (i == chosen ? std::string(kWritten) : before[i]));
    }
    return 0;
}
