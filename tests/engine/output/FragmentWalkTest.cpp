// SPDX-License-Identifier: GPL-2.0-or-later
// How much of a cut-off fragmented MP4 is whole.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/output/FragmentWalk.h"

namespace {

// ---- The box walk, over byte buffers ----

using Bytes = std::vector<std::uint8_t>;

// Builds a box with a 32-bit big-endian size that counts its 8-byte header plus `payload` filler
// bytes of 0xAB; Box("moof", 100) is 108 bytes.
Bytes Box(const char* type, std::uint32_t payload)
{
    const std::uint32_t size = payload + 8;
    Bytes box = {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                 static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
    box.insert(box.end(), type, type + 4);
    // Growing the vector to the full size fills the payload after the size and type.
    box.resize(size, 0xAB);
    return box;
}

// A box with a 64-bit size.
Bytes LargeBox(const char* type, std::uint64_t payload)
{
    // The header here is 16 bytes: a 32-bit size of 1, the type, then the real size as 64 bits,
    // big-endian.
    const std::uint64_t size = payload + 16;
    Bytes box = {0, 0, 0, 1};
    box.insert(box.end(), type, type + 4);
    for (int shift = 56; shift >= 0; shift -= 8) {
        box.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    // Filler 0xCD, unlike Box's 0xAB.
    box.resize(static_cast<std::size_t>(size), 0xCD);
    return box;
}

Bytes Join(const std::vector<Bytes>& boxes)
{
    Bytes all;
    for (const Bytes& box : boxes) {
        all.insert(all.end(), box.begin(), box.end());
    }
    return all;
}

// A named file and the offset CompleteFragmentsEnd must return for it: the end of the last whole
// moof+mdat pair, or 0 when the file is not a valid fragmented layout.
struct WalkCase {
    std::string name;
    Bytes file;
    std::uint64_t expected = 0;
};

// Reads from `file`, failing the test on a read past its end.
ReadBytesAt ReaderOf(const Bytes& file)
{
    // The lambda holds `file` by reference, so the buffer must outlive the reader. The bound check
    // is written so that offset + size cannot overflow.
    return [&file](std::uint64_t offset, std::uint8_t* out, std::size_t size) {
        if (offset > file.size() || size > file.size() - offset) {
            ADD_FAILURE() << "read past the end: " << offset << "+" << size;
            return false;
        }
        std::memcpy(out, file.data() + offset, size);
        return true;
    };
}

std::uint64_t Walk(const Bytes& file)
{
    // The walk is given the file's size, so it must never read past it; any read past the end
    // fails the test through the reader.
    return CompleteFragmentsEnd(ReaderOf(file), file.size());
}

std::vector<WalkCase> WalkCases()
{
    // head is 24 + 308 = 332 bytes and fragment is 108 + 5008 = 5116, so `one` is 5448, the end of
    // the first whole fragment.
    const Bytes head = Join({Box("ftyp", 16), Box("moov", 300)});
    const Bytes fragment = Join({Box("moof", 100), Box("mdat", 5000)});
    const std::uint64_t one = head.size() + fragment.size();
    std::vector<WalkCase> cases;
    cases.push_back({"HeaderOnly", head, 0});
    cases.push_back({"OneFragment", Join({head, fragment}), one});
    cases.push_back({"TwoFragments", Join({head, fragment, fragment}), one + fragment.size()});
    // Cutting 10 bytes off the second mdat leaves the second fragment incomplete, so the whole
    // part ends after the first.
    Bytes cutInMdat = Join({head, fragment, fragment});
    cutInMdat.resize(cutInMdat.size() - 10);
    cases.push_back({"CutInsideTheLastMdat", cutInMdat, one});
    Bytes cutInHeader = Join({head, fragment, Box("moof", 100)});
    // The extra moof is 108 bytes; removing 104 leaves 4 of its 8 header bytes.
    cutInHeader.resize(cutInHeader.size() - 104);  // 4 bytes of the moof's header left
    cases.push_back({"CutInsideABoxHeader", cutInHeader, one});
    cases.push_back({"MoofWithoutItsMdat", Join({head, fragment, Box("moof", 100)}), one});
    cases.push_back(
        {"FinishedWithIndex", Join({head, fragment, Box("mfra", 40)}), one});  // a trailer's index is no fragment
    // The moof is 58 bytes and the large mdat 70 + 16 = 86, so the 64-bit size must be read for
    // the end to land past both.
    cases.push_back({"LargeSizeMdat", Join({head, Box("moof", 50), LargeBox("mdat", 70)}), head.size() + 58 + 86});
    Bytes sizeZero = Join({head, fragment, Box("moof", 100), Box("mdat", 20)});
    // The final Box("mdat", 20) is 28 bytes, so size - 28 through size - 25 are its four size
    // bytes.
    sizeZero[sizeZero.size() - 28] = 0;  // the last mdat claims "to the end of the file"
    sizeZero[sizeZero.size() - 27] = 0;
    sizeZero[sizeZero.size() - 26] = 0;
    sizeZero[sizeZero.size() - 25] = 0;
    cases.push_back({"SizeZeroIsNeverWhole", sizeZero, one});
    Bytes tooBig = Join({head, fragment, Box("moof", 100), Box("mdat", 20)});
    // Only the top byte changes: the size becomes 0x7F00001C, far beyond the file.
    tooBig[tooBig.size() - 28] = 0x7F;  // claims 2 GB
    cases.push_back({"SizePastTheEnd", tooBig, one});
    Bytes tiny = Join({head, fragment, Box("moof", 100)});
    // A declared size of 4 is below the 8 bytes of its own header.
    tiny.insert(tiny.end(), {0, 0, 0, 4, 'm', 'd', 'a', 't'});  // smaller than its own header
    cases.push_back({"SizeBelowItsHeader", tiny, one});
    // The walk returns 0 unless ftyp comes first and moov precedes every fragment.
    cases.push_back({"NoFileTypeFirst", Join({Box("moov", 30), fragment}), 0});
    cases.push_back({"FragmentBeforeTheMovie", Join({Box("ftyp", 16), fragment, Box("moov", 30)}), 0});
    cases.push_back({"Empty", Bytes{}, 0});
    // Seven bytes are too few for even one box header.
    cases.push_back({"SevenBytes", Bytes{0, 0, 0, 8, 'f', 't', 'y'}, 0});
    return cases;
}

class FragmentWalk : public ::testing::TestWithParam<WalkCase> {};

}  // namespace

TEST_P(FragmentWalk, FindsTheEndOfTheLastWholeFragment)
{
    EXPECT_EQ(Walk(GetParam().file), GetParam().expected);
}

// Each instance is named after its case, so names must be unique valid test identifiers.
INSTANTIATE_TEST_SUITE_P(Boxes, FragmentWalk, ::testing::ValuesIn(WalkCases()),
                         [](const auto& info) { return info.param.name; });

namespace {

// A box holding `contents`.
Bytes BoxOf(const char* type, const Bytes& contents)
{
    // Box sizes the box for the contents; the copy then overwrites the filler after the 8-byte
    // header.
    Bytes box = Box(type, static_cast<std::uint32_t>(contents.size()));
    std::copy(contents.begin(), contents.end(), box.begin() + 8);
    return box;
}

// A track run of `samples` samples (version, flags, count, then its rows).
Bytes TrackRun(std::uint32_t samples)
{
    // Version 0 and flags 0x000201, which under ISO BMFF mean a data offset is present and each
    // sample row holds a size; then the 32-bit sample count.
    Bytes contents = {0,
                      0,
                      0x02,
                      0x01,
                      static_cast<std::uint8_t>(samples >> 24),
                      static_cast<std::uint8_t>(samples >> 16),
                      static_cast<std::uint8_t>(samples >> 8),
                      static_cast<std::uint8_t>(samples)};
    // 4 bytes of data offset, then 4 bytes per sample; TrackRun(7) is 8 + 8 + 4 + 28 = 48 bytes.
    contents.resize(contents.size() + 4 + samples * 4, 0);
    return BoxOf("trun", contents);
}

std::optional<std::uint64_t> CountSamples(const Bytes& file)
{
    return FragmentSampleCount(ReaderOf(file), file.size());
}

}  // namespace

TEST(FragmentSamples, CountsEveryTrackRunOfEveryFragmentAndNothingElse)
{
    const Bytes head = Join({Box("ftyp", 16), Box("moov", 300)});
    // Video and audio in each fragment; a track may have several runs.
    const Bytes first = BoxOf("moof", Join({Box("mfhd", 8), BoxOf("traf", Join({Box("tfhd", 8), TrackRun(50)})),
                                            BoxOf("traf", Join({Box("tfhd", 8), TrackRun(40), TrackRun(6)}))}));
    const Bytes second = BoxOf("moof", Join({BoxOf("traf", Join({TrackRun(25)}))}));
    // 50 + 40 + 6 + 25 = 121 samples across both moofs' track runs; mfhd and tfhd add nothing.
    EXPECT_EQ(CountSamples(Join({head, first, Box("mdat", 500), second, Box("mdat", 300)})), 121u);
    // A cut-off last box ends the count; an mdat's bytes are never taken for a box.
    Bytes cut = Join({head, first, Box("mdat", 500), second, Box("mdat", 300)});
    // Removes the last mdat (308 bytes) and half of the second moof, so only the first moof's runs
    // count: 50 + 40 + 6 = 96.
    cut.resize(cut.size() - second.size() / 2 - 308);
    EXPECT_EQ(CountSamples(cut), 96u);
    Bytes lookalike = Box("mdat", 64);
    const Bytes run = TrackRun(7);
    // The 48-byte run fits inside the 64-byte mdat payload.
    std::copy(run.begin(), run.end(), lookalike.begin() + 8);
    // With no moof, the count is 0 rather than no value.
    EXPECT_EQ(CountSamples(Join({head, lookalike})), 0u);
}
