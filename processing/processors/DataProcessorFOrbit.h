#pragma once
// The filtered orbit (data type 28): two order-analysis readings, one per
// probe, made by auxiliary processors of the module and gathered into the
// cell's buffer (11 order amplitudes and phases per probe), from which the
// orbit of the orders is drawn. It has no block processing of its own.
#include <array>

#include "processing/processors/DataProcessorDependent.h"

namespace k2200 {
class DataBufferFOrbit;
class DataBufferOrda;
} // namespace k2200

namespace SignalAnalysis {

class DataProcessorFOrbit : public DataProcessorDependent {
public:
    int GetValueCount() const override { return 1; }
    uint32_t ReadingsWanted() const { return readingsWanted; }

    // The order-analysis cell of one probe made of a filtered-orbit cell.
    static k2200::DataCellTypeParam OrdersCellOf(const k2200::DataCellTypeParam& cell, bool second);

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool AttachToModul(HwModul* modul, int* code, Errors& errors, int flag) override;
    void ResetReading() override {}
    void StoreValues() override;
    bool ProcessSources() override;
    void OnSourceStored(size_t index) override;

private:
    using Orders = std::array<double, 11>;
    struct Probe {
        k2200::DataBufferOrda* buffer = nullptr;
        Orders amplitude{}, phase{};
        double largest = 0.0;
    };

    k2200::DataBufferFOrbit* forbitBuffer = nullptr;
    Probe probes[2];
    bool orderZero = false;
    uint32_t highestOrder = 10;
    uint32_t readingsWanted = 1;
};

} // namespace SignalAnalysis
