#pragma once
// The order analyser (data type 56): resamples one channel revolution by
// revolution and, once per record, computes what its dependents registered
// (order spectra, single order lines, the resampled record) through its
// post-processor. It is an auxiliary processor: the order, order-spectrum,
// order-time and APS processors ask their module for one with a source cell
// made by MakeOrderAnalyzerCell and read its results when it stores.
#include <cstdint>
#include <memory>
#include <string>

#include "processing/order/OrdaPostProcessor.h"
#include "processing/order/OrderResampler.h"
#include "processing/processors/CursorProcessor.h"
#include "processing/processors/DataProcessor.h"

namespace k2200 {
class DataBufferTime;
class DataCellTypeParam;
struct SpecWindowSettings;
} // namespace k2200

namespace SignalAnalysis {

// Passes every wanted-th revolution mark (a mark byte of 1); others give 0.
struct RevolutionDivider {
    void Init(uint32_t n) {
        wanted = n ? n : 1;
        count = 0;
        last = false;
    }
    // Raises the wanted count to n when n is larger.
    void Raise(uint32_t n) {
        if (n > wanted) wanted = n;
    }
    uint8_t Step(uint8_t mark) {
        last = false;
        if (mark != 1) return 0;
        if (++count < wanted) return 0;
        count = 0;
        last = true;
        return mark;
    }
    uint32_t wanted = 1;
    uint32_t count = 0;
    bool last = false;
};

// The source cell of an order dependent: the order analyser's defaults with
// the given channel, upper band edge, revolutions, analysis frequency (0:
// follow the measured speed), gain of the resampled samples and integration
// order of its stream.
k2200::DataCellTypeParam MakeOrderAnalyzerCell(uint8_t channel, float fmax, uint32_t revolutions, double frequency,
                                               double gain, int32_t integration);

class DataProcessorOrdAnalyzer : public CursorProcessor {
public:
    DataProcessorOrdAnalyzer();
    ~DataProcessorOrdAnalyzer() override;

    void ProcessBlock() override;
    // The samples between revolution marks into the current revolution, up
    // to a mark, a boundary of the set speed or a limit of the resampler.
    int32_t TakeRun(const SampleRun& run) override;
    void FreeBuffers() override;
    int GetValueCount() const override { return 1; }

    // ---- for the dependents ----
    // The complex lines of the record windowed by window (null until the first
    // record); raises the revolution divider to multiple.
    const OrdaPostProcessor::Output* RegisterSpectrum(const k2200::SpecWindowSettings& window, int kind,
                                                      uint32_t multiple);
    // The (re, im) value of one line of the record (cycles per record).
    const double* RegisterValue(const k2200::SpecWindowSettings& window, uint32_t line, int kind);
    // The shaft speed in Hz of the last record.
    const double* GetSpeed() const { return &currentSpeed; }
    uint32_t Revolutions() const { return revolutions; }
    const OrdaPostProcessor* PostProcessor() const { return post.get(); }
    const RevolutionDivider& Divider() const { return divider; }
    std::string PostProcessorName() const;

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    void Complete();
    void EnsurePostProcessor();

    k2200::DataBufferTime* timeBuffer = nullptr;
    RevolutionDivider divider;
    OrderResampler tracker;
    std::shared_ptr<OrdaPostProcessor> post;
    OrdaPostProcessor* postRaw = nullptr;
    double currentSpeed = 0.0;
    double userSpeed = 0.0;
    uint32_t revolutions = 1;
};

} // namespace SignalAnalysis
