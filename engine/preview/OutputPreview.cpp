// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/preview/OutputPreview.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/audio/AudioEncoder.h"
#include "engine/copy/CopyChoice.h"
#include "engine/decode/StreamDecoder.h"
#include "engine/input/SourceInput.h"
#include "engine/picture/DisplayMatrix.h"
#include "engine/picture/PictureStage.h"
#include "engine/probe/SourceChecks.h"
#include "engine/video/VideoEncoder.h"

namespace {

OutputPreview Failed(FailureKind kind, int error)
{
    OutputPreview result;
    result.failure.kind = kind;
    result.failure.error = error;
    return result;
}

// A new reference to `frame`; null when it cannot be made.
FramePtr NewRef(const AVFrame& frame)
{
    return FramePtr(av_frame_clone(&frame));
}

// A copy with buffers of its own: the scaler writes its next picture into
// the frame it handed out.
FramePtr DeepCopy(const AVFrame& frame)
{
    FramePtr copy(av_frame_alloc());
    if (!copy) {
        return nullptr;
    }
    copy->format = frame.format;
    copy->width = frame.width;
    copy->height = frame.height;
    if (av_frame_get_buffer(copy.get(), 0) < 0 || av_frame_copy(copy.get(), &frame) < 0 ||
        av_frame_copy_props(copy.get(), &frame) < 0) {
        return nullptr;
    }
    return copy;
}

// Decoded pictures kept for finding the source of a filtered one; the
// deinterlacer is a picture or two behind.
constexpr std::size_t kRecentSources = 8;

// How long before the point every picture is decoded.
constexpr std::int64_t kDecodeAllBeforeUs = AV_TIME_BASE;

// Walks the decoded pictures from the key frame on: each goes through the
// picture stage as in the worker, until one comes out at or after the
// point.
class PictureSearch {
public:
    PictureSearch(AVStream& stream, const AVCodecContext& encoder, const JobSettings& settings,
                  const VideoDisplay& display, std::int64_t target)
        : stream_(stream), encoder_(encoder), settings_(settings), display_(display), target_(target)
    {
    }

    bool AllocateFrames() { return stage_.AllocateFrames(); }
    bool found() const { return found_; }

    // False once the picture is found (the decoding stops there).
    bool Take(AVFrame& decoded)
    {
        if (stage_.IsNewKind(decoded)) {
            stage_.Start(decoded, stream_, encoder_, settings_.keepSourceSize, display_);
        }
        if (FramePtr source = NewRef(decoded)) {
            sources_.push_back(std::move(source));
            if (sources_.size() > kRecentSources) {
                sources_.pop_front();
            }
        }
        if (!stage_.filtering()) {
            Consider(decoded);
            return !found_;
        }
        // Pictures before the point that stand alone need no filtering;
        // the last of them is kept for a point past the end.
        const std::int64_t time = decoded.best_effort_timestamp;
        if (stage_.PicturesStandAlone() && time != AV_NOPTS_VALUE && time < target_) {
            unfiltered_ = NewRef(decoded);
            return true;
        }
        unfiltered_.reset();
        if (stage_.Push(decoded)) {
            PullFiltered();
        }
        return !found_;
    }

    // The end of the input: the filters' last pictures, else the last one.
    void Finish()
    {
        if (found_ || !stage_.filtering()) {
            return;
        }
        if (unfiltered_ && stage_.Push(*unfiltered_)) {
            unfiltered_.reset();
            PullFiltered();
        }
        if (!found_ && stage_.EndInput()) {
            PullFiltered();
        }
    }

    // The encoder's input for the chosen picture (the last one when none
    // reached the point), and its source.
    bool Fill(OutputPreview& result, std::int64_t startTicks)
    {
        if (!chosen_) {
            return false;
        }
        AVFrame* output = stage_.OutputPicture(*chosen_, encoder_);
        if (output == nullptr) {
            return false;
        }
        result.output = DeepCopy(*output);
        const std::int64_t time = chosen_->best_effort_timestamp;
        for (const FramePtr& source : sources_) {
            const std::int64_t sourceTime = source->best_effort_timestamp;
            if (!result.source || time == AV_NOPTS_VALUE || sourceTime == AV_NOPTS_VALUE || sourceTime <= time) {
                result.source = NewRef(*source);
            }
        }
        result.seconds =
            time == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(time - startTicks) * av_q2d(stream_.time_base);
        return result.output != nullptr;
    }

private:
    void PullFiltered()
    {
        for (AVFrame* filtered = stage_.Pull(); filtered != nullptr && !found_; filtered = stage_.Pull()) {
            Consider(*filtered);
            av_frame_unref(filtered);
        }
    }

