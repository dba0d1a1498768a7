#pragma once
// The recorder (data type 25): writes the raw blocks of the cell's channels
// into a recording while the measurement runs, once per block, outside the
// reading cycle. The recording lies in the item's own folder of the project
// ("records/Records_%05d" of the item id, never the display name, which may
// hold "/" and ":"); it takes the user's name when one is set and passes as a
// plain file name, else the block time as "YYYY_MM_DD_hh_mm_ss_mmm", moved on
// by a millisecond while that name exists.
#include <memory>
#include <string>

#include "processing/processors/DataProcessor.h"
#include "processing/processors/RecordWriter.h"

namespace k2200 {
class DataBufferRecord;
class ProjectRecorder;
} // namespace k2200

namespace SignalAnalysis {

class DataProcessorRecord : public DataProcessor {
public:
    // A null factory takes the installed one (SetRecordWriterFactory), and
    // without that writes through NullRecordWriter.
    explicit DataProcessorRecord(RecordWriterFactory factory = nullptr);
    ~DataProcessorRecord() override;

    bool UsesAcChannel(uint8_t channel) const override;
    bool UsesDcChannel(uint8_t channel) const override;
    // Hands each step to the writer (it may collect streams at its own rate).
    void ProcessBlock() override;
    void AfterBlock() override;
    void FreeBuffers() override;
    bool IsFinished() const override { return finished; }
    bool HasFinishedReading() const override;
    bool IsWaitingForTrigger() const override { return false; }
    bool IsContinuous() const override { return true; }
    bool HasWriteError() const override { return writer && writer->HasWriteError(); }

    // "YYYY_MM_DD_hh_mm_ss_mmm" of a FILETIME (UTC fields).
    static std::string TimeName(plat::FileTime t);
    const std::string& TargetDirectory() const { return target; }
    // The recording opened by the first block; empty before or on failure.
    const std::string& RecordingName() const { return recordingName; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    // flag: an Errors* (may be null) that receives the set-up errors.
    bool BeginMeasuring(int flag) override;
    void ResetReading() override {}

public:
    // BeginMeasuring with an error list (Start passes none).
    bool BeginRecording(Errors* errors);

private:
    bool OpenRecording();
    plat::FileTime BlockTime() const;

    std::string target;
    k2200::DataBufferRecord* recordBuffer = nullptr;
    bool opened = false;
    bool openFailed = false;
    std::string recordingName;
    std::unique_ptr<k2200::ProjectRecorder> recorder;
    RecordWriterFactory writerFactory;
    std::unique_ptr<RecordWriter> writer;
};

} // namespace SignalAnalysis
