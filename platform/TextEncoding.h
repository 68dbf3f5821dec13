// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The encodings a profile file may be stored in. Texts are UTF-8 in memory;
// a file is written back in the encoding it was read in.

#include <optional>
#include <string>
#include <string_view>

enum class TextEncoding {
    Utf8,  // no byte-order mark; also what a new file gets
    Utf8Bom,
    Utf16Le,  // with byte-order mark
    Utf16Be,  // with byte-order mark
    Gb18030,  // any file that is not valid UTF-8 and has no mark
};

struct DecodedText {
    TextEncoding encoding = TextEncoding::Utf8;
    std::string utf8;
};

// Empty when the bytes do not decode in the encoding their mark (or their
// lack of one) names.
std::optional<DecodedText> DecodeText(std::string_view bytes);

// The file's bytes, byte-order mark included. Empty when a character cannot
// be encoded.
std::optional<std::string> EncodeText(std::string_view utf8, TextEncoding encoding);
