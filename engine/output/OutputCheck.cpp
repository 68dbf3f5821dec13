// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/OutputCheck.h"

#include <algorithm>
#include <optional>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/ffmpeg/LocalFileUrl.h"

namespace {

constexpr double kAllowedShortfallSeconds = 1.0;
// The end must decode: the last key frame of the video, the last second of
// the audio. (A full decode would cost a tenth of the conversion.)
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

std::int64_t SecondsAsTicks(const AVStream& stream, double seconds)
{
    return static_cast<std::int64_t>(seconds / av_q2d(stream.time_base));
}

std::int64_t TicksAt(const AVStream& stream, double seconds)
{
    return SecondsAsTicks(stream, seconds) + StartTicks(stream);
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

// The decoders of the checked streams, used again after each drain.
struct Decoders {
    CodecContextPtr video;
    CodecContextPtr audio;  // nullptr: no audio
};

// Ends each decoder's run: what it holds comes out, then it takes packets
// again. False on a decoding error.
bool Drain(AVCodecContext& decoder, AVFrame& frame, int& frames)
{
    const bool decoded = Decode(decoder, nullptr, frame, frames);
    avcodec_flush_buffers(&decoder);
    return decoded;
}

// Every sample the index lists lies within the file: a write cut short
// leaves the index claiming what is not there.
bool SamplesWithinFile(AVStream& stream, std::int64_t fileSize)
{
    const int entries = avformat_index_get_entries_count(&stream);
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
        if (entry == nullptr || entry->pos < 0 || entry->size < 0 || entry->pos > fileSize - entry->size) {
            return false;
        }
    }
    return true;
}

// The time of the stream's last sample in the index (its decoding time).
std::optional<std::int64_t> LastIndexedTicks(AVStream& stream)
{
    const int entries = avformat_index_get_entries_count(&stream);
    if (entries <= 0) {
        return std::nullopt;
    }
    const AVIndexEntry* last = avformat_index_get_entry(&stream, entries - 1);
    return last != nullptr ? std::optional<std::int64_t>(last->timestamp) : std::nullopt;
}

// Around `seconds` of the video: the key frame at or before it decodes, and
// so does the sound of the second from there. Reads no further than a few
// seconds past it.
FileFailure DecodeAround(OpenedOutput& output, Decoders& decoders, double seconds, AVPacket& packet, AVFrame& frame)
{
    constexpr double kAudioSeconds = 1.0;
    constexpr double kReadPastSeconds = 3.0;
    AVFormatContext& input = *output.input;
    const AVStream& videoStream = *input.streams[output.video];
    int result = av_seek_frame(&input, output.video, TicksAt(videoStream, seconds), AVSEEK_FLAG_BACKWARD);
    if (result < 0) {
        return Failure(FailureKind::OutputUnreadable, result);
    }
    int videoFrames = 0;
    int audioFrames = 0;
    bool videoSent = false;
    bool audioPassed = output.audio < 0;
    while ((!videoSent || !audioPassed) && (result = av_read_frame(&input, &packet)) >= 0) {
        bool decoded = true;
        const int index = packet.stream_index;
        const double at = packet.pts != AV_NOPTS_VALUE && (index == output.video || index == output.audio)
                              ? SecondsFromStart(*input.streams[index], packet.pts)
                              : seconds;
        if (index == output.video) {
            if (!videoSent) {
                decoded = Decode(*decoders.video, &packet, frame, videoFrames);
                videoSent = true;
            }
            // The sound of that time would have come by now.
            audioPassed = audioPassed || at > seconds + kReadPastSeconds;
        } else if (index == output.audio && packet.pts != AV_NOPTS_VALUE) {
            if (at >= seconds && at < seconds + kAudioSeconds) {
                decoded = Decode(*decoders.audio, &packet, frame, audioFrames);
            }
            audioPassed = audioPassed || at >= seconds + kAudioSeconds;
        }
        av_packet_unref(&packet);
        if (!decoded) {
            return Failure(FailureKind::OutputUnreadable);
        }
    }
    if (result < 0 && result != AVERROR_EOF) {
        return Failure(FailureKind::OutputUnreadable, result);
    }
    if (!Drain(*decoders.video, frame, videoFrames) ||
        (decoders.audio && !Drain(*decoders.audio, frame, audioFrames)) || videoFrames == 0) {
        return Failure(FailureKind::OutputUnreadable);
    }
    return FileFailure{};
}

// One stream's last packets, from `from` (ticks of its time base) to the
// file's end, the other streams left unread: where it ends, and whether its
// packets there decode (the video's first, a key frame, or the audio's
// every one).
FileFailure ReadStreamEnd(OpenedOutput& output, int index, std::int64_t from, AVCodecContext& decoder, AVPacket& packet,
                          AVFrame& frame, double& end)
{
    AVFormatContext& input = *output.input;
    const bool video = index == output.video;
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        input.streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    int result = av_seek_frame(&input, index, from, AVSEEK_FLAG_BACKWARD);
    int frames = 0;
    bool sent = false;
    bool decoded = true;
    while (result >= 0 && decoded && (result = av_read_frame(&input, &packet)) >= 0) {
        if (packet.stream_index == index && packet.pts != AV_NOPTS_VALUE) {
            end = std::max(end, SecondsFromStart(*input.streams[index], packet.pts + packet.duration));
            // Of the video, the key frame is enough.
            if (!video || !sent) {
                decoded = Decode(decoder, &packet, frame, frames);
                sent = true;
            }
        }
        av_packet_unref(&packet);
    }
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        input.streams[i]->discard = AVDISCARD_DEFAULT;
    }
    if (!decoded) {
        return Failure(FailureKind::OutputUnreadable);
    }
    if (result != AVERROR_EOF) {
        return Failure(FailureKind::OutputUnreadable, result);
    }
    if (!Drain(decoder, frame, frames) || (video && frames == 0)) {
        return Failure(FailureKind::OutputUnreadable);
    }
    return FileFailure{};
}

