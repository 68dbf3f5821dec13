// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The video path of the file in work: the chosen video stream's decoder and
// the H.264 encoder, and between them the frames placed on the output
// rate's grid. Each decoded frame is placed by its own timestamp: the frame
// before it fills every slot up to where it starts, so frames are dropped
// or repeated as the rates require and the output lasts as long as the
// source. On its way each picture is filtered, turned upright and scaled
// into its fit in the output frame as its picture stage decides.

#include <cstdint>
#include <optional>

#include "engine/core/JobSettings.h"
#include "engine/core/SparedWork.h"
#include "engine/decode/DisposablePacket.h"
#include "engine/decode/StreamDecoder.h"
#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/output/Muxer.h"
#include "engine/picture/DisplayMatrix.h"
#include "engine/picture/PictureStage.h"
#include "engine/video/UnusedFrames.h"

// The output rate's grid: slot n lasts one tick of the encoder's time base.
// Each decoded frame is held until the next one shows where it ends, then
// fills the slots up to there (none when it was too short: dropped; several
// when long: repeated).
struct FrameGrid {
    std::int64_t nextSlot = 0;           // the next free slot
    FramePtr held;                       // the decoded frame waiting for its slots
    std::optional<double> heldPosition;  // its start, in slots, while a frame is held
    std::optional<std::int64_t> start;   // input time of slot 0, in the stream's time base
    double shiftSlots = 0.0;             // added to positions after a jump the packets did not show
    // Where the video's packets end (their latest pts plus duration, in the
    // stream's time base), and where they end with each one at most a
    // frame's usual length: the last picture lasts until there (see
    // LastPictureEnd).
    std::optional<std::int64_t> packetsEnd;
    std::optional<std::int64_t> packetsUsualEnd;
};

class VideoPath {
public:
    // `decoder` is open on `stream` of the input; containerStart is the
    // input's start time; jumps longer than maxGapUs are broken clocks.
    VideoPath(StreamDecoder decoder, AVStream& stream, std::int64_t containerStart, std::int64_t maxGapUs);

    // Set-up, in this order: the output stream and the encoder (the output
    // size is decided here); the frames.
    bool OpenEncoder(Muxer& muxer, const JobSettings& settings);
    bool AllocateFrames() { return decoder_.AllocateFrame() && picture_.AllocateFrames(); }

    // One packet of the stream through the decoder and on to the encoder;
    // then, at the end of the input, what the decoder still holds.
    DecodeResult TakePacket(const AVPacket& packet, PathSink& sink);
    DecodeResult DrainDecoder(PathSink& sink);
    // End of the video: the filters' last pictures, then the held frame
    // fills its own length, or up to the end of the last packet (as far as
    // LastPictureEnd believes it, with the sound ending at soundEndSeconds
    // from the input's start; 0 without sound).
    void Finish(PathSink& sink, double soundEndSeconds);
    void FlushEncoder(PathSink& sink) { sink.Encode(*encoder_, nullptr, outIndex_); }
    // A continued file: the output already holds the video up to `end`
    // (ticks of `timeBase`), so slots before it are filled by nothing the
    // path decodes. Gives the first slot's time in seconds.
    double ResumeAt(std::int64_t end, AVRational timeBase);

    std::int32_t outIndex() const { return outIndex_; }
    std::int64_t framesOut() const { return grid_.nextSlot; }
    // Packets given to the decoder, and those it rejected as damaged.
    std::int64_t packets() const { return packets_; }
    std::int64_t damagedPackets() const { return decoder_.damaged(); }
    // Pictures the decoder gave with damage concealed.
    std::int64_t concealedPictures() const { return decoder_.concealed(); }
    const SparedWork& spared() const { return spared_; }

private:
    DecodeResult Decode(const AVPacket* packet, PathSink& sink);
    void TakeFrame(AVFrame& decoded, PathSink& sink);
    void Place(AVFrame& decoded, PathSink& sink);
    void PlaceFiltered(PathSink& sink);
    void DrainFilters(PathSink& sink);
    void EmitHeldFrame(std::int64_t untilSlot, PathSink& sink);
    double SlotSeconds() const { return av_q2d(encoder_->time_base); }
    double SourceFrameSlots() const;
    // A time (in the stream's time base) on the grid, in slots from slot 0.
    double Position(std::int64_t timestamp, std::int64_t start) const;
    std::optional<std::int64_t> GridStart() const;
    // The packet's time noted among its neighbours; true when it is
    // disposable and its frame would fill no slot.
    bool SkipsPacket(const AVPacket& packet);
    // True when the decoded frame would fill no slot (and may stay out of
    // the filters).
    bool FillsNoSlot(const AVFrame& decoded);
    SlotQuery QuerySlots(std::int64_t timestamp, const PresentationWindow::Neighbours& around) const;

    StreamDecoder decoder_;
    AVStream* stream_;
    const std::int64_t containerStart_;
    const std::int64_t maxGapUs_;
    const VideoDisplay display_;  // the stream's display matrix and the turn it stands for
    bool keepSourceSize_ = false;
    CodecContextPtr encoder_;
    std::int32_t outIndex_ = -1;
    std::int64_t packets_ = 0;
    FrameGrid grid_;
    PictureStage picture_;

    // Leaving out the frames the grid has no slot for. It stops for good at
    // the first sign that frames may not land where their packets say: a
    // packet without a time, a jump in time, a frame whose time is not its
    // packet's or goes backwards.
    bool skipUnused_ = false;
    bool timesTrusted_ = true;
    const NalLayout nalLayout_;
    const bool fieldPairsPossible_;  // H.264 not known to be progressive: a packet may be half a frame
    PresentationWindow window_;
    std::optional<std::int64_t> lastFrameTime_;  // of the last frame taken from the decoder
    SparedWork spared_;
};
