/*
 * Prepares one job file for conversion: it opens the input and its decoders, picks one video and
 * one audio stream, and builds an MP4 output. Converted streams get H.264 or AAC encoders and
 * other decoded streams are copied; it then writes the header and sets up the resampler, scaler,
 * frames and packets. SetUpTranscodeFile runs these steps in order, and any step that fails goes
 * through Fail. Fail records the reason in the FileResult, removes an output file already created
 * and resets the whole TranscodeFile, so the caller holds either a ready file or nothing.
 * OpenInput fills stream_table with one entry per input stream, and AddOutputStream later walks
 * only the entries that got a decoder, so output streams follow the input's order. Rotation read
 * from the input reaches the output both as a "rotate" entry and as a display matrix.
 */
#include "TranscodeSetup.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "AudioPath.h"
#include "DisplayMatrix.h"
#include "FfmpegLog.h"
#include "FitScaler.h"
#include "LetterboxFit.h"
#include "LocalFileUrl.h"
#include "StreamRules.h"
#include "TranscodeEncoders.h"

extern "C" {
#include <libavutil/display.h>
}

namespace {

// The stream of this type to convert: the first one marked default, else
// the first one; -1 when there is none with a decoder.
std::int32_t ChooseStream(const AVFormatContext& input, AVMediaType type)
{
    // The first eligible index seen, kept in case no eligible stream is marked default.
    std::int32_t first = -1;
    for (unsigned j = 0; j < input.nb_streams; ++j) {
        const AVStream& stream = *input.streams[j];
        // Streams of another type, streams the rules never convert and streams without a decoder
        // are skipped, so any index returned has a decoder.
        if (stream.codecpar->codec_type != type || IsNeverConverted(stream) ||
            avcodec_find_decoder(stream.codecpar->codec_id) == nullptr) {
            continue;
        }
        // A default stream wins even when an earlier eligible one exists: audio streams 1 (not
        // default) and 3 (default) give 3.
        if ((stream.disposition & AV_DISPOSITION_DEFAULT) != 0) {
            return static_cast<std::int32_t>(j);
        }
        if (first < 0) {
            first = static_cast<std::int32_t>(j);
        }
    }
    return first;
}

// Records the stream's rotation in degrees and its display matrix on the file. A "rotate" metadata
// tag sets both, the matrix being made from the tag. A video display matrix in the stream then
// replaces that matrix, and it sets the rotation only when no tag was found.
void ReadRotation(TranscodeFile& file, const AVStream& stream)
{
    const AVDictionaryEntry* tag = av_dict_get(stream.metadata, "rotate", nullptr, 0);
    if (tag != nullptr) {
        // atol gives 0 for a tag that is not a number; has_display_matrix is still set.
        file.rotation = static_cast<std::int32_t>(std::atol(tag->value));
        file.display_matrix = MatrixForRotateTag(file.rotation);
        file.has_display_matrix = true;
    }
    std::array<std::int32_t, 9> matrix{};
    if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && ReadDisplayMatrix(stream, matrix)) {
        file.display_matrix = matrix;
        file.has_display_matrix = true;
        if (tag == nullptr) {
            // The tag's clockwise degrees, for the output's "rotate" entry.
            const double counterClockwise = av_display_rotation_get(matrix.data());
            // av_display_rotation_get gives counter-clockwise degrees, possibly negative.
            // Negating, adding 360 and taking %360 maps the value into 0..359: 90 gives 270, -90
            // gives 450 % 360 = 90. A NaN, from a matrix without a rotation, gives 0.
            file.rotation = std::isnan(counterClockwise)
                                ? 0
                                : static_cast<std::int32_t>(std::lround(-counterClockwise + 360.0)) % 360;
        }
    }
}

