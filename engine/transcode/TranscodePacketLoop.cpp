// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcode/TranscodePacketLoop.h"

#include "engine/decode/DamagedData.h"
#include "engine/probe/SourceChecks.h"
#include "engine/transcode/TranscodeProgress.h"

namespace {

// Source seconds between two reports of the file's progress between percents.
constexpr double kProgressStepSeconds = 0.25;

// The end of the input: the decoders' last frames, the paths' held
// pictures and samples, then every encoder flushed (x264's look-ahead alone
// holds many frames), in the order of the output's streams.
// A copied stream has nothing to drain.
DecodeResult DrainEverything(TranscodeFile& file, PathSink& sink)
{
    DecodeResult result = file.video ? file.video->DrainDecoder(sink) : DecodeResult::Ok;
    if (file.audio && file.audio->DrainDecoder(sink) == DecodeResult::Failed) {
        result = DecodeResult::Failed;
    }
    if (file.video) {
        file.video->Finish(sink, file.audio ? file.input.audioReachSeconds() : 0.0);
    }
    if (file.audio && !file.audio->Finish(sink)) {
        return DecodeResult::Failed;
    }
    const bool audioFirst = file.audio && (!file.video || file.audio->outIndex() < file.video->outIndex());
    if (audioFirst) {
        file.audio->FlushEncoder(sink);
    }
    if (file.video) {
        file.video->FlushEncoder(sink);
    }
    if (file.audio && !audioFirst) {
        file.audio->FlushEncoder(sink);
    }
    return result;
}

// The video's pictures out, packets in and packets damaged, copied or converted.
struct VideoCounts {
    std::int64_t framesOut = 0;
    std::int64_t packets = 0;
    std::int64_t damaged = 0;
};

VideoCounts CountVideo(const TranscodeFile& file)
{
    if (file.videoCopy) {
        return {file.videoCopy->packetsOut(), file.videoCopy->packets(), file.videoCopy->damagedPackets()};
    }
    return {file.video->framesOut(), file.video->packets(), file.video->damagedPackets()};
}

// What the file's end says beyond the failures already noted: a failed
// write, a decoder that gave up, a video that gave no picture or is mostly
// damaged.
void JudgeEnd(TranscodeFile& file, DecodeResult result)
{
    if (file.failure.kind != FailureKind::None) {
        return;
    }
    const VideoCounts video = CountVideo(file);
    const int writeError = file.muxer.writeError();
    if (writeError != 0) {
        NoteFailure(file.failure, WriteFailureKind(writeError), writeError);
    } else if (result != DecodeResult::Ok) {
        NoteFailure(file.failure, FailureKind::DecodeFailed);
    } else if (video.framesOut == 0 && !file.stop.stop_requested() && file.output.pieces().size() <= 1) {
        // A file whose video gave no picture is no conversion, whatever else it held.
        // A continued file's earlier pieces hold pictures already: its
        // pieces may have reached the end, leaving this run nothing to add.
        NoteFailure(file.failure, video.damaged > 0 ? FailureKind::DamagedData : FailureKind::NoPicture);
    } else if (IsMostlyDamaged(video.damaged, video.packets)) {
        NoteFailure(file.failure, FailureKind::DamagedData);
    }
}

}  // namespace

void RunPacketLoop(TranscodeFile& file, double lengthSeconds, FileProgressSink& progress)
{
    SourceInput& input = file.input;
    PathSink sink = file.Sink();
    int reported = 0;
    double reportedSeconds = 0.0;
    DecodeResult result = DecodeResult::Ok;
    // A failed write (a full disk) makes going on pointless.
    while (!file.stop.stop_requested() && file.muxer.writeError() == 0) {
        if (file.abandonWhen && file.abandonWhen(file.muxer.videoSeconds())) {
            file.pause = JobPause::WorkKept;
            return;
        }
        if (input.Read() < 0) {
            break;
        }
        AVPacket& packet = input.packet();
        const int percent = ComputeProgressPercent(file.muxer.videoSeconds(), file.muxer.audioSeconds(), lengthSeconds);
        const double seconds =
            ConvertedSourceSeconds(file.muxer.videoSeconds(), file.muxer.audioSeconds(), lengthSeconds);
        // A percent of a long file is many seconds: the time-left estimate
        // also wants the steps in between, a few a second are enough.
        if (percent != reported || seconds - reportedSeconds >= kProgressStepSeconds) {
            progress.SetFileProgress(percent, seconds);
            reported = percent;
            reportedSeconds = seconds;
        }
        const bool video = packet.stream_index == input.videoIndex();
        const bool audio = !video && packet.stream_index == input.audioIndex();
        if (!video && !audio) {
            av_packet_unref(&packet);
            continue;
        }
        if (IsEncryptedPacket(packet)) {
            av_packet_unref(&packet);
            file.failure.kind = FailureKind::CopyProtected;
            break;
        }
        input.Continue(packet);
        std::optional<CopyPath>& copy = video ? file.videoCopy : file.audioCopy;
        if (copy) {
            copy->TakePacket(packet, file.muxer);
        } else {
            result = video ? file.video->TakePacket(packet, sink) : file.audio->TakePacket(packet, sink);
        }
        av_packet_unref(&packet);
        if (result != DecodeResult::Ok) {
            break;
        }
    }
    // A stop for a resume, and a full disk, leave the file as a crash would:
    // a resume continues from its whole fragments.
    if (file.stop.stop_requested() && file.KeepsWorkOnStop()) {
        file.muxer.FlushWritten();
        file.pause = JobPause::WorkKept;
        return;
    }
    if (WriteFailureKind(file.muxer.writeError()) == FailureKind::DiskFull) {
        file.pause = JobPause::DiskFull;
        return;
    }
    if (file.muxer.writeError() == 0 && file.failure.kind != FailureKind::CopyProtected) {
        for (std::optional<CopyPath>* copy : {&file.videoCopy, &file.audioCopy}) {
            if (*copy) {
                (*copy)->Finish(file.muxer);
            }
        }
        const DecodeResult drained = DrainEverything(file, sink);
        if (result == DecodeResult::Ok) {
            result = drained;
        }
    }
    // The session may end while the encoders drain, after the input was
    // read: the work is kept all the same, never made a partial output.
    if (file.stop.stop_requested() && file.KeepsWorkOnStop()) {
        file.muxer.FlushWritten();
        file.pause = JobPause::WorkKept;
        return;
    }
    // What the encoders' look-ahead held is converted too: the job's done
    // seconds count it (the percent stays as the loop reported it).
    progress.SetFileProgress(
        reported, ConvertedSourceSeconds(file.muxer.videoSeconds(), file.muxer.audioSeconds(), lengthSeconds));
    JudgeEnd(file, result);
}
