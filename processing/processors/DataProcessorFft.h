#pragma once
// The averaged amplitude and phase lines of one channel (data types 4, 13,
// 48, 49): frames of N samples with their overlap, windowed and transformed,
// power averaged over the reading (or the frames averaged in time, started
// by revolution marks), amplitude and phase into the cell's line buffer with
// the minimum and maximum lines of a min/max cell, the band and harmonic
// evaluation and the band map. A noise reference taken before a triggered
// reading is subtracted. Spectrum speed sources listen to it
// (SpectrumProcessorView).
#include <array>
#include <memory>
#include <vector>

#include "core/numeric/FftWindowSettings.h"
#include "processing/averaging/LineAverager.h"
#include "processing/processors/DataBufferView.h"
#include "processing/processors/LineProcessorBase.h"
#include "processing/processors/NoiseReference.h"
#include "processing/processors/SampleCollector.h"
#include "processing/speed/FftProcessorView.h"
#include "processing/transforms/RealFft.h"
#include "processing/transforms/WindowVector.h"

namespace k2200 {
class DataBufferSpec;
}

namespace SignalAnalysis {

class SpectrumLevels;

class DataProcessorSpec : public LineProcessorBase, public SpectrumProcessorView {
public:
    DataProcessorSpec();
    ~DataProcessorSpec() override;

    void ProcessBlock() override;
    // The samples into the pretrigger ring or the frame up to the one that
    // fills the frame, fires the trigger or meets the noise reference's mark.
    int32_t TakeRun(const SampleRun& run) override;
    void FreeBuffers() override;
    bool IsFinished() const override { return finished && ring.full; }
    bool IsPrefilling() const override { return reference && !reference->IsFull(); }
    uint32_t GetProcessedCount() const override { return frame.position; }
    int GetValueCount() const override { return 1; }

    // ---- SpectrumProcessorView ----
    void AddListener(DataProcessorSpecListener* listener) override { listeners.push_back(listener); }
    void AddReadingStoredCallback(std::function<void()> callback) override {
        AddReadingListener(std::move(callback));
    }
    SpectrumBuffer* GetBuffer() override { return view.get(); }
    int64_t GetReadingTime() const override { return header.startTime; }

    // ---- evaluation ----
    void EnableBandEvaluation() { bandEvaluation = true; }
    // no program calls this: no measurement set-up switches the harmonic evaluation on
    void EnableHarmonicEvaluation(bool unbalance) {
        harmonicEvaluation = true;
        unbalanceRule = unbalance;
    }
    // std::runtime_error before the first start.
    const SpectrumLevels& GetSpectrumLevels() const;
    const std::array<double, 7>& Evaluation() const { return evaluation; }

    const SampleCollector& Frame() const { return frame; }
    const SampleCollector& PreTrigger() const { return ring; }
    const std::vector<double>& ReferenceLines() const { return referenceLines; }
    bool IsSynchronous() const { return synchronous; }
    uint32_t TriggerWaitLimit() const { return triggerWaitLimit; }
    const AvgSpec* Averager() const { return averager.get(); }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    void Append(double x);
    void Transform();
    void TakeReference();
    // sqrt, line scales and the reference of a power spectrum, in place.
    void ToAmplitude(double* values, uint32_t count) const;
    void Evaluate();

    k2200::DataBufferSpec* specBuffer = nullptr;
    std::unique_ptr<DataBufferView> view;
    SampleCollector ring;
    SampleCollector frame;
    RealFft transform;
    std::unique_ptr<AvgSpec> timeAverager;
    std::unique_ptr<AvgSpec> averager;
    std::unique_ptr<NoiseReference> reference;
    std::vector<double> referenceLines;
    bool synchronous = false;
    uint32_t triggerWait = 0;
    uint32_t triggerWaitLimit = 0;
    double dcScale = 1.0;
    std::vector<double> windowed, packed, power, phase;
    std::unique_ptr<SpectrumLevels> levels;
    bool bandEvaluation = false;
    bool harmonicEvaluation = false;
    bool unbalanceRule = false;
    std::array<double, 7> evaluation{};
    std::vector<DataProcessorSpecListener*> listeners;
};

} // namespace SignalAnalysis