// The input and its decoders: the chosen video stream and every audio
// stream (only the chosen one is fed). 0, or the AVERROR code that fails the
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
    // Only now does the file own the input. From here on an error leaves in_format set, which
    // SetUpTranscodeFile reports as CodecSetup rather than CannotOpen.
    file.in_format.reset(rawInput);
    const unsigned streamCount = rawInput->nb_streams;
    // The table is indexed like the input's streams; entries left without a decoder get no output
    // stream.
    file.stream_table.resize(streamCount);
    // Either index is -1 when no eligible stream exists; a missing video fails the file later, a
    // missing audio does not.
    file.in_video_index = ChooseStream(*rawInput, AVMEDIA_TYPE_VIDEO);
    file.in_audio_index = ChooseStream(*rawInput, AVMEDIA_TYPE_AUDIO);
    for (unsigned j = 0; j < streamCount; ++j) {
        AVStream& stream = *rawInput->streams[j];
        const AVMediaType type = stream.codecpar->codec_type;
        // A second video stream would be decoded into the first one's track.
        if (IsNeverConverted(stream) ||
            (type == AVMEDIA_TYPE_VIDEO && static_cast<std::int32_t>(j) != file.in_video_index)) {
            continue;
        }
        const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
        if (codec == nullptr) {
            continue;
        }
        // Owned by the CodecContextPtr, so each early return below frees it; it is moved into the
        // table only after every step has succeeded.
        CodecContextPtr decoder(avcodec_alloc_context3(codec));
        if (!decoder) {
            return AVERROR(ENOMEM);
        }
        result = avcodec_parameters_to_context(decoder.get(), stream.codecpar);
        if (result < 0) {
            return result;
        }
        // Timestamps stay in the stream's time base; frames are placed by them.
        decoder->pkt_timebase = stream.time_base;
        // Other stream types get a context holding their parameters but are never opened;
        // AddOutputStream copies those parameters instead of encoding.
        if (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) {
            if (type == AVMEDIA_TYPE_VIDEO) {
                // Stored on the decoder context, which ConfigureVideoEncoder later receives.
                decoder->framerate = av_guess_frame_rate(rawInput, &stream, nullptr);
                ReadRotation(file, stream);
            }
            // Automatic threading: the decoders are drained at the end, so
            // the frames frame-threading holds back are not lost.
            decoder->thread_count = 0;
            result = avcodec_open2(decoder.get(), codec, nullptr);
            if (result < 0) {
                return result;
            }
        }
        file.stream_table[j].decoder = std::move(decoder);
    }
    // Timestamps that jump further than the whole input are broken clocks.
    const std::int64_t length = rawInput->duration != AV_NOPTS_VALUE ? rawInput->duration : 0;
    file.continuity = TimestampContinuity::ForInput((rawInput->iformat->flags & AVFMT_TS_DISCONT) != 0, length);
    // At least 10 s, otherwise the input's length plus 1 s: a 60 s input gives 61 000 000 µs,
    // while a 3 s or unknown one gives 10 000 000.
    file.max_gap_us = std::max<std::int64_t>(10 * std::int64_t{AV_TIME_BASE}, length + AV_TIME_BASE);
    return 0;
}

enum class StreamOutcome { Done, Failed };

