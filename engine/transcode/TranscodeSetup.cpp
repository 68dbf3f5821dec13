#include "engine/transcode/TranscodeSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioPath.h"
#include "engine/ffmpeg/FfmpegLog.h"
#include "engine/ffmpeg/LocalFileUrl.h"
#include "engine/picture/DisplayMatrix.h"
#include "engine/probe/SourceChecks.h"
#include "engine/probe/StreamRules.h"
#include "engine/transcode/TranscodeEncoders.h"

extern "C" {
#include <libavutil/display.h>
}

namespace {

// The stream of this type to convert: the first one marked default, else
// the first one; -1 when there is none with a decoder.
std::int32_t ChooseStream(const AVFormatContext& input, AVMediaType type)
{
    std::int32_t first = -1;
    for (unsigned j = 0; j < input.nb_streams; ++j) {
        const AVStream& stream = *input.streams[j];
        if (stream.codecpar->codec_type != type || IsNeverConverted(stream) ||
            avcodec_find_decoder(stream.codecpar->codec_id) == nullptr) {
            continue;
        }
        if ((stream.disposition & AV_DISPOSITION_DEFAULT) != 0) {
            return static_cast<std::int32_t>(j);
        }
        if (first < 0) {
            first = static_cast<std::int32_t>(j);
        }
    }
    return first;
}

// The input and the decoders of the two streams it converts: the chosen
// video stream and the chosen audio stream. Every other stream is discarded,
// so the demuxer neither reads it nor stops at it (a cut-off file's unused
// track may point past the end). 0, or the AVERROR code that fails the
// file (in_format is set when the input itself opened).
int OpenInput(TranscodeFile& file, const std::string& path)
{
    AVFormatContext* rawInput = nullptr;
    int result = avformat_open_input(&rawInput, LocalFileUrl(path).c_str(), nullptr, nullptr);
    if (result < 0) {
        return result;
    }
    result = avformat_find_stream_info(rawInput, nullptr);
    if (result < 0) {
        avformat_close_input(&rawInput);
        return result;
    }
    file.in_format.reset(rawInput);
    const unsigned streamCount = rawInput->nb_streams;
    file.stream_table.resize(streamCount);
    file.in_video_index = ChooseStream(*rawInput, AVMEDIA_TYPE_VIDEO);
    file.in_audio_index = ChooseStream(*rawInput, AVMEDIA_TYPE_AUDIO);
    for (unsigned j = 0; j < streamCount; ++j) {
        AVStream& stream = *rawInput->streams[j];
        const auto index = static_cast<std::int32_t>(j);
        if (index != file.in_video_index && index != file.in_audio_index) {
            stream.discard = AVDISCARD_ALL;
            continue;
        }
        const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
        CodecContextPtr decoder(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr);
        if (!decoder) {
            return AVERROR(ENOMEM);
        }
        result = avcodec_parameters_to_context(decoder.get(), stream.codecpar);
        if (result < 0) {
            return result;
        }
        // Timestamps stay in the stream's time base; frames are placed by them.
        decoder->pkt_timebase = stream.time_base;
        if (index == file.in_video_index) {
            decoder->framerate = av_guess_frame_rate(rawInput, &stream, nullptr);
            file.display = ReadVideoDisplay(stream);
        }
        // Automatic threading: the decoders are drained at the end, so
        // the frames frame-threading holds back are not lost.
        decoder->thread_count = 0;
        result = avcodec_open2(decoder.get(), codec, nullptr);
        if (result < 0) {
            return result;
        }
        file.stream_table[j].decoder = std::move(decoder);
    }
    // Timestamps that jump further than the whole input are broken clocks.
    const std::int64_t length = rawInput->duration != AV_NOPTS_VALUE ? rawInput->duration : 0;
    file.continuity = TimestampContinuity::ForInput((rawInput->iformat->flags & AVFMT_TS_DISCONT) != 0, length);
    file.max_gap_us = std::max<std::int64_t>(10 * std::int64_t{AV_TIME_BASE}, length + AV_TIME_BASE);
    return 0;
}

// True when a track the file converts is encrypted, as far as the input's
// header tells (packets are checked as they come).
bool IsCopyProtected(const TranscodeFile& file)
{
    const AVFormatContext& input = *file.in_format;
    if (IsProtectedInput(input)) {
        return true;
    }
    for (const std::int32_t index : {file.in_video_index, file.in_audio_index}) {
        if (index >= 0 && IsEncryptedStream(*input.streams[index])) {
            return true;
        }
    }
    return false;
}

enum class StreamOutcome { Done, Failed };

// The output stream and encoder of a converted input stream. The video is
// turned upright in its pixels when its matrix is made of quarter turns, so
// the output carries no matrix then; any other matrix is passed on as it is.
StreamOutcome AddOutputStream(TranscodeFile& file, unsigned j)
{
    AVFormatContext& output = *file.out_format;
    AVStream& inStream = *file.in_format->streams[j];
    StreamContext& entry = file.stream_table[j];
    AVStream* outStream = avformat_new_stream(&output, nullptr);
    if (outStream == nullptr) {
        return StreamOutcome::Failed;
    }
    const std::int32_t outIndex = outStream->index;
    const bool video = static_cast<std::int32_t>(j) == file.in_video_index;
    const AVCodec* codec = avcodec_find_encoder(video ? AV_CODEC_ID_H264 : AV_CODEC_ID_AAC);
    if (video) {
        file.out_video_index = outIndex;
    } else {
        file.out_audio_index = outIndex;
    }
    if (codec == nullptr) {
        return StreamOutcome::Failed;
    }
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder) {
        return StreamOutcome::Failed;
    }
    if (video) {
        ConfigureVideoEncoder(file.settings, file.display.applied(), file.out_width, file.out_height, *encoder,
                              *entry.decoder, *codec, inStream, *outStream);
    } else {
        ConfigureAudioEncoder(file.settings, *encoder, *codec);
    }
    if (OpenEncoder(*encoder, *codec, output, *outStream) < 0) {
        return StreamOutcome::Failed;
    }
    if (video && file.display.matrix && !file.display.turn) {
        const double counterClockwise = av_display_rotation_get(file.display.matrix->data());
        if (!std::isnan(counterClockwise)) {
            // The tag's clockwise degrees, for players that read only the tag.
            const auto clockwise = static_cast<std::int32_t>(std::lround(360.0 - counterClockwise)) % 360;
            if (av_dict_set(&outStream->metadata, "rotate", std::to_string(clockwise).c_str(), 0) < 0) {
                return StreamOutcome::Failed;
            }
        }
        if (!WriteDisplayMatrix(*outStream, *file.display.matrix)) {
            return StreamOutcome::Failed;
        }
    }
    if (!video) {
        entry.fifo.reset(av_audio_fifo_alloc(encoder->sample_fmt, encoder->ch_layout.nb_channels,
                                             encoder->frame_size > 0 ? encoder->frame_size : 1024));
        if (!entry.fifo) {
            return StreamOutcome::Failed;
        }
        entry.next_audio_pts = 0;
    }
    entry.encoder = std::move(encoder);
    return StreamOutcome::Done;
}

