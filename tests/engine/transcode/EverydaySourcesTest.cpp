// SPDX-License-Identifier: GPL-2.0-or-later
// Sources as people have them: damaged recordings, cut-off downloads,
// phone videos stored on their side, odd tags, things that are no files.
// Each converts as far as it goes and says what it lost, or is refused at
// once with its reason. Inputs are made and outputs checked with the ffmpeg
// tools.

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "tests/support/JobFixture.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempDir.h"

namespace {

// A source, and how much of it there is to convert.
struct Source {
    std::string path;
    double videoSeconds = 0.0;
    double audioSeconds = 0.0;
    double statedSeconds = 0.0;  // the length the source claims, where it is cut
};

struct SourceCase {
    std::string name;
    std::function<Source(const TempDir&)> make;
    FileStatus status = FileStatus::Converted;
    FailureKind failure = FailureKind::None;
    bool damaged = false;  // damaged packets skipped and counted
    bool cut = false;      // the source ends early (the packets the cut runs through may count as damaged)
    JobSettings settings = SmallJobSettings();
    std::function<void(const std::string& out)> check;
};

void PrintTo(const SourceCase& c, std::ostream* out)
{
    *out << c.name;
}

std::uint32_t BigEndian32(const std::string& data, std::size_t at)
{
    return (std::uint32_t{static_cast<unsigned char>(data[at])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(data[at + 1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(data[at + 2])} << 8) |
           std::uint32_t{static_cast<unsigned char>(data[at + 3])};
}

void PutBigEndian32(std::string& data, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        data[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
    }
}

std::uint32_t LittleEndian32(const std::string& data, std::size_t at)
{
    return std::uint32_t{static_cast<unsigned char>(data[at])} |
           (std::uint32_t{static_cast<unsigned char>(data[at + 1])} << 8) |
           (std::uint32_t{static_cast<unsigned char>(data[at + 2])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(data[at + 3])} << 24);
}

// ffprobe's packets of a file: stream, start and end seconds, byte range.
struct PacketSpan {
    int stream = 0;
    double start = 0.0;
    double end = 0.0;
    std::int64_t firstByte = 0;  // where the packet lies in the file
};

std::vector<PacketSpan> Packets(const std::string& path)
{
    const CommandResult probed = RunCommand({"ffprobe", "-v", "error", "-print_format", "json", "-show_entries",
                                             "packet=stream_index,pts_time,duration_time,pos,size", path});
    const nlohmann::json json = nlohmann::json::parse(probed.output, nullptr, false);
    std::vector<PacketSpan> packets;
    if (!json.contains("packets")) {
        return packets;
    }
    for (const auto& packet : json["packets"]) {
        PacketSpan span;
        span.stream = packet.value("stream_index", 0);
        span.start = std::stod(packet.value("pts_time", "0"));
        span.end = span.start + std::stod(packet.value("duration_time", "0"));
        span.firstByte = std::stoll(packet.value("pos", "0"));
        packets.push_back(span);
    }
    return packets;
}

// How long a stream of the whole file lasts when only its first `bytes`
// remain: its packets that begin before the cut (the one the cut runs
// through is read in part).
double SecondsBefore(const std::vector<PacketSpan>& packets, int stream, std::int64_t bytes)
{
    double first = std::numeric_limits<double>::max();
    double last = 0.0;
    for (const PacketSpan& packet : packets) {
        if (packet.stream == stream) {
            first = std::min(first, packet.start);
            if (packet.firstByte < bytes) {
                last = std::max(last, packet.end);
            }
        }
    }
    return last > first ? last - first : 0.0;
}

// A 5 s source, or `seconds`, as an MP4 with its index at the front.
std::string PlainMp4(const TempDir& dir, const std::string& name, int seconds, std::vector<std::string> extra = {})
{
    std::vector<std::string> args = {
        "-f",        "lavfi",     "-i",   "testsrc2=size=320x240:rate=25:duration=" + std::to_string(seconds),
        "-f",        "lavfi",     "-i",   "sine=duration=" + std::to_string(seconds),
        "-c:v",      "libx264",   "-c:a", "aac",
        "-movflags", "+faststart"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(dir.file(name));
    RunFfmpeg(args);
    return dir.file(name);
}

// The file cut after `fraction` of its bytes, and what is left of it.
Source CutOff(const std::string& whole, const std::string& cutPath, double fraction, const std::string& bytes)
{
    const auto size = static_cast<std::int64_t>(static_cast<double>(bytes.size()) * fraction);
    WriteFileBytes(cutPath, bytes.substr(0, static_cast<std::size_t>(size)));
    const std::vector<PacketSpan> packets = Packets(whole);
    Source source;
    source.path = cutPath;
    source.videoSeconds = SecondsBefore(packets, 0, size);
    source.audioSeconds = SecondsBefore(packets, 1, size);
    source.statedSeconds = std::stod(ProbeJson(whole)["format"].value("duration", "0"));
    return source;
}

// Transport stream packets of a PID that start a PES packet, with the
// offset of the PES payload in the file.
std::vector<std::size_t> PesPayloads(const std::string& ts, int pid)
{
    std::vector<std::size_t> payloads;
    for (std::size_t at = 0; at + 188 <= ts.size(); at += 188) {
        const auto* packet = reinterpret_cast<const unsigned char*>(&ts[at]);
        if (packet[0] != 0x47 || (packet[1] & 0x40) == 0 || (((packet[1] & 0x1F) << 8) | packet[2]) != pid) {
            continue;
        }
        std::size_t payload = 4;
        if ((packet[3] & 0x20) != 0) {
            payload += 1 + packet[4];
        }
        payload += 9 + packet[payload + 8];  // the PES header and its optional fields
        payloads.push_back(at + payload);
    }
    return payloads;
}

// Overwrites the rest of the transport stream packet from `at` with bytes no
// decoder makes sense of (and no start code).
void Scramble(std::string& ts, std::size_t at)
{
    const std::size_t end = at - at % 188 + 188;
    for (std::size_t i = at; i < end; ++i) {
        ts[i] = static_cast<char>(i % 2 == 0 ? 0xFF : 0x5A);
    }
}

// A recording with one damaged picture (its slice header says slice type
// 32) and one damaged AAC frame.
Source DamagedRecording(const TempDir& dir)
{
    RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4", "-f", "lavfi", "-i", "sine=duration=4",
               "-c:v", "libx264", "-c:a", "aac", dir.file("clean.ts")});
    std::string ts = ReadFileBytes(dir.file("clean.ts"));
    const std::vector<std::size_t> pictures = PesPayloads(ts, 0x100);
    const std::vector<std::size_t> sounds = PesPayloads(ts, 0x101);
    EXPECT_GT(pictures.size(), 40u);
    EXPECT_GT(sounds.size(), 10u);
    if (pictures.size() > 40 && sounds.size() > 10) {
        // The first slice of picture 40: after its start code and NAL header.
        const std::size_t start = pictures[40];
        for (std::size_t at = start; at + 4 < start - start % 188 + 188; ++at) {
            const int type = ts[at + 3] & 0x1F;
            if (ts.compare(at, 3, std::string("\0\0\1", 3)) == 0 && (type == 1 || type == 5)) {
                ts[at + 4] = static_cast<char>(0x82);  // first_mb 0, then slice_type 32
                ts[at + 5] = static_cast<char>(0x0F);
                Scramble(ts, at + 6);
                break;
            }
        }
        Scramble(ts, sounds[10] + 7);  // past the ADTS header
    }
    WriteFileBytes(dir.file("damaged.ts"), ts);
    return {dir.file("damaged.ts"), 4.0, 4.0};
}

// A cut-off MP4 whose timecode track's one sample lies beyond the cut while
// its time comes first: reading it would end the input at once.
Source DataTrackBeyondTheCut(const TempDir& dir)
{
    const std::string whole = PlainMp4(dir, "timecode.mp4", 5, {"-timecode", "00:00:00:00"});
    std::string bytes = ReadFileBytes(whole);
    const std::vector<PacketSpan> packets = Packets(whole);
    const auto data = std::find_if(packets.begin(), packets.end(), [](const PacketSpan& p) { return p.stream == 2; });
    EXPECT_NE(data, packets.end());
    const std::size_t cut = bytes.size() * 6 / 10;
    bool moved = false;
    for (std::size_t at = bytes.find("stco"); data != packets.end() && at != std::string::npos;
         at = bytes.find("stco", at + 4)) {
        if (BigEndian32(bytes, at + 8) == 1 && BigEndian32(bytes, at + 12) == data->firstByte) {
            PutBigEndian32(bytes, at + 12, static_cast<std::uint32_t>(cut + 4096));
            moved = true;
        }
    }
    EXPECT_TRUE(moved);
    return CutOff(whole, dir.file("timecode-cut.mp4"), 0.6, bytes);
}

// An AVI screen capture whose last 42 frames are unchanged: "not coded"
// MPEG-4 pictures that decode to nothing.
Source UnchangedFramesAtTheEnd(const TempDir& dir)
{
    RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i", "sine=duration=3",
               "-c:v", "mpeg4", "-c:a", "mp3", dir.file("capture.avi")});
    std::string avi = ReadFileBytes(dir.file("capture.avi"));
    const std::size_t movi = avi.find("movi");
    const std::size_t index = avi.rfind("idx1");
    std::vector<std::size_t> pictures;
    for (std::size_t entry = index + 8; entry + 16 <= avi.size(); entry += 16) {
        if (avi.compare(entry, 4, "00dc") == 0 && LittleEndian32(avi, entry + 12) >= 6) {
            pictures.push_back(movi + LittleEndian32(avi, entry + 8) + 8);
        }
    }
    EXPECT_EQ(pictures.size(), 75u);
    // VOP start code; P, no time base step, marker, time 0 (5 bits), marker,
    // vop_coded 0.
    const std::string notCoded("\0\0\1\xB6\x50\x5F", 6);
    for (std::size_t i = pictures.size() >= 42 ? pictures.size() - 42 : 0; i < pictures.size(); ++i) {
        avi.replace(pictures[i], notCoded.size(), notCoded);
    }
    WriteFileBytes(dir.file("unchanged.avi"), avi);
    return {dir.file("unchanged.avi"), 3.0, 3.0};
}

