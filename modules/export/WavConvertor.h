#pragma once
// Writes the current record of one measured time signal as WAV (the
// instrument's format with its channel-information chunk): a time waveform
// or a demodulated one gives one file, an orbit two ("_A" and "_B" before the
// extension). Each file has two channels: the signal at the chosen full
// scale, and the record's tacho marks. The current record is copied under the
// buffer's lock, then written without it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/recordings/WavHeader.h"
#include "system/threads/Processor.h"

namespace k2200 {
class DataBuffer;
class DataCellTypeParam;
}

class WavConvertor final : public Processor {
public:
    WavConvertor();
    // format 0 (24 bit) or 1 (16 bit); another throws std::invalid_argument.
    bool Init(k2200::DataBuffer* buffer, const std::string& path, double fullScale, int32_t format);
    void Run() override;

    // One file; true when it was written whole (a failure is asked about as
    // "Writing error" with the system's text).
    bool WriteWav(const std::string& path, const double* samples, const uint8_t* marks, uint32_t count,
                  const k2200::DataCellTypeParam& cell);
    // path with suffix before its last "." (not a leading one), else appended.
    static std::string SuffixedPath(const std::string& path, const std::string& suffix);

    // The pause before the job reports its end (500 ms; tests shorten it).
    uint32_t endPauseMs = 500;

private:
    k2200::DataBuffer* buffer_ = nullptr;
    std::string path_;
    WavSampleCodec codec_{0};
};

// The buffer holds a valid time signal (time, demodulated time, orbit).
bool CanExportWav(const k2200::DataBuffer* buffer);
bool BufferHasData(const k2200::DataBuffer* buffer);
bool BufferIsTimeSignal(const k2200::DataBuffer* buffer);
bool BufferHasRecords(const k2200::DataBuffer* buffer);
// The larger absolute value of the signal's minimum and maximum; 0 for null.
double GetSignalAbsMax(const k2200::DataBuffer* buffer);
