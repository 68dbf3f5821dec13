#include "engine/video/VideoPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/output/EncoderOutput.h"
#include "engine/picture/FitScaler.h"
#include "engine/picture/LetterboxFit.h"
#include "engine/picture/PictureFilter.h"
#include "engine/picture/PicturePlan.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace {

constexpr std::uint8_t kBlackLuma = 16;
constexpr std::uint8_t kBlackChroma = 128;

void FillRect(std::uint8_t* plane, int linesize, int x, int y, int width, int height, std::uint8_t value)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    for (int row = y; row < y + height; ++row) {
        std::memset(plane + static_cast<std::ptrdiff_t>(row) * linesize + x, value, static_cast<std::size_t>(width));
    }
}

// The area around the picture, painted after every scale: the scaler writes
// in blocks, past the fit width into the right border.
void PaintBorders(AVFrame& frame, const TranscodeFile& file)
{
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        const std::uint8_t value = plane == 0 ? kBlackLuma : kBlackChroma;
        const int width = frame.width >> shift;
        const int height = frame.height >> shift;
        const int fitX = file.fit_x >> shift;
        const int fitY = file.fit_y >> shift;
        const int fitWidth = file.fit_width >> shift;
        const int fitHeight = file.fit_height >> shift;
        std::uint8_t* data = frame.data[plane];
        const int linesize = frame.linesize[plane];
        FillRect(data, linesize, 0, 0, width, fitY, value);
        FillRect(data, linesize, 0, fitY + fitHeight, width, height - fitY - fitHeight, value);
        FillRect(data, linesize, 0, fitY, fitX, fitHeight, value);
        FillRect(data, linesize, fitX + fitWidth, fitY, width - fitX - fitWidth, fitHeight, value);
    }
}

AVCodecContext* VideoEncoder(TranscodeFile& file)
{
    if (file.in_video_index < 0) {
        return nullptr;
    }
    return file.stream_table[static_cast<std::size_t>(file.in_video_index)].encoder.get();
}

const AVStream& VideoStream(const TranscodeFile& file)
{
    return *file.in_format->streams[file.in_video_index];
}

// A new kind of decoded picture (the first, or one of another size or
// format): its plan, its fit in the output frame and its filters. The fit
// follows the decoded picture even when the filters resize it on the way.
void StartPictureSource(TranscodeFile& file, AVFrame& decoded, const AVCodecContext& encoder)
{
    AVStream& stream = *file.in_format->streams[file.in_video_index];
    PictureSource source = DescribeStream(*stream.codecpar);
    source.height = decoded.height;
    source.format = static_cast<AVPixelFormat>(decoded.format);
    source.interlaced = source.interlaced || decoded.interlaced_frame != 0;
    source.turn = file.display.applied();
    file.picture_source = source;
    file.picture_plan = ChoosePicturePlan(source);
    file.source_width = decoded.width;
    file.source_height = decoded.height;
    file.source_format = decoded.format;
    file.has_picture_source = true;

    // Same-as-source size keeps the source's pixel grid (and its sample
    // aspect); a chosen frame has square pixels. The picture is fitted as it
    // stands upright.
    AVRational aspect = file.settings.keepSourceSize
                            ? AVRational{1, 1}
                            : av_guess_sample_aspect_ratio(file.in_format.get(), &stream, &decoded);
    const bool swapped = SwapsSides(source.turn);
    if (swapped && aspect.num > 0 && aspect.den > 0) {
        aspect = av_inv_q(aspect);
    }
    const int uprightWidth = swapped ? decoded.height : decoded.width;
    const int uprightHeight = swapped ? decoded.width : decoded.height;
    const LetterboxFit fit =
        ComputeLetterboxFit(uprightWidth, uprightHeight, aspect.num, aspect.den, encoder.width, encoder.height);
    file.fit_width = fit.width;
    file.fit_height = fit.height;
    file.fit_x = fit.x;
    file.fit_y = fit.y;
    file.fit_ready = false;

    file.picture_filter = PictureFilter{};
    if (!NeedsFilterGraph(file.picture_plan)) {
        return;
    }
    // The filters may bring the picture down to its fit on the way; they
    // work on it before it is turned.
    const bool smaller = std::int64_t{fit.width} * fit.height < std::int64_t{decoded.width} * decoded.height;
    const int scaledWidth = swapped ? fit.height : fit.width;
    const int scaledHeight = swapped ? fit.width : fit.height;
    const std::string description =
        PictureFilterDescription(file.picture_plan, smaller ? scaledWidth : 0, smaller ? scaledHeight : 0);
    file.picture_filter = MakePictureFilter(description, decoded, stream.time_base);
    if (!file.picture_filter.graph) {
        // The picture still converts, only without the filters' work.
        av_log(nullptr, AV_LOG_ERROR, "Cannot set up the video filters \"%s\"\n", description.c_str());
    }
}

