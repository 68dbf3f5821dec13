// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/job/JobRecord.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

namespace {

// The record's first line. ParseJobRecord accepts only this exact text.
constexpr std::string_view kHeader = "reelsmith-job 1";

// Paths may hold any byte but NUL: spaces, control bytes, '%' and bytes
// above ASCII are written as %XX so a line splits at single spaces.
std::string Escape(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Escapes space and the control bytes below it, '%', 0x7F and every byte above. For
        // example, "a b" becomes "a%20b", and the bytes C3 A9 become "%C3%A9".
        if (byte <= 0x20 || byte == '%' || byte >= 0x7f) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        } else {
            out += c;
        }
    }
    // An empty text is one token too.
    return out.empty() ? std::string("%") : out;
}

int HexValue(char c)
{
    // Only the uppercase digits that Escape writes are accepted, so "%2a" fails.
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> Unescape(std::string_view token)
{
    // A lone "%" is the empty text that Escape writes for it.
    if (token == "%") {
        return std::string();
    }
    std::string out;
    out.reserve(token.size());
    for (std::size_t i = 0; i < token.size(); ++i) {
        const auto byte = static_cast<unsigned char>(token[i]);
        // Written escaped, so never found bare in a record of ours (a NUL
        // would end the path at the file system).
        if (byte < 0x20 || byte == 0x7f) {
            return std::nullopt;
        }
        if (token[i] != '%') {
            out += token[i];
            continue;
        }
        // A '%' needs two more characters: "%4" at the end of a token fails.
        if (i + 2 >= token.size()) {
            return std::nullopt;
        }
        const int high = HexValue(token[i + 1]);
        const int low = HexValue(token[i + 2]);
        // "%00" is refused, because Escape never writes a NUL.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        // Skips the two hex digits just read.
        i += 2;
    }
    return out;
}

std::vector<std::string_view> Tokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    // Every single space splits the line. "a  b" gives "a", "", "b", and an empty line gives one
    // empty token, so the result always has a first token.
    while (start <= line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        tokens.push_back(line.substr(start, end - start));
        if (space == std::string_view::npos) {
            break;
        }
        start = space + 1;
    }
    return tokens;
}

template <typename T>
bool ReadInteger(std::string_view token, T& value)
{
    const char* end = token.data() + token.size();
    // The whole token must be the number. from_chars takes no leading '+' or space, fails on a
    // value out of range, and for an unsigned type refuses "-1". So "12x" fails.
    const auto [next, error] = std::from_chars(token.data(), end, value);
    return error == std::errc() && next == end;
}

bool ReadNumber(std::string_view token, double& value)
{
    const char* end = token.data() + token.size();
    const auto [next, error] = std::from_chars(token.data(), end, value);
    // Also refuses infinity and NaN, which from_chars can read.
    return error == std::errc() && next == end && std::isfinite(value);
}

bool ReadFlag(std::string_view token, bool& value)
{
    // Only exactly "0" or "1".
    if (token != "0" && token != "1") {
        return false;
    }
    value = token == "1";
    return true;
}

