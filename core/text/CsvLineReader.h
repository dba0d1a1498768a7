#pragma once
// Reads the fields of one line of semicolon-separated text in place, from left
// to right: numbers (a decimal comma is accepted, and turned into a point in
// the line itself), integers and texts between double quotes. The line is a
// NUL-terminated UTF-8 text owned by the caller; separators and quotes are
// ASCII, so the reader works on bytes. Numbers never follow the process locale.
#include <cstddef>
#include <string>

namespace k2200 {

class CsvLineReader {
public:
    explicit CsvLineReader(char* line) : start(line), cursor(line) {}

    void Reset() { cursor = start; }
    // False at the end of the line. Otherwise every "," of the current field
    // becomes "."; the value is the number at the cursor (leading blanks
    // skipped, reading stops at the first character that does not fit; 0 when
    // there is none); the cursor moves past the field.
    bool ReadDouble(double& value);
    // The same for a decimal integer (clamped to the range of int).
    bool ReadInt(int& value);
    // False at the end of the line, when the field lacks its opening or
    // closing quote, or when the text between the quotes has more than
    // capacity - 1 characters; else the text, and the cursor moves past the field.
    bool ReadQuoted(std::string& destination, size_t capacity);
    // Past the next ";"; at the end of the line it stays on the NUL.
    void SkipField();
    // To just after the next double quote of the current field (true); false
    // with the cursor on the ";" or NUL that came first.
    bool FindQuote();
    // "," to "." from the cursor up to the next ";" or the end; the cursor stays.
    // Returns the character that stopped it (";" or NUL).
    char CommaToPoint();

    char* start;
    char* cursor;
};

} // namespace k2200
