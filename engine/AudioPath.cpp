/*
 * Carries decoded audio to the encoder. Samples go through the record's resampler when there is
 * one, or straight in when already in the encoder's layout, into the stream's fifo. Whole encoder
 * frames leave the fifo with timestamps that count samples. The resample buffer lives in the
 * record and the frame buffer in the file; both are grown on demand and reused. FinishAudioFrames
 * drains the resampler and sends the short remainder, so it belongs after a file's last
 * TakeAudioFrame.
 */
#include "AudioPath.h"

#include <algorithm>

#include "EncoderOutput.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace {

// The audio stream's entry, or nullptr when the file has no audio stream or that entry lacks an
// encoder or fifo; callers then treat the audio as done.
StreamContext* AudioEntry(TranscodeFile& file)
{
    if (file.in_audio_index < 0) {
        return nullptr;
    }
    StreamContext& entry = file.stream_table[static_cast<std::size_t>(file.in_audio_index)];
    return entry.encoder && entry.fifo ? &entry : nullptr;
}

bool EnsureResampleBuffer(AVConvertContext& context, TranscodeFile& file, const AVCodecContext& encoder,
                          int samples)
{
    // The buffer is reused while it holds at least `samples` per plane; resample_capacity records
    // the size it was made for.
    if (context.resample_buffer && file.resample_capacity >= samples) {
        return true;
    }
    // The old buffer and its capacity go first, so a failed allocation leaves no stale size
    // behind.
    context.resample_buffer.reset();
    file.resample_capacity = 0;
    std::uint8_t** planes = nullptr;
    // One allocation gives the plane pointer array and the sample data, for the encoder's channel
    // count and sample format, with default alignment.
    if (av_samples_alloc_array_and_samples(&planes, nullptr, encoder.ch_layout.nb_channels, samples,
                                           encoder.sample_fmt, 0) < 0) {
        return false;
    }
    context.resample_buffer.reset(planes);
    file.resample_capacity = samples;
    return true;
}

// Converts `samples` input samples (nullptr: what the resampler still holds)
// into the fifo.
bool ResampleIntoFifo(AVConvertContext& context, TranscodeFile& file, StreamContext& entry,
                      const std::uint8_t* const* input, int samples)
{
    SwrContext* resampler = context.resampler.get();
    // Room for what the resampler may return for this input, and never less than one encoder
    // frame; e.g. an estimate of 940 with frame_size 1024 gives 1024.
    const int capacity = std::max(swr_get_out_samples(resampler, samples), entry.encoder->frame_size);
    // No room and no frame size means nothing to fetch; that counts as success with nothing added.
    if (capacity <= 0) {
        return true;
    }
    if (!EnsureResampleBuffer(context, file, *entry.encoder, capacity)) {
        return false;
    }
    // Output is bounded by the buffer's capacity, which can exceed `capacity` when an earlier call
    // made it larger.
    const int converted = swr_convert(resampler, context.resample_buffer.get(), file.resample_capacity,
                                      const_cast<const std::uint8_t**>(input), samples);
    if (converted < 0) {
        return false;
    }
    // A short fifo write would lose samples, so it counts as a failure.
    if (converted > 0 &&
        av_audio_fifo_write(entry.fifo.get(), reinterpret_cast<void**>(context.resample_buffer.get()), converted) <
            converted) {
        return false;
    }
    return true;
}

// Sends whole encoder frames from the fifo; with `last`, also what is left.
bool SendFifoFrames(AVConvertContext& context, TranscodeFile& file, StreamContext& entry, bool last)
{
    AVCodecContext& encoder = *entry.encoder;
    // An encoder without a fixed frame size (0) gets 1024-sample frames.
    const int frameSize = encoder.frame_size > 0 ? encoder.frame_size : 1024;
    for (;;) {
        const int queued = av_audio_fifo_size(entry.fifo.get());
        // Without `last` a partial frame waits for more samples; with `last` the loop runs until
        // the fifo is empty.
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
            // A new buffer is made when none exists, the size changed (the final short frame), or
            // the old one is still referenced elsewhere.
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
        // e.g. a 1024-sample frame at pts 0 gives the next frame pts 1024.
        frame->pts = entry.next_audio_pts;
        entry.next_audio_pts += samples;
        // A frame the encoder refuses is dropped; the job goes on.
        EncodeAndWrite(context, file, encoder, frame, EncodedStream::Audio);
    }
}

} // namespace

bool TakeAudioFrame(AVConvertContext& context, TranscodeFile& file, const AVFrame& decoded)
{
    StreamContext* entry = AudioEntry(file);
    if (entry == nullptr) {
        return true;
    }
    if (context.resampler) {
        // extended_data reaches every plane, also for layouts with more than eight channels.
        if (!ResampleIntoFifo(context, file, *entry, decoded.extended_data, decoded.nb_samples)) {
            return false;
        }
    } else {
        // Unconverted samples fit the fifo only in the encoder's own layout.
        if (decoded.ch_layout.nb_channels != entry->encoder->ch_layout.nb_channels ||
            decoded.format != entry->encoder->sample_fmt) {
            // Audio in another layout without a resampler is skipped; true keeps the file going
            // without those samples.
            return true;
        }
        if (av_audio_fifo_write(entry->fifo.get(), reinterpret_cast<void**>(decoded.extended_data),
                                decoded.nb_samples) < decoded.nb_samples) {
            return false;
        }
    }
    return SendFifoFrames(context, file, *entry, false);
}

bool FinishAudioFrames(AVConvertContext& context, TranscodeFile& file)
{
    StreamContext* entry = AudioEntry(file);
    if (entry == nullptr) {
        return true;
    }
    if (context.resampler) {
        // Collect what the resampler still holds until it gives no more.
        for (int round = 0; round < 16; ++round) {
            const int before = av_audio_fifo_size(entry->fifo.get());
            if (!ResampleIntoFifo(context, file, *entry, nullptr, 0)) {
                return false;
            }
            if (av_audio_fifo_size(entry->fifo.get()) == before) {
                break;
            }
        }
    }
    return SendFifoFrames(context, file, *entry, true);
}
