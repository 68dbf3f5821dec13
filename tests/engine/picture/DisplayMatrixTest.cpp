// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "engine/picture/DisplayMatrix.h"

// Each 2x2 pattern of ±1 is one of the eight quarter turns or mirrors. Larger or smaller entries
// of the same pattern set the pixel stretch.
TEST(DisplayMatrix, QuarterTurnsAndMirrorsAreRecognised)
{
    // 1.0 in 16.16 fixed point, the format of the display matrix's scale and rotation entries. The
    // last entry, 1 << 30, is 1.0 in the 2.30 format of its bottom-right cell.
    constexpr int kOne = 1 << 16;
    // Fills only the four scale and rotation entries, leaving translation and perspective at zero.
    const auto matrix = [](int a, int b, int c, int d) { return DisplayMatrix{a, b, 0, c, d, 0, 0, 0, 1 << 30}; };
    const AVRational even{1, 1};
    // Where no turn fits, the expected turn is nullopt and the expected stretch 1:1. That covers
    // 45 degrees, a perspective, a singular matrix, a side scaled to 1/65536, and most extreme
    // entries.
    const struct {
        const char* what;
        DisplayMatrix matrix;
        std::optional<PictureTurn> turn;
        // The stretch is the first row's scale over the second row's. For "scaled with rounding"
        // that is 2*kOne+1 over kOne-1, which is 131073/65535. For "-90 with non-square pixels" it
        // is |2*kOne| over |-kOne|, which is 2/1.
        AVRational stretch;  // of each stored pixel, width over height
    } cases[] = {
        {"identity", matrix(kOne, 0, 0, kOne), PictureTurn::None, even},
        {"a phone held upright (-90)", matrix(0, kOne, -kOne, 0), PictureTurn::Clockwise, even},
        {"180", matrix(-kOne, 0, 0, -kOne), PictureTurn::HalfTurn, even},
        {"+90", matrix(0, -kOne, kOne, 0), PictureTurn::Counterclockwise, even},
        {"mirrored left to right", matrix(-kOne, 0, 0, kOne), PictureTurn::MirrorLeftRight, even},
        {"mirrored top to bottom", matrix(kOne, 0, 0, -kOne), PictureTurn::MirrorUpDown, even},
        {"transposed", matrix(0, kOne, kOne, 0), PictureTurn::Transpose, even},
        {"anti-transposed", matrix(0, -kOne, -kOne, 0), PictureTurn::AntiTranspose, even},
        {"fixed-point rounding", matrix(3, kOne - 2, -kOne + 1, -4), PictureTurn::Clockwise, even},
        {"45 degrees", matrix(46341, 46341, -46341, 46341), std::nullopt, even},
        {"scaled evenly", matrix(2 * kOne, 0, 0, 2 * kOne), PictureTurn::None, even},
        {"scaled in width: pixels twice as wide", matrix(2 * kOne, 0, 0, kOne), PictureTurn::None, AVRational{2, 1}},
        {"scaled in height, upside down", matrix(-kOne, 0, 0, -3 * kOne / 2), PictureTurn::HalfTurn, AVRational{2, 3}},
        // The stored width becomes the shown height: it is still the width
        // that is stretched.
        {"-90 with non-square pixels", matrix(0, 2 * kOne, -kOne, 0), PictureTurn::Clockwise, AVRational{2, 1}},
        {"+90 with non-square pixels", matrix(0, -kOne, 3 * kOne / 4, 0), PictureTurn::Counterclockwise,
         AVRational{4, 3}},
        {"transposed and scaled", matrix(0, kOne / 2, kOne, 0), PictureTurn::Transpose, AVRational{1, 2}},
        {"scaled with rounding", matrix(2 * kOne + 1, 5, -3, kOne - 1), PictureTurn::None, AVRational{131073, 65535}},
        {"a side squeezed to nothing", matrix(kOne, 0, 0, 1), std::nullopt, even},
        {"a perspective", DisplayMatrix{kOne, 0, 1, 0, kOne, 0, 0, 0, 1 << 30}, std::nullopt, even},
        {"singular", matrix(0, 0, 0, 0), std::nullopt, even},
        // Entries are the file's own 32-bit numbers.
        {"the lowest entries", matrix(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN), std::nullopt, even},
        {"the highest entries", matrix(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX), std::nullopt, even},
        {"a lowest entry off the diagonal", matrix(kOne, INT32_MIN, 0, kOne), std::nullopt, even},
        {"the lowest entries across", matrix(0, INT32_MIN, INT32_MIN, 0), PictureTurn::AntiTranspose, even},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TurnOfMatrix(c.matrix), c.turn) << c.what;
        const AVRational stretch = PixelStretchOfMatrix(c.matrix);
        // av_cmp_q compares values, so an unreduced result such as 4/2 still matches 2/1.
        EXPECT_EQ(av_cmp_q(stretch, c.stretch), 0) << c.what << ": " << stretch.num << "/" << stretch.den;
    }
    // A "rotate" tag counts clockwise, as phones wrote it.
    EXPECT_EQ(TurnOfMatrix(MatrixForRotateTag(90)), PictureTurn::Clockwise);
    // 270 degrees clockwise is a quarter turn counterclockwise.
    EXPECT_EQ(TurnOfMatrix(MatrixForRotateTag(270)), PictureTurn::Counterclockwise);
    EXPECT_EQ(TurnOfMatrix(MatrixForRotateTag(180)), PictureTurn::HalfTurn);
    // These four turns trade the picture's width and height. The four below keep them.
    for (const PictureTurn turn :
         {PictureTurn::Clockwise, PictureTurn::Counterclockwise, PictureTurn::Transpose, PictureTurn::AntiTranspose}) {
        EXPECT_TRUE(SwapsSides(turn));
    }
    for (const PictureTurn turn :
         {PictureTurn::None, PictureTurn::HalfTurn, PictureTurn::MirrorLeftRight, PictureTurn::MirrorUpDown}) {
        EXPECT_FALSE(SwapsSides(turn));
    }
}

