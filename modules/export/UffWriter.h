#pragma once
// Writes Universal File Format (UNV) text: 80-column ASCII records grouped into
// datasets framed by delimiter lines. Only dataset 58 (one function at a
// nodal degree of freedom) is written; the writer knows the record layouts,
// its callers decide the values. Every record ends with CR LF. Once the stream
// holds an error code nothing more is written, so the first error stays in
// lastResult for the caller to report.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/streams/StreamFile.h"
#include "core/time/FileTime.h"

class UffWriter : public k2200::StreamFile {
public:
    static constexpr int kLineWidth = 80;

    // Closes any open file and creates (or truncates) path; false when it
    // cannot be created (lastResult says why).
    bool Create(const std::string& path);

    // Field appends inside a record: each places its text at the column, cut
    // at column 80, and moves the column by the width (at most to 80).
    void AppendInt(int value, int width);
    // "%*.*E": every caller uses width 13 and precision 5.
    void AppendReal(double value, int precision, int width);
    void AppendText(std::string_view text, int width);
    void AppendBytes(const char* bytes, size_t count, int width);

    // Whole records.
    void WriteDelimiter();
    void BeginDataset(int number);
    void WriteTextRecord(std::string_view text);
    void WriteNoneRecord();
    // DD-MMM-YY HH:MM:SS of the stamp's fields, no time-zone conversion.
    void WriteDateRecord(k2200::FileTime time);
    // Record 6: function type and the empty identification of the function.
    void WriteDofRecord(int functionType);
    // Record 7; minimum and increment are written only for even spacing (1).
    void WriteDataFormRecord(int ordinateType, int count, int spacing, double minimum, double increment,
                             double z);
    // Records 8-11.
    void WriteAxisRecord(int specificType, std::string_view label, std::string_view unitsLabel);
    void WriteNoneAxisRecord();
    // Up to six reals a line, each value times factor.
    void WriteRealData(const double* values, size_t count, double factor);
    // Up to three (real, imaginary) pairs a line.
    void WriteComplexData(const double* real, const double* imaginary, size_t count);

    // The record being built (for tests).
    std::string_view Line() const { return std::string_view(line_, size_t(column_)); }

private:
    void BeginRecord();
    void EndRecord();

    char line_[kLineWidth] = {};
    int column_ = 0;
};

// "%02d-%s-%02d %02d:%02d:%02d" of the stamp; a month outside 1-12 is "Jan".
std::string UffDateText(k2200::FileTime time);
