// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/audio/AudioPath.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioEncoder.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace {

// Timestamp jitter left alone, in seconds: well under a video frame.
constexpr double kAudioToleranceSeconds = 0.03;

// 1024 when the encoder states no fixed frame size.
int EncoderFrameSize(const AVCodecContext& encoder)
{
    return encoder.frame_size > 0 ? encoder.frame_size : 1024;
}

AudioSourceFormat FormatOf(const AVChannelLayout& layout, int sampleFormat, int sampleRate)
{
    AudioSourceFormat format;
    format.channels = layout.nb_channels;
    format.order = layout.order;
    // The mask is read only for native-order layouts, and is 0 otherwise.
    format.mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    format.sampleRate = sampleRate;
    format.sampleFormat = sampleFormat;
    return format;
}

// Layout order and mask are not compared: a matching rate, channel count and sample format is
// enough to feed the encoder directly.
bool IsEncoderFormat(const AudioSourceFormat& format, const AVCodecContext& encoder)
{
    return format.sampleRate == encoder.sample_rate && format.channels == encoder.ch_layout.nb_channels &&
           format.sampleFormat == encoder.sample_fmt;
}

// The stream's own figures, else what its decoder found.
AudioSourceFacts SourceFacts(const AVStream& stream, const AVCodecContext& decoder)
{
    const AVCodecParameters& parameters = *stream.codecpar;
    AudioSourceFacts facts;
    facts.sampleRate = parameters.sample_rate > 0 ? parameters.sample_rate : decoder.sample_rate;
    facts.bitRate = parameters.bit_rate > 0 ? parameters.bit_rate : decoder.bit_rate;
    facts.channels =
        parameters.ch_layout.nb_channels > 0 ? parameters.ch_layout.nb_channels : decoder.ch_layout.nb_channels;
    return facts;
}

// Builds a resampler from the given source format to the encoder's format. A layout of unspecified
// order gets the default layout for its channel count. Both layouts are copied and freed here, so
// the caller's are left untouched; returns null on any failure.
SwrContextPtr MakeResampler(const AVChannelLayout& layout, int sampleFormat, int sampleRate,
                            const AVCodecContext& encoder)
{
    AVChannelLayout inLayout{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&inLayout, layout.nb_channels);
    } else if (av_channel_layout_copy(&inLayout, &layout) < 0) {
        return nullptr;
    }
    AVChannelLayout outLayout{};
    if (av_channel_layout_copy(&outLayout, &encoder.ch_layout) < 0) {
        av_channel_layout_uninit(&inLayout);
        return nullptr;
    }
    SwrContext* resampler = nullptr;
    const int made = swr_alloc_set_opts2(&resampler, &outLayout, encoder.sample_fmt, encoder.sample_rate, &inLayout,
                                         static_cast<AVSampleFormat>(sampleFormat), sampleRate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    // Taken over before the checks, so a failed swr_init still frees the context.
    SwrContextPtr owned(resampler);
    if (made < 0 || swr_init(resampler) < 0) {
        owned.reset();
    }
    return owned;
}

}  // namespace

AudioPath::AudioPath(StreamDecoder decoder, const AVStream& stream, std::int64_t containerStart, std::int64_t maxGapUs)
    : decoder_(std::move(decoder)), stream_(&stream), containerStart_(containerStart), maxGapUs_(maxGapUs)
{
}

// Adds the AAC output stream and configures the encoder from the settings and the source's
// figures. It opens the encoder through the muxer and then allocates a fifo of one encoder frame.
// Returns false on any failure; outIndex_ may already be set by then.
bool AudioPath::OpenEncoder(Muxer& muxer, const JobSettings& settings)
{
    AVStream* outStream = muxer.AddStream();
    if (outStream == nullptr) {
        return false;
    }
    outIndex_ = outStream->index;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr) {
        return false;
    }
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder) {
        return false;
    }
    ConfigureAudioEncoder(ChooseAudioEncoding(settings, SourceFacts(*stream_, decoder_.context())), *encoder);
    if (muxer.OpenEncoder(*encoder, *codec, *outStream) < 0) {
        return false;
    }
    fifo_.reset(av_audio_fifo_alloc(encoder->sample_fmt, encoder->ch_layout.nb_channels, EncoderFrameSize(*encoder)));
    if (!fifo_) {
        return false;
    }
    // nextPts_ counts output samples, in the encoder's time base of 1/sample rate.
    nextPts_ = 0;
    encoder_ = std::move(encoder);
    return true;
}

