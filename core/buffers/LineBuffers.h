#pragma once
// Buffers whose record is a line list: FFT lines (with up to three further
// arrays of the same length) and octave bands.
//
//   class               types                    data part
//   DataBufferSpec      4 13 29 48 49 54         n doubles, n doubles, then n
//                                                doubles of a third and a
//                                                fourth array when they hold n
//   DataBufferOctave    19                       3 summary doubles, n band
//                                                doubles (in dB when header
//                                                word 127 is 0)
#include <array>
#include <map>
#include <vector>

#include "core/buffers/LineAxis.h"
#include "core/buffers/SignalBuffers.h"

namespace k2200 {

class DataBufferSpec : public DataBuffer {
public:
    DataBufferSpec();
    bool HasArrayRecords() const override { return true; }

    void Allocate(uint32_t count) override;
    uint32_t GetRecordBytes(uint32_t count) const override;
    // One array of n lines is a whole record of an older program.
    uint32_t GetMinRecordBytes(uint32_t count) const override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    double* GetData() override { return spectrum.Get(); }
    void UpdateStatistics() override;
    void ClearData() override;
    uint32_t WriteData(Stream& stream) override;
    bool ReadRecord(uint32_t index) override;
    void CopyIndexWindow(const DataBuffer* other) override;
    bool ReadReference(Stream& stream, bool fromProject) override;
    const double* GetSignalData() const override { return spectrum.Get(); }
    uint32_t GetSignalLength() const override { return ValueCount(); }
    bool HasSignal() const override { return true; }
    uint32_t GetSignalCount() const override { return ValueCount(); }
    double GetHeaderFrequency() const override { return CurrentHeader().spectrumValue; }

    // valueArrays: spectrum, spectrum2, then spectrum3 and spectrum4 when not
    // empty.
    void RebuildArrays();

    uint32_t Allocated() const { return allocated; }
    uint32_t LineCount() const { return lineCount; }
    uint32_t BlockLength() const { return blockLength; }
    double* Spectrum() const { return spectrum.Get(); }
    double* Spectrum2() const { return spectrum2.Get(); }
    const double* Block() const { return block.empty() ? nullptr : block.data(); }

    // The time signal of the last frame (BlockLength() values).
    double* TimeSignal() { return block.empty() ? nullptr : block.data(); }
    void SetLineAxis(uint32_t count, double step, double shift) { lineAxis = LineAxis::Of(count, step, shift); }

    // Minimum and maximum lines (min/max averaging), else empty.
    std::vector<double> spectrum3;
    std::vector<double> spectrum4;
    // The last reading's evaluation (RMS values): band, 1x, 2x, 3x, harmonics
    // 1..n, harmonics 2..n, the rest of the band.
    std::array<double, 7> evaluation{};
    // The lines the evaluation and the bands cover.
    LineAxis lineAxis;
    // Named bands whose values the processor renews after each reading.
    std::map<int32_t, LineBandValue> bands;
    IndexWindow secondWindow;
    std::vector<uint8_t> stateBlock;

protected:
    void RebuildArrayList() override { RebuildArrays(); }

private:
    bool FailRead();

    uint32_t allocated = 0;
    uint32_t lineCount = 0;
    uint32_t blockLength = 0;
    GrowingArray<double> spectrum;
    GrowingArray<double> spectrum2;
    std::vector<double> block;
};

class DataBufferOctave : public DataBuffer {
public:
    DataBufferOctave();
    bool HasArrayRecords() const override { return true; }

    void Allocate(uint32_t count) override;
    uint32_t GetRecordBytes(uint32_t count) const override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    double* GetData() override { return Bands(); }
    uint32_t WriteData(Stream& stream) override;
    bool ReadRecord(uint32_t index) override;
    void CopyIndexWindow(const DataBuffer* other) override;
    const double* GetSignalData() const override { return Bands(); }
    uint32_t GetSignalLength() const override { return ValueCount(); }
    bool HasSignal() const override { return true; }
    double GetLineSpacing() const override { return 0.0; }
    bool LoadReference(const std::string& folder) override;

    uint32_t Allocated() const { return allocated; }
    // The three summary values, then the bands.
    double* Block() const { return octaveBlock.Get(); }
    double* Bands() const { return octaveBlock.Get() ? octaveBlock.Get() + 3 : nullptr; }

    double viewValue = 0.0;
    int32_t viewWord = 0;

private:
    uint32_t allocated = 0;
    GrowingArray<double> octaveBlock;
};

} // namespace k2200
