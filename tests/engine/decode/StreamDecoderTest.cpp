// SPDX-License-Identifier: GPL-2.0-or-later
// The decoder's own count of the pictures it concealed, checked against the
// ffmpeg tool decoding on one thread.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/decode/StreamDecoder.h"
#include "engine/input/SourceInput.h"
#include "tests/support/DamagedMedia.h"
#include "tests/support/TempDir.h"

namespace {

// Decodes the video the worker would convert to its end, on the decoder's
// own threads; the pictures it says it concealed.
std::int64_t ConcealedByStreamDecoder(const std::string& source)
{
    SourceInput input;
    StreamDecoder decoder;
    if (input.Open(source) < 0 || !input.AllocatePacket() || input.videoIndex() < 0 ||
        decoder.Open(input.format(), *input.format().streams[input.videoIndex()]) < 0 || !decoder.AllocateFrame()) {
        ADD_FAILURE() << "cannot decode the video of " << source;
        return -1;
    }
    FileFailure failure;
    const auto take = [](AVFrame&) { return true; };
    while (input.Read() >= 0) {
        if (input.packet().stream_index == input.videoIndex()) {
            EXPECT_EQ(decoder.Decode(&input.packet(), failure, take), DecodeResult::Ok);
        }
        av_packet_unref(&input.packet());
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
