// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// An INI text held as its lines, each with its own line end, so that a
// change to one value leaves every other byte of the file as it was.
// Section and key names compare without regard to ASCII case; blanks around
// names and values do not count; the first section of a name and the first
// key of a name in it are the ones used.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniDocument {
public:
    explicit IniDocument(std::string_view text);

    // The value with blanks trimmed and one pair of matching quotes removed;
    // empty when the section or key is missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // Replaces the value of an existing key, else adds the key at the end of
    // its section, else adds the section at the end of the text.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    std::string Text() const;

private:
    struct Line {
        std::string content;  // without the line end
        std::string end;      // "\r\n", "\n", "\r" or empty for a last line without one
    };
    struct KeyLine {
        std::size_t index = 0;
        std::size_t valueStart = 0;  // where the value begins in the line's content
    };

    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::optional<KeyLine> FindKey(std::size_t sectionIndex, std::string_view key) const;
    std::size_t SectionEnd(std::size_t sectionIndex) const;
    std::string NewLineEnd() const;

    std::vector<Line> lines_;
};