// A 320x180 picture with a white block at its top left and a grey one at
// its top right, stored with the given display matrix (16.16 entries a, b,
// c, d), as phones store portrait videos. Without its pixel aspect box,
// FFmpeg's reader takes a scaled matrix for the pixels' shape itself.
std::string TurnedClip(const TempDir& dir, const std::string& name, int a, int b, int c, int d,
                       bool pixelAspectBox = true)
{
    RunFfmpeg({"-f", "lavfi", "-i",
               "color=black:size=320x180:rate=25:duration=0.4,"
               "drawbox=x=0:y=0:w=80:h=45:color=white:t=fill,drawbox=x=240:y=0:w=80:h=45:color=gray:t=fill",
               "-f", "lavfi", "-i", "sine=duration=0.4", "-c:v", "libx264", "-c:a", "aac", dir.file(name)});
    std::string bytes = ReadFileBytes(dir.file(name));
    const std::size_t box = bytes.find("tkhd");  // the video's track comes first
    EXPECT_NE(box, std::string::npos);
    if (box != std::string::npos) {
        const int values[4] = {a, b, c, d};
        const std::size_t offsets[4] = {44, 48, 56, 60};  // a, b, then c, d of the second row
        for (int i = 0; i < 4; ++i) {
            PutBigEndian32(bytes, box + offsets[i], static_cast<std::uint32_t>(values[i] * 65536));
        }
        const std::size_t aspect = bytes.find("pasp");
        EXPECT_NE(aspect, std::string::npos);
        if (!pixelAspectBox && aspect != std::string::npos) {
            bytes.replace(aspect, 4, "free");
        }
        WriteFileBytes(dir.file(name), bytes);
    }
    return dir.file(name);
}

