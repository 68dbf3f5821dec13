/*
 * Reads a job file's packets and drives them through decoding, encoding and writing. Each packet
 * of the file's video or audio stream has its timestamps shifted onto one continuous timeline,
 * goes to its decoder, and every frame that comes out goes to the video or audio path. When
 * reading ends, a stop is requested or decoding fails, the decoders, frame paths and encoders are
 * flushed unless the job must end. Any result other than Ok marks the file Failed in the record,
 * and only EndJob stops the whole job.
 */
#include "TranscodePacketLoop.h"

#include "AudioPath.h"
#include "EncoderOutput.h"
#include "TranscodeProgress.h"
#include "VideoPath.h"

namespace {

// Ok goes on; FileFailed fails only this file and still flushes; EndJob stops the job without
// flushing.
enum class DecodeResult { Ok, FileFailed, EndJob };

// Takes every frame the decoder has ready.
DecodeResult ReceiveFrames(AVConvertContext& context, TranscodeFile& file, AVCodecContext& decoder)
{
    // The record's one decoded frame is reused for every frame and unreferenced after each.
    AVFrame* frame = context.decoded_frame.get();
    for (;;) {
        const int received = avcodec_receive_frame(&decoder, frame);
        // EAGAIN wants another packet and EOF follows a complete flush; both end this round
        // normally.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return DecodeResult::Ok;
        }
        if (received < 0) {
            return DecodeResult::FileFailed;
        }
        if (decoder.codec_type == AVMEDIA_TYPE_VIDEO) {
            // Nothing here reacts to the video path; only a failed audio frame ends the job.
            TakeVideoFrame(context, file, *frame);
        } else if (decoder.codec_type == AVMEDIA_TYPE_AUDIO) {
            const bool kept = TakeAudioFrame(context, file, *frame);
            av_frame_unref(frame);
            if (!kept) {
                return DecodeResult::EndJob;
            }
        }
        av_frame_unref(frame);
    }
}

// Sends one packet (nullptr: end of input) and takes every frame it yields.
// A decoder that is full gives its frames first and gets the packet again.
DecodeResult DecodePacket(AVConvertContext& context, TranscodeFile& file, AVCodecContext& decoder,
                          const AVPacket* packet)
{
    int sent = avcodec_send_packet(&decoder, packet);
    // EAGAIN from a send means output must be read first; the packet is then sent once more.
    if (sent == AVERROR(EAGAIN)) {
        const DecodeResult drained = ReceiveFrames(context, file, decoder);
        if (drained != DecodeResult::Ok) {
            return drained;
        }
        sent = avcodec_send_packet(&decoder, packet);
    }
    // A packet the decoder rejects as damaged is skipped; its neighbours
    // still decode.
    return ReceiveFrames(context, file, decoder);
}

AVCodecContext* DecoderOf(TranscodeFile& file, std::int32_t streamIndex)
{
    if (streamIndex < 0) {
        return nullptr;
    }
    return file.stream_table[static_cast<std::size_t>(streamIndex)].decoder.get();
}

// Flushes both decoders (video first), then the video and audio paths, then every encoder.
DecodeResult DrainEverything(AVConvertContext& context, TranscodeFile& file)
{
    DecodeResult result = DecodeResult::Ok;
    for (const std::int32_t index : {file.in_video_index, file.in_audio_index}) {
        AVCodecContext* decoder = DecoderOf(file, index);
        if (decoder == nullptr) {
            continue;
        }
        // Kept to the stream being flushed, as RunPacketLoop does for each packet.
        context.packet_stream_index = index;
        const DecodeResult drained = DecodePacket(context, file, *decoder, nullptr);
        // EndJob returns at once; FileFailed is remembered while the other decoder and the
        // encoders still flush, so what was decoded still reaches the output.
        if (drained == DecodeResult::EndJob) {
            return drained;
        }
        if (drained == DecodeResult::FileFailed) {
            result = drained;
        }
    }
    FinishVideoFrames(context, file);
    if (!FinishAudioFrames(context, file)) {
        return DecodeResult::EndJob;
    }
    // Flush every encoder: x264's look-ahead alone holds many frames.
    for (StreamContext& entry : file.stream_table) {
        if (!entry.encoder) {
            continue;
        }
        const EncodedStream kind =
            entry.encoder->codec_type == AVMEDIA_TYPE_VIDEO ? EncodedStream::Video : EncodedStream::Audio;
        // A nullptr frame puts the encoder into drain mode so it gives up the packets it still
        // holds.
        EncodeAndWrite(context, file, *entry.encoder, nullptr, kind);
    }
    return result;
}

