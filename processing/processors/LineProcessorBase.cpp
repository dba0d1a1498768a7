#include "processing/processors/LineProcessorBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/cells/DataCellTypeParam.h"

namespace SignalAnalysis {

int LineProcessorBase::BeginLines(const k2200::DataCellTypeParam& cell) {
    abscissaStep = cell.GetAbscissaStep();
    frequencyShift = cell.GetFrequencyShift();
    header.spectrumValue = frequencyShift;
    const double c = acGains.empty() ? 1.0 : acGains[0];
    acScale = std::fabs(c) * 1.414213562373095;
    // Only density and min/max cells carry an averaging time; with one the
    // reading lasts that long and every frame counts.
    recordDuration = int64_t(std::min<uint64_t>(cell.GetDensityDuration100ns(), INT64_MAX));
    minBlocks = header.avgCount + 1;
    const uint32_t* avg = cell.GetAvgNum();
    return avg && recordDuration == 0 ? int(std::min<uint32_t>(*avg, INT32_MAX)) : 1;
}

void LineProcessorBase::BeginWindow(const k2200::DataCellTypeParam& cell) {
    windowSettings = k2200::SpecWindowSettings();
    if (const k2200::SpecWindowSettings* w = cell.GetWindow())
        windowSettings = *w;
    else
        windowSettings.kind = k2200::WinRectangular;
    SetupSpectrumWindow(window, windowSettings, n, samplePeriod);
}

void LineProcessorBase::BeginPhases(int frames, int count) {
    phaseAverager.SetResetWhenFull(false);
    phaseAverager.SetAccumulate(recordDuration > 0);
    phaseAverager.Init(unsigned(std::max(frames, 1)), count);
}

} // namespace SignalAnalysis
