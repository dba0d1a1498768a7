// The window set-up and the noise-level steps the FFT-line processors share.
#include "core/buffers/DataBuffer.h"
#include "core/numeric/FftWindowSettings.h"
#include "processing/processors/DataProcessor.h"
#include "processing/lines/ProcNoiseLevel.h"
#include "processing/transforms/WindowVector.h"

namespace SignalAnalysis {

void DataProcessor::SetupSpectrumWindow(WindowVector& window, const k2200::SpecWindowSettings& settings,
                                        uint32_t count, double samplePeriod) {
    window.Set(settings, int(std::min<uint32_t>(count, INT32_MAX)), samplePeriod, 0);
}

bool DataProcessor::UpdateWindow(const k2200::SpecWindowSettings* live, k2200::SpecWindowSettings& current,
                                 WindowVector& window, uint32_t count, double samplePeriod) {
    if (!live) return false;
    {
        std::unique_lock<std::recursive_mutex> guard;
        if (buffer) guard = std::unique_lock<std::recursive_mutex>(buffer->Mutex());
        if (*live == current) return false;
        current = *live;
    }
    SetupSpectrumWindow(window, current, count, samplePeriod);
    return true;
}

void DataProcessor::ResetNoiseLevels() {
    for (ProcNoiseLevel* level : noiseLevels)
        if (level) level->Reset();
}

} // namespace SignalAnalysis
