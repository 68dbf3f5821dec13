// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/picture/LetterboxFit.h"

#include <algorithm>

namespace {

std::int32_t ClearLowBit(std::int64_t value)
{
    return static_cast<std::int32_t>(value & ~std::int64_t{1});
}

}  // namespace

LetterboxFit ComputeLetterboxFit(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t sampleAspectNum,
                                 std::int32_t sampleAspectDen, std::int32_t outWidth, std::int32_t outHeight)
{
    LetterboxFit fit;
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        fit.width = outWidth & ~1;
        fit.height = outHeight & ~1;
        return fit;
    }
    const bool square = sampleAspectNum <= 0 || sampleAspectDen <= 0;
    const std::int64_t aspectNum = square ? 1 : sampleAspectNum;
    const std::int64_t aspectDen = square ? 1 : sampleAspectDen;
    // Displayed width over height is (sourceWidth * aspectNum) : (sourceHeight * aspectDen).
    const std::int64_t displayWidth = std::int64_t{sourceWidth} * aspectNum;
    const std::int64_t displayHeight = std::int64_t{sourceHeight} * aspectDen;
    // A file's sample aspect may be up to 2^31:1 on a picture up to 2^21
    // wide: the cross products need more than 64 bits.
    const __int128 a = static_cast<__int128>(displayWidth) * outHeight;
    const __int128 b = static_cast<__int128>(displayHeight) * outWidth;
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (b < a) {
        width = outWidth;
        height = static_cast<std::int64_t>(std::min<__int128>(b / displayWidth, outHeight));
    } else {
        height = outHeight;
        width = static_cast<std::int64_t>(std::min<__int128>(a / displayHeight, outWidth));
    }
    // A thin strip still gets a visible 2x2 picture rather than none.
    fit.width = std::max(2, ClearLowBit(std::min<std::int64_t>(outWidth, width)));
    fit.height = std::max(2, ClearLowBit(std::min<std::int64_t>(outHeight, height)));
    fit.x = ClearLowBit((outWidth - fit.width) / 2);
    fit.y = ClearLowBit((outHeight - fit.height) / 2);
    return fit;
}
