// SPDX-License-Identifier: GPL-2.0-or-later
// Text decoding of profile files (UTF-8 with or without a mark, UTF-16 with
// a mark, GB18030) and its way back. A file is written back in the encoding
// it was read in, so reading and writing must give back every byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/Require.h"
#include "platform/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<DecodedText> decoded = DecodeText(bytes);
    if (decoded) {
        const std::optional<std::string> again = EncodeText(decoded->utf8, decoded->encoding);
        Require(again.has_value() && *again == bytes);
    }

    // Any UTF-8 text written in each encoding reads back as itself (a
    // GB18030 file that happens to be valid UTF-8 is read as UTF-8: the
    // documented guess, so only its GB18030 readings are compared).
    if (!decoded || decoded->encoding != TextEncoding::Utf8) {
        return 0;
    }
    constexpr std::array<TextEncoding, 4> kEncodings{TextEncoding::Utf8Bom, TextEncoding::Utf16Le,
                                                     TextEncoding::Utf16Be, TextEncoding::Gb18030};
    for (const TextEncoding encoding : kEncodings) {
        // Every encoding holds all of Unicode, but glibc's GB18030 has no
        // bytes for some private-use characters (the settings writer then
        // writes UTF-8).
        const std::optional<std::string> encoded = EncodeText(bytes, encoding);
        if (!encoded && encoding == TextEncoding::Gb18030) {
            continue;
        }
        Require(encoded.has_value());
        const std::optional<DecodedText> back = DecodeText(*encoded);
        Require(back.has_value());
        if (back->encoding == encoding) {
            Require(back->utf8 == bytes);
        }
    }
    return 0;
}
