#include "engine/audio/AudioPath.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioPlacement.h"
#include "engine/output/EncoderOutput.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace {

// Timestamp jitter left alone, in seconds: well under a video frame.
constexpr double kAudioToleranceSeconds = 0.03;

StreamContext* AudioEntry(TranscodeFile& file)
{
    if (file.in_audio_index < 0) {
        return nullptr;
    }
    StreamContext& entry = file.stream_table[static_cast<std::size_t>(file.in_audio_index)];
    return entry.encoder && entry.fifo ? &entry : nullptr;
}

int EncoderFrameSize(const AVCodecContext& encoder)
{
    return encoder.frame_size > 0 ? encoder.frame_size : 1024;
}

AudioSourceFormat FormatOf(const AVChannelLayout& layout, int sampleFormat, int sampleRate)
{
    AudioSourceFormat format;
    format.channels = layout.nb_channels;
    format.order = layout.order;
    format.mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    format.sampleRate = sampleRate;
    format.sampleFormat = sampleFormat;
    return format;
}

bool IsEncoderFormat(const AudioSourceFormat& format, const AVCodecContext& encoder)
{
    return format.sampleRate == encoder.sample_rate && format.channels == encoder.ch_layout.nb_channels &&
           format.sampleFormat == encoder.sample_fmt;
}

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
    SwrContextPtr owned(resampler);
    if (made < 0 || swr_init(resampler) < 0) {
        owned.reset();
    }
    return owned;
}

bool EnsureResampleBuffer(TranscodeFile& file, const AVCodecContext& encoder, int samples)
{
    if (file.resample_buffer && file.resample_capacity >= samples) {
        return true;
    }
    file.resample_buffer.reset();
    file.resample_capacity = 0;
    std::uint8_t** planes = nullptr;
    if (av_samples_alloc_array_and_samples(&planes, nullptr, encoder.ch_layout.nb_channels, samples, encoder.sample_fmt,
                                           0) < 0) {
        return false;
    }
    file.resample_buffer.reset(planes);
    file.resample_capacity = samples;
    return true;
}

// Converts `samples` input samples (nullptr: what the resampler still holds)
// into the fifo.
bool ResampleIntoFifo(TranscodeFile& file, StreamContext& entry, const std::uint8_t* const* input, int samples)
{
    SwrContext* resampler = file.resampler.get();
    const int capacity = std::max(swr_get_out_samples(resampler, samples), entry.encoder->frame_size);
    if (capacity <= 0) {
        return true;
    }
    if (!EnsureResampleBuffer(file, *entry.encoder, capacity)) {
        return false;
    }
    const int converted = swr_convert(resampler, file.resample_buffer.get(), file.resample_capacity,
                                      const_cast<const std::uint8_t**>(input), samples);
    if (converted < 0) {
        return false;
    }
    if (converted > 0 && av_audio_fifo_write(entry.fifo.get(), reinterpret_cast<void**>(file.resample_buffer.get()),
                                             converted) < converted) {
        return false;
    }
    return true;
}

// Moves what the resampler still holds into the fifo.
bool DrainResampler(TranscodeFile& file, StreamContext& entry)
{
    if (!file.resampler) {
        return true;
    }
    for (int round = 0; round < 16; ++round) {
        const int before = av_audio_fifo_size(entry.fifo.get());
        if (!ResampleIntoFifo(file, entry, nullptr, 0)) {
            return false;
        }
        if (av_audio_fifo_size(entry.fifo.get()) == before) {
            break;
        }
    }
    return true;
}

// Sends whole encoder frames from the fifo; with `last`, also what is left.
bool SendFifoFrames(TranscodeFile& file, StreamContext& entry, bool last)
{
    AVCodecContext& encoder = *entry.encoder;
    const int frameSize = EncoderFrameSize(encoder);
    for (;;) {
        const int queued = av_audio_fifo_size(entry.fifo.get());
        if (queued <= 0 || (queued < frameSize && !last)) {
            return true;
        }
        const int samples = std::min(queued, frameSize);
        if (!file.audio_frame) {
            file.audio_frame.reset(av_frame_alloc());
        }
        AVFrame* frame = file.audio_frame.get();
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
        if (av_audio_fifo_read(entry.fifo.get(), reinterpret_cast<void**>(frame->data), samples) < samples) {
            return false;
        }
        frame->pts = entry.next_audio_pts;
        entry.next_audio_pts += samples;
        // A frame the encoder refuses is dropped; the job goes on.
        EncodeAndWrite(file, encoder, frame, EncodedStream::Audio);
    }
}

// Fills a hole with silence in the encoder's format, sending whole frames
// as it goes so a long hole never piles up in memory. The resampler's
// remaining samples go first; a new one is made for the next frame.
bool WriteSilence(TranscodeFile& file, StreamContext& entry, std::int64_t samples)
{
    if (!DrainResampler(file, entry)) {
        return false;
    }
    file.resampler.reset();
    file.has_audio_source = false;
    const AVCodecContext& encoder = *entry.encoder;
    const int chunk = EncoderFrameSize(encoder);
    std::uint8_t** planes = nullptr;
    if (av_samples_alloc_array_and_samples(&planes, nullptr, encoder.ch_layout.nb_channels, chunk, encoder.sample_fmt,
                                           0) < 0) {
        return false;
    }
    const SamplePlanesPtr silence(planes);
    av_samples_set_silence(planes, 0, chunk, encoder.ch_layout.nb_channels, encoder.sample_fmt);
    while (samples > 0 && !file.stop.stop_requested()) {
        const int count = static_cast<int>(std::min<std::int64_t>(samples, chunk));
        if (av_audio_fifo_write(entry.fifo.get(), reinterpret_cast<void**>(planes), count) < count ||
            !SendFifoFrames(file, entry, false)) {
            return false;
        }
        samples -= count;
    }
    return true;
}

