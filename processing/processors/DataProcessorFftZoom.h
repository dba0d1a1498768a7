#pragma once
// FFT lines of a band round a centre frequency (data type 4 with the zoom
// flag): frames of the chain's complex (I/Q) zoom stream, windowed and
// transformed, power averaged, then the two-sided bins turned into lines
// with the centre in the middle, integrated over frequency to the cell's
// unit. A noise reference taken before a triggered reading is subtracted.
#include <memory>
#include <vector>

#include "core/numeric/FftWindowSettings.h"
#include "processing/averaging/LineAverager.h"
#include "processing/processors/LineProcessorBase.h"
#include "processing/processors/NoiseReference.h"
#include "processing/processors/SampleCollector.h"
#include "processing/transforms/ComplexFft.h"
#include "processing/transforms/WindowVector.h"

namespace k2200 {
class DataBufferSpec;
}

namespace SignalAnalysis {

class DataProcessorSpecZoom : public LineProcessorBase {
public:
    DataProcessorSpecZoom();
    ~DataProcessorSpecZoom() override;

    void ProcessBlock() override;
    void FreeBuffers() override;
    bool IsFinished() const override { return finished && ringI.full; }
    bool IsPrefilling() const override { return reference && !reference->IsFull(); }
    uint32_t GetProcessedCount() const override { return frameI.position; }
    int GetValueCount() const override { return 1; }

    uint32_t Half() const { return half; }
    int32_t ZoomRate() const { return zoomRate; }
    double Centre() const { return centre; }
    const SampleCollector& Frame() const { return frameI; }
    const std::vector<double>& ReferenceBins() const { return referenceBins; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    void Append(double i, double q);
    void Transform();
    void TakeReference();
    // Square root and the reference of N bins of power, in place.
    void ToAmplitude(double* bins) const;
    // Bins to lines round the centre, then integrated and scaled.
    void ToLines(const double* bins, double* out) const;

    k2200::DataBufferSpec* specBuffer = nullptr;
    SampleCollector ringI, ringQ;
    SampleCollector frameI, frameQ;
    ComplexFft transform;
    std::unique_ptr<AvgSpec> averager;
    std::unique_ptr<NoiseReferenceIq> reference;
    std::vector<double> referenceBins;
    uint32_t half = 0;
    int32_t zoomRate = 0;
    double centre = 0.0;
    int32_t integration = 0;
    std::vector<double> wi, wq, re, im, power, phase, work;
};

} // namespace SignalAnalysis
