// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/video/VideoPath.h"

#include <algorithm>
#include <cmath>

#include "engine/ffmpeg/PacketTime.h"
#include "engine/video/LastPicture.h"
#include "engine/video/VideoEncoder.h"

VideoPath::VideoPath(StreamDecoder decoder, AVStream& stream, std::int64_t containerStart, std::int64_t maxGapUs)
    : decoder_(std::move(decoder)),
      stream_(&stream),
      containerStart_(containerStart),
      maxGapUs_(maxGapUs),
      display_(ReadVideoDisplay(stream)),
      nalLayout_(ReadNalLayout(*stream.codecpar)),
      fieldPairsPossible_(stream.codecpar->codec_id == AV_CODEC_ID_H264 &&
                          stream.codecpar->field_order != AV_FIELD_PROGRESSIVE)
{
}

bool VideoPath::OpenEncoder(Muxer& muxer, const JobSettings& settings)
{
    keepSourceSize_ = settings.keepSourceSize;
    skipUnused_ = settings.skipUnusedFrames;
    AVStream* outStream = muxer.AddStream();
    if (outStream == nullptr) {
        return false;
    }
    outIndex_ = outStream->index;
    CodecContextPtr encoder = MakeVideoEncoder(settings, display_, decoder_.context(), *stream_, *outStream);
    if (!encoder) {
        return false;
    }
    if (muxer.OpenEncoder(*encoder, *encoder->codec, *outStream) < 0) {
        return false;
    }
    // The video is turned upright in its pixels (and the matrix's scale
    // made the pixels' shape) when its matrix is made of quarter turns, so
    // the output carries no matrix then.
    if (!PassOnDisplay(display_, *outStream)) {
        return false;
    }
    encoder_ = std::move(encoder);
    return true;
}

DecodeResult VideoPath::Decode(const AVPacket* packet, PathSink& sink)
{
    return decoder_.Decode(packet, sink.failure, [this, &sink](AVFrame& frame) {
        TakeFrame(frame, sink);
        return true;
    });
}

DecodeResult VideoPath::TakePacket(const AVPacket& packet, PathSink& sink)
{
    const std::int64_t end = PacketEnd(packet);
    if (end != AV_NOPTS_VALUE && (!grid_.packetsEnd || end > *grid_.packetsEnd)) {
        grid_.packetsEnd = end;
    }
    if (end != AV_NOPTS_VALUE) {
        const AVRational rate = decoder_.context().framerate;
        const std::int64_t usual =
            rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), stream_->time_base) : packet.duration;
        const std::int64_t usualEnd = packet.duration > usual ? end - packet.duration + usual : end;
        if (!grid_.packetsUsualEnd || usualEnd > *grid_.packetsUsualEnd) {
            grid_.packetsUsualEnd = usualEnd;
        }
    }
    // An empty packet (an unchanged picture in some captures) carries only
    // its time: given to a decoder it would end its stream.
    if (packet.size == 0) {
        return DecodeResult::Ok;
    }
    ++packets_;
    if (SkipsPacket(packet)) {
        ++spared_.undecodedFrames;
        return DecodeResult::Ok;
    }
    return Decode(&packet, sink);
}

double VideoPath::Position(std::int64_t timestamp, std::int64_t start) const
{
    return static_cast<double>(timestamp - start) * av_q2d(stream_->time_base) / SlotSeconds() + grid_.shiftSlots;
}

// Slot 0's input time, as the first placed frame will set it; unknown
// before that when the container tells no start.
std::optional<std::int64_t> VideoPath::GridStart() const
{
    if (grid_.start) {
        return grid_.start;
    }
    if (containerStart_ != AV_NOPTS_VALUE) {
        return av_rescale_q(containerStart_, AV_TIME_BASE_Q, stream_->time_base);
    }
    return std::nullopt;
}

SlotQuery VideoPath::QuerySlots(std::int64_t timestamp, const PresentationWindow::Neighbours& around) const
{
    SlotQuery query;
    const std::optional<std::int64_t> start = GridStart();
    if (!start) {
        return query;
    }
    query.slot = std::llround(Position(timestamp, *start));
    if (around.later) {
        query.laterSlot = std::llround(Position(*around.later, *start));
    }
    query.nextFreeSlot = grid_.nextSlot;
    return query;
}