// Where the frame's timestamp puts it against where the audio has got to.
AudioPlacement PlaceFrame(TranscodeFile& file, const StreamContext& entry, const AVFrame& decoded)
{
    const std::int64_t timestamp = decoded.best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE) {
        return AudioPlacement{};
    }
    const AVStream& stream = *file.in_format->streams[file.in_audio_index];
    if (!file.has_audio_start) {
        // The same origin as the video's, so a late start stays late.
        const std::int64_t containerStart = file.in_format->start_time;
        file.audio_start_timestamp = containerStart != AV_NOPTS_VALUE
                                         ? av_rescale_q(containerStart, AV_TIME_BASE_Q, stream.time_base)
                                         : timestamp;
        file.has_audio_start = true;
    }
    const int rate = entry.encoder->sample_rate;
    const std::int64_t actual =
        av_rescale_q(timestamp - file.audio_start_timestamp, stream.time_base, AVRational{1, rate}) +
        file.audio_shift_samples;
    std::int64_t expected = entry.next_audio_pts + av_audio_fifo_size(entry.fifo.get());
    if (file.resampler) {
        expected += swr_get_delay(file.resampler.get(), rate);
    }
    const auto tolerance = static_cast<std::int64_t>(kAudioToleranceSeconds * rate);
    const std::int64_t limit = av_rescale(file.max_gap_us, rate, AV_TIME_BASE);
    const AudioPlacement placement = PlaceAudioFrame(expected, actual, tolerance, limit);
    file.audio_shift_samples += placement.shift;
    return placement;
}

}  // namespace

void UseAudioSource(TranscodeFile& file, const AVChannelLayout& layout, int sampleFormat, int sampleRate)
{
    file.resampler.reset();
    file.has_audio_source = false;
    const StreamContext* entry = AudioEntry(file);
    if (entry == nullptr || layout.nb_channels <= 0 || sampleRate <= 0 || sampleFormat < 0) {
        return;
    }
    file.audio_source = FormatOf(layout, sampleFormat, sampleRate);
    file.has_audio_source = true;
    if (!IsEncoderFormat(file.audio_source, *entry->encoder)) {
        // Without a resampler such frames are left out; their time is then
        // filled with silence, so the audio keeps its place.
        file.resampler = MakeResampler(layout, sampleFormat, sampleRate, *entry->encoder);
    }
}

bool TakeAudioFrame(TranscodeFile& file, const AVFrame& decoded)
{
    StreamContext* entry = AudioEntry(file);
    if (entry == nullptr || decoded.nb_samples <= 0) {
        return true;
    }
    const AudioSourceFormat format = FormatOf(decoded.ch_layout, decoded.format, decoded.sample_rate);
    if (!file.has_audio_source || !(format == file.audio_source)) {
        if (!DrainResampler(file, *entry)) {
            return false;
        }
        UseAudioSource(file, decoded.ch_layout, decoded.format, decoded.sample_rate);
    }
    const AudioPlacement placement = PlaceFrame(file, *entry, decoded);
    if (placement.silenceSamples > 0) {
        if (!WriteSilence(file, *entry, placement.silenceSamples)) {
            return false;
        }
        UseAudioSource(file, decoded.ch_layout, decoded.format, decoded.sample_rate);
    }
    // An overlap is cut from the frame's start, counted in its own samples.
    const std::int64_t skipped =
        av_rescale_rnd(placement.dropSamples, decoded.sample_rate, entry->encoder->sample_rate, AV_ROUND_UP);
    if (skipped >= decoded.nb_samples) {
        return true;
    }
    const int offset = static_cast<int>(skipped);
    const int samples = decoded.nb_samples - offset;
    const auto sampleFormat = static_cast<AVSampleFormat>(decoded.format);
    const bool planar = av_sample_fmt_is_planar(sampleFormat) != 0;
    const int planes = planar ? decoded.ch_layout.nb_channels : 1;
    const int stride = av_get_bytes_per_sample(sampleFormat) * (planar ? 1 : decoded.ch_layout.nb_channels);
    std::vector<const std::uint8_t*> input(static_cast<std::size_t>(planes));
    for (int plane = 0; plane < planes; ++plane) {
        input[static_cast<std::size_t>(plane)] =
            decoded.extended_data[plane] + static_cast<std::ptrdiff_t>(offset) * stride;
    }
    if (file.resampler) {
        if (!ResampleIntoFifo(file, *entry, input.data(), samples)) {
            return false;
        }
    } else {
        if (!IsEncoderFormat(format, *entry->encoder)) {
            return true;
        }
        auto* data = const_cast<std::uint8_t**>(input.data());
        if (av_audio_fifo_write(entry->fifo.get(), reinterpret_cast<void**>(data), samples) < samples) {
            return false;
        }
    }
    return SendFifoFrames(file, *entry, false);
}

bool FinishAudioFrames(TranscodeFile& file)
{
    StreamContext* entry = AudioEntry(file);
    if (entry == nullptr) {
        return true;
    }
    if (!DrainResampler(file, *entry)) {
        return false;
    }
    return SendFifoFrames(file, *entry, true);
}
