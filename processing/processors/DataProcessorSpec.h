#pragma once
// The averaged amplitude and phase lines of one channel (data types 4, 13,
// 48, 49): frames of N samples with their overlap, windowed and transformed,
// power averaged over the reading, amplitude and phase into the cell's line
// buffer. Spectrum speed sources listen to it (SpectrumProcessorView).
#include <memory>
#include <vector>

#include "processing/averaging/AvgSpec.h"
#include "processing/processors/DataBufferView.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/SampleCollector.h"
#include "processing/speed/SpectrumProcessorView.h"
#include "processing/transforms/RealFft.h"
#include "processing/transforms/WindowVector.h"

namespace k2200 {
class DataBufferSpec;
}

namespace SignalAnalysis {

class DataProcessorSpec : public DataProcessor, public SpectrumProcessorView {
public:
    DataProcessorSpec();
    ~DataProcessorSpec() override;

    void ProcessBlock() override;
    void FreeBuffers() override;
    bool IsFinished() const override { return finished && ring.full; }
    uint32_t GetProcessedCount() const override { return frame.position; }
    int GetValueCount() const override { return 1; }

    // ---- SpectrumProcessorView ----
    void AddListener(DataProcessorSpecListener* listener) override { listeners.push_back(listener); }
    void AddReadingStoredCallback(std::function<void()> callback) override {
        AddReadingListener(std::move(callback));
    }
    SpectrumBuffer* GetBuffer() override { return view.get(); }
    int64_t GetReadingTime() const override { return header.startTime; }

    uint32_t TransformLength() const { return n; }
    uint32_t Lines() const { return lines; }
    const SampleCollector& Frame() const { return frame; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    void Append(double x);
    void Transform();

    k2200::DataBufferSpec* specBuffer = nullptr;
    std::unique_ptr<DataBufferView> view;
    SampleCursor* cursor = nullptr;
    SampleCollector ring;
    SampleCollector frame;
    WindowVector window;
    RealFft transform;
    std::unique_ptr<AvgSpec> averager;
    PhaseAverager phaseAverager;
    uint32_t n = 0;
    uint32_t lines = 0;
    double samplePeriod = 0.0;
    double acScale = 1.0;
    double dcScale = 1.0;
    std::vector<double> windowed, packed, power, phase;
    std::vector<DataProcessorSpecListener*> listeners;
};

} // namespace SignalAnalysis
