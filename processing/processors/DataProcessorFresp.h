#pragma once
// The frequency response between an input (excitation) and an output
// (response) channel (data type 11): blocks of sample pairs collected like the
// full spectrum's, summed by the cross-spectrum averager over the cell's
// number of averages, and written into the cell's buffer in the form the cell
// asks for (H1, H2, H3 or the output spectrum PAS) with the coherence, the two
// time blocks and the two RMS spectra. Lines whose coherence is below the
// instrument's minimum are zeroed.
#include "processing/processors/DataProcessorTwoChannel.h"
#include "processing/lines/CrossPowerAverager.h"

namespace k2200 {
class DataBufferFresp;
}

namespace SignalAnalysis {

class DataProcessorFresp : public DataProcessorTwoChannel {
public:
    DataProcessorFresp();
    ~DataProcessorFresp() override;

    void FreeBuffers() override;

    uint32_t BlockLength() const { return n; }
    uint32_t Lines() const { return m; }
    const CrossSpectrumAverager& Estimator() const { return estimator; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void Evaluate() override;

private:
    k2200::DataBufferFresp* frespBuffer = nullptr;
    CrossSpectrumAverager estimator;
    unsigned averages = 1;
    int32_t form = 0;
    uint32_t n = 0;
    uint32_t m = 0;
};

} // namespace SignalAnalysis
