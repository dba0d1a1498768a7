#pragma once
// Exports recordings as WAV files (with the channel-information chunk): per
// recording the raw blocks are decoded (code x 13800 / 8388607 mV x the
// channel's factor), the chosen AC channels written, or mixed into one, with
// an optional tacho mark channel, at a fixed range, the instrument's full
// scale, or a range found in a first pass (the peak lands at 12000 of 13800;
// a recording of zeros takes gain 1).
//
// Results: 0 done or cancelled; 13 no recording has data; else the first
// failing recording's code: the recorder's, 22 a block that does not match
// its layout, 23 not enough space (or a file beyond 4 GiB), 24 a write
// error, 26 the file cannot be created. An existing file is asked about
// ("Overwrite %s?", default no: the recording is skipped).
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/LongProcess.h"
#include "core/recordings/ProjectRecorder.h"
#include "core/streams/StreamFile.h"
#include "engine/recordings/WavHeader.h"

struct WavExportSettings;

class RecordConverter final : public k2200::LongProcess {
public:
    // names must outlive the job; settings and format are copied.
    RecordConverter(std::string sourceDirectory, std::string targetDirectory, const std::vector<std::string>* names,
                    k2200::ILongProcessListener* listener, const WavExportSettings& settings, int32_t sampleFormat);
    // With the global export settings and "wav encoding".
    RecordConverter(std::string sourceDirectory, std::string targetDirectory, const std::vector<std::string>* names,
                    k2200::ILongProcessListener* listener);
    ~RecordConverter() override;

    k2200::ResultCode Run() override;
    // A value was beyond the range and written as the extreme code.
    bool Clipped() const { return clip_; }
    double Peak() const { return peak_; }
    double Gain() const { return gain_; }

private:
    k2200::ResultCode Export(const std::string& name, bool& exported);
    // One pass over every block; write: encode and write, else find the peak.
    k2200::ResultCode Pass(bool write);
    k2200::ResultCode WalkBlock(bool write);

    bool clip_ = false;
    std::string source_;
    std::string target_;
    const std::vector<std::string>* names_;
    std::vector<double> factors_;
    int32_t rangeType_ = 1;
    double rangeValue_ = 0.0;
    bool mixer_ = false;
    bool tacho_ = false;
    int32_t format_ = 0;
    bool automatic_ = false;

    double peak_ = 0.0;
    double gain_ = 1.0;
    uint32_t recordedMask_ = 0;
    uint32_t exportedMask_ = 0;
    bool tachoChannel_ = false;
    uint32_t blockSize_ = 0;
    int64_t blockCount_ = 0;
    uint32_t acChannels_ = 0;
    uint32_t groups_ = 0;
    uint32_t wavChannels_ = 0;
    uint32_t wavBlockBytes_ = 0;
    k2200::ProjectRecorder recorder_;
    k2200::StreamFile output_;
    std::vector<uint8_t> block_;
    std::vector<uint8_t> wavBlock_;
    uint32_t headOffset_ = 0;
    uint32_t sampleStart_ = 0;
    std::vector<uint8_t> delay_;
    size_t delayPos_ = 0;
};
