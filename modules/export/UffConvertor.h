#pragma once
// Exports time waveforms, spectra and frequency responses as UFF files (one
// dataset 58 function per file) for modal and signal-analysis software. A
// frequency response gives two functions, the response itself (complex) and
// its coherence ("_coh" before the extension); every other type gives one.
// The current record goes to the given file; all stored records go to a folder
// (removed and created anew) with one file per record named by its time stamp,
// numbered ("_01", "_02", ...) after the first record of a stamp.
// ID line 2 holds the record's status and ID line 4 its averages done
// ("avg:3/50", RecordNotes.h), each "NONE" without.
#include <cstdint>
#include <string>

#include "modules/export/UffWriter.h"
#include "system/threads/Processor.h"

namespace k2200 {
class DataBuffer;
class DataCellTypeParam;
class MeasHeader;
class Unit;
} // namespace k2200

class UffConvertor final : public Processor {
public:
    UffConvertor();
    ~UffConvertor() override;

    // Stores both; two functions for a frequency response. True.
    bool Init(k2200::DataBuffer* buffer, const std::string& path);
    void Run() override;

    // The title (ID line 1) of function index of the cell.
    static std::string MakeTitle(const k2200::DataCellTypeParam& cell, int function);
    // The unit's narrow text, with " RMS" when asked; empty without a unit.
    static std::string UnitsLabel(const k2200::Unit* unit, bool rms);
    // The specific data type of an ordinate record from its unit's quantity.
    static int OrdinateDataType(const k2200::Unit* unit, bool reactionForce);

    bool allRecords = false;
    // The pause before the job reports its end (500 ms; tests shorten it).
    uint32_t endPauseMs = 500;

private:
    // One file of function index from the buffer's current record (of the
    // buffer itself or of a copy showing a stored record).
    bool ExportRecord(const k2200::DataBuffer& buffer, const std::string& path, int function);
    bool CheckError();
    void RunCurrent();
    void RunStored();

    k2200::DataBuffer* buffer_ = nullptr;
    std::string path_;
    int functionCount_ = 1;
    UffWriter writer_;
};

// The type alone: time, spectrum, frequency response, demodulated spectrum
// and time, bearing spectrum.
bool IsUffType(int32_t type);
// A buffer of such a type with valid data or at least one stored record.
bool CanExportUff(const k2200::DataBuffer* buffer);
