#pragma once
// The lines of a language file: UTF-16 little-endian units split at line
// feeds, each line whole, trimmed of white space at both ends and held as
// UTF-8. A byte-order mark simply stays at the start of the first line (a
// header is found anywhere in its line). A line above kMaxLineUnits
// characters is skipped and logged; a lone surrogate becomes U+FFFD and a
// zero character is dropped, so every text read is valid UTF-8.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace k2200 {

class LanguageLines {
public:
    static constexpr size_t kMaxLineUnits = size_t{64} * 1024;

    // bytes: the file's content; source names it in log lines.
    LanguageLines(std::string_view bytes, std::string_view source);

    bool AtEnd() const { return at_ >= lines_.size(); }
    const std::string& Peek() const { return lines_[at_]; }
    void Next() { ++at_; }
    size_t SkippedLines() const { return skipped_; }

private:
    std::vector<std::string> lines_;
    size_t at_ = 0;
    size_t skipped_ = 0;
};

// The section name of a header line: the text strictly between the first "["
// and the first "]" after it, not empty. False when the line is no header.
bool language_header_name(std::string_view line, std::string& name);

} // namespace k2200
