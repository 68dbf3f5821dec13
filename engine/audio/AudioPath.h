// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The audio path of the file in work: the chosen audio stream's decoder and
// the AAC encoder, and between them the samples' placement on the output's
// timeline (silence fills a late start or a hole, an overlap is cut), their
// conversion to the encoder's format when needed, and the fifo that sends
// them as whole encoder frames whose timestamps count the samples sent.
// The steps returning bool give false on a failure that fails the file.

#include <cstdint>
#include <optional>

#include "engine/audio/AudioPlacement.h"
#include "engine/core/JobSettings.h"
#include "engine/decode/StreamDecoder.h"
#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/output/Muxer.h"

// The audio a resampler was made for; compared with every decoded frame.
struct AudioSourceFormat {
    int channels = 0;
    int order = 0;           // AVChannelOrder
    std::uint64_t mask = 0;  // channel mask of a native-order layout
    int sampleRate = 0;
    int sampleFormat = -1;  // AVSampleFormat
    bool operator==(const AudioSourceFormat&) const = default;
};

class AudioPath {
public:
    // `decoder` is open on `stream` of the input; containerStart is the
    // input's start time (the video's origin too, so a late start stays
    // late); jumps longer than maxGapUs are broken clocks, not holes.
    AudioPath(StreamDecoder decoder, const AVStream& stream, std::int64_t containerStart, std::int64_t maxGapUs);

    // Set-up, in this order: the output stream and the encoder with its
    // fifo; the conversion for the decoder's own format; the frames.
    bool OpenEncoder(Muxer& muxer, const JobSettings& settings);
    void UseDecoderFormat();
    bool AllocateFrames() { return decoder_.AllocateFrame(); }

    // One packet of the stream through the decoder and on to the encoder;
    // then, at the end of the input, what the decoder still holds.
    DecodeResult TakePacket(const AVPacket& packet, PathSink& sink);
    DecodeResult DrainDecoder(PathSink& sink);
    // End of the audio: what the resampler still holds, the remaining whole
    // frames and a last short frame with whatever is left in the fifo.
    bool Finish(PathSink& sink);
    void FlushEncoder(PathSink& sink) { sink.Encode(*encoder_, nullptr, outIndex_); }
    // A continued file: the output already holds the audio up to `end`
    // (ticks of `timeBase`); samples before it are cut. Gives how many of
    // the encoder's first packets carry only its priming, which the output
    // has already (the pieces before end with the packets that overlap it).
    int ResumeAt(std::int64_t end, AVRational timeBase);

    std::int32_t outIndex() const { return outIndex_; }
    bool resampling() const { return resampler_ != nullptr; }
    std::int64_t damagedPackets() const { return decoder_.damaged(); }

private:
    DecodeResult Decode(const AVPacket* packet, PathSink& sink);
    bool TakeFrame(const AVFrame& decoded, PathSink& sink);
    // Readies the conversion for audio of this layout, format and rate: a
    // resampler, or none when it is the encoder's own format.
    void UseSource(const AVChannelLayout& layout, int sampleFormat, int sampleRate);
    AudioPlacement Place(const AVFrame& decoded);
    // A frame's first sample on the output's timeline.
    std::int64_t OutputSample(std::int64_t timestamp);
    std::optional<AudioPlacement> PlaceAfterResume(const AVFrame& decoded);
    bool EnsureResampleBuffer(int samples);
    bool ResampleIntoFifo(const std::uint8_t* const* input, int samples);
    bool DrainResampler();
    bool SendFifoFrames(bool last, PathSink& sink);
    bool WriteSilence(std::int64_t samples, PathSink& sink);

    StreamDecoder decoder_;
    const AVStream* stream_;
    const std::int64_t containerStart_;
    const std::int64_t maxGapUs_;
    CodecContextPtr encoder_;
    std::int32_t outIndex_ = -1;
    // Encoder-format samples waiting for a whole encoder frame, the samples
    // already sent, and the frame that carries them to the encoder.
    AudioFifoPtr fifo_;
    std::int64_t nextPts_ = 0;
    FramePtr frame_;
    // The resampler and what it was made for (or, without one, the audio
    // last seen in the encoder's own format); a frame of any other format
    // gets a new resampler. Its output buffer with the capacity in samples.
    SwrContextPtr resampler_;
    std::optional<AudioSourceFormat> source_;
    SamplePlanesPtr resampleBuffer_;
    int resampleCapacity_ = 0;
    // Input time of output sample 0, in the stream's time base, and the
    // shift after a jump taken as a restart (samples).
    std::optional<std::int64_t> start_;
    std::int64_t shiftSamples_ = 0;
    // A continued file: the output sample the audio goes on from, until the
    // first frame that reaches it.
    std::optional<std::int64_t> resumeAt_;
};