    void Consider(const AVFrame& picture)
    {
        chosen_ = NewRef(picture);
        const std::int64_t time = picture.best_effort_timestamp;
        found_ = chosen_ != nullptr && time != AV_NOPTS_VALUE && time >= target_;
    }

    AVStream& stream_;
    const AVCodecContext& encoder_;
    const JobSettings& settings_;
    const VideoDisplay& display_;
    const std::int64_t target_;
    PictureStage stage_;
    std::deque<FramePtr> sources_;
    FramePtr unfiltered_;  // the last standalone picture before the point, not filtered
    FramePtr chosen_;      // the latest picture out of the stage
    bool found_ = false;
};

Fraction FractionOf(AVRational rational)
{
    return Fraction{rational.num, rational.den};
}

// The sound as the job will make it: the AAC encoder's settings chosen from
// what the source's stream says of itself, as the worker chooses them.
PlannedAudio PlanAudio(const AVStream* audio, bool copied, const JobSettings& settings)
{
    PlannedAudio plan;
    if (audio == nullptr) {
        return plan;
    }
    plan.present = true;
    const AVCodecParameters& parameters = *audio->codecpar;
    if (copied) {
        plan.bitRate = parameters.bit_rate > 0 ? static_cast<int>(parameters.bit_rate) : 0;
        plan.sampleRate = parameters.sample_rate;
        plan.channels = parameters.ch_layout.nb_channels;
        return plan;
    }
    const AudioSourceFacts facts{parameters.sample_rate, parameters.bit_rate, parameters.ch_layout.nb_channels};
    const AudioEncoding encoding = ChooseAudioEncoding(settings, facts);
    plan.bitRate = encoding.bitRate;
    plan.sampleRate = encoding.sampleRate;
    plan.channels = encoding.channels;
    return plan;
}

// The source's length, size and bit rates, for the output size estimate.
PreviewSourceSize SourceSize(const std::string& path, double seconds, const AVStream& video, const AVStream* audio)
{
    PreviewSourceSize size;
    size.seconds = seconds;
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    size.bytes = error ? 0 : bytes;
    size.videoBitRate = video.codecpar->bit_rate > 0 ? video.codecpar->bit_rate : 0;
    size.audioBitRate = audio != nullptr && audio->codecpar->bit_rate > 0 ? audio->codecpar->bit_rate : 0;
    return size;
}

}  // namespace

std::int64_t PreviewTimestamp(PreviewPoint point, double lengthSeconds, std::int64_t startTicks, AVRational timeBase)
{
    double seconds = point.value;
    if (point.kind == PreviewPoint::Kind::Fraction) {
        const double fraction = std::clamp(std::isfinite(point.value) ? point.value : 0.0, 0.0, 1.0);
        seconds = lengthSeconds > 0.0 ? fraction * lengthSeconds : 0.0;
    }
    if (!std::isfinite(seconds) || seconds < 0.0 || timeBase.num <= 0 || timeBase.den <= 0) {
        seconds = 0.0;
    }
    const double ticks = seconds / av_q2d(timeBase);
    // Past what a timestamp holds is past any end.
    constexpr double kMostTicks = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
    return startTicks + static_cast<std::int64_t>(std::min(ticks, kMostTicks));
}

