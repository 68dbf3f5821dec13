#include "engine/transcode/TranscodePacketLoop.h"

#include <algorithm>

#include "engine/audio/AudioPath.h"
#include "engine/output/EncoderOutput.h"
#include "engine/probe/SourceChecks.h"
#include "engine/decode/DamagedData.h"
#include "engine/transcode/TranscodeProgress.h"
#include "engine/transcode/TranscodeSetup.h"
#include "engine/video/VideoPath.h"

namespace {

enum class DecodeResult { Ok, Failed };

// A decoder that keeps failing without a frame has given up on this data;
// the next packet tries again.
constexpr int kMostErrorsInARow = 64;

// Counts a packet or frame the decoder rejected as bad data; false for an
// error that is not about the data, which fails the file.
bool SkipDamaged(TranscodeFile& file, const AVCodecContext& decoder, int error)
{
    if (!IsDamagedDataError(error)) {
        if (file.failure.kind == FailureKind::None) {
            file.failure.kind = FailureKind::DecodeFailed;
            file.failure.error = error;
        }
        return false;
    }
    ++file.damaged_packets;
    if (decoder.codec_type == AVMEDIA_TYPE_VIDEO) {
        ++file.damaged_video_packets;
    }
    return true;
}

// Takes every frame the decoder has ready. Damaged data is skipped: the
// decoder goes on with the next frame.
DecodeResult ReceiveFrames(TranscodeFile& file, AVCodecContext& decoder)
{
    AVFrame* frame = file.decoded_frame.get();
    int errorsInARow = 0;
    for (;;) {
        const int received = avcodec_receive_frame(&decoder, frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return DecodeResult::Ok;
        }
        if (received < 0) {
            if (!SkipDamaged(file, decoder, received)) {
                return DecodeResult::Failed;
            }
            if (++errorsInARow >= kMostErrorsInARow) {
                return DecodeResult::Ok;
            }
            continue;
        }
        errorsInARow = 0;
        if (decoder.codec_type == AVMEDIA_TYPE_VIDEO) {
            TakeVideoFrame(file, *frame);
        } else if (decoder.codec_type == AVMEDIA_TYPE_AUDIO) {
            const bool kept = TakeAudioFrame(file, *frame);
            av_frame_unref(frame);
            if (!kept) {
                return DecodeResult::Failed;
            }
        }
        av_frame_unref(frame);
    }
}

// Sends one packet (nullptr: end of input) and takes every frame it yields.
// A decoder that is full gives its frames first and gets the packet again.
DecodeResult DecodePacket(TranscodeFile& file, AVCodecContext& decoder, const AVPacket* packet)
{
    int sent = avcodec_send_packet(&decoder, packet);
    if (sent == AVERROR(EAGAIN)) {
        const DecodeResult drained = ReceiveFrames(file, decoder);
        if (drained != DecodeResult::Ok) {
            return drained;
        }
        sent = avcodec_send_packet(&decoder, packet);
    }
    // A packet the decoder rejects as damaged is skipped; its neighbours
    // still decode.
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF && !SkipDamaged(file, decoder, sent)) {
        return DecodeResult::Failed;
    }
    return ReceiveFrames(file, decoder);
}

AVCodecContext* DecoderOf(TranscodeFile& file, std::int32_t streamIndex)
{
    if (streamIndex < 0) {
        return nullptr;
    }
    return file.stream_table[static_cast<std::size_t>(streamIndex)].decoder.get();
}

DecodeResult DrainEverything(TranscodeFile& file)
{
    DecodeResult result = DecodeResult::Ok;
    for (const std::int32_t index : {file.in_video_index, file.in_audio_index}) {
        AVCodecContext* decoder = DecoderOf(file, index);
        if (decoder == nullptr) {
            continue;
        }
        const DecodeResult drained = DecodePacket(file, *decoder, nullptr);
        if (drained == DecodeResult::Failed) {
            result = drained;
        }
    }
    FinishVideoFrames(file);
    if (!FinishAudioFrames(file)) {
        return DecodeResult::Failed;
    }
    // Flush every encoder: x264's look-ahead alone holds many frames.
    for (StreamContext& entry : file.stream_table) {
        if (!entry.encoder) {
            continue;
        }
        const EncodedStream kind =
            entry.encoder->codec_type == AVMEDIA_TYPE_VIDEO ? EncodedStream::Video : EncodedStream::Audio;
        EncodeAndWrite(file, *entry.encoder, nullptr, kind);
    }
    return result;
}

