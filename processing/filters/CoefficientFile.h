#pragma once
// The reader of the IIR coefficient files: text records of nine lines (a key,
// five biquad sections b0 b1 b2 a0 a1 a2, an unused line, the input gain and
// the output gain), keyed by the cut-off normalised to 65536 Hz and in
// ascending key order. Lines that start with white space (blank lines too)
// are skipped and do not count. Lines hold at most 511 characters.
//
// Numbers are decimal without an exponent. On a section line a number starts
// at a digit, "+" or "-" and runs over digits, "+", "-" and "."; everything
// else separates numbers. Key and gain lines hold one leading number.
#include <string>

namespace SignalAnalysis {

struct IirDesign {
    double taps[30] = {};  // five sections of b0 b1 b2 a0 a1 a2
    double inputGain = 1.0;
    double outputGain = 1.0;
    double key = 0.0;  // the key of the record taken
};

// The design for key x from the file at path: a key equal to a record's, or
// the nearer of the two records around it (a tie goes to the upper one); a
// key below the first record takes the first. Above the last record the last
// one is taken when acceptLast, else the read fails. False (design
// unchanged) when the file cannot be read, the key is negative or not a
// number, no record fits, or the record taken is incomplete or malformed: a
// key or gain line that does not start with a number, a section line with
// fewer than six numbers, or a line longer than 511 characters. Failures are
// logged.
bool ReadIirDesign(const std::string& path, double x, bool acceptLast, IirDesign& design);

} // namespace SignalAnalysis