void AudioPath::UseDecoderFormat()
{
    const AVCodecContext& decoder = decoder_.context();
    UseSource(decoder.ch_layout, decoder.sample_fmt, decoder.sample_rate);
}

// The previous resampler and format are dropped first. A source without channels, rate or format
// leaves source_ empty, so TakeFrame's comparison calls this again on the next frame.
void AudioPath::UseSource(const AVChannelLayout& layout, int sampleFormat, int sampleRate)
{
    resampler_.reset();
    source_.reset();
    if (layout.nb_channels <= 0 || sampleRate <= 0 || sampleFormat < 0) {
        return;
    }
    source_ = FormatOf(layout, sampleFormat, sampleRate);
    if (!IsEncoderFormat(*source_, *encoder_)) {
        // Without a resampler such frames are left out; their time is then
        // filled with silence, so the audio keeps its place.
        resampler_ = MakeResampler(layout, sampleFormat, sampleRate, *encoder_);
    }
}

DecodeResult AudioPath::Decode(const AVPacket* packet, PathSink& sink)
{
    return decoder_.Decode(packet, sink.failure, [this, &sink](AVFrame& frame) { return TakeFrame(frame, sink); });
}

DecodeResult AudioPath::TakePacket(const AVPacket& packet, PathSink& sink)
{
    // An empty packet carries only its time: given to a decoder it would
    // end its stream.
    if (packet.size == 0) {
        return DecodeResult::Ok;
    }
    return Decode(&packet, sink);
}

DecodeResult AudioPath::DrainDecoder(PathSink& sink)
{
    // A null packet puts the decoder into draining mode, so it returns the frames it still holds.
    return Decode(nullptr, sink);
}

// Reuses the buffer when it holds at least `samples` per channel; otherwise it frees the buffer
// and allocates a new one in the encoder's format. The capacity only grows.
bool AudioPath::EnsureResampleBuffer(int samples)
{
    if (resampleBuffer_ && resampleCapacity_ >= samples) {
        return true;
    }
    resampleBuffer_.reset();
    resampleCapacity_ = 0;
    std::uint8_t** planes = nullptr;
    if (av_samples_alloc_array_and_samples(&planes, nullptr, encoder_->ch_layout.nb_channels, samples,
                                           encoder_->sample_fmt, 0) < 0) {
        return false;
    }
    resampleBuffer_.reset(planes);
    resampleCapacity_ = samples;
    return true;
}

// Converts `samples` input samples (nullptr: what the resampler still holds)
// into the fifo.
bool AudioPath::ResampleIntoFifo(const std::uint8_t* const* input, int samples)
{
    SwrContext* resampler = resampler_.get();
    // swr_get_out_samples bounds the output for `samples` input plus what is buffered; the buffer
    // is kept at least one encoder frame long.
    const int capacity = std::max(swr_get_out_samples(resampler, samples), encoder_->frame_size);
    if (capacity <= 0) {
        return true;
    }
    if (!EnsureResampleBuffer(capacity)) {
        return false;
    }
    const int converted = swr_convert(resampler, resampleBuffer_.get(), resampleCapacity_,
                                      const_cast<const std::uint8_t**>(input), samples);
    if (converted < 0) {
        return false;
    }
    // Converted samples are appended to the fifo, and a short write fails the call.
    if (converted > 0 &&
        av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(resampleBuffer_.get()), converted) < converted) {
        return false;
    }
    return true;
}

// Moves what the resampler still holds into the fifo.
bool AudioPath::DrainResampler()
{
    if (!resampler_) {
        return true;
    }
    // At most 16 flush rounds; the loop stops as soon as a round adds nothing to the fifo.
    for (int round = 0; round < 16; ++round) {
        const int before = av_audio_fifo_size(fifo_.get());
        if (!ResampleIntoFifo(nullptr, 0)) {
            return false;
        }
        if (av_audio_fifo_size(fifo_.get()) == before) {
            break;
        }
    }
    return true;
}

