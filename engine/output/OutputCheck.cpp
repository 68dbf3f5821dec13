// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/OutputCheck.h"

#include <algorithm>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/ffmpeg/LocalFileUrl.h"

namespace {

constexpr double kAllowedShortfallSeconds = 1.0;
// The end must decode: the last key frame of the video, the last second of
// the audio. (Every packet has been read by then; a full decode would cost
// a tenth of the conversion.)
constexpr double kDecodedAudioTailSeconds = 1.0;

FileFailure Failure(FailureKind kind, int error = 0)
{
    FileFailure failure;
    failure.kind = kind;
    failure.error = error;
    return failure;
}

std::int64_t StartTicks(const AVStream& stream)
{
    return stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
}

// A time of the stream in seconds from its start, and back.
double SecondsFromStart(const AVStream& stream, std::int64_t ticks)
{
    return av_q2d(stream.time_base) * static_cast<double>(ticks - StartTicks(stream));
}

std::int64_t TicksAt(const AVStream& stream, double seconds)
{
    return static_cast<std::int64_t>(seconds / av_q2d(stream.time_base)) + StartTicks(stream);
}

// Decodes one packet (nullptr: drain); false on a decoding error.
bool Decode(AVCodecContext& decoder, const AVPacket* packet, AVFrame& frame, int& frames)
{
    const int sent = avcodec_send_packet(&decoder, packet);
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF) {
        return false;
    }
    for (;;) {
        const int received = avcodec_receive_frame(&decoder, &frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return true;
        }
        if (received < 0) {
            return false;
        }
        ++frames;
        av_frame_unref(&frame);
    }
}

CodecContextPtr OpenDecoder(const AVStream& stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    CodecContextPtr decoder(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0) {
        return nullptr;
    }
    decoder->thread_count = 1;  // a few frames: threads would cost more than they give
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return decoder;
}

// The finished output, opened, with its video and audio streams (-1: none).
struct OpenedOutput {
    InputFormatPtr input;
    int video = -1;
    int audio = -1;
};

// Where each stream's last packet ends, in seconds from its start.
struct StreamEnds {
    double video = 0.0;
    double audio = 0.0;
};

FileFailure OpenOutput(const std::string& path, const OutputExpectation& expected, OpenedOutput& output)
{
    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, LocalFileUrl(path).c_str(), nullptr, nullptr);
    if (result < 0) {
        return Failure(FailureKind::OutputUnreadable, result);
    }
    output.input.reset(raw);
    result = avformat_find_stream_info(raw, nullptr);
    if (result < 0) {
        return Failure(FailureKind::OutputUnreadable, result);
    }
    output.video = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    output.audio = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (output.video < 0 || (expected.audio && output.audio < 0)) {
        FileFailure failure = Failure(FailureKind::OutputMissingStream);
        failure.detail = output.video < 0 ? "video" : "audio";
        return failure;
    }
    return FileFailure{};
}

// Every packet must read; each stream's end is where its last one ends.
FileFailure ReadEveryPacket(OpenedOutput& output, AVPacket& packet, StreamEnds& ends)
{
    AVFormatContext& input = *output.input;
    int result = 0;
    while ((result = av_read_frame(&input, &packet)) >= 0) {
        const int index = packet.stream_index;
        if ((index == output.video || index == output.audio) && packet.pts != AV_NOPTS_VALUE) {
            const double end = SecondsFromStart(*input.streams[index], packet.pts + packet.duration);
            double& reached = index == output.video ? ends.video : ends.audio;
            reached = std::max(reached, end);
        }
        av_packet_unref(&packet);
    }
    if (result != AVERROR_EOF) {
        return Failure(FailureKind::OutputUnreadable, result);
    }
    return FileFailure{};
}

// Each stream runs to within a second of its source stream, unless the
// file was stopped.
FileFailure CheckLengths(const OutputExpectation& expected, const StreamEnds& ends)
{
    if (expected.stopped) {
        return FileFailure{};
    }
    const double videoShort = expected.videoSeconds - ends.video;
    const double audioShort = expected.audio ? expected.audioSeconds - ends.audio : 0.0;
    if (std::max(videoShort, audioShort) > kAllowedShortfallSeconds) {
        FileFailure failure = Failure(FailureKind::OutputShort);
        failure.shortSeconds = std::max(videoShort, audioShort);
        return failure;
    }
    return FileFailure{};
}

// The end must decode: what a broken write would lose first.
FileFailure DecodeTheEnd(OpenedOutput& output, const StreamEnds& ends, AVPacket& packet, AVFrame& frame)
{
    AVFormatContext& input = *output.input;
    CodecContextPtr videoDecoder = OpenDecoder(*input.streams[output.video]);
    CodecContextPtr audioDecoder = output.audio >= 0 ? OpenDecoder(*input.streams[output.audio]) : nullptr;
    if (!videoDecoder || (output.audio >= 0 && !audioDecoder)) {
        return Failure(FailureKind::OutputUnreadable);
    }
    const AVStream& videoStream = *input.streams[output.video];
    // Just before the end: the seek lands on the last key frame.
    const double tailStart = std::max(0.0, ends.video - 0.1);
    const std::int64_t target = TicksAt(videoStream, tailStart);
    const double audioTail = ends.audio - kDecodedAudioTailSeconds;
    int result = av_seek_frame(&input, output.video, target, AVSEEK_FLAG_BACKWARD);
    if (result < 0) {
        return Failure(FailureKind::OutputUnreadable, result);
    }
    int videoFrames = 0;
    int audioFrames = 0;
    while ((result = av_read_frame(&input, &packet)) >= 0) {
        bool decoded = true;
        if (packet.stream_index == output.video && videoFrames == 0) {
            decoded = Decode(*videoDecoder, &packet, frame, videoFrames);
        } else if (packet.stream_index == output.audio && packet.pts != AV_NOPTS_VALUE &&
                   SecondsFromStart(*input.streams[output.audio], packet.pts) >= audioTail) {
            decoded = Decode(*audioDecoder, &packet, frame, audioFrames);
        }
        av_packet_unref(&packet);
        if (!decoded) {
            return Failure(FailureKind::OutputUnreadable);
        }
    }
    if ((videoFrames == 0 && !Decode(*videoDecoder, nullptr, frame, videoFrames)) ||
        (audioDecoder && !Decode(*audioDecoder, nullptr, frame, audioFrames)) || videoFrames == 0) {
        return Failure(FailureKind::OutputUnreadable);
    }
    return FileFailure{};
}

}  // namespace

FileFailure CheckOutput(const std::string& path, const OutputExpectation& expected)
{
    OpenedOutput output;
    FileFailure failure = OpenOutput(path, expected, output);
    if (failure.kind != FailureKind::None) {
        return failure;
    }
    const PacketPtr packet(av_packet_alloc());
    const FramePtr frame(av_frame_alloc());
    if (!packet || !frame) {
        return Failure(FailureKind::OutputUnreadable, AVERROR(ENOMEM));
    }
    StreamEnds ends;
    failure = ReadEveryPacket(output, *packet, ends);
    if (failure.kind == FailureKind::None) {
        failure = CheckLengths(expected, ends);
    }
    if (failure.kind == FailureKind::None) {
        failure = DecodeTheEnd(output, ends, *packet, *frame);
    }
    return failure;
}
