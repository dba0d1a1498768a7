#pragma once
// What the FFT-line and zoom-line processors share: the transform length and
// line count, and the scales and averaging a reading of lines takes from its
// cell.
#include <cstdint>

#include "core/numeric/FftWindowSettings.h"
#include "processing/averaging/LineAverager.h"
#include "processing/processors/CursorProcessor.h"
#include "processing/processors/DataProcessor.h"
#include "processing/transforms/WindowVector.h"

namespace k2200 {
class DataCellTypeParam;
}

namespace SignalAnalysis {

class LineProcessorBase : public CursorProcessor {
public:
    uint32_t TransformLength() const { return n; }
    uint32_t Lines() const { return lines; }

protected:
    // The abscissa step and the frequency shift of the cell (the shift is
    // also the header's spectrum value), the AC line scale |factor| x sqrt 2,
    // and the reading's averaging time; returns the frames a reading
    // averages (1 when it lasts an averaging time).
    int BeginLines(const k2200::DataCellTypeParam& cell);
    // The cell's window (rectangular without one) over n samples.
    void BeginWindow(const k2200::DataCellTypeParam& cell);
    // The phase averager over `count` values per frame for the reading's
    // frames; over an averaging time it accumulates.
    void BeginPhases(int frames, int count);

    uint32_t n = 0;
    uint32_t lines = 0;
    double samplePeriod = 0.0;
    double abscissaStep = 0.0;
    double frequencyShift = 0.0;
    double acScale = 1.0;
    WindowVector window;
    k2200::SpecWindowSettings windowSettings;
    PhaseAverager phaseAverager;
};

} // namespace SignalAnalysis
