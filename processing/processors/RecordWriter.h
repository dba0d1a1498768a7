#pragma once
// What the recorder processor needs of the writer of a recording's blocks and
// preview: set up from the recording cell's buffer, the module's block format
// and the record and source settings, bound to the opened recording, handed
// each block's time, closed at the end; finished once the recording's length
// is reached. The recordings layer implements it; NullRecordWriter writes
// nothing and never finishes.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Time.h"

namespace k2200 {
class DataBufferRecord;
class ProjectRecorder;
struct RecordSettings;
struct SignalSourceSettings;
} // namespace k2200

namespace SignalAnalysis {

class BlockFormat;

class RecordWriter {
public:
    virtual ~RecordWriter() = default;
    virtual bool Init(k2200::DataBufferRecord* buffer, BlockFormat* format, const k2200::RecordSettings& record,
                      const k2200::SignalSourceSettings& source) = 0;
    virtual void Bind(k2200::ProjectRecorder* recorder) = 0;
    // At every step of the module's block (a writer that collects streams at
    // a rate of its own); the default does nothing.
    virtual void Step() {}
    // headerBlocks: 1 when the recording has a length, else 0.
    virtual void Write(plat::FileTime blockTime, uint32_t headerBlocks) = 0;
    virtual void Close() = 0;
    virtual bool IsFinished() const = 0;
    // The recording ended because a block could not be written.
    virtual bool HasWriteError() const { return false; }
};

class NullRecordWriter : public RecordWriter {
public:
    bool Init(k2200::DataBufferRecord*, BlockFormat*, const k2200::RecordSettings&,
              const k2200::SignalSourceSettings&) override {
        return true;
    }
    void Bind(k2200::ProjectRecorder*) override {}
    void Write(plat::FileTime, uint32_t) override {}
    void Close() override {}
    bool IsFinished() const override { return false; }
};

using RecordWriterFactory = std::function<std::unique_ptr<RecordWriter>()>;

// The process-wide writer factory that the programs install; recorder
// processors made without a factory of their own use it, and without one
// they write through NullRecordWriter.
void SetRecordWriterFactory(RecordWriterFactory factory);
RecordWriterFactory GetRecordWriterFactory();

} // namespace SignalAnalysis
