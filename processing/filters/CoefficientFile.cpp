#include "processing/filters/CoefficientFile.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>

#include "core/log/Logger.h"

namespace SignalAnalysis {

namespace {

constexpr size_t kMaxLine = 511;
constexpr int kRecordLines = 8;  // after the key line

bool starts_number(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }
bool in_number(char c) { return starts_number(c) || c == '.'; }

// The decimal number at the start of text (a leading '+' allowed); false when
// there is none or it is not finite.
bool parse_number(const char* first, const char* last, double& value) {
    if (first < last && *first == '+') ++first;
    double v = 0.0;
    const auto result = std::from_chars(first, last, v, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr == first || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool parse_leading(const std::string& line, double& value) {
    return parse_number(line.data(), line.data() + line.size(), value);
}

// The first six numbers of a section line.
bool parse_section(const std::string& line, double* out) {
    int found = 0;
    size_t i = 0;
    while (found < 6 && i < line.size()) {
        if (!starts_number(line[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < line.size() && in_number(line[i])) ++i;
        if (!parse_number(line.data() + start, line.data() + i, out[found])) return false;
        ++found;
    }
    return found == 6;
}

bool fail(const std::string& path, const char* why) {
    k2200::app_log().Logf(0, "IirFilter: %s: %s", path.c_str(), why);
    return false;
}

bool build(const std::string& path, const std::string (&slots)[kRecordLines], double key, IirDesign& design) {
    IirDesign d;
    for (int s = 0; s < 5; ++s)
        if (!parse_section(slots[s], d.taps + 6 * s)) return fail(path, "a section line without six numbers");
    if (!parse_leading(slots[6], d.inputGain) || !parse_leading(slots[7], d.outputGain))
        return fail(path, "a gain line without a number");
    d.key = key;
    design = d;
    return true;
}

} // namespace

bool ReadIirDesign(const std::string& path, double x, bool acceptLast, IirDesign& design) {
    if (!std::isfinite(x) || x < 0.0) return fail(path, "no design for a negative or undefined cut-off");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(path, "cannot open the file");

    std::string slots[kRecordLines];
    int pos = 0;             // 0: a key line is next; 1 ... 8: that line of the record
    bool complete = false;   // the slots hold a whole record
    bool taking = false;     // the record being read is the one taken
    double previous = 0.0;   // the key before the current record
    double current = 0.0;    // the key of the record being read
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxLine) return fail(path, "a line longer than 511 characters");
        if (line.empty() || std::isspace(static_cast<unsigned char>(line[0]))) continue;
        if (pos == 0) {
            double v = 0.0;
            if (!parse_leading(line, v)) return fail(path, "a key line without a number");
            if (v == x) {
                taking = true;
            } else if (previous <= x && x <= v) {
                // Below the first record, or the nearer of the two around x.
                if (previous != 0.0 && v - x > x - previous) return build(path, slots, previous, design);
                taking = true;
            } else {
                previous = v;
            }
            current = v;
            pos = 1;
            complete = false;
            continue;
        }
        slots[pos - 1] = line;
        if (++pos > kRecordLines) {
            pos = 0;
            complete = true;
            if (taking) return build(path, slots, current, design);
        }
    }
    if (taking) return fail(path, "the file ends inside the record");
    if (!acceptLast) return fail(path, "the cut-off lies above every design");
    if (!complete) return fail(path, "no complete design");
    return build(path, slots, current, design);
}

} // namespace SignalAnalysis