// The end must decode (what a broken write would lose first): the last key
// frame of the video, the last second of the audio; each stream's end is
// where its last packet ends. `videoFrom`, `audioFrom`: where each stream's
// reading starts, ticks of its time base.
FileFailure ReadTheEnd(OpenedOutput& output, Decoders& decoders, std::int64_t videoFrom, std::int64_t audioFrom,
                       AVPacket& packet, AVFrame& frame, StreamEnds& ends)
{
    FileFailure failure = ReadStreamEnd(output, output.video, videoFrom, *decoders.video, packet, frame, ends.video);
    if (failure.kind == FailureKind::None && decoders.audio) {
        failure = ReadStreamEnd(output, output.audio, audioFrom, *decoders.audio, packet, frame, ends.audio);
    }
    return failure;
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
    AVFormatContext& input = *output.input;
    Decoders decoders;
    decoders.video = OpenDecoder(*input.streams[output.video]);
    decoders.audio = output.audio >= 0 ? OpenDecoder(*input.streams[output.audio]) : nullptr;
    if (!decoders.video || (output.audio >= 0 && !decoders.audio)) {
        return Failure(FailureKind::OutputUnreadable);
    }
    AVStream& video = *input.streams[output.video];
    AVStream* audio = output.audio >= 0 ? input.streams[output.audio] : nullptr;
    const std::optional<std::int64_t> videoLast = LastIndexedTicks(video);
    const std::optional<std::int64_t> audioLast = audio != nullptr ? LastIndexedTicks(*audio) : std::nullopt;
    StreamEnds ends;
    std::int64_t videoFrom = 0;
    std::int64_t audioFrom = 0;
    if (videoLast && (audio == nullptr || audioLast)) {
        // The index says where every sample lies and where each stream's
        // last ones are: the samples between are not read.
        const std::int64_t fileSize = avio_size(input.pb);
        if (fileSize < 0 || !SamplesWithinFile(video, fileSize) ||
            (audio != nullptr && !SamplesWithinFile(*audio, fileSize))) {
            return Failure(FailureKind::OutputUnreadable, fileSize < 0 ? static_cast<int>(fileSize) : 0);
        }
        videoFrom = *videoLast;
        audioFrom = audio != nullptr ? *audioLast - SecondsAsTicks(*audio, kDecodedAudioTailSeconds) : 0;
    } else {
        // No index: every packet must read, and tells where the streams end.
        failure = ReadEveryPacket(output, *packet, ends);
        if (failure.kind != FailureKind::None) {
            return failure;
        }
        videoFrom = TicksAt(video, std::max(0.0, ends.video - 0.1));
        audioFrom = audio != nullptr ? TicksAt(*audio, ends.audio - kDecodedAudioTailSeconds) : 0;
    }
    failure = DecodeAround(output, decoders, 0.0, *packet, *frame);
    for (std::size_t i = 0; i < expected.seams.size() && failure.kind == FailureKind::None; ++i) {
        failure = DecodeAround(output, decoders, expected.seams[i], *packet, *frame);
    }
    if (failure.kind == FailureKind::None) {
        failure = ReadTheEnd(output, decoders, videoFrom, audioFrom, *packet, *frame, ends);
    }
    if (failure.kind == FailureKind::None) {
        failure = CheckLengths(expected, ends);
    }
    return failure;
}
