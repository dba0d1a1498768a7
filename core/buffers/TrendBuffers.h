#pragma once
// Buffers of single readings: one to four numbers (or one byte) per record,
// kept besides the current record as live and stored trends.
//
//   class                   types                              stored numbers
//   DataBufferStatic        1 6 12 15 17 20 21 26 50 51 53      value
//   DataBufferAps           10                                 amplitude, phase
//   DataBufferSmax          33                                 amplitude, phase
//   DataBufferGaps          16                                 gap1, gap2
//   DataBufferPhaseShift    24                                 shift1, shift2, shift3
//   DataBufferUltrasound    27                                 level1, level2
//   DataBufferOrda          9                                  11 amplitudes, 11 phases [, 11, 11]
//   DataBufferFOrbit        28                                 11 x 4 arrays
//   DataBufferBinary        18                                 a state byte
//
// The record index keeps the numbers of the first six and of Binary with each
// entry, so their records are read without touching the file.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/IndexWindow.h"

namespace k2200 {

class CellWrapper;
struct ProbeGeometry;

// Numbers kept as named members and walked in stored order through pointers.
class DataBufferReadings : public DataBuffer {
public:
    bool HasStaticValues() const override { return true; }
    double CurrentValue(uint32_t i) const override;
    void Allocate(uint32_t) override {}
    uint32_t GetRecordBytes(uint32_t) const override { return 8u * StoredCount(); }
    uint32_t WriteData(Stream& stream) override;
    // From the index entry: its values grown with zeros to the stored count.
    bool ReadRecord(uint32_t index) override;
    void ClearData() override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    void FillSummary(CellReading& summary) const override;
    void FillSummaryFromEntry(CellReading& summary, const RecordIndexEntry& entry) const override;
    bool HasTrend() const override { return true; }
    uint32_t GetTrendValueCount() const override { return static_cast<uint32_t>(TrendColumns()); }
    void AddToTrend() override;
    void RebuildTrend() override;

protected:
    DataBufferReadings(std::vector<double*> numbers, uint32_t stored, size_t trendColumns);

    uint32_t StoredCount() const { return stored_; }
    size_t TrendColumns() const { return trendColumns_; }
    // The numbers of an entry in stored order (its vector grown with zeros),
    // after the class's conversions of stored values.
    virtual void EntryNumbers(RecordIndexEntry& entry, std::vector<double>& out) const;
    // Numbers of an entry made comparable with the current record for the
    // stored trend (unit conversion, derived numbers).
    virtual void ConvertForTrend(const RecordIndexEntry& entry, std::vector<double>& numbers) const {
        (void)entry;
        (void)numbers;
    }
    // Whether the stored trend takes the current cell's unit.
    virtual bool TrendTakesUnit() const { return true; }
    // The trend columns of all numbers (stored and derived) of one reading.
    virtual void Columns(const std::vector<double>& numbers, std::vector<double>& out) const = 0;
    // The legacy kind of the class.
    virtual bool IsOwnOldKind(const DataBufferOld& a) const = 0;
    // Converts a stored number from the entry cell's unit to the current one.
    void ConvertUnit(const RecordIndexEntry& entry, double& value) const;
    std::vector<double> CurrentNumbers() const;
    void AddPoint(TrendHistory& trend, const MeasHeader& h, const std::vector<double>& numbers) const;

    std::vector<double*> numbers_;  // stored ones first

private:
    uint32_t stored_;
    size_t trendColumns_;
};

class DataBufferStatic : public DataBufferReadings {
public:
    DataBufferStatic();
    bool SetCondition(CellCondition* c) override {
        condition = c;
        return true;
    }
    bool CheckCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) override;
    // Called by the processor with every average of a reading.
    void UpdateAverageRange(double x);
    // The value, as the one-value array of the current record.
    double* GetData() override { return &value; }
    void ClearData() override;
    bool ReadRecord(uint32_t index) override;

    double value;
    double averageMinimum;
    double averageMaximum;

protected:
    void EntryNumbers(RecordIndexEntry& entry, std::vector<double>& out) const override;
    void ConvertForTrend(const RecordIndexEntry& entry, std::vector<double>& numbers) const override;
    void Columns(const std::vector<double>& numbers, std::vector<double>& out) const override;
    bool IsOwnOldKind(const DataBufferOld& a) const override;
};

class DataBufferAps : public DataBufferReadings {
public:
    DataBufferAps();
    bool SetCondition(CellCondition* c) override {
        condition = c;
        return true;
    }
    bool CheckCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) override;
    bool TrendHasExtraColumn() const override { return true; }
    void UpdateAverageRange(double x);
    void ClearData() override;
    bool ReadRecord(uint32_t index) override;
    // Amplitude and phase (degrees) as Cartesian components; both invalid when
    // either input is.
    virtual void ToCartesian(double amplitude, double phase, double& x, double& y) const;

    double amplitude;
    double phase;
    double averageMinimum;
    double averageMaximum;

protected:
    void ConvertForTrend(const RecordIndexEntry& entry, std::vector<double>& numbers) const override;
    void Columns(const std::vector<double>& numbers, std::vector<double>& out) const override;
    bool IsOwnOldKind(const DataBufferOld& a) const override;
};

// Aps with the components swapped: (A sin P, A cos P).
class DataBufferSmax : public DataBufferAps {
public:
    void ToCartesian(double amplitude, double phase, double& x, double& y) const override;
};