bool VideoPath::SkipsPacket(const AVPacket& packet)
{
    if (!skipUnused_ || !timesTrusted_) {
        return false;
    }
    if (packet.pts == AV_NOPTS_VALUE) {
        timesTrusted_ = false;
        return false;
    }
    // A jump of a quarter of what counts as a broken clock already stops it,
    // so no frame left out could have moved the grid (see Place).
    const std::optional<std::int64_t> last = window_.last();
    const double maxGapSeconds = static_cast<double>(maxGapUs_) / AV_TIME_BASE;
    if (last && std::abs(static_cast<double>(packet.pts - *last) * av_q2d(stream_->time_base)) > maxGapSeconds / 4) {
        timesTrusted_ = false;
        return false;
    }
    const PresentationWindow::Neighbours around = window_.Around(packet.pts);
    window_.Add(packet.pts);
    // The decoder must already wait for as many frames as this one is
    // reordered by; otherwise it learns its delay from the frames it sees.
    if (around.repeated || fieldPairsPossible_ || grid_.shiftSlots != 0.0 || !picture_.PicturesStandAlone() ||
        decoder_.context().has_b_frames < around.laterCount) {
        return false;
    }
    SlotQuery query = QuerySlots(packet.pts, around);
    // A frame before it must have come out of the decoder: a packet read
    // before it may be one the decoder gives no picture for (the leading
    // pictures of a stream that starts with an open group), and the first
    // picture placed fills the grid from slot 0.
    query.earlierKnown = lastFrameTime_ && *lastFrameTime_ < packet.pts;
    if (!::FillsNoSlot(query)) {
        return false;
    }
    query.disposable = IsDisposablePacket(packet, nalLayout_);
    return MaySkipPacket(query);
}

bool VideoPath::FillsNoSlot(const AVFrame& decoded)
{
    const std::int64_t timestamp = decoded.best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE || timestamp != decoded.pts || (lastFrameTime_ && timestamp <= *lastFrameTime_)) {
        timesTrusted_ = false;
    }
    const bool first = !lastFrameTime_;
    lastFrameTime_ = timestamp;
    if (!skipUnused_ || !timesTrusted_ || grid_.shiftSlots != 0.0) {
        return false;
    }
    // The first frame is always kept, so each frame has a kept one before it.
    SlotQuery query = QuerySlots(timestamp, window_.Around(timestamp));
    query.earlierKnown = !first;
    return ::FillsNoSlot(query);
}

DecodeResult VideoPath::DrainDecoder(PathSink& sink)
{
    return Decode(nullptr, sink);
}

// Length of one source frame in slots, for a frame without a timestamp and
// for the last frame. (The decoder may learn the source's rate on the way.)
double VideoPath::SourceFrameSlots() const
{
    const AVRational rate = decoder_.context().framerate;
    const double slotSeconds = SlotSeconds();
    if (rate.num <= 0 || rate.den <= 0 || !(slotSeconds > 0.0)) {
        return 1.0;
    }
    return av_q2d(av_inv_q(rate)) / slotSeconds;
}

// The held frame fills the slots from the next free one up to (not
// including) untilSlot; none when it was overtaken.
void VideoPath::EmitHeldFrame(std::int64_t untilSlot, PathSink& sink)
{
    if (!grid_.heldPosition || untilSlot <= grid_.nextSlot) {
        return;
    }
    AVFrame* picture = picture_.OutputPicture(*grid_.held, *encoder_);
    if (picture == nullptr) {
        NoteFailure(sink.failure, FailureKind::EncodeFailed);
        return;
    }
    // A long still picture takes many slots: after a stop it gets one, so
    // the stop never waits for the rest while every frame still arrives.
    const std::int64_t firstSlot = grid_.nextSlot;
    while (grid_.nextSlot < untilSlot && (grid_.nextSlot == firstSlot || !sink.stop.stop_requested())) {
        picture->pts = grid_.nextSlot;
        ++grid_.nextSlot;
        sink.Encode(*encoder_, picture, outIndex_);
    }
}

