#pragma once
// Buffers whose record is a whole signal: one value per sample, as many as the
// record header's value count. Arrays only grow; a shorter record reuses them
// and only its first n values mean anything.
//
//   class                types                      data part
//   DataBufferTime       2 14 47 55 56              n doubles, n status bytes
//   DataBufferTolmNew    7                          as Time, or (header byte 86
//                                                   not 1) two runs of n doubles
//                                                   and n status bytes
//   DataBufferTolm       (no type of its own)       n minimum doubles, n maximum
//                                                   doubles, n status bytes (the
//                                                   two-run layout TolmNew reads)
//   DataBufferOrbit      3                          n x, n y doubles, n status bytes
//   DataBufferCeps       22                         n doubles
#include <memory>
#include <vector>

#include "core/buffers/DataBuffer.h"

namespace k2200 {

// An array of T that only grows. A new array starts zeroed, so that values a
// record leaves unset never carry old heap contents into a file.
template <class T>
class GrowingArray {
public:
    // True when the array was replaced (old contents gone).
    bool Grow(size_t n) {
        if (n <= size_) return false;
        data_ = std::make_unique<T[]>(n);
        size_ = n;
        return true;
    }
    T* Get() const { return data_.get(); }
    size_t Size() const { return size_; }

private:
    std::unique_ptr<T[]> data_;
    size_t size_ = 0;
};

class DataBufferTime : public DataBuffer {
public:
    DataBufferTime();
    bool HasArrayRecords() const override { return true; }

    void Allocate(uint32_t count) override;
    uint32_t GetRecordBytes(uint32_t count) const override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    double* GetData() override { return sampleValues.Get(); }
    void UpdateStatistics() override;
    uint32_t WriteData(Stream& stream) override;
    bool ReadRecord(uint32_t index) override;
    const double* GetSignalData() const override { return sampleValues.Get(); }
    uint32_t GetSignalLength() const override { return ValueCount(); }
    bool HasSignal() const override { return true; }
    uint32_t GetSignalCount() const override { return ValueCount(); }
    bool HasMinMax() const override { return true; }
    double GetMin() const override { return minimum; }
    double GetMax() const override { return maximum; }
    bool LoadReference(const std::string& folder) override;

    uint32_t Allocated() const { return allocated; }
    double* Samples() const { return sampleValues.Get(); }
    uint8_t* Flags() const { return sampleFlags.Get(); }

protected:
    // Reads the Time layout of an entry's data part after the seek.
    bool ReadTimeLayout(uint32_t n);
    bool FailRead();

    uint32_t allocated = 0;
    GrowingArray<double> sampleValues;
    GrowingArray<uint8_t> sampleFlags;
    double minimum = 0.0;
    double maximum = 0.0;
};

class DataBufferTolmNew : public DataBufferTime {
public:
    bool ReadRecord(uint32_t index) override;

    std::vector<double> tolmA;
    std::vector<double> tolmB;
};

// A TOLM trace of per-point minima and maxima. The samples array holds the
// maxima, so views of a time signal show the trace's upper edge; header byte
// 86 stays 0, which marks the two-run layout for DataBufferTolmNew.
class DataBufferTolm : public DataBufferTime {
public:
    DataBufferTolm();

    void Allocate(uint32_t count) override;
    uint32_t GetRecordBytes(uint32_t count) const override;
    // A one-run trace is a record too.
    uint32_t GetMinRecordBytes(uint32_t count) const override { return DataBufferTime::GetRecordBytes(count); }
    void UpdateStatistics() override;
    uint32_t WriteData(Stream& stream) override;
    bool ReadRecord(uint32_t index) override;

    double* Minima() const { return minValues.Get(); }
    double* Maxima() const { return sampleValues.Get(); }

private:
    GrowingArray<double> minValues;
};

class DataBufferOrbit : public DataBuffer {
public:
    DataBufferOrbit();
    bool HasArrayRecords() const override { return true; }

    void Allocate(uint32_t count) override;
    uint32_t GetRecordBytes(uint32_t count) const override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    double* GetData() override { return orbitX.Get(); }
    void UpdateStatistics() override;
    uint32_t WriteData(Stream& stream) override;
    bool ReadRecord(uint32_t index) override;
    bool HasSignal() const override { return true; }
    uint32_t GetSignalCount() const override { return ValueCount(); }
    bool HasMinMax() const override { return true; }
    double GetMin() const override { return minimum; }
    double GetMax() const override { return maximum; }
    bool LoadReference(const std::string& folder) override;

    uint32_t Allocated() const { return allocated; }
    double* X() const { return xSamples.Get(); }
    double* Y() const { return ySamples.Get(); }
    double* OrbitX() const { return orbitX.Get(); }
    double* OrbitY() const { return orbitY.Get(); }
    uint8_t* Flags() const { return sampleFlags.Get(); }

private:
    uint32_t allocated = 0;
    GrowingArray<double> xSamples;
    GrowingArray<double> ySamples;
    GrowingArray<double> orbitX;
    GrowingArray<double> orbitY;
    GrowingArray<uint8_t> sampleFlags;
    double minimum = 0.0;
    double maximum = 0.0;
};

class DataBufferCeps : public DataBuffer {
public:
    DataBufferCeps();
    bool HasArrayRecords() const override { return true; }

    void Allocate(uint32_t count) override;
    uint32_t GetRecordBytes(uint32_t count) const override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    double* GetData() override { return cepstrum.Get(); }
    void UpdateStatistics() override;
    uint32_t WriteData(Stream& stream) override;
    bool ReadRecord(uint32_t index) override;
    const double* GetSignalData() const override { return cepstrum.Get(); }
    uint32_t GetSignalLength() const override { return ValueCount(); }
    bool HasSignal() const override { return true; }
    uint32_t GetSignalCount() const override { return ValueCount(); }
    bool LoadReference(const std::string& folder) override;

    uint32_t Allocated() const { return allocated; }
    double Minimum() const { return minimum; }
    double Maximum() const { return maximum; }

private:
    uint32_t allocated = 0;
    GrowingArray<double> cepstrum;
    double minimum = 0.0;
    double maximum = 0.0;
};

} // namespace k2200