// Adds the output stream for input stream j, whose entry has a decoder. Streams other than video
// and audio are copied with their parameters and time base. Video and audio get an H.264 or AAC
// encoder that is configured, opened against the output and stored in the entry. Returns Failed on
// a missing encoder or any library error.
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
    // The type comes from the decoder context, which OpenInput filled from the input's parameters.
    const AVMediaType type = entry.decoder->codec_type;
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) {
        if (avcodec_parameters_copy(outStream->codecpar, inStream.codecpar) < 0) {
            return StreamOutcome::Failed;
        }
        outStream->time_base = inStream.time_base;
        return StreamOutcome::Done;
    }
    const bool video = type == AVMEDIA_TYPE_VIDEO;
    const AVCodec* codec = avcodec_find_encoder(static_cast<AVCodecID>(video ? AV_CODEC_ID_H264 : AV_CODEC_ID_AAC));
    // Only the chosen streams record their output index; any other audio stream still gets an
    // encoder and an output stream.
    if (static_cast<std::int32_t>(j) == file.in_video_index) {
        file.out_video_index = outIndex;
    } else if (static_cast<std::int32_t>(j) == file.in_audio_index) {
        file.out_audio_index = outIndex;
    }
    // The entry is set before the encoder is looked up, so it is already in place when the header
    // is written.
    if (video && file.rotation != 0) {
        av_dict_set(&outStream->metadata, "rotate", std::to_string(file.rotation).c_str(), 0);
    }
    if (codec == nullptr) {
        return StreamOutcome::Failed;
    }
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder) {
        return StreamOutcome::Failed;
    }
    if (video) {
        ConfigureVideoEncoder(file.settings, file.out_width, file.out_height, *encoder, *entry.decoder, *codec,
                              inStream, *outStream);
    } else {
        ConfigureAudioEncoder(file.settings, *encoder, *codec);
    }
    if (OpenEncoder(*encoder, *codec, output, *outStream) < 0) {
        return StreamOutcome::Failed;
    }
    // The matrix read from the input, or the one made from its rotate tag, is carried to the
    // output stream.
    if (video && file.has_display_matrix) {
        WriteDisplayMatrix(*outStream, file.display_matrix);
    }
    if (!video) {
        // The fifo holds samples in the encoder's format and channel count. It starts at one
        // encoder frame, or at 1024 samples when the encoder states no fixed frame size.
        entry.fifo.reset(av_audio_fifo_alloc(encoder->sample_fmt, encoder->ch_layout.nb_channels,
                                             encoder->frame_size > 0 ? encoder->frame_size : 1024));
        entry.next_audio_pts = 0;
    }
    entry.encoder = std::move(encoder);
    return StreamOutcome::Done;
}

// Sets the audio source format from the chosen audio decoder, but only when that stream has both a
// decoder and an encoder; without a chosen audio stream nothing is prepared.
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

// Builds a scaler only when an output size is set and differs from the input's size or pixel
// format. fit_* hold the scaled picture's size and offset inside the output frame; scaler_* record
// the source geometry the scaler was made for.
void PrepareScaler(TranscodeFile& file)
{
    if (file.in_video_index < 0) {
        return;
    }
    StreamContext& entry = file.stream_table[static_cast<std::size_t>(file.in_video_index)];
    if (!entry.decoder || !entry.encoder) {
        return;
    }
    AVCodecContext& decoder = *entry.decoder;
    // A decoder that has reported no pixel format is taken to deliver YUV 4:2:0, so the comparison
    // and the scaler work with a concrete format.
    if (decoder.pix_fmt == AV_PIX_FMT_NONE) {
        decoder.pix_fmt = AV_PIX_FMT_YUV420P;
    }
    const AVCodecParameters& parameters = *file.in_format->streams[file.in_video_index]->codecpar;
    // A zero width or height means no scaler, and frames keep their own size.
    if (file.out_width == 0 || file.out_height == 0) {
        return;
    }
    // The size is compared with the stream's parameters and the pixel format with the encoder's;
    // when both match, no conversion is needed.
    if (file.out_width == parameters.width && file.out_height == parameters.height &&
        decoder.pix_fmt == entry.encoder->pix_fmt) {
        return;
    }
    // The fit is computed from the decoder's size and sample aspect ratio, not from the stream
    // parameters.
    const LetterboxFit fit = ComputeLetterboxFit(decoder.width, decoder.height, decoder.sample_aspect_ratio.num,
                                                 decoder.sample_aspect_ratio.den, file.out_width, file.out_height);
    file.fit_width = fit.width;
    file.fit_height = fit.height;
    file.fit_x = fit.x;
    file.fit_y = fit.y;
    file.scaler =
        MakeFitScaler(decoder.width, decoder.height, decoder.pix_fmt, false, AVCOL_SPC_BT709, fit.width, fit.height);
    file.scaler_width = decoder.width;
    file.scaler_height = decoder.height;
    file.scaler_format = decoder.pix_fmt;
}

// Marks the result Failed with the kind, the error and the last library message. It removes the
// output file when one was created and releases everything the file holds. It always returns
// Failed, so callers can return its value directly.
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

