// SPDX-License-Identifier: GPL-2.0-or-later
// The decoder's own count of the pictures it concealed, checked against the
// ffmpeg tool decoding on one thread.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/decode/StreamDecoder.h"
#include "engine/ffmpeg/FfmpegOwners.h"
#include "tests/support/DamagedMedia.h"
#include "tests/support/TempDir.h"

namespace {

// Decodes the source's best video stream to its end on the decoder's own
// threads; the pictures it says it concealed.
std::int64_t ConcealedByStreamDecoder(const std::string& source)
{
    AVFormatContext* opened = nullptr;
    EXPECT_GE(avformat_open_input(&opened, source.c_str(), nullptr, nullptr), 0);
    const InputFormatPtr input(opened);
    if (!input || avformat_find_stream_info(input.get(), nullptr) < 0) {
        ADD_FAILURE() << "cannot read " << source;
        return -1;
    }
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    StreamDecoder decoder;
    if (index < 0 || decoder.Open(*input, *input->streams[index]) < 0 || !decoder.AllocateFrame()) {
        ADD_FAILURE() << "cannot decode the video of " << source;
        return -1;
    }
    const PacketPtr packet(av_packet_alloc());
    FileFailure failure;
    const auto take = [](AVFrame&) { return true; };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index) {
            EXPECT_EQ(decoder.Decode(packet.get(), failure, take), DecodeResult::Ok);
        }
        av_packet_unref(packet.get());
    }
    EXPECT_EQ(decoder.Decode(nullptr, failure, take), DecodeResult::Ok);
    return decoder.concealed();
}

}  // namespace

// Frame threads can hand a picture on before its concealment is flagged on
// it; the count holds all the same. Decoded several times, as the threads
// finish in a different order each time.
TEST(StreamDecoder, CountsEveryConcealedPictureWhateverOrderItsThreadsFinish)
{
    TempDir dir;
    const std::string source = MakeTsWithOverwrittenBytes(dir);
    const std::int64_t expected = PicturesFfmpegConceals(source);
    ASSERT_GT(expected, 1);
    for (int run = 0; run < 6; ++run) {
        EXPECT_EQ(ConcealedByStreamDecoder(source), expected) << "run " << run;
    }
}
