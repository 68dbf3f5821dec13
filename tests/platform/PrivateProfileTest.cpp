// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "platform/PrivateProfile.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace std::string_literals;

namespace {

// Binary mode keeps the \r\n endings byte for byte. The temporary stream flushes and closes at the
// end of the statement, before the code under test opens the file.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file in binary, so encodings and line endings can be compared exactly; a missing
// file reads as empty.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Covers CRLF endings, a comment line, blanks around names and values, quoting, duplicates,
// integer forms, blanks inside brackets ("[ other ]") and a second section named JOIN in another
// case.
const std::string kSample = "; settings kept by hand\r\n"
                            "[Join]\r\n"
                            "  Size =  3  \r\n"
                            "quoted=\"  padded  \"\r\n"
                            "single='x'\r\n"
                            "half=\"open\r\n"
                            "empty=\r\n"
                            "dup=first\r\n"
                            "dup=second\r\n"
                            "neg=-1\r\n"
                            "word=x\r\n"
                            "spaced= 7\r\n"
                            "plus=+13\r\n"
                            "tail=13x\r\n"
                            "huge=99999999999\r\n"
                            ";hidden=1\r\n"
                            "\r\n"
                            "[ other ]\r\n"
                            "size=8\r\n"
                            "[JOIN]\r\n"
                            "late=only in the second JOIN\r\n";

}  // namespace

TEST(PrivateProfile, ReadsTextsAsTheClassicFunctionsDo)
{
    TempDir dir;
    const std::string path = dir.file("a.ini");
    WriteBytes(path, kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;  // with default "def"
    };
    // The " join "/" SIZE " row shows that blanks around the requested names are trimmed too.
    // "other" finding "[ other ]" shows that blanks inside the brackets are ignored.
    const Case cases[] = {
        {"JOIN", "size", "3"},                                         // case and blanks around names and values
        {" join ", " SIZE ", "3"},  {"join", "quoted", "  padded  "},  // one pair of matching quotes removed
        {"join", "single", "x"},    {"join", "half", "\"open"},        // unmatched quote kept
        {"join", "empty", "def"},                                      // empty value gives the default
        {"join", "dup", "first"},                                      // first duplicate wins
        {"join", ";hidden", "def"},                                    // comments are not keys
        {"join", "late", "def"},                                       // only the first section of a name counts
        {"other", "size", "8"},     {"nosuch", "size", "def"},        {"join", "nosuch", "def"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "def", path), c.expected) << c.section << "/" << c.key;
    }
    // A missing file and a folder both give the default rather than failing.
    EXPECT_EQ(GetPrivateProfileString("join", "size", "def", dir.file("missing.ini")), "def");
    EXPECT_EQ(GetPrivateProfileString("join", "size", "def", dir.path()), "def");  // a folder reads as missing
}

TEST(PrivateProfile, ReadsIntegers)
{
    TempDir dir;
    const std::string path = dir.file("a.ini");
    WriteBytes(path, kSample);
    struct Case {
        const char* key;
        int expected;  // with default 42
    };
    // Integers follow the same trimming, then need the whole value to be a decimal number with an
    // optional + or - sign. "13x" and "x" fall back to 42, and 99999999999 also falls back to 42
    // because it does not fit in an int.
    const Case cases[] = {
        {"size", 3},  {"neg", -1},  {"word", 42},  {"spaced", 7},  {"plus", 13},
        {"tail", 42}, {"huge", 42}, {"empty", 42}, {"nosuch", 42},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrivateProfileInt("JOIN", c.key, 42, path), c.expected) << c.key;
    }
}