// Seconds and rates round-trip exactly: the shortest text that reads back
// as the same double.
std::string Number(double value)
{
    std::array<char, 64> buffer{};
    // to_chars without a format gives the shortest text that reads back as the same value. If it
    // fails, "0" is written.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

template <typename E>
bool ReadEnum(std::string_view token, E& value, int highest)
{
    int number = 0;
    // Accepts 0 through `highest`, inclusive.
    if (!ReadInteger(token, number) || number < 0 || number > highest) {
        return false;
    }
    value = static_cast<E>(number);
    return true;
}

bool ReadStatus(std::string_view token, FileStatus& status)
{
    int number = 0;
    if (!ReadInteger(token, number)) {
        return false;
    }
    // Only the four listed statuses are taken. Any other number falls past the switch and fails.
    switch (static_cast<FileStatus>(number)) {
    case FileStatus::Pending:
    case FileStatus::Converted:
    case FileStatus::Failed:
    case FileStatus::Stopped:
        status = static_cast<FileStatus>(number);
        return true;
    }
    return false;
}

std::string SettingsLine(const JobSettings& s)
{
    std::ostringstream line;
    // The field order here must match the indices ReadSettings reads, 1 through 11.
    line << "settings " << s.videoBitRate << ' ' << s.outWidth << ' ' << s.outHeight << ' '
         << (s.keepSourceSize ? 1 : 0) << ' ' << Number(s.outFrameRate) << ' ' << s.audioBitRate << ' ' << s.sampleRate
         << ' ' << s.channels << ' ' << (s.skipUnusedFrames ? 1 : 0) << ' ' << (s.keepSourceDate ? 1 : 0) << ' '
         << (s.copyFitting ? 1 : 0);
    return line.str();
}

bool ReadSettings(const std::vector<std::string_view>& t, JobSettings& s)
{
    // A record written before streams could be copied has no copy flag: its
    // job encoded every stream, and goes on doing so.
    s.copyFitting = false;
    // 11 tokens means no copy flag, so copyFitting stays false. 12 tokens reads it from the last
    // one.
    return (t.size() == 11 || t.size() == 12) && ReadInteger(t[1], s.videoBitRate) && ReadInteger(t[2], s.outWidth) &&
           ReadInteger(t[3], s.outHeight) && ReadFlag(t[4], s.keepSourceSize) && ReadNumber(t[5], s.outFrameRate) &&
           ReadInteger(t[6], s.audioBitRate) && ReadInteger(t[7], s.sampleRate) && ReadInteger(t[8], s.channels) &&
           ReadFlag(t[9], s.skipUnusedFrames) && ReadFlag(t[10], s.keepSourceDate) &&
           (t.size() == 11 || ReadFlag(t[11], s.copyFitting));
}

std::string ResultLine(const FileResult& r)
{
    std::ostringstream line;
    // With no cut, its two seconds are written as zeros.
    const SourceCut cut = r.warnings.cut.value_or(SourceCut{});
    // Sixteen tokens in the order ReadResult reads them. Both paths are escaped so that each stays
    // one token.
    line << "result " << static_cast<int>(r.status) << ' ' << Escape(r.outPath) << ' '
         << static_cast<int>(r.failure.kind) << ' ' << r.failure.error << ' ' << Number(r.failure.shortSeconds) << ' '
         << Escape(r.failure.detail) << ' ' << r.warnings.damagedPackets << ' ' << (r.warnings.cut ? 1 : 0) << ' '
         << Number(cut.readSeconds) << ' ' << Number(cut.statedSeconds) << ' ' << r.stoppedPercent << ' '
         << Number(r.resumedAtSeconds) << ' ' << (r.warnings.dateNotKept ? 1 : 0) << ' ' << r.warnings.concealedPictures
         << ' ' << r.warnings.corruptPackets;
    return line.str();
}

bool ReadResult(const std::vector<std::string_view>& t, FileResult& r)
{
    // A record written before the concealed pictures were counted lacks the
    // last two.
    if ((t.size() != 14 && t.size() != 16) || !ReadStatus(t[1], r.status)) {
        return false;
    }
    // Both texts are unescaped before the checks, and any one failure rejects the line.
    const std::optional<std::string> out = Unescape(t[2]);
    const std::optional<std::string> detail = Unescape(t[6]);
    bool cut = false;
    SourceCut source;
    const bool read =
        out && detail && ReadEnum(t[3], r.failure.kind, static_cast<int>(FailureKind::OutputShort)) &&
        ReadInteger(t[4], r.failure.error) && ReadNumber(t[5], r.failure.shortSeconds) &&
        ReadInteger(t[7], r.warnings.damagedPackets) && ReadFlag(t[8], cut) && ReadNumber(t[9], source.readSeconds) &&
        ReadNumber(t[10], source.statedSeconds) && ReadInteger(t[11], r.stoppedPercent) &&
        ReadNumber(t[12], r.resumedAtSeconds) && ReadFlag(t[13], r.warnings.dateNotKept) &&
        (t.size() == 14 ||
         (ReadInteger(t[14], r.warnings.concealedPictures) && ReadInteger(t[15], r.warnings.corruptPackets)));
    if (!read) {
        return false;
    }
    r.outPath = *out;
    r.failure.detail = *detail;
    // The cut's seconds are always read, but they are kept only when the flag is 1.
    if (cut) {
        r.warnings.cut = source;
    }
    return true;
}

}  // namespace

std::string FormatJobRecord(const JobRecord& record)
{
    // Layout: the header; the settings; for each file, a "file" line, its "piece" lines and its
    // "result" line; then "end" with the file count.
    std::string text(kHeader);
    text += '\n';
    text += SettingsLine(record.settings) + '\n';
    for (const RecordedFile& entry : record.files) {
        text += "file " + Escape(entry.file.inPath) + ' ' + Escape(entry.file.outPath) + ' ' +
                Number(entry.file.endSeconds) + '\n';
        for (const std::string& piece : entry.file.resumePieces) {
            text += "piece " + Escape(piece) + '\n';
        }
        text += ResultLine(entry.result) + '\n';
    }
    // A record cut short by a crash mid-write lacks this line and is not read.
    text += "end " + std::to_string(record.files.size()) + '\n';
    return text;
}

