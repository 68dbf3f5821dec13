// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

// Where a source picture sits inside the output frame: scaled to width x
// height at (x, y), the rest black. Every value is even so the 4:2:0 chroma
// planes line up with the luma plane.
struct LetterboxFit {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Fits a sourceWidth x sourceHeight picture whose pixels are
// sampleAspectNum:sampleAspectDen wide into outWidth x outHeight square
// pixels, keeping the shape it is displayed with: a wider picture fills the
// width, any other the height. An unknown (non-positive) sample aspect counts
// as square.
LetterboxFit ComputeLetterboxFit(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t sampleAspectNum,
                                 std::int32_t sampleAspectDen, std::int32_t outWidth, std::int32_t outHeight);
