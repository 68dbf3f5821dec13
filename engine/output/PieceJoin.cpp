// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/output/PieceJoin.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/ffmpeg/FfmpegOwners.h"
#include "engine/ffmpeg/LocalFileUrl.h"
#include "engine/output/PieceTimeline.h"
#include "engine/output/TrackTimes.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#define REELSMITH_CODECPAR_SIDE_DATA (LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100))

namespace {

int CopyChapters(const AVFormatContext& layout, AVFormatContext& output)
{
    for (unsigned i = 0; i < layout.nb_chapters; ++i) {
        const AVChapter& from = *layout.chapters[i];
        ChapterPtr chapter(static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter))));
        if (chapter == nullptr) {
            return AVERROR(ENOMEM);
        }
        chapter->id = from.id;
        chapter->time_base = from.time_base;
        chapter->start = from.start;
        chapter->end = from.end;
        if (av_dict_copy(&chapter->metadata, from.metadata, 0) < 0 ||
            av_dynarray_add_nofree(&output.chapters, reinterpret_cast<int*>(&output.nb_chapters), chapter.get()) < 0) {
            return AVERROR(ENOMEM);
        }
        // The output's list owns it now; the format context frees it.
        static_cast<void>(chapter.release());
    }
    return 0;
}

int CopyStreamSideData(const AVStream& from, AVStream& to)
{
#if REELSMITH_CODECPAR_SIDE_DATA
    const AVCodecParameters& source = *from.codecpar;
    AVCodecParameters& target = *to.codecpar;
    for (int i = 0; i < source.nb_coded_side_data; ++i) {
        const AVPacketSideData& side = source.coded_side_data[i];
        if (av_packet_side_data_get(target.coded_side_data, target.nb_coded_side_data, side.type) != nullptr) {
            continue;
        }
        AVPacketSideData* added =
            av_packet_side_data_new(&target.coded_side_data, &target.nb_coded_side_data, side.type, side.size, 0);
        if (added == nullptr) {
            return AVERROR(ENOMEM);
        }
        std::memcpy(added->data, side.data, side.size);
    }
    return 0;
#else
    for (int i = 0; i < from.nb_side_data; ++i) {
        const AVPacketSideData& side = from.side_data[i];
        std::uint8_t* data = av_stream_new_side_data(&to, side.type, side.size);
        if (data == nullptr) {
            return AVERROR(ENOMEM);
        }
        std::memcpy(data, side.data, side.size);
    }
    return 0;
#endif
}

// The output's streams as the layout has them; each piece's packets keep
// their stream's index. The codec parameters are the pieces' (their
// packets' packaging: the encoder's own extradata is in start-code form).
int MakeStreams(const AVFormatContext& layout, const AVFormatContext& firstPiece, AVFormatContext& output)
{
    if (firstPiece.nb_streams != layout.nb_streams) {
        return AVERROR_INVALIDDATA;
    }
    for (unsigned i = 0; i < layout.nb_streams; ++i) {
        const AVStream& from = *layout.streams[i];
        AVStream* stream = avformat_new_stream(&output, nullptr);
        if (stream == nullptr) {
            return AVERROR(ENOMEM);
        }
        if (firstPiece.streams[i]->codecpar->codec_id != from.codecpar->codec_id) {
            return AVERROR_INVALIDDATA;
        }
        int result = avcodec_parameters_copy(stream->codecpar, firstPiece.streams[i]->codecpar);
        if (result < 0) {
            return result;
        }
        stream->codecpar->codec_tag = 0;
        // As the encoder said (the pieces cannot tell): the audio's priming.
        stream->codecpar->initial_padding = from.codecpar->initial_padding;
        stream->time_base = firstPiece.streams[i]->time_base;
        if (av_dict_copy(&stream->metadata, from.metadata, 0) < 0) {
            return AVERROR(ENOMEM);
        }
        stream->disposition = from.disposition;
        result = CopyStreamSideData(from, *stream);
        if (result < 0) {
            return result;
        }
    }
    return 0;
}

int OpenPiece(const std::string& path, InputFormatPtr& piece)
{
    AVFormatContext* raw = nullptr;
    const int result = avformat_open_input(&raw, LocalFileUrl(path).c_str(), nullptr, nullptr);
    if (result < 0) {
        return result;
    }
    piece.reset(raw);
    return 0;
}

// Copies one piece's packets onto the output's timeline. The pieces'
// reader knows a sample's length only from the next sample (a fragment's
// last packet comes without one), so each stream's latest packet is held
// until the next shows its length; the last ones take theirs from where
// the piece says the stream ends.
class PieceCopy {
public:
    PieceCopy(AVFormatContext& piece, AVFormatContext& output)
        : piece_(piece), output_(output), held_(output.nb_streams)
    {
    }

