#pragma once
// Writes measured data as semicolon-separated text that spreadsheets open:
// the current record of each buffer to its own file, or all stored records
// (one file of many records, or with the "csv trend files" setting one folder
// with one file per record). Every file begins with the UTF-8 mark, so every
// text in it is UTF-8; then a header line describing the measurement and the
// data table. Every value, also the last of a line, is followed by ";", and
// every line ends with CR LF. The layout follows what the buffer answers,
// never its class: WritesOwnCsv (the density table, one file per record),
// IsFrequencyResponse (the signal views, in view units after
// ApplyDisplaySettings), HasArrayRecords (columns along the graphs' AxeNotes:
// times, lines, orders, octave bands) and HasStaticValues (the stored trend).
// A record's status and averages done are said as the graph says them
// (RecordNotes.h); a record of its status alone writes "-" for its values.
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/time/FileTime.h"
#include "system/threads/Processor.h"

namespace k2200 {
class AxeNotes;
class DataBuffer;
} // namespace k2200

namespace SignalAnalysis {
class ExportColumnSet;
}

class CsvConvertor final : public Processor {
public:
    CsvConvertor(bool currentOnly, std::string note);
    ~CsvConvertor() override;

    // One output: path without extension. True.
    bool AddFile(k2200::DataBuffer* buffer, const std::string& path);
    void Run() override;

    // The settings the export reads (taken from the instrument's globals when
    // the job is made; tests change them).
    std::string extension;
    bool trendFiles = false;
    bool inViewUnit = true;
    // The pause before the job reports its end (500 ms; tests shorten it).
    uint32_t endPauseMs = 500;

    // "YYYY-MM-DD HH:MM:SS.mmm" of the stamp's fields.
    static std::string StampText(k2200::FileTime time);
    // 6 significant digits, trailing zeros kept, "-" for no value.
    static std::string NumberText(double x);

private:
    struct Job {
        k2200::DataBuffer* buffer;
        std::string path;
    };

    void OpenFile(const std::string& path);
    void CheckStream();
    void WriteHeader(const k2200::DataBuffer& buffer);
    // The buffer's own table, the views of a frequency response, or the value
    // columns along the record's abscissa.
    void ExportRecord(k2200::DataBuffer& buffer, bool pointRows);
    // The shown views in view units (the instrument's view settings applied
    // first), else every view in stored units; the first view's abscissa.
    void ExportFrequencyResponse(k2200::DataBuffer& buffer, bool pointRows);
    void ExportAll(k2200::DataBuffer& buffer);
    // Channel rows: a line for the record's status and one for averages cut
    // short, each after an empty field, when the record has them.
    void WriteRecordNotes(const k2200::DataBuffer& buffer);
    void ExportStatic(const k2200::DataBuffer& buffer);

    // The live current record formatted whole under the buffer's lock (the
    // measuring thread stores its next reading under it), then written.
    void ExportCurrent(k2200::DataBuffer& buffer);

    void Cell(const std::string& text) { *sink_ << text << ';'; }
    void NamedCell(const std::string& name, const std::string& unit);
    void EndLine() { *sink_ << "\r\n"; }

    bool currentOnly_;
    std::string note_;
    std::vector<Job> jobs_;
    std::ofstream out_;
    // Where the cells go: the file, or the text of a record being formatted.
    std::ostream* sink_ = &out_;
    std::string currentPath_;
    // Only the mark was written to the open file.
    bool fresh_ = false;
};

// Null gives false. Current only: an array buffer with valid data; else a
// static buffer with stored values or an array buffer with stored records.
bool CanExportCsv(const k2200::DataBuffer* buffer, bool currentOnly);
bool CanExportCsvCurrent(const k2200::DataBuffer* buffer);
bool CanExportCsvAll(const k2200::DataBuffer* buffer);