OutputPreview MakeOutputPreview(const std::string& path, PreviewPoint point, const JobSettings& settings,
                                const PreviewProgress& progress)
{
    const auto started = std::chrono::steady_clock::now();
    if (CheckSourcePath(path) == SourcePathKind::NotAFile) {
        return Failed(FailureKind::NotAFile, 0);
    }
    SourceInput input;
    int code = input.Open(path);
    if (code < 0) {
        return Failed(FailureKind::CannotOpen, code);
    }
    if (input.videoIndex() < 0) {
        return Failed(FailureKind::NoVideo, 0);
    }
    if (input.IsCopyProtected()) {
        return Failed(FailureKind::CopyProtected, 0);
    }
    // The job's own decision; it may read the input ahead, which the seek
    // below leaves behind.
    const CopyChoice copies = ChooseCopies(path, input, settings);
    AVFormatContext& format = input.format();
    AVStream& stream = *format.streams[input.videoIndex()];
    // Only the picture is read.
    if (input.audioIndex() >= 0) {
        format.streams[input.audioIndex()]->discard = AVDISCARD_ALL;
    }
    StreamDecoder decoder;
    code = decoder.Open(format, stream);
    if (code < 0) {
        return Failed(FailureKind::CodecSetup, code);
    }
    // The encoder's settings are decided on an output stream as in the
    // worker; nothing is written.
    AVFormatContext* rawOutput = nullptr;
    code = avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", nullptr);
    if (code < 0) {
        return Failed(FailureKind::CodecSetup, code);
    }
    const OutputFormatPtr output(rawOutput);
    AVStream* outStream = avformat_new_stream(rawOutput, nullptr);
    if (outStream == nullptr) {
        return Failed(FailureKind::CodecSetup, AVERROR(ENOMEM));
    }
    const VideoDisplay display = ReadVideoDisplay(stream);
    const CodecContextPtr encoder = MakeVideoEncoder(settings, display, decoder.context(), stream, *outStream);
    if (!encoder) {
        return Failed(FailureKind::CodecSetup, 0);
    }
    // What the job will do with the file, the same for every picture.
    FilePlan plan;
    plan.video.copied = CopiedStreams{copies.video, copies.audio};
    plan.video.width = encoder->width;
    plan.video.height = encoder->height;
    plan.video.sampleAspect = FractionOf(encoder->sample_aspect_ratio);
    plan.video.frameRate = FractionOf(av_inv_q(encoder->time_base));
    const AVStream* audio = input.audioIndex() >= 0 ? format.streams[input.audioIndex()] : nullptr;
    plan.audio = PlanAudio(audio, copies.audio, settings);
    plan.sourceSize = SourceSize(path, input.statedSeconds(), stream, audio);
    // The search's picture with the plan; a copied video's output is its
    // source picture.
    const auto planned = [&plan, &copies](OutputPreview& result) {
        result.plan = plan;
        if (copies.video && result.source) {
            result.output = NewRef(*result.source);
        }
    };

    const std::int64_t startTicks =
        input.startTime() != AV_NOPTS_VALUE ? av_rescale_q(input.startTime(), AV_TIME_BASE_Q, stream.time_base) : 0;
    const std::int64_t target = PreviewTimestamp(point, input.statedSeconds(), startTicks, stream.time_base);
    // To the key frame at or before the point, even at the start: the copy
    // decision may have read past it. A source that cannot seek is decoded
    // from where it is.
    if (avformat_seek_file(&format, input.videoIndex(), std::numeric_limits<std::int64_t>::min(), target, target, 0) <
        0) {
        av_log(nullptr, AV_LOG_VERBOSE, "The preview decodes from the start: the source cannot seek\n");
    }

    PictureSearch search(stream, *encoder, settings, display, target);
    PacketPtr packet(av_packet_alloc());
    if (!packet || !decoder.AllocateFrame() || !search.AllocateFrames()) {
        return Failed(FailureKind::NoPicture, AVERROR(ENOMEM));
    }
    const std::int64_t skipMargin = av_rescale_q(kDecodeAllBeforeUs, AV_TIME_BASE_Q, stream.time_base);
    FileFailure failure;
    const auto take = [&search](AVFrame& frame) { return search.Take(frame); };
    bool earlyGiven = !progress.early;
    while (!search.found()) {
        if (progress.stop && progress.stop()) {
            return Failed(FailureKind::NoPicture, AVERROR_EXIT);
        }
        if (!earlyGiven && std::chrono::steady_clock::now() - started >= progress.earlyAfter) {
            OutputPreview early;
            if (search.Fill(early, startTicks)) {
                planned(early);
                progress.early(std::move(early));
                earlyGiven = true;
            }
        }
        const int read = av_read_frame(&format, packet.get());
        if (read < 0) {
            decoder.Decode(nullptr, failure, take);
            break;
        }
        if (packet->stream_index == input.videoIndex() && packet->size > 0) {
            // Pictures no other one refers to are not decoded well before
            // the point: none of them is shown, and leaving them out changes
            // no other picture. Near it (and near the end, for a point past
            // it) every picture is decoded.
            const bool wellBefore = packet->pts != AV_NOPTS_VALUE && packet->pts < target - skipMargin;
            decoder.context().skip_frame = wellBefore ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
            decoder.Decode(packet.get(), failure, take);
        }
        av_packet_unref(packet.get());
    }
    search.Finish();

    OutputPreview result;
    if (!search.Fill(result, startTicks)) {
        return Failed(FailureKind::NoPicture, failure.error);
    }
    planned(result);
    return result;
}
