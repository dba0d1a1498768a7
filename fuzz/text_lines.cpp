// The configuration-line helpers over any text: the first line gives the
// delimiter set, the rest are the lines of a file.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "system/text/LineParsing.h"
#include "system/text/TextLines.h"

// Comments are stripped once, then the same stripped lines are tokenized, parsed, grouped by
// section and joined, with checks on the tokens, section keys and joined length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const size_t end = text.find('\n');
    // Without a line feed, end is npos, so the whole input becomes the delimiters and lines stays
    // empty.
    std::string delimiters(text.substr(0, end));
    if (delimiters.empty()) delimiters = "=";
    std::vector<std::string> lines;
    // npos + 1 wraps to 0, so unguarded the delimiter text would also be split as lines.
    if (end != std::string_view::npos) utils::SplitLines(text.substr(end + 1), lines);

    utils::StripComments(lines);
    for (const std::string& line : lines)
        for (const std::string& token : utils::SplitTokens(line, delimiters))
            if (token.empty()) fuzz::fail("an empty token");
    const auto values = utils::ParseKeyValues(lines, delimiters);
    for (const auto& [section, members] : utils::GroupBySection(lines)) {
        if (!section.empty() && !utils::IsSectionHeader(section)) fuzz::fail("a section key that is no header");
        (void)members;
    }
    const std::string joined = utils::JoinLines(lines, "\r\n");
    // The last line counts a separator too: three empty lines must join to at least 6 bytes.
    if (!lines.empty() && joined.size() < 2 * lines.size()) fuzz::fail("joined lines lost their separators");
    (void)values;
    return 0;
}