// One decoded picture of the output as grey values.
std::string GreyPicture(const std::string& path, int width, int height)
{
    const std::string picture = RunCommand({"ffmpeg", "-v", "error", "-i", path, "-vf", "select=eq(n\\,3)", "-frames:v",
                                            "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"})
                                    .output;
    EXPECT_EQ(picture.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return picture;
}

// Where the stored picture's point (u, v) (0..1 each) shows once turned.
using TurnMapping = std::function<std::pair<double, double>(double u, double v)>;

// Checks a turned clip's output: the upright picture (of the given shape
// in output pixels) fitted into the frame (an even-rounded fit, centred),
// the white and grey blocks where the turn puts them, black bars, the
// pixels' shape (when given), and no display matrix left for players to
// apply.
std::function<void(const std::string&)> UprightCheck(double uprightWidth, double uprightHeight, TurnMapping mapping,
                                                     int frameWidth, int frameHeight,
                                                     const std::string& sampleAspect = "")
{
    return [=](const std::string& out) {
        const auto video = StreamsOfType(ProbeJson(out), "video");
        ASSERT_EQ(video.size(), 1u);
        EXPECT_EQ(video[0].value("width", 0), frameWidth);
        EXPECT_EQ(video[0].value("height", 0), frameHeight);
        EXPECT_FALSE(video[0].contains("side_data_list"));
        EXPECT_FALSE(video[0].value("tags", nlohmann::json::object()).contains("rotate"));
        if (!sampleAspect.empty()) {
            EXPECT_EQ(video[0].value("sample_aspect_ratio", ""), sampleAspect);
        }
        const double scale = std::min(frameWidth / uprightWidth, frameHeight / uprightHeight);
        const double fitWidth = uprightWidth * scale;
        const double fitHeight = uprightHeight * scale;
        const double fitX = (frameWidth - fitWidth) / 2;
        const double fitY = (frameHeight - fitHeight) / 2;
        const std::string picture = GreyPicture(out, frameWidth, frameHeight);
        if (picture.size() != static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frameHeight)) {
            return;
        }
        const auto valueAt = [&](double x, double y) {
            return static_cast<unsigned char>(
                picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(frameWidth) +
                        static_cast<std::size_t>(x)]);
        };
        const auto shown = [&](double u, double v) {
            const auto [x, y] = mapping(u, v);
            return valueAt(fitX + x * fitWidth, fitY + y * fitHeight);
        };
        EXPECT_GT(shown(0.125, 0.125), 200) << "white block";
        EXPECT_GT(shown(0.875, 0.125), 90) << "grey block";
        EXPECT_LT(shown(0.875, 0.125), 170) << "grey block";
        EXPECT_LT(shown(0.5, 0.6), 30) << "middle of the picture";
        if (fitX >= 8) {
            EXPECT_LT(valueAt(fitX / 2, frameHeight / 2.0), 30) << "left bar";
            EXPECT_LT(valueAt(frameWidth - fitX / 2, frameHeight / 2.0), 30) << "right bar";
        }
    };
}

