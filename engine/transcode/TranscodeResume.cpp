// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcode/TranscodeResume.h"

namespace {

// The encoders' output streams describe the pieces' streams exactly, so
// that packets of both form one valid stream.
bool EncodersMatch(const ResumePoint& point, const Muxer& muxer)
{
    const AVFormatContext& layout = muxer.format();
    if (layout.nb_streams != point.streams.size()) {
        return false;
    }
    for (unsigned i = 0; i < layout.nb_streams; ++i) {
        if (!MatchesPieceStream(point.streams[i], *layout.streams[i]->codecpar)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ContinueFrom(const ResumePoint& point, TranscodeFile& file, double& resumedAtSeconds)
{
    SourceInput& input = file.input;
    // Slot 0 is the output's origin (the container's start, or a copied
    // video's first key frame): without it the first picture after
    // the seek would be taken for the start.
    const bool audio = file.audio || file.audioCopy;
    if (file.originUs == AV_NOPTS_VALUE || !EncodersMatch(point, file.muxer) || point.audio != audio) {
        return false;
    }
    const AVStream& video = *input.format().streams[input.videoIndex()];
    const double seconds = point.videoSeconds();
    const std::int64_t target = av_rescale_q(file.originUs, AV_TIME_BASE_Q, video.time_base) +
                                static_cast<std::int64_t>(seconds / av_q2d(video.time_base));
    if (!CutPiecesToWholeFragments(point)) {
        return false;
    }
    // The key frame at or before the point: the frames from there to the
    // point are decoded (the pictures after depend on them) and dropped.
    if (av_seek_frame(&input.format(), input.videoIndex(), target, AVSEEK_FLAG_BACKWARD) < 0) {
        return false;
    }
    input.DropReadAhead();
    resumedAtSeconds = file.videoCopy ? file.videoCopy->ResumeAt(point.videoEnd, point.videoTimeBase)
                                      : file.video->ResumeAt(point.videoEnd, point.videoTimeBase);
    if (file.audioCopy) {
        file.audioCopy->ResumeAt(point.audioEnd, point.audioTimeBase);
    } else if (file.audio) {
        const int priming = file.audio->ResumeAt(point.audioEnd, point.audioTimeBase);
        file.muxer.SkipFirstPackets(file.audio->outIndex(), priming);
    }
    file.output.ContinuePieces(point.pieces);
    return true;
}