void PrepareResampler(TranscodeFile& file)
{
    if (file.in_audio_index < 0) {
        return;
    }
    const StreamContext& entry = file.stream_table[static_cast<std::size_t>(file.in_audio_index)];
    if (!entry.decoder || !entry.encoder) {
        return;
    }
    const AVCodecContext& decoder = *entry.decoder;
    UseAudioSource(file, decoder.ch_layout, decoder.sample_fmt, decoder.sample_rate);
}

SetupOutcome Fail(TranscodeFile& file, FileResult& result, FailureKind kind, int error)
{
    result.status = FileStatus::Failed;
    result.failure.kind = kind;
    result.failure.error = error;
    result.failure.detail = LastFfmpegError();
    if (file.output_file) {
        file.output_file->Remove();
    }
    ReleaseTranscodeFile(file);
    return SetupOutcome::Failed;
}

}  // namespace

FailureKind WriteFailureKind(int error)
{
    return error == AVERROR(ENOSPC) || error == AVERROR(EDQUOT) ? FailureKind::DiskFull : FailureKind::WriteFailed;
}

void ReleaseTranscodeFile(TranscodeFile& file)
{
    file = TranscodeFile{};
}

SetupOutcome SetUpTranscodeFile(const TranscodeJob& job, int index, std::stop_token stop, TranscodeFile& file,
                                FileResult& result)
{
    ReleaseTranscodeFile(file);
    if (stop.stop_requested()) {
        return SetupOutcome::Stopped;
    }
    const JobFile& jobFile = job.files[static_cast<std::size_t>(index)];
    file.settings = job.settings;
    file.out_width = job.settings.outWidth;
    file.out_height = job.settings.outHeight;
    file.stop = std::move(stop);
    ClearLastFfmpegError();
    result = FileResult{};
    result.outPath = jobFile.outPath;

    // A pipe or device would block the worker, maybe for ever.
    if (CheckSourcePath(jobFile.inPath) == SourcePathKind::NotAFile) {
        return Fail(file, result, FailureKind::NotAFile, 0);
    }
    const int opened = OpenInput(file, jobFile.inPath);
    if (opened < 0) {
        return Fail(file, result, file.in_format ? FailureKind::CodecSetup : FailureKind::CannotOpen, opened);
    }
    av_dump_format(file.in_format.get(), 0, jobFile.inPath.c_str(), 0);
    // Without a picture to convert the output would hold no video.
    if (file.in_video_index < 0) {
        return Fail(file, result, FailureKind::NoVideo, 0);
    }
    // Encrypted pictures and sound decode to noise.
    if (IsCopyProtected(file)) {
        return Fail(file, result, FailureKind::CopyProtected, 0);
    }

    AVFormatContext* rawOutput = nullptr;
    int code = avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", nullptr);
    if (code < 0 || rawOutput == nullptr) {
        return Fail(file, result, FailureKind::OutputCreate, code);
    }
    file.out_format.reset(rawOutput);

    for (unsigned j = 0; j < file.stream_table.size(); ++j) {
        if (file.stream_table[j].decoder && AddOutputStream(file, j) != StreamOutcome::Done) {
            return Fail(file, result, FailureKind::CodecSetup, 0);
        }
    }

    // Made by us, exclusively: a name taken since the job was named moves on
    // to the next free one, which the job then reports.
    file.output_file = std::make_unique<OutputFile>();
    code = file.output_file->Create(jobFile.outPath, job.outputWrite);
    if (code < 0) {
        file.output_file.reset();
        return Fail(file, result, FailureKind::OutputCreate, code);
    }
    result.outPath = file.output_file->path();
    rawOutput->pb = file.output_file->io();
    rawOutput->flags |= AVFMT_FLAG_CUSTOM_IO;
    av_dump_format(rawOutput, 0, result.outPath.c_str(), 1);
    code = avformat_write_header(rawOutput, nullptr);
    if (code < 0) {
        const int writeError = file.output_file->writeError();
        return Fail(file, result, WriteFailureKind(writeError < 0 ? writeError : code), code);
    }
    file.header_written = true;

    PrepareResampler(file);
    file.decoded_frame.reset(av_frame_alloc());
    file.scaled_frame.reset(av_frame_alloc());
    file.packet.reset(av_packet_alloc());
    file.out_packet.reset(av_packet_alloc());
    if (!file.decoded_frame || !file.scaled_frame || !file.packet || !file.out_packet) {
        return Fail(file, result, FailureKind::CodecSetup, AVERROR(ENOMEM));
    }
    return SetupOutcome::Ready;
}