// Sends whole encoder frames from the fifo; with `last`, also what is left.
bool AudioPath::SendFifoFrames(bool last, PathSink& sink)
{
    AVCodecContext& encoder = *encoder_;
    const int frameSize = EncoderFrameSize(encoder);
    for (;;) {
        const int queued = av_audio_fifo_size(fifo_.get());
        // Without `last`, a partial frame waits for more samples. With 2500 queued and frames of
        // 1024, two frames go out and 452 samples wait; with `last`, a third frame of 452 follows.
        if (queued <= 0 || (queued < frameSize && !last)) {
            return true;
        }
        const int samples = std::min(queued, frameSize);
        if (!frame_) {
            frame_.reset(av_frame_alloc());
        }
        AVFrame* frame = frame_.get();
        if (frame == nullptr) {
            return false;
        }
        // The encoder copies its input, so one frame buffer serves the file.
        if (frame->buf[0] == nullptr || frame->nb_samples != samples || av_frame_is_writable(frame) == 0) {
            av_frame_unref(frame);
            frame->nb_samples = samples;
            frame->format = encoder.sample_fmt;
            frame->sample_rate = encoder.sample_rate;
            if (av_channel_layout_copy(&frame->ch_layout, &encoder.ch_layout) < 0 ||
                av_frame_get_buffer(frame, 0) < 0) {
                return false;
            }
        }
        if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), samples) < samples) {
            return false;
        }
        // Timestamps advance by the samples sent, so the output's audio timestamps are contiguous
        // whatever the input's timestamps were.
        frame->pts = nextPts_;
        nextPts_ += samples;
        // A frame the encoder refuses is dropped, and fails the file.
        sink.Encode(encoder, frame, outIndex_);
    }
}

// Fills a hole with silence in the encoder's format, sending whole frames
// as it goes so a long hole never piles up in memory. The resampler's
// remaining samples go first; a new one is made for the next frame.
bool AudioPath::WriteSilence(std::int64_t samples, PathSink& sink)
{
    if (!DrainResampler()) {
        return false;
    }
    // source_ is cleared too, so the caller rebuilds the resampler for the next frame's format.
    resampler_.reset();
    source_.reset();
    const AVCodecContext& encoder = *encoder_;
    const int chunk = EncoderFrameSize(encoder);
    std::uint8_t** planes = nullptr;
    if (av_samples_alloc_array_and_samples(&planes, nullptr, encoder.ch_layout.nb_channels, chunk, encoder.sample_fmt,
                                           0) < 0) {
        return false;
    }
    const SamplePlanesPtr silence(planes);
    if (av_samples_set_silence(planes, 0, chunk, encoder.ch_layout.nb_channels, encoder.sample_fmt) < 0) {
        return false;
    }
    // A stop ends the silence early, and the call still returns true.
    while (samples > 0 && !sink.stop.stop_requested()) {
        // For 2500 samples with frames of 1024, the chunks are 1024, 1024 and 452; the 452 stay in
        // the fifo until later audio completes the frame.
        const int count = static_cast<int>(std::min<std::int64_t>(samples, chunk));
        if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(planes), count) < count ||
            !SendFifoFrames(false, sink)) {
            return false;
        }
        samples -= count;
    }
    return true;
}

// Maps a stream timestamp to an output sample: the offset from the origin, rescaled to the
// encoder's rate, plus the shift built up by Place. With time base 1/90000, origin 0 and rate
// 48000, timestamp 90000 gives 48000 plus the shift.
std::int64_t AudioPath::OutputSample(std::int64_t timestamp)
{
    const AVRational timeBase = stream_->time_base;
    if (!start_) {
        // The same origin as the video's, so a late start stays late.
        start_ =
            containerStart_ != AV_NOPTS_VALUE ? av_rescale_q(containerStart_, AV_TIME_BASE_Q, timeBase) : timestamp;
    }
    return av_rescale_q(timestamp - *start_, timeBase, AVRational{1, encoder_->sample_rate}) + shiftSamples_;
}

// A continued file: samples before where the pieces end are cut exactly
// (the jitter Place leaves alone would shift the audio at the seam).
std::optional<AudioPlacement> AudioPath::PlaceAfterResume(const AVFrame& decoded)
{
    const std::int64_t timestamp = decoded.best_effort_timestamp;
    if (!resumeAt_ || timestamp == AV_NOPTS_VALUE) {
        return std::nullopt;
    }
    const std::int64_t actual = OutputSample(timestamp);
    // The frame's length in output samples: 1024 samples at 44100 Hz become 1114.56, which
    // av_rescale rounds to 1115 at 48000 Hz.
    const std::int64_t samples = av_rescale(decoded.nb_samples, encoder_->sample_rate, decoded.sample_rate);
    AudioPlacement placement;
    // With the cut at 48000, a frame at 47000 that is 1115 long ends at 48115. It is neither
    // wholly before the cut nor past it, so 1000 samples are dropped.
    if (actual + samples <= *resumeAt_) {
        placement.dropSamples = samples;  // all of it
        return placement;
    }
    if (actual >= *resumeAt_) {
        resumeAt_.reset();
        return std::nullopt;
    }
    placement.dropSamples = *resumeAt_ - actual;
    resumeAt_.reset();
    return placement;
}