// Places one picture on the grid by its best-effort timestamp (in the
// stream's time base); its reference moves into the held frame.
void VideoPath::Place(AVFrame& decoded, PathSink& sink)
{
    const AVRational timeBase = stream_->time_base;
    const std::int64_t timestamp = decoded.best_effort_timestamp;
    if (!grid_.start) {
        grid_.start = containerStart_ != AV_NOPTS_VALUE ? av_rescale_q(containerStart_, AV_TIME_BASE_Q, timeBase)
                                                        : (timestamp != AV_NOPTS_VALUE ? timestamp : 0);
    }
    double position = 0.0;
    if (timestamp != AV_NOPTS_VALUE) {
        position = static_cast<double>(timestamp - *grid_.start) * av_q2d(timeBase) / SlotSeconds() + grid_.shiftSlots;
    } else if (grid_.heldPosition) {
        position = *grid_.heldPosition + SourceFrameSlots();
    }
    if (grid_.heldPosition) {
        // A jump longer than the whole input is a broken timestamp the
        // packets did not show (no decoding times): the picture goes on
        // where the last one ends instead of filling or dropping the jump.
        const double expected = *grid_.heldPosition + SourceFrameSlots();
        const double limit = static_cast<double>(maxGapUs_) / AV_TIME_BASE / SlotSeconds();
        if (position - expected > limit || expected - position > limit) {
            grid_.shiftSlots += expected - position;
            position = expected;
        }
        EmitHeldFrame(std::llround(position), sink);
    }
    if (!grid_.held) {
        grid_.held.reset(av_frame_alloc());
    } else {
        av_frame_unref(grid_.held.get());
    }
    if (!grid_.held) {
        av_frame_unref(&decoded);
        return;
    }
    av_frame_move_ref(grid_.held.get(), &decoded);
    grid_.heldPosition = position;
}

// Everything the filters have ready goes onto the grid.
void VideoPath::PlaceFiltered(PathSink& sink)
{
    for (AVFrame* filtered = picture_.Pull(); filtered != nullptr; filtered = picture_.Pull()) {
        Place(*filtered, sink);
        av_frame_unref(filtered);
    }
}

// The filters' last pictures, then no filters.
void VideoPath::DrainFilters(PathSink& sink)
{
    if (!picture_.filtering()) {
        return;
    }
    if (picture_.EndInput()) {
        PlaceFiltered(sink);
    }
    picture_.DropFilters();
}

// A new kind of decoded picture (the first, or one of another size or
// format) starts the picture stage afresh, after the filters gave the last
// pictures of the kind before.
void VideoPath::TakeFrame(AVFrame& decoded, PathSink& sink)
{
    if (picture_.IsNewKind(decoded)) {
        DrainFilters(sink);
        picture_.Start(decoded, *stream_, *encoder_, keepSourceSize_, display_);
    }
    const bool fillsNoSlot = FillsNoSlot(decoded);
    if (!picture_.filtering()) {
        Place(decoded, sink);
        return;
    }
    if (fillsNoSlot && picture_.PicturesStandAlone()) {
        ++spared_.unfilteredFrames;
        av_frame_unref(&decoded);
        return;
    }
    if (!picture_.Push(decoded)) {
        av_frame_unref(&decoded);
        return;
    }
    PlaceFiltered(sink);
}

void VideoPath::Finish(PathSink& sink, double soundEndSeconds)
{
    DrainFilters(sink);
    if (!grid_.heldPosition) {
        return;
    }
    std::int64_t untilSlot = std::llround(*grid_.heldPosition + SourceFrameSlots());
    if (!sink.stop.stop_requested()) {
        // Packets that gave no picture (unchanged screen-capture frames)
        // still count: the last picture lasts to the end of the last packet,
        // as far as its length is believed.
        if (grid_.start && grid_.packetsEnd && grid_.packetsUsualEnd) {
            const std::int64_t origin = containerStart_ != AV_NOPTS_VALUE
                                            ? av_rescale_q(containerStart_, AV_TIME_BASE_Q, stream_->time_base)
                                            : 0;
            const auto soundTicks = static_cast<std::int64_t>(soundEndSeconds / av_q2d(stream_->time_base));
            const double soundEnd = soundEndSeconds > 0.0 ? Position(origin + soundTicks, *grid_.start) : 0.0;
            const double lastPacketEnd = LastPictureEnd(Position(*grid_.packetsUsualEnd, *grid_.start),
                                                        Position(*grid_.packetsEnd, *grid_.start), soundEnd);
            untilSlot = std::max<std::int64_t>(untilSlot, std::llround(lastPacketEnd));
        }
    }
    if (untilSlot <= grid_.nextSlot && grid_.nextSlot == 0) {
        untilSlot = 1;  // a video of one short frame still shows it
    }
    EmitHeldFrame(untilSlot, sink);
    grid_.held.reset();
    grid_.heldPosition.reset();
}

double VideoPath::ResumeAt(std::int64_t end, AVRational timeBase)
{
    grid_.nextSlot = av_rescale_q_rnd(end, timeBase, encoder_->time_base,
                                      static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    return static_cast<double>(grid_.nextSlot) * SlotSeconds();
}