class DataBufferGaps : public DataBufferReadings {
public:
    DataBufferGaps();
    // The shaft centre in the frame of the two probes.
    void UpdateStatistics() override;

    double gap1;
    double gap2;
    double centreX;
    double centreY;

protected:
    void ConvertForTrend(const RecordIndexEntry& entry, std::vector<double>& numbers) const override;
    void Columns(const std::vector<double>& numbers, std::vector<double>& out) const override;
    bool IsOwnOldKind(const DataBufferOld& a) const override;
    void RebuildTrend() override;

private:
    static void AnglesOf(const Sensors& s, double& a1, double& a2);
};

class DataBufferPhaseShift : public DataBufferReadings {
public:
    DataBufferPhaseShift();

    double shift1;
    double shift2;
    double shift3;

protected:
    bool TrendTakesUnit() const override { return false; }
    void Columns(const std::vector<double>& numbers, std::vector<double>& out) const override;
    bool IsOwnOldKind(const DataBufferOld& a) const override;
};

class DataBufferUltrasound : public DataBufferReadings {
public:
    DataBufferUltrasound();
    ~DataBufferUltrasound() override;
    void ClearData() override;
    DataBuffer* GetSubBuffer(int i) const;

    double level1;
    double level2;

protected:
    bool TrendTakesUnit() const override { return false; }
    void Columns(const std::vector<double>& numbers, std::vector<double>& out) const override;
    bool IsOwnOldKind(const DataBufferOld& a) const override;

private:
    std::unique_ptr<CellWrapper> subBuffers_[2];
};

// Orders: 11 amplitudes and phases, two optional sets of 11 more.
class DataBufferOrda : public DataBuffer {
public:
    static constexpr uint32_t kOrders = 11;
    DataBufferOrda();
    bool HasArrayRecords() const override { return true; }

    void Allocate(uint32_t) override {}
    uint32_t GetRecordBytes(uint32_t) const override;
    // The two arrays every record holds; the optional ones follow when the
    // record's length covers them.
    uint32_t GetMinRecordBytes(uint32_t) const override { return 16 * kOrders; }
    uint32_t WriteData(Stream& stream) override;
    bool ReadRecord(uint32_t index) override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    void UpdateStatistics() override;
    void ClearData() override;
    double* GetData() override { return orderAmplitude.data(); }
    uint32_t GetSignalCount() const override { return 0; }
    bool HasSignal() const override { return true; }
    bool LoadReference(const std::string&) override { return true; }
    uint32_t GetTrendValueCount() const override { return 4 * kOrders; }
    void AddToTrend() override;
    void RebuildTrend() override;

    std::array<double, kOrders> orderAmplitude{};
    std::array<double, kOrders> orderPhase{};
    std::vector<double> orderValues3;
    std::vector<double> orderValues4;
    double scaleMaximum = 1.0;

protected:
    void RebuildArrayList() override;

private:
    bool ReadFromFile(const RecordIndexEntry& e, std::array<double, kOrders>& a, std::array<double, kOrders>& p,
                      std::vector<double>* v3, std::vector<double>* v4);
    void AddPoint(TrendHistory& trend, const MeasHeader& h, const std::array<double, kOrders>& a,
                  const std::array<double, kOrders>& p) const;
};

// Filtered orbit: amplitude and phase of 11 orders on two channels.
class DataBufferFOrbit : public DataBuffer {
public:
    static constexpr uint32_t kOrders = 11;
    DataBufferFOrbit();
    bool HasArrayRecords() const override { return true; }

    void Allocate(uint32_t) override {}
    uint32_t GetRecordBytes(uint32_t count) const override;
    uint32_t WriteData(Stream& stream) override;
    bool ReadRecord(uint32_t index) override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    void UpdateStatistics() override;
    void ClearData() override;
    double* GetData() override { return amplitude1.data(); }
    uint32_t GetSignalCount() const override { return 0; }
    bool HasSignal() const override { return true; }
    bool LoadReference(const std::string&) override { return true; }
    void CopyIndexWindow(const DataBuffer* other) override;
    uint32_t GetTrendValueCount() const override { return 8 * kOrders; }
    void AddToTrend() override;
    void RebuildTrend() override;

    using Orders = std::array<double, kOrders>;
    Orders amplitude1{}, phase1{}, amplitude2{}, phase2{};
    double scaleMaximum = 1.0;
    IndexWindow secondWindow;

private:
    bool ReadFromFile(const RecordIndexEntry& e, Orders* arrays[4]);
    void AddPoint(TrendHistory& trend, const MeasHeader& h, Orders* const arrays[4]) const;
};

class DataBufferBinary : public DataBuffer {
public:
    DataBufferBinary();

    void Allocate(uint32_t) override {}
    uint32_t GetRecordBytes(uint32_t) const override { return 1; }
    uint32_t WriteData(Stream& stream) override;
    bool ReadRecord(uint32_t index) override;
    void ToOldArray(DataBufferOld& a) const override;
    void FromOldArray(const DataBufferOld& a) override;
    void ClearData() override { state = 0; }
    bool IsBinaryInput() const override { return true; }
    bool SetCondition(CellCondition* c) override {
        condition = c;
        return true;
    }
    bool CheckCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status) override;
    void FillSummary(CellReading& summary) const override;
    void FillSummaryFromEntry(CellReading& summary, const RecordIndexEntry& entry) const override;

    uint8_t state = 0;

protected:
    void FillEntryValues(RecordIndexEntry& entry) const override;
};

} // namespace k2200
