// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/DamagedMedia.h"

#include <cstddef>

#include <gtest/gtest.h>

#include "tests/support/MediaFixture.h"

namespace {

// Transport stream packets are fixed at 188 bytes, so packets are found by stepping through the
// file, assuming it starts on a packet boundary.
constexpr std::size_t kTsPacket = 188;
constexpr int kVideoPid = 0x100;  // the ffmpeg tool's first stream

// The byte where the n-th transport packet of a PID begins; 0 when there
// are fewer.
std::size_t TsPacketOfPid(const std::string& data, int pid, int n)
{
    int seen = 0;
    for (std::size_t at = 0; at + kTsPacket <= data.size(); at += kTsPacket) {
        const auto* packet = reinterpret_cast<const unsigned char*>(&data[at]);
        // 0x47 is the sync byte. The 13-bit PID is the low 5 bits of byte 1 followed by byte 2.
        // seen++ compares before counting, so n = 0 finds the first packet of that PID.
        if (packet[0] == 0x47 && (((packet[1] & 0x1F) << 8) | packet[2]) == pid && seen++ == n) {
            return at;
        }
    }
    ADD_FAILURE() << "the stream has fewer than " << n + 1 << " packets of PID " << pid;
    return 0;
}

// The pattern (i * 37 + 0x5A) is fixed, so every run damages the same bytes. ASSERT_LE only
// returns from this helper, so the caller carries on with undamaged data.
void OverwriteBytes(std::string& data, std::size_t offset, std::size_t count)
{
    ASSERT_LE(offset + count, data.size());
    for (std::size_t i = 0; i < count; ++i) {
        data[offset + i] = static_cast<char>((i * 37 + 0x5A) & 0xFF);
    }
}

}  // namespace

std::string MakeTsWithOverwrittenBytes(const TempDir& dir)
{
    RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4", "-f", "lavfi", "-i", "sine=duration=4",
               "-c:v", "libx264", "-g", "50", "-c:a", "aac", dir.file("clean.ts")});
    std::string data = ReadFileBytes(dir.file("clean.ts"));
    for (const int n : {150, 300}) {
        // Starting 100 bytes into the 150th and 300th video packets, the 400 bytes cover bytes 100
        // to 499 from that packet's start. That is the rest of it plus the next two packets, which
        // may belong to any PID.
        OverwriteBytes(data, TsPacketOfPid(data, kVideoPid, n) + 100, 400);
    }
    WriteFileBytes(dir.file("damaged.ts"), data);
    return dir.file("damaged.ts");
}

std::int64_t PicturesFfmpegConceals(const std::string& source)
{
    // The decoder's note for each concealed picture.
    const std::string note = "concealing ";
    const std::string report = RunForErrorOutput(
        {"ffmpeg", "-hide_banner", "-nostdin", "-threads", "1", "-i", source, "-map", "0:v:0", "-f", "null", "-"});
    std::int64_t notes = 0;
    // Searching again from at + 1 counts each occurrence of the note once.
    for (std::size_t at = report.find(note); at != std::string::npos; at = report.find(note, at + 1)) {
        ++notes;
    }
    return notes;
}
