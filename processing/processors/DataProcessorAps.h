#pragma once
// Amplitude and phase of one order of the running speed (data type 10), a
// dependent of an order analyser that the module makes for it, and the phase
// shift between two channels (data type 24), a dependent of two such APS
// readings. A phase is only given for whole orders: the phase of a fraction
// of an order has no fixed reference on the shaft.
#include <cstdint>

#include "processing/averaging/BlockAverager.h"
#include "processing/averaging/VectorAverager.h"
#include "processing/processors/DataProcessorDependent.h"

namespace k2200 {
class DataBufferAps;
class DataBufferPhaseShift;
} // namespace k2200

namespace SignalAnalysis {

class DataProcessorOrdAnalyzer;

// Amplitude ratio, phase difference and coherence of two channels' readings.
using PhaseShiftAverager = TransferAverager;

class DataProcessorApsNew : public DataProcessorDependent {
public:
    DataProcessorApsNew();
    ~DataProcessorApsNew() override;
    int GetValueCount() const override { return 1; }
    double Order() const { return order; }
    uint32_t Line() const { return line; }
    bool WholeOrder() const { return wholeOrder; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool AttachToModul(HwModul* m, int* errorCode, Errors& errors, int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    bool ProcessSources() override;

    k2200::DataBufferAps* apsBuffer = nullptr;
    DataProcessorOrdAnalyzer* analyzer = nullptr;
    const double* value = nullptr;
    const double* speed = nullptr;
    double order = 1.0;
    uint32_t line = 0;
    bool wholeOrder = true;
    VectorAverager valueAverager;
    BlockAverager speedAverager;
    uint32_t averages = 1;
};

class DataProcessorPhaseShift : public DataProcessorDependent {
public:
    DataProcessorPhaseShift();
    ~DataProcessorPhaseShift() override;
    int GetValueCount() const override { return 1; }
    // The unit the two channel readings are taken in when the cell names
    // none (a motor's phase currents are compared in amperes, not in the
    // vibration unit an unnamed cell would get).
    void SetSourceUnit(const k2200::Unit& unit) { sourceUnit = unit; hasSourceUnit = true; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool AttachToModul(HwModul* m, int* errorCode, Errors& errors, int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    void OnSourceStored(size_t index) override;
    bool ProcessSources() override;

    k2200::DataBufferPhaseShift* shiftBuffer = nullptr;
    PhaseShiftAverager averager;
    uint32_t target = 1;
    uint32_t count = 0;
    double amplitude[2] = {0.0, 0.0};
    double phase[2] = {0.0, 0.0};
    k2200::Unit sourceUnit;
    bool hasSourceUnit = false;
};

} // namespace SignalAnalysis