// The cut counts UTF-16 units, not bytes. 998 'a' plus "é" is 999 units and stays whole. The
// following 4-byte character would need two more units (1001), so it is dropped along with
// everything after it.
TEST(PrivateProfile, LongValueArrivesCutTo999Characters)
{
    TempDir dir;
    const std::string path = dir.file("long.ini");
    // 998 ASCII characters then "é" fits; a following 4-byte character (two
    // UTF-16 units) would not.
    const std::string fits = std::string(998, 'a') + "\xC3\xA9";
    WriteBytes(path, "[S]\nascii=" + std::string(1500, 'b') + "\nmixed=" + fits + "\xF0\x9F\x8E\xAC" + "z\n");
    EXPECT_EQ(GetPrivateProfileString("S", "ascii", "", path), std::string(999, 'b'));
    EXPECT_EQ(GetPrivateProfileString("S", "mixed", "", path), fits);
}

TEST(PrivateProfile, WritesInPlaceKeepingEveryOtherByte)
{
    TempDir dir;
    const std::string path = dir.file("a.ini");
    const std::string before =
        "; top\r\n[JOIN]\r\nsize = 3\r\n\r\n; about the next part\r\n[DIR]\r\nopen=1\r\nunknown=kept";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // Section and key match without regard to case, and a replaced value keeps the original key's
    // spelling and its " = " spacing. A new key goes after the section's last key line, before the
    // blank line and comment that lead into the next section. At a file end with no newline, a
    // CRLF is added first and new lines take the file's CRLF. A new section is appended at the
    // end.
    const Case cases[] = {
        {"join", "SIZE", "5",
         "; top\r\n[JOIN]\r\nsize = 5\r\n\r\n; about the next part\r\n[DIR]\r\nopen=1\r\nunknown=kept"},
        {"JOIN", "framerate", "-1",
         "; top\r\n[JOIN]\r\nsize = 3\r\nframerate=-1\r\n\r\n; about the next part\r\n[DIR]\r\nopen=1\r\nunknown=kept"},
        {"DIR", "extra", "x",
         "; top\r\n[JOIN]\r\nsize = 3\r\n\r\n; about the next part\r\n[DIR]\r\nopen=1\r\nunknown=kept\r\nextra=x\r\n"},
        {"PATH", "name", "/home/u/out",
         "; top\r\n[JOIN]\r\nsize = 3\r\n\r\n; about the next part\r\n[DIR]\r\nopen=1\r\nunknown=kept\r\n"
         "[PATH]\r\nname=/home/u/out\r\n"},
    };
    for (const Case& c : cases) {
        // Each case rewrites the same starting bytes, so cases do not build on one another.
        WriteBytes(path, before);
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, path));
        EXPECT_EQ(ReadBytes(path), c.after) << c.key;
        // Reading the value back checks that the in-place edit still parses as the written value.
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "", path), c.value);
    }
    // Nothing but the target is left in the folder: the temporary file was
    // renamed over it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(PrivateProfile, FirstWriteCreatesAPlainUtf8File)
{
    TempDir dir;
    const std::string path = dir.file("new.ini");
    // A file that does not exist yet is created with LF endings, no BOM and the value's bytes as
    // given. Two writes build two sections in call order.
    ASSERT_TRUE(WritePrivateProfileString("DIR", "open", "0", path));
    ASSERT_TRUE(WritePrivateProfileString("PATH", "name", "/视频", path));
    EXPECT_EQ(ReadBytes(path), "[DIR]\nopen=0\n[PATH]\nname=/\xE8\xA7\x86\xE9\xA2\x91\n");
    // A folder that does not exist makes the write report failure instead of creating it.
    EXPECT_FALSE(WritePrivateProfileString("DIR", "open", "1", dir.file("no/such/folder.ini")));
}