// A picture of another size or format than the scaler was made for (or than
// the output, when there is no scaler) gets a new scaler; none when it
// already fills the output frame as it is.
void RefitIfNeeded(TranscodeFile& file, const AVFrame& picture, const AVCodecContext& encoder)
{
    const AVPixelFormat format = static_cast<AVPixelFormat>(picture.format);
    const bool fullRange = IsFullRange(format, picture.color_range);
    if (file.fit_ready && picture.width == file.scaler_width && picture.height == file.scaler_height &&
        picture.format == file.scaler_format && fullRange == file.scaler_full_range) {
        return;
    }
    const bool fills =
        file.fit_x == 0 && file.fit_y == 0 && file.fit_width == encoder.width && file.fit_height == encoder.height;
    if (fills && picture.width == encoder.width && picture.height == encoder.height &&
        picture.format == encoder.pix_fmt && !fullRange) {
        file.scaler.reset();
    } else {
        file.scaler = MakeFitScaler(picture.width, picture.height, format, fullRange, file.picture_plan.matrix,
                                    file.fit_width, file.fit_height);
    }
    file.scaler_width = picture.width;
    file.scaler_height = picture.height;
    file.scaler_format = picture.format;
    file.scaler_full_range = fullRange;
    file.fit_ready = true;
}

// The frame handed to the encoder: the held picture scaled straight into the
// output frame at the fit offset, or the held picture itself when it already
// has the output's size and format.
AVFrame* MakeOutputPicture(TranscodeFile& file, const AVCodecContext& encoder)
{
    AVFrame& held = *file.held_frame;
    RefitIfNeeded(file, held, encoder);
    if (!file.scaler) {
        held.pict_type = AV_PICTURE_TYPE_NONE;  // let the encoder choose its own key frames
        return &held;
    }
    AVFrame& out = *file.scaled_frame;
    // The encoder copies what it is given, so one buffer serves the whole file.
    if (out.buf[0] == nullptr || av_frame_is_writable(&out) == 0) {
        av_frame_unref(&out);
        out.format = AV_PIX_FMT_YUV420P;
        out.width = file.out_width;
        out.height = file.out_height;
        if (av_frame_get_buffer(&out, 0) < 0) {
            return nullptr;
        }
    }
    if (!file.scale_view) {
        file.scale_view.reset(av_frame_alloc());
    }
    if (!file.scale_view || ScaleIntoFit(*file.scaler, held, out, file.fit_x, file.fit_y, file.fit_width,
                                         file.fit_height, *file.scale_view) < 0) {
        return nullptr;
    }
    PaintBorders(out, file);
    return &out;
}

// The held frame fills the slots from the next free one up to (not
// including) untilSlot; none when it was overtaken.
void EmitHeldFrame(TranscodeFile& file, std::int64_t untilSlot)
{
    AVCodecContext* encoder = VideoEncoder(file);
    if (encoder == nullptr || !file.has_held_frame || untilSlot <= file.frame_counter) {
        return;
    }
    AVFrame* picture = MakeOutputPicture(file, *encoder);
    if (picture == nullptr) {
        if (file.failure.kind == FailureKind::None) {
            file.failure.kind = FailureKind::EncodeFailed;
        }
        return;
    }
    // A long still picture takes many slots: after a stop it gets one, so
    // the stop never waits for the rest while every frame still arrives.
    const std::int64_t firstSlot = file.frame_counter;
    while (file.frame_counter < untilSlot && (file.frame_counter == firstSlot || !file.stop.stop_requested())) {
        picture->pts = file.frame_counter;
        ++file.frame_counter;
        EncodeAndWrite(file, *encoder, picture, EncodedStream::Video);
    }
}

double SlotSeconds(const TranscodeFile& file)
{
    const AVCodecContext* encoder = file.stream_table[static_cast<std::size_t>(file.in_video_index)].encoder.get();
    return av_q2d(encoder->time_base);
}

// Length of one source frame in slots, for a frame without a timestamp and
// for the last frame.
double SourceFrameSlots(const TranscodeFile& file)
{
    const AVCodecContext* decoder = file.stream_table[static_cast<std::size_t>(file.in_video_index)].decoder.get();
    const double slotSeconds = SlotSeconds(file);
    if (decoder->framerate.num <= 0 || decoder->framerate.den <= 0 || !(slotSeconds > 0.0)) {
        return 1.0;
    }
    return av_q2d(av_inv_q(decoder->framerate)) / slotSeconds;
}