std::optional<JobRecord> ParseJobRecord(std::string_view text)
{
    JobRecord record;
    std::size_t start = 0;
    int lineNumber = 0;
    bool settingsRead = false;
    bool ended = false;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        // A last line without a newline, or any line after "end", rejects the whole record.
        if (newline == std::string_view::npos || ended) {
            return std::nullopt;  // every line ends with a newline; nothing follows "end"
        }
        const std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        // The first line must be the header exactly.
        if (lineNumber++ == 0) {
            if (line != kHeader) {
                return std::nullopt;
            }
            continue;
        }
        const std::vector<std::string_view> t = Tokens(line);
        const std::string_view kind = t.front();
        // Settings are read once. A second settings line falls through to the final else and
        // fails.
        if (kind == "settings" && !settingsRead) {
            if (!ReadSettings(t, record.settings)) {
                return std::nullopt;
            }
            settingsRead = true;
        } else if (kind == "file" && settingsRead && t.size() == 4) {
            // A record naming more than kMaxJobFiles files is refused.
            if (record.files.size() >= static_cast<std::size_t>(kMaxJobFiles)) {
                return std::nullopt;
            }
            RecordedFile entry;
            const std::optional<std::string> in = Unescape(t[1]);
            const std::optional<std::string> out = Unescape(t[2]);
            // Empty paths are refused, even though "%" unescapes to an empty text.
            if (!in || !out || in->empty() || out->empty() || !ReadNumber(t[3], entry.file.endSeconds)) {
                return std::nullopt;
            }
            entry.file.inPath = *in;
            entry.file.outPath = *out;
            record.files.push_back(std::move(entry));
        } else if (kind == "piece" && !record.files.empty() && t.size() == 2) {
            const std::optional<std::string> piece = Unescape(t[1]);
            if (!piece || piece->empty() || record.files.back().file.resumePieces.size() >= 64) {
                return std::nullopt;
            }
            record.files.back().file.resumePieces.push_back(*piece);
        } else if (kind == "result" && !record.files.empty()) {
            if (!ReadResult(t, record.files.back().result)) {
                return std::nullopt;
            }
        } else if (kind == "end" && settingsRead && t.size() == 2) {
            std::size_t count = 0;
            if (!ReadInteger(t[1], count) || count != record.files.size()) {
                return std::nullopt;
            }
            ended = true;
        } else {
            return std::nullopt;
        }
    }
    // A record without its "end" line, such as one cut off mid-write, is not read.
    if (!ended) {
        return std::nullopt;
    }
    return record;
}

ContinuedJob ContinueRecord(const JobRecord& record, const RecordFilter& available)
{
    ContinuedJob continued;
    continued.job.settings = record.settings;
    for (std::size_t i = 0; i < record.files.size(); ++i) {
        const RecordedFile& entry = record.files[i];
        const FileStatus status = entry.result.status;
        if (status == FileStatus::Converted || status == FileStatus::Failed ||
            (available && !available(static_cast<int>(i)))) {
            continue;
        }
        continued.job.files.push_back(entry.file);
        // Maps each position in the continued job back to its entry in the record, which is how
        // ApplySnapshot finds it.
        continued.recordIndex.push_back(static_cast<int>(i));
    }
    return continued;
}

JobRecord RecordOf(const TranscodeJob& job)
{
    JobRecord record;
    record.settings = job.settings;
    for (const JobFile& file : job.files) {
        RecordedFile entry;
        entry.file = file;
        // The result starts with the planned output path. Its other fields keep their defaults.
        entry.result.outPath = file.outPath;
        record.files.push_back(std::move(entry));
    }
    return record;
}

bool ApplySnapshot(JobRecord& record, const std::vector<int>& recordIndex, const JobSnapshot& snapshot)
{
    bool changed = false;
    // Only positions that exist in both the index map and the snapshot are applied.
    const std::size_t count = std::min(recordIndex.size(), snapshot.files.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(recordIndex[i]);
        // An index past the record's files is skipped.
        if (at >= record.files.size()) {
            continue;
        }
        RecordedFile& entry = record.files[at];
        const FileResult& result = snapshot.files[i];
        if (result.status != FileStatus::Pending) {
            // A result that is no longer Pending replaces the recorded one and clears the resume
            // pieces. It counts as a change when the status or path differs, or when pieces were
            // held.
            changed = changed || entry.result.status != result.status || entry.result.outPath != result.outPath ||
                      !entry.file.resumePieces.empty();
            entry.result = result;
            entry.file.resumePieces.clear();
        } else if (static_cast<int>(i) == snapshot.currentIndex && !snapshot.workPieces.empty() &&
                   entry.file.resumePieces != snapshot.workPieces) {
            entry.file.resumePieces = snapshot.workPieces;
            changed = true;
        }
    }
    // Tells whether the record now differs from what it held.
    return changed;
}