TEST(PrivateProfile, ReadsAndKeepsEachEncoding)
{
    struct Case {
        const char* name;
        std::string bytes;   // "[T]\nk=视频\n" in the file's encoding
        std::string prefix;  // what a rewrite must start with
    };
    // UTF-16 LE, UTF-16 BE and UTF-8 are told apart by their BOM. A file with no BOM that is not
    // valid UTF-8 is taken as GB18030. Every read returns UTF-8 whatever the file holds.
    const Case cases[] = {
        {"utf16le", "\xFF\xFE[\0T\0]\0\n\0k\0=\0\xC6\x89\x91\x98\n\0"s, "\xFF\xFE[\0"s},
        {"utf16be", "\xFE\xFF\0[\0T\0]\0\n\0k\0=\x89\xC6\x98\x91\0\n"s, "\xFE\xFF\0["s},
        {"utf8bom", "\xEF\xBB\xBF[T]\nk=\xE8\xA7\x86\xE9\xA2\x91\n", "\xEF\xBB\xBF[T]"},
        {"gb18030", "[T]\nk=\xCA\xD3\xC6\xB5\n", "[T]\nk=\xCA\xD3\xC6\xB5\n"},
    };
    // The expected value in UTF-8, which is the form reads return and writes take for every
    // encoding.
    const std::string video = "\xE8\xA7\x86\xE9\xA2\x91";
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("t.ini");
        WriteBytes(path, c.bytes);
        EXPECT_EQ(GetPrivateProfileString("T", "k", "", path), video) << c.name;
        ASSERT_TRUE(WritePrivateProfileString("T", "n", video + "2", path)) << c.name;
        const std::string after = ReadBytes(path);
        EXPECT_EQ(after.substr(0, c.prefix.size()), c.prefix) << c.name;
        // The rewrite only adds the new line in the file's own encoding; the original bytes remain
        // a prefix.
        EXPECT_EQ(after.substr(0, c.bytes.size()), c.bytes) << c.name;  // the old lines stay as they were
        EXPECT_EQ(GetPrivateProfileString("T", "k", "", path), video) << c.name;
        EXPECT_EQ(GetPrivateProfileString("T", "n", "", path), video + "2") << c.name;
    }
}

// A value that GB18030 cannot encode converts the whole file to UTF-8, so k's existing value is
// rewritten too. The later reads then take the file as UTF-8.
TEST(PrivateProfile, Gb18030FileThatCannotHoldAValueBecomesUtf8)
{
    // U+E83B, a private-use character that glibc's GB18030 has no bytes for.
    TempDir dir;
    const std::string path = dir.file("t.ini");
    WriteBytes(path, "[T]\nk=\xCA\xD3\n");
    const std::string value = "\xEE\xA0\xBB";
    ASSERT_TRUE(WritePrivateProfileString("T", "n", value, path));
    EXPECT_EQ(ReadBytes(path), "[T]\nk=\xE8\xA7\x86\nn=" + value + "\n");
    EXPECT_EQ(GetPrivateProfileString("T", "k", "", path), "\xE8\xA7\x86");
    EXPECT_EQ(GetPrivateProfileString("T", "n", "", path), value);
}

TEST(PrivateProfile, Gb18030FileThatAValueWouldMakeValidUtf8BecomesUtf8)
{
    // 视 (CA D3) is no UTF-8; 值 in GB18030 (D6 B5) is, as U+05B5.
    TempDir dir;
    const std::string path = dir.file("t.ini");
    // m's GB18030 bytes happen to be valid UTF-8, while k's are not; that invalid line is what
    // marks the file as GB18030.
    WriteBytes(path, "[T]\nk=\xCA\xD3\nm=\xD6\xB5\n");
    const std::string value = "\xE5\x80\xBC";  // 值
    EXPECT_EQ(GetPrivateProfileString("T", "m", "", path), value);
    // Writing k in GB18030 would leave every byte valid UTF-8, and the next read would take m and
    // k as UTF-8. The file is converted to UTF-8 instead.
    ASSERT_TRUE(WritePrivateProfileString("T", "k", value, path));
    EXPECT_EQ(GetPrivateProfileString("T", "k", "", path), value);
    EXPECT_EQ(GetPrivateProfileString("T", "m", "", path), value);
    EXPECT_EQ(ReadBytes(path), "[T]\nk=" + value + "\nm=" + value + "\n");
    // From then on it is a UTF-8 file.
    ASSERT_TRUE(WritePrivateProfileString("T", "k", "\xE8\xA7\x86", path));
    EXPECT_EQ(ReadBytes(path), "[T]\nk=\xE8\xA7\x86\nm=" + value + "\n");
}