JobSettings HdSettings(bool sameSize = false)
{
    JobSettings settings = SmallJobSettings();
    settings.outWidth = 1280;
    settings.outHeight = 720;
    settings.keepSourceSize = sameSize;
    if (sameSize) {
        settings.outWidth = 0;
        settings.outHeight = 0;
    }
    return settings;
}

SourceCase Turned(const std::string& name, int a, int b, int c, int d, bool swapped, TurnMapping mapping,
                  bool sameSize = false)
{
    SourceCase row;
    row.name = name;
    row.make = [=](const TempDir& dir) { return Source{TurnedClip(dir, name + ".mp4", a, b, c, d), 0.4, 0.4}; };
    row.settings = HdSettings(sameSize);
    row.check = UprightCheck(swapped ? 180.0 : 320.0, swapped ? 320.0 : 180.0, mapping,
                             sameSize ? (swapped ? 180 : 320) : 1280, sameSize ? (swapped ? 320 : 180) : 720);
    return row;
}

// A matrix that also scales: its stretch is the pixels' shape, never a
// matrix written out.
SourceCase Stretched(const std::string& name, int a, int b, int c, int d, bool pixelAspectBox, bool sameSize,
                     double uprightWidth, double uprightHeight, TurnMapping mapping, const std::string& sampleAspect)
{
    SourceCase row;
    row.name = name;
    row.make = [=](const TempDir& dir) {
        return Source{TurnedClip(dir, name + ".mp4", a, b, c, d, pixelAspectBox), 0.4, 0.4};
    };
    row.settings = HdSettings(sameSize);
    row.check = sameSize ? UprightCheck(uprightWidth, uprightHeight, mapping, static_cast<int>(uprightWidth),
                                        static_cast<int>(uprightHeight), sampleAspect)
                         : UprightCheck(uprightWidth, uprightHeight, mapping, 1280, 720, sampleAspect);
    return row;
}

