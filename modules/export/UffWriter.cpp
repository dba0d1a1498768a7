/*
 * Builds the fixed-column lines of a UFF file. The Append methods fill line_ from column_ onward,
 * and EndRecord writes the filled part and blanks the line for the next record. The Write methods
 * put whole records together from these, but the caller is responsible for their order. Once
 * lastResult holds an error, EndRecord writes nothing more until Create resets it.
 */
#include "modules/export/UffWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Time.h"

namespace {

constexpr const char* kUffNone = "NONE";
constexpr const char* kUffMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

std::string UffDateText(k2200::FileTime time) {
    plat::SystemTime t;
    if (!plat::filetime_to_systemtime(time, t)) t = plat::SystemTime{};
    // A month outside 1 to 12 falls back to January, which keeps the table index in range.
    const char* month = t.month >= 1 && t.month <= 12 ? kUffMonths[t.month - 1] : kUffMonths[0];
    char text[48];
    std::snprintf(text, sizeof text, "%02d-%s-%02d %02d:%02d:%02d", int(t.day), month, int(t.year % 100),
                  int(t.hour), int(t.minute), int(t.second));
    return text;
}

bool UffWriter::Create(const std::string& path) {
    Close();
    // Reset only after Close, so that nothing left from the previous file counts against the new
    // one.
    lastResult = k2200::RC_OK;
    BeginRecord();
    return StreamFile::Create(path);
}

void UffWriter::BeginRecord() {
    std::memset(line_, ' ', sizeof line_);
    column_ = 0;
}

void UffWriter::EndRecord() {
    if (lastResult == k2200::RC_OK) {
        // Room for a full line plus CR LF; AppendBytes keeps column_ within kLineWidth.
        char record[kLineWidth + 2];
        std::memcpy(record, line_, size_t(column_));
        record[column_] = '\r';
        record[column_ + 1] = '\n';
        Write(record, uint32_t(column_ + 2));
    }
    BeginRecord();
}

void UffWriter::AppendBytes(const char* bytes, size_t count, int width) {
    if (width <= 0) return;
    const int room = kLineWidth - column_;
    // Longer text is cut at the field or line end. Shorter text leaves the blanks set by
    // BeginRecord: "NONE" in a field of 10 is followed by six.
    if (bytes) std::memcpy(line_ + column_, bytes, std::min({count, size_t(width), size_t(room)}));
    column_ = std::min(kLineWidth, column_ + width);
}

void UffWriter::AppendText(std::string_view text, int width) { AppendBytes(text.data(), text.size(), width); }

void UffWriter::AppendInt(int value, int width) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%*d", width, value);
    // A number wider than its field is kept whole and moves the later fields right: -12345 in
    // width 5 takes 6 columns.
    AppendBytes(text, size_t(std::max(0, n)), std::max(width, n));
}

void UffWriter::AppendReal(double value, int precision, int width) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%*.*E", width, precision, value);
    AppendBytes(text, size_t(std::clamp(n, 0, int(sizeof text) - 1)), std::max(width, n));
}

void UffWriter::WriteDelimiter() {
    // Drops anything left in an unfinished line, so the mark stands alone.
    BeginRecord();
    AppendInt(-1, 6);
    EndRecord();
}

void UffWriter::BeginDataset(int number) {
    WriteDelimiter();
    AppendInt(number, 6);
    EndRecord();
}

void UffWriter::WriteTextRecord(std::string_view text) {
    AppendText(text, kLineWidth);
    EndRecord();
}

void UffWriter::WriteNoneRecord() { WriteTextRecord(kUffNone); }

void UffWriter::WriteDateRecord(k2200::FileTime time) {
    const std::string text = UffDateText(time);
    // The width is the text's own length, so unlike text records this line has no trailing blanks.
    AppendText(text, int(text.size()));
    EndRecord();
}

void UffWriter::WriteDofRecord(int functionType) {
    AppendInt(functionType, 5);
    AppendInt(0, 10);
    AppendInt(0, 5);
    AppendInt(0, 10);
    AppendText(" ", 1);
    AppendText(kUffNone, 10);
    AppendInt(0, 10);
    AppendInt(0, 4);
    AppendText(" ", 1);
    AppendText(kUffNone, 10);
    AppendInt(0, 10);
    AppendInt(0, 4);
    EndRecord();
}

void UffWriter::WriteDataFormRecord(int ordinateType, int count, int spacing, double minimum, double increment,
                                    double z) {
    AppendInt(ordinateType, 10);
    AppendInt(count, 10);
    AppendInt(spacing, 10);
    // Start and step have a meaning only for even spacing (1); otherwise both are written as 0.
    AppendReal(spacing == 1 ? minimum : 0.0, 5, 13);
    AppendReal(spacing == 1 ? increment : 0.0, 5, 13);
    AppendReal(z, 5, 13);
    EndRecord();
}

void UffWriter::WriteAxisRecord(int specificType, std::string_view label, std::string_view unitsLabel) {
    AppendInt(specificType, 10);
    AppendInt(0, 5);
    AppendInt(0, 5);
    AppendInt(0, 5);
    AppendText(" ", 1);
    AppendText(label, 20);
    AppendText(" ", 1);
    AppendText(unitsLabel, 20);
    EndRecord();
}

void UffWriter::WriteNoneAxisRecord() { WriteAxisRecord(0, kUffNone, kUffNone); }

void UffWriter::WriteRealData(const double* values, size_t count, double factor) {
    for (size_t i = 0; i < count; ++i) {
        AppendReal(values[i] * factor, 5, 13);
        // Six fields of 13 make 78 columns. Eight values give lines of 6 and 2, exactly six give
        // one line, and none give no line.
        if (i % 6 == 5 || i + 1 == count) EndRecord();
    }
}

void UffWriter::WriteComplexData(const double* real, const double* imaginary, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        AppendReal(real[i], 5, 13);
        AppendReal(imaginary[i], 5, 13);
        // Three pairs fill the same six fields, so a pair is never split between lines.
        if (i % 3 == 2 || i + 1 == count) EndRecord();
    }
}