// Moves the packet by the input's continuity offset, so restarted or damaged
// clocks give one continuous timeline (decoding times decide, as they only
// ever grow within a stream).
void KeepTimelineContinuous(TranscodeFile& file, AVPacket& packet)
{
    // Continuity slot 0 is the video stream, 1 any other stream (here the audio).
    const int stream = packet.stream_index == file.in_video_index ? 0 : 1;
    const AVRational timeBase = file.in_format->streams[packet.stream_index]->time_base;
    // A packet without dts keeps the current offset; one with dts is placed in microseconds, and
    // Place returns the offset to use.
    std::int64_t offset = file.continuity.offset();
    if (packet.dts != AV_NOPTS_VALUE) {
        offset = file.continuity.Place(stream, av_rescale_q(packet.dts, timeBase, AV_TIME_BASE_Q),
                                       av_rescale_q(packet.duration, timeBase, AV_TIME_BASE_Q));
    }
    if (offset == 0) {
        return;
    }
    // The offset is in AV_TIME_BASE microseconds and is converted to the stream's time base; e.g.
    // 2 000 000 µs in a 1/90000 base shifts by 180 000.
    const std::int64_t shift = av_rescale_q(offset, AV_TIME_BASE_Q, timeBase);
    if (packet.dts != AV_NOPTS_VALUE) {
        packet.dts += shift;
    }
    if (packet.pts != AV_NOPTS_VALUE) {
        packet.pts += shift;
    }
}

} // namespace

LoopOutcome RunPacketLoop(AVConvertContext& context, TranscodeFile& file, int index)
{
    const std::size_t slot = static_cast<std::size_t>(index);
    AVPacket* packet = file.packet.get();
    DecodeResult result = DecodeResult::Ok;
    // The stop flag is checked once per packet, so a stop takes effect between packets and the
    // file is still flushed.
    while (!context.stop_requested.load()) {
        // End of file and read errors both end reading and lead to the flush.
        if (av_read_frame(file.in_format.get(), packet) < 0) {
            break;
        }
        // Each packet copies the file's end mark into length_seconds and recomputes progress from
        // both streams' output seconds.
        context.length_seconds[slot] = context.end_seconds[slot];
        context.progress_percent.store(ComputeProgressPercent(context.video_out_seconds, context.audio_out_seconds,
                                                              context.length_seconds[slot]));
        const std::int32_t streamIndex = packet->stream_index;
        AVCodecContext* decoder = nullptr;
        // Only the file's video and audio streams decode; any other packet is released and
        // skipped.
        if (streamIndex == file.in_video_index || streamIndex == file.in_audio_index) {
            decoder = DecoderOf(file, streamIndex);
        }
        if (decoder == nullptr) {
            av_packet_unref(packet);
            continue;
        }
        context.packet_stream_index = streamIndex;
        KeepTimelineContinuous(file, *packet);
        result = DecodePacket(context, file, *decoder, packet);
        // Unreferenced also when decoding failed, so the shared packet is empty for the next read.
        av_packet_unref(packet);
        if (result != DecodeResult::Ok) {
            break;
        }
    }
    // A failed file is still flushed; only EndJob skips that.
    if (result != DecodeResult::EndJob) {
        const DecodeResult drained = DrainEverything(context, file);
        // An earlier FileFailed outweighs the flush's result.
        if (result == DecodeResult::Ok) {
            result = drained;
        }
    }
    // A file whose video gave no picture is no conversion, whatever else it held.
    if (result == DecodeResult::Ok && file.frame_counter == 0 && !context.stop_requested.load()) {
        result = DecodeResult::FileFailed;
    }
    if (result != DecodeResult::Ok) {
        // The file's flag and its status in the record are set together, so readers of either see
        // the failure.
        file.failed = true;
        SetFileStatus(context, index, FileStatus::Failed);
    }
    // FileFailed and Ok both give Finished; only EndJob differs.
    return result == DecodeResult::EndJob ? LoopOutcome::EndJob : LoopOutcome::Finished;
}
