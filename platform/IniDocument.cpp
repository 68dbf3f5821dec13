// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/IniDocument.h"

#include <algorithm>

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    // Only A to Z are folded, so other bytes must match exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The name of a "[name]" line; text after the closing bracket is ignored.
std::optional<std::string_view> SectionName(std::string_view content)
{
    const std::string_view trimmed = Trim(content);
    if (trimmed.empty() || trimmed.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = trimmed.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // "[ Main ] x" gives "Main".
    return Trim(trimmed.substr(1, close - 1));
}

bool IsComment(std::string_view content)
{
    const std::string_view trimmed = Trim(content);
    return !trimmed.empty() && trimmed.front() == ';';
}

}  // namespace

IniDocument::IniDocument(std::string_view text)
{
    std::size_t start = 0;
    // "a\r\nb" gives {"a", "\r\n"} and {"b", ""}. A text ending in a line end adds no empty last
    // line, and empty text gives no lines.
    while (start < text.size()) {
        const std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            lines_.push_back({std::string(text.substr(start)), ""});
            break;
        }
        const std::size_t endLength = text.substr(stop, 2) == "\r\n" ? 2 : 1;
        lines_.push_back({std::string(text.substr(start, stop - start)), std::string(text.substr(stop, endLength))});
        start = stop + endLength;
    }
}

std::optional<std::size_t> IniDocument::FindSection(std::string_view section) const
{
    const std::string_view wanted = Trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::optional<std::string_view> name = SectionName(lines_[i].content);
        if (name && SameName(*name, wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

std::size_t IniDocument::SectionEnd(std::size_t sectionIndex) const
{
    std::size_t i = sectionIndex + 1;
    // Stops at the next section header or at the end, so the result is one past the section's last
    // line.
    while (i < lines_.size() && !SectionName(lines_[i].content)) {
        ++i;
    }
    return i;
}

std::optional<IniDocument::KeyLine> IniDocument::FindKey(std::size_t sectionIndex, std::string_view key) const
{
    const std::string_view wanted = Trim(key);
    const std::size_t end = SectionEnd(sectionIndex);
    for (std::size_t i = sectionIndex + 1; i < end; ++i) {
        const std::string& content = lines_[i].content;
        const std::size_t equals = content.find('=');
        // Lines without '=' and comment lines are skipped, even when a comment contains '='.
        if (equals == std::string::npos || IsComment(content)) {
            continue;
        }
        if (SameName(Trim(std::string_view(content).substr(0, equals)), wanted)) {
            const std::size_t valueStart = content.find_first_not_of(kBlanks, equals + 1);
            // For "key = v", valueStart points at 'v'; for "key =", it is the content's length.
            return KeyLine{i, valueStart == std::string::npos ? content.size() : valueStart};
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const
{
    const std::optional<std::size_t> sectionIndex = FindSection(section);
    if (!sectionIndex) {
        return std::nullopt;
    }
    const std::optional<KeyLine> found = FindKey(*sectionIndex, key);
    if (!found) {
        return std::nullopt;
    }
    std::string_view value = Trim(std::string_view(lines_[found->index].content).substr(found->valueStart));
    // "'abc'" becomes abc, while "\"abc'" is kept as it is, because the quotes differ.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

// The first line end in the text is reused for added lines, and "\n" is used when there is none.
std::string IniDocument::NewLineEnd() const
{
    for (const Line& line : lines_) {
        if (!line.end.empty()) {
            return line.end;
        }
    }
    return "\n";
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string end = NewLineEnd();
    const std::string newKeyLine = std::string(Trim(key)) + "=" + std::string(value);
    const std::optional<std::size_t> sectionIndex = FindSection(section);
    if (sectionIndex) {
        if (const std::optional<KeyLine> found = FindKey(*sectionIndex, key)) {
            std::string& content = lines_[found->index].content;
            // Everything up to the old value, including the spacing around '=', is kept; the rest
            // of the line is replaced. The value is stored as given, without trimming.
            content = content.substr(0, found->valueStart) + std::string(value);
            return;
        }
        // After the section's last entry, so blank lines and comments that
        // lead into the next section stay in front of it.
        std::size_t insertAt = *sectionIndex + 1;
        const std::size_t sectionEnd = SectionEnd(*sectionIndex);
        for (std::size_t i = *sectionIndex + 1; i < sectionEnd; ++i) {
            if (!Trim(lines_[i].content).empty() && !IsComment(lines_[i].content)) {
                insertAt = i + 1;
            }
        }
        // When the line before the insertion point is the file's last and has no end, it gets one,
        // so the two lines do not run together.
        if (lines_[insertAt - 1].end.empty()) {
            lines_[insertAt - 1].end = end;
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{newKeyLine, end});
        return;
    }
    // "[a]\nx=1" with Set("b", "y", "2") becomes "[a]\nx=1\n[b]\ny=2\n".
    if (!lines_.empty() && lines_.back().end.empty()) {
        lines_.back().end = end;
    }
    lines_.push_back({"[" + std::string(Trim(section)) + "]", end});
    lines_.push_back({newKeyLine, end});
}

// Each line is written with its own end, so an unchanged document comes back byte for byte.
std::string IniDocument::Text() const
{
    std::string text;
    for (const Line& line : lines_) {
        text += line.content;
        text += line.end;
    }
    return text;
}