std::vector<SourceCase> Cases()
{
    std::vector<SourceCase> cases;
    {
        SourceCase row;
        row.name = "DamagedVideoAndAudioPacketsAreSkipped";
        row.make = DamagedRecording;
        row.damaged = true;
        // The decoders skip the damage: a copy would carry it unseen.
        row.settings.copyFitting = false;
        cases.push_back(row);
    }
    {
        SourceCase row;
        row.name = "Mp4CutAt40PercentConvertsWhatWasRead";
        row.make = [](const TempDir& dir) {
            const std::string whole = PlainMp4(dir, "whole.mp4", 10);
            return CutOff(whole, dir.file("cut.mp4"), 0.4, ReadFileBytes(whole));
        };
        row.cut = true;
        cases.push_back(row);
    }
    {
        SourceCase row;
        row.name = "UnconvertedTrackBeyondTheCutIsNotRead";
        row.make = DataTrackBeyondTheCut;
        row.cut = true;
        cases.push_back(row);
    }
    {
        SourceCase row;
        row.name = "LastPictureLastsToTheLastPacket";
        row.make = UnchangedFramesAtTheEnd;
        cases.push_back(row);
    }
    // Phones store the picture as the sensor saw it, with the matrix that
    // turns it upright: a = d = 0, b = 1, c = -1 turns it clockwise.
    cases.push_back(Turned("PhoneClockwise", 0, 1, -1, 0, true, [](double u, double v) {
        return std::pair{1 - v, u};
    }));
    cases.push_back(Turned(
        "PhoneClockwiseSameSize", 0, 1, -1, 0, true,
        [](double u, double v) {
            return std::pair{1 - v, u};
        },
        true));
    cases.push_back(Turned("UpsideDown", -1, 0, 0, -1, false, [](double u, double v) {
        return std::pair{1 - u, 1 - v};
    }));
    cases.push_back(Turned("Counterclockwise", 0, -1, 1, 0, true, [](double u, double v) {
        return std::pair{v, 1 - u};
    }));
    cases.push_back(Turned("MirroredLeftRight", -1, 0, 0, 1, false, [](double u, double v) {
        return std::pair{1 - u, v};
    }));
    cases.push_back(Turned("Transposed", 0, 1, 1, 0, true, [](double u, double v) { return std::pair{v, u}; }));
    // A quarter turn of pixels twice as wide (as the reader finds it with
    // and without the file's own pixel aspect): the upright picture is
    // 180 x 640, tall in the wide frame; kept at its size, 180 x 320 pixels
    // each twice as high as wide.
    const TurnMapping clockwise = [](double u, double v) { return std::pair{1 - v, u}; };
    cases.push_back(Stretched("ScaledQuarterTurn", 0, 2, -1, 0, false, false, 180.0, 640.0, clockwise, "1:1"));
    cases.push_back(Stretched("ScaledQuarterTurnWithAspectBox", 0, 2, -1, 0, true, false, 180.0, 640.0, clockwise, ""));
    cases.push_back(Stretched("ScaledQuarterTurnSameSize", 0, 2, -1, 0, false, true, 180.0, 320.0, clockwise, "1:2"));
    cases.push_back(Stretched(
        "ScaledWithoutTurn", 2, 0, 0, 1, true, false, 640.0, 180.0,
        [](double u, double v) {
            return std::pair{u, v};
        },
        ""));
    {
        SourceCase row;
        row.name = "ReservedColourTagsReadAsUnspecified";
        row.make = [](const TempDir& dir) {
            RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
                       "sine=duration=1", "-c:v", "prores_ks", "-c:a", "pcm_s16le", dir.file("prores.mov")});
            std::string bytes = ReadFileBytes(dir.file("prores.mov"));
            // ProRes frame headers keep their primaries 14 bytes in; the
            // container's colour box after its "nclc".
            int frames = 0;
            for (std::size_t at = bytes.find("icpf"); at != std::string::npos; at = bytes.find("icpf", at + 4)) {
                bytes[at + 4 + 14] = 0;
                ++frames;
            }
            EXPECT_EQ(frames, 25);
            for (std::size_t at = bytes.find("nclc"); at != std::string::npos; at = bytes.find("nclc", at + 4)) {
                bytes[at + 4] = 0;
                bytes[at + 5] = 0;
            }
            WriteFileBytes(dir.file("reserved.mov"), bytes);
            return Source{dir.file("reserved.mov"), 1.0, 1.0};
        };
        row.check = [](const std::string& out) {
            const std::string picture = GreyPicture(out, 320, 240);
            EXPECT_GT(std::count_if(picture.begin(), picture.end(),
                                    [](char c) { return static_cast<unsigned char>(c) > 60; }),
                      10000);
        };
        cases.push_back(row);
    }
    {
        SourceCase row;
        row.name = "NamedPipeIsRefusedAtOnce";
        row.make = [](const TempDir& dir) {
            EXPECT_EQ(mkfifo(dir.file("pipe.mp4").c_str(), 0600), 0);
            return Source{dir.file("pipe.mp4")};
        };
        row.status = FileStatus::Failed;
        row.failure = FailureKind::NotAFile;
        cases.push_back(row);
    }
    {
        SourceCase row;
        row.name = "EncryptedVideoIsRefused";
        row.make = [](const TempDir& dir) {
            return Source{
                PlainMp4(dir, "encrypted.mp4", 1,
                         {"-encryption_scheme", "cenc-aes-ctr", "-encryption_key", "76a6c65c5ea762046bd749a2e632ccbb",
                          "-encryption_kid", "a7e61c373e219033c21091fa607bf3b8"})};
        };
        row.status = FileStatus::Failed;
        row.failure = FailureKind::CopyProtected;
        cases.push_back(row);
    }
    {
        SourceCase row;
        row.name = "VideoOfWhichNothingDecodesIsDamaged";
        row.make = [](const TempDir& dir) {
            RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-c:v", "mpeg4",
                       dir.file("plain.avi")});
            std::string data = ReadFileBytes(dir.file("plain.avi"));
            for (std::size_t at = data.find("FMP4"); at != std::string::npos; at = data.find("FMP4", at)) {
                data.replace(at, 4, "MJPG");
            }
            WriteFileBytes(dir.file("wrong.avi"), data);
            return Source{dir.file("wrong.avi")};
        };
        row.status = FileStatus::Failed;
        row.failure = FailureKind::DamagedData;
        cases.push_back(row);
    }
    return cases;
}