// Places one picture on the grid by its best-effort timestamp (in the
// stream's time base); its reference moves into the held frame.
void PlaceVideoFrame(TranscodeFile& file, AVFrame& decoded)
{
    const AVStream& stream = VideoStream(file);
    const std::int64_t timestamp = decoded.best_effort_timestamp;
    if (!file.has_start) {
        const std::int64_t containerStart = file.in_format->start_time;
        file.start_timestamp = containerStart != AV_NOPTS_VALUE
                                   ? av_rescale_q(containerStart, AV_TIME_BASE_Q, stream.time_base)
                                   : (timestamp != AV_NOPTS_VALUE ? timestamp : 0);
        file.has_start = true;
    }
    double position = 0.0;
    if (timestamp != AV_NOPTS_VALUE) {
        position =
            static_cast<double>(timestamp - file.start_timestamp) * av_q2d(stream.time_base) / SlotSeconds(file) +
            file.video_shift_slots;
    } else if (file.has_held_frame) {
        position = file.held_position + SourceFrameSlots(file);
    }
    if (file.has_held_frame) {
        // A jump longer than the whole input is a broken timestamp the
        // packets did not show (no decoding times): the picture goes on
        // where the last one ends instead of filling or dropping the jump.
        const double expected = file.held_position + SourceFrameSlots(file);
        const double limit = static_cast<double>(file.max_gap_us) / AV_TIME_BASE / SlotSeconds(file);
        if (position - expected > limit || expected - position > limit) {
            file.video_shift_slots += expected - position;
            position = expected;
        }
    }
    if (file.has_held_frame) {
        EmitHeldFrame(file, std::llround(position));
    }
    if (!file.held_frame) {
        file.held_frame.reset(av_frame_alloc());
    } else {
        av_frame_unref(file.held_frame.get());
    }
    if (!file.held_frame) {
        av_frame_unref(&decoded);
        return;
    }
    av_frame_move_ref(file.held_frame.get(), &decoded);
    file.held_position = position;
    file.has_held_frame = true;
}

// Everything the filters have ready goes onto the grid, with its timestamp
// back in the stream's time base (the deinterlacer counts in half ticks).
void PlaceFilteredFrames(TranscodeFile& file)
{
    if (!file.filtered_frame) {
        file.filtered_frame.reset(av_frame_alloc());
        if (!file.filtered_frame) {
            return;
        }
    }
    AVFrame& filtered = *file.filtered_frame;
    const AVRational sinkTimeBase = av_buffersink_get_time_base(file.picture_filter.sink);
    const AVRational streamTimeBase = VideoStream(file).time_base;
    while (av_buffersink_get_frame(file.picture_filter.sink, &filtered) >= 0) {
        filtered.best_effort_timestamp =
            filtered.pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(filtered.pts, sinkTimeBase, streamTimeBase);
        PlaceVideoFrame(file, filtered);
        av_frame_unref(&filtered);
    }
}

// The filters' last pictures, then no filters.
void DrainPictureFilter(TranscodeFile& file)
{
    if (!file.picture_filter.graph) {
        return;
    }
    if (av_buffersrc_add_frame_flags(file.picture_filter.source, nullptr, 0) >= 0) {
        PlaceFilteredFrames(file);
    }
    file.picture_filter = PictureFilter{};
}

}  // namespace

void TakeVideoFrame(TranscodeFile& file, AVFrame& decoded)
{
    const AVCodecContext* encoder = VideoEncoder(file);
    if (encoder == nullptr) {
        av_frame_unref(&decoded);
        return;
    }
    if (!file.has_picture_source || decoded.width != file.source_width || decoded.height != file.source_height ||
        decoded.format != file.source_format) {
        DrainPictureFilter(file);
        StartPictureSource(file, decoded, *encoder);
    }
    if (!file.picture_filter.graph) {
        PlaceVideoFrame(file, decoded);
        return;
    }
    decoded.pts = decoded.best_effort_timestamp;
    StateSourceColour(decoded, file.picture_source);
    if (av_buffersrc_add_frame_flags(file.picture_filter.source, &decoded, 0) < 0) {
        av_frame_unref(&decoded);
        return;
    }
    PlaceFilteredFrames(file);
}

void FinishVideoFrames(TranscodeFile& file)
{
    if (VideoEncoder(file) != nullptr) {
        DrainPictureFilter(file);
    }
    if (!file.has_held_frame || VideoEncoder(file) == nullptr) {
        return;
    }
    std::int64_t untilSlot = std::llround(file.held_position + SourceFrameSlots(file));
    if (!file.stop.stop_requested()) {
        // Packets that gave no picture (unchanged screen-capture frames)
        // still count: the last picture lasts to the end of the last packet.
        if (file.has_start && file.video_packets_end != AV_NOPTS_VALUE) {
            const double lastPacketEnd = static_cast<double>(file.video_packets_end - file.start_timestamp) *
                                             av_q2d(VideoStream(file).time_base) / SlotSeconds(file) +
                                         file.video_shift_slots;
            untilSlot = std::max<std::int64_t>(untilSlot, std::llround(lastPacketEnd));
        }
    }
    if (untilSlot <= file.frame_counter && file.frame_counter == 0) {
        untilSlot = 1;  // a video of one short frame still shows it
    }
    EmitHeldFrame(file, untilSlot);
    file.held_frame.reset();
    file.has_held_frame = false;
}
