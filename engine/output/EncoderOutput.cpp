#include "engine/output/EncoderOutput.h"

namespace {

// Encoded video timestamps outside this range are treated as missing.
constexpr std::int64_t kLowestVideoDts = -9'000'000'000'000;
constexpr std::int64_t kHighestVideoDts = 1'000'000'000'000;

void WritePackets(TranscodeFile& file, AVCodecContext& encoder, EncodedStream kind)
{
    AVPacket* packet = file.out_packet.get();
    const bool video = kind == EncodedStream::Video;
    const std::int32_t outIndex = video ? file.out_video_index : file.out_audio_index;
    if (outIndex < 0) {
        return;
    }
    AVStream& outStream = *file.out_format->streams[outIndex];
    while (avcodec_receive_packet(&encoder, packet) >= 0) {
        if (video) {
            if (packet->dts < kLowestVideoDts || packet->dts > kHighestVideoDts) {
                ++file.video_packet_counter;
                packet->dts = file.video_packet_counter;
                packet->pts = file.video_packet_counter;
            } else {
                file.video_packet_counter = static_cast<std::int32_t>(packet->dts);
            }
            // Constant rate: each packet lasts one tick of the encoder's time
            // base, which the muxer needs for the last frame's length.
            if (packet->duration == 0) {
                packet->duration = 1;
            }
        }
        av_packet_rescale_ts(packet, encoder.time_base, outStream.time_base);
        packet->stream_index = outIndex;
        const double seconds = static_cast<double>(packet->pts) * av_q2d(outStream.time_base);
        if (video) {
            file.video_out_seconds = seconds;
        } else {
            file.audio_out_seconds = seconds;
        }
        // The encoder is still emptied so that it keeps taking frames; the
        // first failed write fails the file.
        const int written = av_interleaved_write_frame(file.out_format.get(), packet);
        if (written < 0 && file.mux_error == 0) {
            file.mux_error = written;
        }
        av_packet_unref(packet);
    }
}

}  // namespace

int EncodeAndWrite(TranscodeFile& file, AVCodecContext& encoder, const AVFrame* frame, EncodedStream kind)
{
    int result = avcodec_send_frame(&encoder, frame);
    if (result == AVERROR(EAGAIN)) {
        WritePackets(file, encoder, kind);
        result = avcodec_send_frame(&encoder, frame);
    }
    WritePackets(file, encoder, kind);
    // A refused frame is content lost: the file fails with the first such.
    if (result < 0 && result != AVERROR_EOF && file.failure.kind == FailureKind::None) {
        file.failure.kind = FailureKind::EncodeFailed;
        file.failure.error = result;
    }
    return result;
}