    int Run(AVPacket& packet)
    {
        int result = 0;
        while ((result = av_read_frame(&piece_, &packet)) >= 0) {
            const auto index = static_cast<unsigned>(packet.stream_index);
            if (index >= output_.nb_streams || packet.pts == AV_NOPTS_VALUE) {
                av_packet_unref(&packet);
                continue;
            }
            PacketPtr& held = held_[index];
            if (held) {
                if (held->duration <= 0 && packet.dts > held->dts) {
                    held->duration = packet.dts - held->dts;
                }
                result = Write(*held);
                if (result < 0) {
                    return result;
                }
            } else {
                held.reset(av_packet_alloc());
                if (!held) {
                    return AVERROR(ENOMEM);
                }
            }
            av_packet_move_ref(held.get(), &packet);
        }
        if (result != AVERROR_EOF) {
            return result;
        }
        for (unsigned index = 0; index < held_.size(); ++index) {
            PacketPtr& held = held_[index];
            if (!held) {
                continue;
            }
            const std::int64_t end = piece_.streams[index]->duration;
            if (held->duration <= 0 && end != AV_NOPTS_VALUE && end > held->dts) {
                held->duration = end - held->dts;
            }
            result = Write(*held);
            if (result < 0) {
                return result;
            }
        }
        return 0;
    }

private:
    int Write(AVPacket& packet)
    {
        const AVRational timeBase = piece_.streams[packet.stream_index]->time_base;
        const std::int64_t later = PieceTimelineTicks(timeBase);
        packet.pts -= later;
        if (packet.dts != AV_NOPTS_VALUE) {
            packet.dts -= later;
        }
        av_packet_rescale_ts(&packet, timeBase, output_.streams[packet.stream_index]->time_base);
        packet.pos = -1;
        const int result = av_interleaved_write_frame(&output_, &packet);
        av_packet_unref(&packet);
        return result;
    }

    AVFormatContext& piece_;
    AVFormatContext& output_;
    std::vector<PacketPtr> held_;
};

// Each output stream's own creation time (0: none) from the description.
std::vector<std::uint64_t> StreamTimes(const OutputMetadata& description, unsigned streams)
{
    std::vector<std::uint64_t> times;
    for (std::size_t i = 0; i < description.streams.size() && i < streams; ++i) {
        std::string when;
        for (const auto& [key, value] : description.streams[i]) {
            if (key == "creation_time") {
                when = value;
            }
        }
        times.push_back(Mp4Seconds(when));
    }
    return times;
}

}  // namespace

int JoinPieces(const std::vector<std::string>& pieces, const AVFormatContext& layout, const OutputMetadata& description,
               OutputFile& target)
{
    if (pieces.empty()) {
        return AVERROR(EINVAL);
    }
    InputFormatPtr piece;
    int result = OpenPiece(pieces.front(), piece);
    if (result < 0) {
        return result;
    }
    AVFormatContext* rawOutput = nullptr;
    result = avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", nullptr);
    if (result < 0 || rawOutput == nullptr) {
        return result < 0 ? result : AVERROR(ENOMEM);
    }
    const OutputFormatPtr output(rawOutput);
    if (av_dict_copy(&output->metadata, layout.metadata, 0) < 0) {
        return AVERROR(ENOMEM);
    }
    result = CopyChapters(layout, *output);
    if (result >= 0) {
        result = MakeStreams(layout, *piece, *output);
    }
    // With its chapters, which the pieces could not hold.
    if (result >= 0) {
        result = WriteOutputMetadata(description, *output);
    }
    if (result < 0) {
        return result;
    }
    output->pb = target.io();
    output->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The index goes to the front after the last packet: the muxer reads
    // the file back through this name, which is always the file we made.
    av_freep(&output->url);
    output->url = av_strdup(target.ReadBackUrl().c_str());
    OptionList options;
    result = options.Set("movflags", "+faststart");
    if (result >= 0) {
        result = avformat_write_header(output.get(), options.address());
    }
    if (result < 0) {
        return result;
    }
    const PacketPtr packet(av_packet_alloc());
    if (!packet) {
        return AVERROR(ENOMEM);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            piece.reset();
            result = OpenPiece(pieces[i], piece);
            if (result < 0) {
                return result;
            }
            if (piece->nb_streams != output->nb_streams) {
                return AVERROR_INVALIDDATA;
            }
        }
        PieceCopy copy(*piece, *output);
        result = copy.Run(*packet);
        if (result < 0) {
            return result;
        }
    }
    result = av_write_trailer(output.get());
    if (result < 0) {
        return result;
    }
    // The muxer gave every track the file's time.
    return SetTrackTimes(*target.io(), target.ReadBackUrl(), StreamTimes(description, output->nb_streams));
}