class EverydaySources : public ::testing::TestWithParam<SourceCase> {};

}  // namespace

TEST_P(EverydaySources, ConvertAsFarAsTheyGoAndSaySo)
{
    const SourceCase& c = GetParam();
    TempDir dir;
    const Source source = c.make(dir);
    const std::string out = dir.file("out.mp4");
    const JobSnapshot job = RunJob({{source.path, out, source.videoSeconds}}, c.settings);
    ASSERT_EQ(job.files.size(), 1u);
    const FileResult& result = job.files[0];
    ASSERT_EQ(result.status, c.status);
    EXPECT_EQ(result.failure.kind, c.failure);
    if (c.status == FileStatus::Failed) {
        struct stat status {};
        EXPECT_NE(stat(out.c_str(), &status), 0) << "a failed file leaves no output";
        return;
    }

    if (c.damaged) {
        EXPECT_GE(result.warnings.damagedPackets, 2);
        EXPECT_LE(result.warnings.damagedPackets, 6);
    } else {
        EXPECT_LE(result.warnings.damagedPackets, c.cut ? 2 : 0);
    }
    ASSERT_EQ(result.warnings.cut.has_value(), c.cut);
    if (c.cut) {
        EXPECT_NEAR(result.warnings.cut->statedSeconds, source.statedSeconds, 0.1);
        EXPECT_NEAR(result.warnings.cut->readSeconds, std::max(source.videoSeconds, source.audioSeconds), 0.2);
        EXPECT_LT(source.videoSeconds, source.statedSeconds - 1.0);
    }
    const nlohmann::json probe = ProbeJson(out);
    const auto video = StreamsOfType(probe, "video");
    const auto audio = StreamsOfType(probe, "audio");
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_NEAR(StreamSeconds(video[0]), source.videoSeconds, 0.12);
    EXPECT_NEAR(StreamSeconds(audio[0]), source.audioSeconds, 0.12);
    if (c.check) {
        c.check(out);
    }
}

INSTANTIATE_TEST_SUITE_P(Worker, EverydaySources, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SourceCase>& info) { return info.param.name; });