// The pixels' shape with a matrix's stretch folded in: from the container's
// aspect, else the pictures', and never the stretch twice where FFmpeg's MP4
// reader already put it into the stream's aspect.
TEST(DisplayMatrix, StretchIsFoldedIntoThePixelsShapeOnce)
{
    constexpr int kOne = 1 << 16;
    // Builds the turn and stretch from the same matrix, so all three fields of the VideoDisplay
    // agree.
    const auto display = [](int a, int b, int c, int d) {
        VideoDisplay shown;
        shown.matrix = DisplayMatrix{a, b, 0, c, d, 0, 0, 0, 1 << 30};
        shown.turn = TurnOfMatrix(*shown.matrix);
        shown.stretch = PixelStretchOfMatrix(*shown.matrix);
        return shown;
    };
    // A default VideoDisplay carries no matrix.
    const VideoDisplay none;
    const VideoDisplay clockwise = display(0, kOne, -kOne, 0);
    const VideoDisplay wideTurned = display(0, 2 * kOne, -kOne, 0);  // the reader says 1:2
    const VideoDisplay wide = display(2 * kOne, 0, 0, kOne);         // the reader says 2:1
    // No quarter turn fits this matrix, so it counts as not read, and the stream's aspect passes
    // through unchanged in the last case.
    const VideoDisplay slanted = display(46341, 92682, -46341, 46341);
    // A zero numerator means the aspect is unknown.
    const AVRational unknown{0, 1};
    const struct {
        const char* what;
        AVRational stream, picture;
        // Refers to the named displays above, which outlive the case array.
        const VideoDisplay& display;
        AVRational expected;
    } cases[] = {
        {"nothing known", unknown, unknown, none, unknown},
        {"the pictures' own", unknown, AVRational{16, 11}, none, AVRational{16, 11}},
        {"the container's first", AVRational{4, 3}, AVRational{16, 11}, clockwise, AVRational{4, 3}},
        {"an unstretched turn keeps the shape", unknown, AVRational{8, 9}, clockwise, AVRational{8, 9}},
        {"the reader's 1:2 of a stretched turn is the matrix's", AVRational{1, 2}, AVRational{1, 1}, wideTurned,
         AVRational{2, 1}},
        {"a stretched turn, the container square", AVRational{1, 1}, AVRational{1, 1}, wideTurned, AVRational{2, 1}},
        {"a stretched turn, nothing else known", unknown, unknown, wideTurned, AVRational{2, 1}},
        {"a stretched turn of wide pixels", unknown, AVRational{4, 3}, wideTurned, AVRational{8, 3}},
        {"the reader's 2:1 of a stretch is the matrix's", AVRational{2, 1}, AVRational{1, 1}, wide, AVRational{2, 1}},
        {"a stretch of the container's own shape", AVRational{3, 2}, unknown, wide, AVRational{3, 1}},
        {"a matrix not read leaves the reader's aspect", AVRational{1, 2}, AVRational{1, 1}, slanted, AVRational{1, 2}},
    };
    for (const auto& c : cases) {
        // The container's aspect wins over the pictures', and the matrix's stretch then multiplies
        // it: 3/2 × 2/1 = 3/1, and with no container aspect 4/3 × 2/1 = 8/3. When the stream
        // aspect equals the one the reader already derived from the matrix (2:1 for wide, 1:2 for
        // wideTurned), the result is the stretch alone: 2/1, not 4/1 or 1/1.
        const AVRational folded = StoredSampleAspect(c.stream, c.picture, c.display);
        EXPECT_EQ(av_cmp_q(folded, c.expected), 0) << c.what << ": " << folded.num << "/" << folded.den;
        // Unknown must stay a zero numerator, and a known result must never come back as zero.
        EXPECT_EQ(folded.num == 0, c.expected.num == 0) << c.what;
    }
}
