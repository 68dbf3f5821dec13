// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/TextEncoding.h"

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <type_traits>

namespace {

// Byte-order marks checked by DecodeText and written back by EncodeText.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Deleter so that the iconv handle is closed on every return path.
struct IconvCloser {
    void operator()(iconv_t handle) const { iconv_close(handle); }
};
using IconvPtr = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// Whole-text conversion through glibc iconv; empty on any invalid or
// unencodable sequence, so no text is ever silently altered.
std::optional<std::string> Convert(std::string_view input, const char* from, const char* to)
{
    // iconv_open takes the target encoding first, hence the swapped order against this function's
    // parameters.
    iconv_t raw = iconv_open(to, from);
    if (raw == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    const IconvPtr handle(raw);
    // Starts at four output bytes per input byte plus slack. On E2BIG the buffer doubles and the
    // loop carries on from where iconv stopped, keeping the bytes already converted.
    std::string output(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t outUsed = 0;
    while (true) {
        char* out = output.data() + outUsed;
        std::size_t outLeft = output.size() - outUsed;
        // A final call with no input flushes any pending shift state.
        const std::size_t result = inLeft > 0 ? iconv(handle.get(), &in, &inLeft, &out, &outLeft)
                                              : iconv(handle.get(), nullptr, nullptr, &out, &outLeft);
        // Recomputed after every call, including partial ones that stopped with E2BIG.
        outUsed = output.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) {
            // A successful call with all input consumed ends the loop.
            if (inLeft == 0) {
                break;
            }
            continue;
        }
        // Any other error, EILSEQ for an invalid sequence or EINVAL for a truncated one, fails the
        // whole conversion.
        if (errno != E2BIG) {
            return std::nullopt;
        }
        output.resize(output.size() * 2);
    }
    output.resize(outUsed);
    return output;
}

bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Checks in this order: UTF-8 BOM, UTF-16 BOMs, plain valid UTF-8, and GB18030 last. A GB18030
// file whose bytes happen to form valid UTF-8 therefore decodes as UTF-8.
std::optional<DecodedText> DecodeText(std::string_view bytes)
{
    if (StartsWith(bytes, kUtf8Bom)) {
        std::string_view body = bytes.substr(kUtf8Bom.size());
        // The conversion only validates and its result is discarded; the body is returned
        // unchanged, without its BOM.
        if (!Convert(body, "UTF-8", "UTF-16LE")) {
            return std::nullopt;
        }
        return DecodedText{TextEncoding::Utf8Bom, std::string(body)};
    }
    // The two BOM bytes are skipped and the rest is converted in the matching byte order.
    if (StartsWith(bytes, kUtf16LeBom) || StartsWith(bytes, kUtf16BeBom)) {
        const bool little = StartsWith(bytes, kUtf16LeBom);
        std::optional<std::string> utf8 = Convert(bytes.substr(2), little ? "UTF-16LE" : "UTF-16BE", "UTF-8");
        if (!utf8) {
            return std::nullopt;
        }
        return DecodedText{little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be, std::move(*utf8)};
    }
    // Same validation-only conversion as for a UTF-8 file with a BOM.
    if (Convert(bytes, "UTF-8", "UTF-16LE")) {
        return DecodedText{TextEncoding::Utf8, std::string(bytes)};
    }
    std::optional<std::string> utf8 = Convert(bytes, "GB18030", "UTF-8");
    if (!utf8) {
        return std::nullopt;
    }
    return DecodedText{TextEncoding::Gb18030, std::move(*utf8)};
}

std::optional<std::string> EncodeText(std::string_view utf8, TextEncoding encoding)
{
    // Both UTF-8 forms never fail. UTF-16 gets the matching BOM in front, and GB18030 fails for
    // characters it cannot encode.
    switch (encoding) {
    case TextEncoding::Utf8:
        return std::string(utf8);
    case TextEncoding::Utf8Bom:
        return std::string(kUtf8Bom) + std::string(utf8);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        const bool little = encoding == TextEncoding::Utf16Le;
        std::optional<std::string> body = Convert(utf8, "UTF-8", little ? "UTF-16LE" : "UTF-16BE");
        if (!body) {
            return std::nullopt;
        }
        return std::string(little ? kUtf16LeBom : kUtf16BeBom) + *body;
    }
    case TextEncoding::Gb18030:
        return Convert(utf8, "UTF-8", "GB18030");
    }
    // Reached only for a value outside the enum's named cases.
    return std::nullopt;
}