// No space and exceeded quota count as a full disk; every other code, 0 included, counts as a
// plain write failure.
FailureKind WriteFailureKind(int error)
{
    return error == AVERROR(ENOSPC) || error == AVERROR(EDQUOT) ? FailureKind::DiskFull : FailureKind::WriteFailed;
}

void ReleaseTranscodeFile(TranscodeFile& file)
{
    // Assigning a fresh value drops every object the file held and returns each field to its
    // default.
    file = TranscodeFile{};
}

SetupOutcome SetUpTranscodeFile(const TranscodeJob& job, int index, std::stop_token stop, TranscodeFile& file,
                                FileResult& result)
{
    // Released first, so one TranscodeFile can serve each job file in turn.
    ReleaseTranscodeFile(file);
    // A stop at this point leaves the result untouched.
    if (stop.stop_requested()) {
        return SetupOutcome::Stopped;
    }
    const JobFile& jobFile = job.files[static_cast<std::size_t>(index)];
    file.settings = job.settings;
    file.out_width = job.settings.outWidth;
    file.out_height = job.settings.outHeight;
    file.stop = std::move(stop);
    // Cleared here, so an earlier file's message never ends up in this file's failure detail.
    ClearLastFfmpegError();
    result = FileResult{};
    result.outPath = jobFile.outPath;

    const int opened = OpenInput(file, jobFile.inPath);
    if (opened < 0) {
        // in_format is still empty when the input could not be opened or probed; it is already set
        // when a decoder failed.
        return Fail(file, result, file.in_format ? FailureKind::CodecSetup : FailureKind::CannotOpen, opened);
    }
    av_dump_format(file.in_format.get(), 0, jobFile.inPath.c_str(), 0);
    // Without a picture to convert the output would hold no video.
    if (file.in_video_index < 0) {
        return Fail(file, result, FailureKind::NoVideo, 0);
    }

    AVFormatContext* rawOutput = nullptr;
    // Only the container is chosen here; no file is opened, because the output goes through the
    // OutputFile's I/O below.
    int code = avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", nullptr);
    if (code < 0 || rawOutput == nullptr) {
        return Fail(file, result, FailureKind::OutputCreate, code);
    }
    file.out_format.reset(rawOutput);

    // Only streams with a decoder become output streams, in input order, and a failure on any one
    // of them fails the whole file.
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
        // Reset before Fail, so Fail does not try to remove a file that was never made.
        file.output_file.reset();
        return Fail(file, result, FailureKind::OutputCreate, code);
    }
    // The result reports the path that was actually created, which can differ from the job's.
    result.outPath = file.output_file->path();
    rawOutput->pb = file.output_file->io();
    // The flag tells libavformat that pb belongs to the caller, so freeing the output context does
    // not close it.
    rawOutput->flags |= AVFMT_FLAG_CUSTOM_IO;
    av_dump_format(rawOutput, 0, result.outPath.c_str(), 1);
    code = avformat_write_header(rawOutput, nullptr);
    if (code < 0) {
        const int writeError = file.output_file->writeError();
        // A write error recorded by the output file takes precedence over the muxer's code when
        // choosing the kind, so ENOSPC gives DiskFull. The error stored is still the muxer's.
        return Fail(file, result, WriteFailureKind(writeError < 0 ? writeError : code), code);
    }
    file.header_written = true;

    // Both need the opened encoders' formats, so they come after the output streams exist.
    PrepareResampler(file);
    PrepareScaler(file);
    file.decoded_frame.reset(av_frame_alloc());
    file.scaled_frame.reset(av_frame_alloc());
    file.packet.reset(av_packet_alloc());
    file.out_packet.reset(av_packet_alloc());
    // A single check covers all four allocations.
    if (!file.decoded_frame || !file.scaled_frame || !file.packet || !file.out_packet) {
        return Fail(file, result, FailureKind::CodecSetup, AVERROR(ENOMEM));
    }
    return SetupOutcome::Ready;
}
