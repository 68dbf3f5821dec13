#include "engine/output/OutputCheck.h"

#include <algorithm>
#include <array>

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

}  // namespace

FileFailure CheckOutput(const std::string& path, const OutputExpectation& expected)
{
    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, LocalFileUrl(path).c_str(), nullptr, nullptr);
    if (result < 0) {
        return Failure(FailureKind::OutputUnreadable, result);
    }
    const InputFormatPtr input(raw);
    result = avformat_find_stream_info(raw, nullptr);
    if (result < 0) {
        return Failure(FailureKind::OutputUnreadable, result);
    }
    const int video = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video < 0 || (expected.audio && audio < 0)) {
        FileFailure failure = Failure(FailureKind::OutputMissingStream);
        failure.detail = video < 0 ? "video" : "audio";
        return failure;
    }

    // Every packet must read; each stream's end is where its last one ends.
    const PacketPtr packet(av_packet_alloc());
    const FramePtr frame(av_frame_alloc());
    if (!packet || !frame) {
        return Failure(FailureKind::OutputUnreadable, AVERROR(ENOMEM));
    }
    std::array<double, 2> ends{};
    while ((result = av_read_frame(raw, packet.get())) >= 0) {
        const int index = packet->stream_index;
        if ((index == video || index == audio) && packet->pts != AV_NOPTS_VALUE) {
            const double end = SecondsFromStart(*raw->streams[index], packet->pts + packet->duration);
            double& reached = ends[index == video ? 0 : 1];
            reached = std::max(reached, end);
        }
        av_packet_unref(packet.get());
    }
    if (result != AVERROR_EOF) {
        return Failure(FailureKind::OutputUnreadable, result);
    }
    if (!expected.stopped) {
        const double videoShort = expected.videoSeconds - ends[0];
        const double audioShort = expected.audio ? expected.audioSeconds - ends[1] : 0.0;
        if (std::max(videoShort, audioShort) > kAllowedShortfallSeconds) {
            FileFailure failure = Failure(FailureKind::OutputShort);
            failure.shortSeconds = std::max(videoShort, audioShort);
            return failure;
        }
    }

    // The end must decode: what a broken write would lose first.
    CodecContextPtr videoDecoder = OpenDecoder(*raw->streams[video]);
    CodecContextPtr audioDecoder = audio >= 0 ? OpenDecoder(*raw->streams[audio]) : nullptr;
    if (!videoDecoder || (audio >= 0 && !audioDecoder)) {
        return Failure(FailureKind::OutputUnreadable);
    }
    const AVStream& videoStream = *raw->streams[video];
    // Just before the end: the seek lands on the last key frame.
    const double tailStart = std::max(0.0, ends[0] - 0.1);
    const std::int64_t target = TicksAt(videoStream, tailStart);
    const double audioTail = ends[1] - kDecodedAudioTailSeconds;
    result = av_seek_frame(raw, video, target, AVSEEK_FLAG_BACKWARD);
    if (result < 0) {
        return Failure(FailureKind::OutputUnreadable, result);
    }
    int videoFrames = 0;
    int audioFrames = 0;
    while ((result = av_read_frame(raw, packet.get())) >= 0) {
        bool decoded = true;
        if (packet->stream_index == video && videoFrames == 0) {
            decoded = Decode(*videoDecoder, packet.get(), *frame, videoFrames);
        } else if (packet->stream_index == audio && packet->pts != AV_NOPTS_VALUE &&
                   SecondsFromStart(*raw->streams[audio], packet->pts) >= audioTail) {
            decoded = Decode(*audioDecoder, packet.get(), *frame, audioFrames);
        }
        av_packet_unref(packet.get());
        if (!decoded) {
            return Failure(FailureKind::OutputUnreadable);
        }
    }
    if ((videoFrames == 0 && !Decode(*videoDecoder, nullptr, *frame, videoFrames)) ||
        (audioDecoder && !Decode(*audioDecoder, nullptr, *frame, audioFrames)) || videoFrames == 0) {
        return Failure(FailureKind::OutputUnreadable);
    }
    return FileFailure{};
}
