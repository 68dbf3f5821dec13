// SPDX-License-Identifier: GPL-2.0-or-later
// The picture decisions a source's description drives: the colour plan and
// the encoder's tags, the turn a display matrix stands for, the letterbox
// fit and the same-as-source bit rate, fed with every value a stream's
// parameters, side data and timing can hold.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/picture/DisplayMatrix.h"
#include "engine/picture/LetterboxFit.h"
#include "engine/picture/PicturePlan.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Require.h"

extern "C" {
#include <libavcodec/codec_par.h>
}

namespace {

// The enums hold what FFmpeg's tables hold, plus the first value past them
// (a newer table's).
void CheckPlan(FuzzInput& input)
{
    AVCodecParameters parameters{};
    parameters.height = input.Take<std::int32_t>();
    parameters.format = input.TakeInRange<int>(AV_PIX_FMT_NONE, AV_PIX_FMT_NB);
    parameters.color_primaries = static_cast<AVColorPrimaries>(input.TakeInRange<int>(0, AVCOL_PRI_NB));
    parameters.color_trc = static_cast<AVColorTransferCharacteristic>(input.TakeInRange<int>(0, AVCOL_TRC_NB));
    parameters.color_space = static_cast<AVColorSpace>(input.TakeInRange<int>(0, AVCOL_SPC_NB));
    parameters.color_range = static_cast<AVColorRange>(input.TakeInRange<int>(0, AVCOL_RANGE_NB));
    parameters.field_order = static_cast<AVFieldOrder>(input.TakeInRange<int>(0, AV_FIELD_BT));
    PictureSource source = DescribeStream(parameters);
    source.turn = static_cast<PictureTurn>(input.TakeInRange<int>(0, 7));
    const PicturePlan plan = ChoosePicturePlan(source);
    // Outputs are limited range with tags the encoder and players know.
    Require(plan.range == AVCOL_RANGE_MPEG);
    Require(KnownPrimaries(plan.primaries) == plan.primaries && plan.primaries != AVCOL_PRI_UNSPECIFIED);
    Require(KnownTransfer(plan.transfer) == plan.transfer && plan.transfer != AVCOL_TRC_UNSPECIFIED);
    Require(KnownMatrix(plan.matrix) == plan.matrix && plan.matrix != AVCOL_SPC_UNSPECIFIED);
    Require(plan.turn == source.turn && plan.deinterlace == source.interlaced);
    Require(NeedsFilterGraph(plan) ==
            (plan.deinterlace || plan.conversion != ColourConversion::None || plan.turn != PictureTurn::None));
}

void CheckMatrix(FuzzInput& input)
{
    DisplayMatrix matrix{};
    for (std::int32_t& entry : matrix) {
        entry = input.Take<std::int32_t>();
    }
    const std::optional<PictureTurn> turn = TurnOfMatrix(matrix);
    if (turn) {
        // A quarter turn swaps the sides exactly when the matrix's diagonal
        // is the empty one, whatever the scale.
        Require(SwapsSides(*turn) == (std::abs(std::int64_t{matrix[0]}) < std::abs(std::int64_t{matrix[1]})));
        Require(TurnFilters(*turn) != nullptr);
    }
    const AVRational stretch = PixelStretchOfMatrix(matrix);
    Require(stretch.num > 0 && stretch.den > 0);
    Require(turn.has_value() || stretch.num == stretch.den);
    const std::int32_t degrees = input.Take<std::int32_t>();
    const std::optional<PictureTurn> tagTurn = TurnOfMatrix(MatrixForRotateTag(degrees));
    if (degrees % 90 == 0) {
        Require(tagTurn.has_value());
    }
}

void CheckFit(FuzzInput& input)
{
    // Decoded pictures are at most what av_image_check_size lets through;
    // the output frame is even (the job rounds it up).
    const auto sourceWidth = input.TakeInRange<std::int32_t>(-1, 1 << 28);
    const auto sourceHeight = input.TakeInRange<std::int32_t>(-1, 1 << 28);
    const auto aspectNum = input.Take<std::int32_t>();
    const auto aspectDen = input.Take<std::int32_t>();
    const std::int32_t outWidth = 2 * input.TakeInRange<std::int32_t>(1, 1 << 14);
    const std::int32_t outHeight = 2 * input.TakeInRange<std::int32_t>(1, 1 << 14);
    const LetterboxFit fit = ComputeLetterboxFit(sourceWidth, sourceHeight, aspectNum, aspectDen, outWidth, outHeight);
    Require(fit.width >= 2 && fit.height >= 2 && fit.x >= 0 && fit.y >= 0);
    Require(fit.x + fit.width <= outWidth && fit.y + fit.height <= outHeight);
    Require(fit.width % 2 == 0 && fit.height % 2 == 0 && fit.x % 2 == 0 && fit.y % 2 == 0);
}

void CheckBitRate(FuzzInput& input)
{
    // Rates come from AVRationals, the floor is the encoder's.
    const auto sourceBitRate = input.Take<std::int64_t>();
    const auto sourceWidth = input.TakeInRange<std::int32_t>(0, 1 << 28);
    const auto sourceHeight = input.TakeInRange<std::int32_t>(0, 1 << 28);
    const auto rateNum = input.Take<std::int32_t>();
    const auto rateDen = input.Take<std::int32_t>();
    const double sourceRate = rateNum > 0 && rateDen > 0 ? static_cast<double>(rateNum) / rateDen : 0.0;
    const double outRate = input.TakeBool() ? sourceRate : 8.0;
    const auto outWidth = input.TakeInRange<std::int32_t>(2, 1 << 15);
    const auto outHeight = input.TakeInRange<std::int32_t>(2, 1 << 15);
    const std::int64_t rate =
        ScaleSourceBitRate(sourceBitRate, sourceWidth, sourceHeight, sourceRate, outWidth, outHeight, outRate, 0.02);
    // Never negative; 0 (constant quality) whenever the source says nothing.
    Require(rate >= 0);
    if (sourceBitRate <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
        Require(rate == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    switch (input.TakeInRange(0, 3)) {
    case 0:
        CheckPlan(input);
        break;
    case 1:
        CheckMatrix(input);
        break;
    case 2:
        CheckFit(input);
        break;
    default:
        CheckBitRate(input);
        break;
    }
    return 0;
}