// Where the frame's timestamp puts it against where the audio has got to.
AudioPlacement AudioPath::Place(const AVFrame& decoded)
{
    const std::int64_t timestamp = decoded.best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) {
        // A frame without a timestamp is taken where the audio has got to.
        return AudioPlacement{};
    }
    const int rate = encoder_->sample_rate;
    const std::int64_t actual = OutputSample(timestamp);
    std::int64_t expected = nextPts_ + av_audio_fifo_size(fifo_.get());
    if (resampler_) {
        expected += swr_get_delay(resampler_.get(), rate);
    }
    const auto tolerance = static_cast<std::int64_t>(kAudioToleranceSeconds * rate);
    const std::int64_t limit = av_rescale(maxGapUs_, rate, AV_TIME_BASE);
    const AudioPlacement placement = PlaceAudioFrame(expected, actual, tolerance, limit);
    shiftSamples_ += placement.shift;
    return placement;
}

bool AudioPath::TakeFrame(const AVFrame& decoded, PathSink& sink)
{
    if (decoded.nb_samples <= 0) {
        return true;
    }
    const AudioSourceFormat format = FormatOf(decoded.ch_layout, decoded.format, decoded.sample_rate);
    // The old resampler is drained before the switch, so samples already fed to it in the old
    // format still reach the fifo.
    if (source_ != format) {
        if (!DrainResampler()) {
            return false;
        }
        UseSource(decoded.ch_layout, decoded.format, decoded.sample_rate);
    }
    const std::optional<AudioPlacement> resumed = PlaceAfterResume(decoded);
    const AudioPlacement placement = resumed ? *resumed : Place(decoded);
    if (placement.silenceSamples > 0) {
        if (!WriteSilence(placement.silenceSamples, sink)) {
            return false;
        }
        // WriteSilence dropped the resampler, so one is rebuilt for this frame's format.
        UseSource(decoded.ch_layout, decoded.format, decoded.sample_rate);
    }
    // An overlap is cut from the frame's start, counted in its own samples.
    const std::int64_t skipped =
        av_rescale_rnd(placement.dropSamples, decoded.sample_rate, encoder_->sample_rate, AV_ROUND_UP);
    // The whole frame lies inside the overlap.
    if (skipped >= decoded.nb_samples) {
        return true;
    }
    const int offset = static_cast<int>(skipped);
    const int samples = decoded.nb_samples - offset;
    const auto sampleFormat = static_cast<AVSampleFormat>(decoded.format);
    const bool planar = av_sample_fmt_is_planar(sampleFormat) != 0;
    const int planes = planar ? decoded.ch_layout.nb_channels : 1;
    // The bytes one sample takes in one plane: a single sample for planar formats, one per channel
    // for packed ones, so packed 16-bit stereo gives 4.
    const int stride = av_get_bytes_per_sample(sampleFormat) * (planar ? 1 : decoded.ch_layout.nb_channels);
    std::vector<const std::uint8_t*> input(static_cast<std::size_t>(planes));
    for (int plane = 0; plane < planes; ++plane) {
        input[static_cast<std::size_t>(plane)] =
            decoded.extended_data[plane] + static_cast<std::ptrdiff_t>(offset) * stride;
    }
    if (resampler_) {
        if (!ResampleIntoFifo(input.data(), samples)) {
            return false;
        }
    } else {
        if (!IsEncoderFormat(format, *encoder_)) {
            // Returning true keeps the file going without this frame.
            return true;
        }
        auto* data = const_cast<std::uint8_t**>(input.data());
        if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(data), samples) < samples) {
            return false;
        }
    }
    return SendFifoFrames(false, sink);
}

// Flushes the resampler into the fifo, then sends all that is left, including a short last frame.
bool AudioPath::Finish(PathSink& sink)
{
    if (!DrainResampler()) {
        return false;
    }
    return SendFifoFrames(true, sink);
}

// Sets both the next output timestamp and the cut point to `end` in output samples. Returns the
// whole encoder frames needed to cover the encoder's initial padding, rounded up: padding 1024
// with frames of 1024 gives 1, and 1025 gives 2.
int AudioPath::ResumeAt(std::int64_t end, AVRational timeBase)
{
    nextPts_ = av_rescale_q(end, timeBase, AVRational{1, encoder_->sample_rate});
    resumeAt_ = nextPts_;
    const int frameSize = EncoderFrameSize(*encoder_);
    return (encoder_->initial_padding + frameSize - 1) / frameSize;
}