// Moves the packet by the input's continuity offset, so restarted or damaged
// clocks give one continuous timeline (decoding times decide, as they only
// ever grow within a stream).
void KeepTimelineContinuous(TranscodeFile& file, AVPacket& packet)
{
    const int stream = packet.stream_index == file.in_video_index ? 0 : 1;
    const AVRational timeBase = file.in_format->streams[packet.stream_index]->time_base;
    std::int64_t offset = file.continuity.offset();
    if (packet.dts != AV_NOPTS_VALUE) {
        offset = file.continuity.Place(stream, av_rescale_q(packet.dts, timeBase, AV_TIME_BASE_Q),
                                       av_rescale_q(packet.duration, timeBase, AV_TIME_BASE_Q));
    }
    if (offset == 0) {
        return;
    }
    const std::int64_t shift = av_rescale_q(offset, AV_TIME_BASE_Q, timeBase);
    if (packet.dts != AV_NOPTS_VALUE) {
        packet.dts += shift;
    }
    if (packet.pts != AV_NOPTS_VALUE) {
        packet.pts += shift;
    }
}

}  // namespace

// How far the packet's stream reaches, for the check of the finished output.
void NoteSourceEnd(TranscodeFile& file, const AVPacket& packet)
{
    const std::int64_t time = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (time == AV_NOPTS_VALUE) {
        return;
    }
    const AVRational timeBase = file.in_format->streams[packet.stream_index]->time_base;
    const std::int64_t start = file.in_format->start_time != AV_NOPTS_VALUE ? file.in_format->start_time : 0;
    const double end = av_q2d(timeBase) * static_cast<double>(time + std::max<std::int64_t>(packet.duration, 0)) -
                       static_cast<double>(start) / AV_TIME_BASE;
    double& reached = file.source_end_seconds[packet.stream_index == file.in_video_index ? 0 : 1];
    reached = std::max(reached, end);
    if (packet.stream_index == file.in_video_index) {
        const std::int64_t packetEnd = time + std::max<std::int64_t>(packet.duration, 0);
        if (file.video_packets_end == AV_NOPTS_VALUE || packetEnd > file.video_packets_end) {
            file.video_packets_end = packetEnd;
        }
    }
}

void RunPacketLoop(TranscodeFile& file, double lengthSeconds, JobProgress& progress)
{
    AVPacket* packet = file.packet.get();
    int reported = 0;
    int read = 0;
    DecodeResult result = DecodeResult::Ok;
    // A failed write (a full disk) makes going on pointless.
    while (!file.stop.stop_requested() && file.mux_error == 0) {
        read = av_read_frame(file.in_format.get(), packet);
        if (read < 0) {
            break;
        }
        const int percent = ComputeProgressPercent(file.video_out_seconds, file.audio_out_seconds, lengthSeconds);
        if (percent != reported) {
            progress.SetPercent(percent);
            reported = percent;
        }
        const std::int32_t streamIndex = packet->stream_index;
        AVCodecContext* decoder = nullptr;
        if (streamIndex == file.in_video_index || streamIndex == file.in_audio_index) {
            decoder = DecoderOf(file, streamIndex);
        }
        if (decoder == nullptr) {
            av_packet_unref(packet);
            continue;
        }
        if (IsEncryptedPacket(*packet)) {
            av_packet_unref(packet);
            file.failure.kind = FailureKind::CopyProtected;
            break;
        }
        KeepTimelineContinuous(file, *packet);
        NoteSourceEnd(file, *packet);
        // An empty packet (an unchanged picture in some captures) carries
        // only its time: given to a decoder it would end its stream.
        if (packet->size == 0) {
            av_packet_unref(packet);
            continue;
        }
        if (streamIndex == file.in_video_index) {
            ++file.video_packets;
        }
        result = DecodePacket(file, *decoder, packet);
        av_packet_unref(packet);
        if (result != DecodeResult::Ok) {
            break;
        }
    }
    // A read error ends the input where it is (a cut-off file): what was read
    // still converts.
    if (read < 0 && read != AVERROR_EOF) {
        file.read_error = read;
    }
    if (file.mux_error == 0 && file.failure.kind != FailureKind::CopyProtected) {
        const DecodeResult drained = DrainEverything(file);
        if (result == DecodeResult::Ok) {
            result = drained;
        }
    }
    if (file.failure.kind != FailureKind::None) {
        return;
    }
    if (file.mux_error != 0) {
        file.failure.kind = WriteFailureKind(file.mux_error);
        file.failure.error = file.mux_error;
    } else if (result != DecodeResult::Ok) {
        file.failure.kind = FailureKind::DecodeFailed;
    } else if (file.frame_counter == 0 && !file.stop.stop_requested()) {
        // A file whose video gave no picture is no conversion, whatever else it held.
        file.failure.kind = file.damaged_video_packets > 0 ? FailureKind::DamagedData : FailureKind::NoPicture;
    } else if (IsMostlyDamaged(file.damaged_video_packets, file.video_packets)) {
        file.failure.kind = FailureKind::DamagedData;
    }
}
