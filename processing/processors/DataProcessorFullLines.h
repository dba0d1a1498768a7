#pragma once
// The full spectrum of a shaft seen by two proximity probes (data type 4 with
// the full-spectrum flag): each block of N sample pairs is turned into an
// orthogonal X/Y pair by the probes' mounting angles, transformed as the one
// complex signal X + jY, and the lines of both signs are laid out around the
// zero line at the centre of the record: reverse whirl below, forward whirl
// above. Amplitudes are power-averaged, phases averaged as vector sums.
//
// Probes whose angles are missing, out of range or less than 30 degrees from
// parallel give no orbit: such a block (or one holding a no-value sample) is
// not transformed, and the reading holds no-value amplitudes and phases.
#include <cmath>
#include <memory>
#include <vector>

#include "core/numeric/FftWindowSettings.h"
#include "processing/averaging/LineAverager.h"
#include "processing/processors/DataProcessorTwoChannel.h"
#include "processing/transforms/ComplexFft.h"
#include "processing/transforms/WindowVector.h"

namespace k2200 {
class DataBufferSpec;
}

namespace SignalAnalysis {

class DataProcessorFullSpec : public DataProcessorTwoChannel {
public:
    DataProcessorFullSpec();
    ~DataProcessorFullSpec() override;

    void FreeBuffers() override;
    int GetValueCount() const override { return 1; }

    uint32_t TransformLength() const { return n; }
    uint32_t Lines() const { return m; }
    uint32_t Centre() const { return centre; }
    uint32_t LinesPerSide() const { return perSide; }
    // The probes give an orbit: angles valid and at least 30 degrees apart.
    bool AnglesUsable() const { return std::fabs(determinant) >= 0.5; }
    double Determinant() const { return determinant; }

protected:
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;
    void Evaluate() override;

private:
    void SetupAngles();
    void UpdateWindows();
    // Rotation of the calibrated probes into X and Y; false when a pair has
    // no value (or the probes give no orbit).
    bool Rotate();

    k2200::DataBufferSpec* specBuffer = nullptr;
    uint32_t n = 0;
    k2200::SpecWindowSettings windowCopy1, windowCopy2;
    const k2200::SpecWindowSettings* windowSource1 = nullptr;
    const k2200::SpecWindowSettings* windowSource2 = nullptr;
    WindowVector window1, window2;
    double samplePeriod = 0.0;
    double angle1 = 0.0, angle2 = 0.0;
    bool anglesCached = false;
    double sin1 = 0.0, sin2 = 0.0, cos1 = 0.0, cos2 = 0.0, determinant = 0.0;
    ComplexFft transform;
    std::unique_ptr<AvgSpec> timeAverager1, timeAverager2, averager;
    std::unique_ptr<PhaseAverager> phaseForward, phaseReverse;
    uint32_t target = 1;
    uint32_t blocksDone = 0;
    bool timed = false;
    // A block of this reading had no orbit: the reading holds no values.
    bool poisoned = false;
    std::vector<double> probe1, probe2, rotatedX, rotatedY, transformRe, transformIm, amplitude, phase;
    uint32_t perSide = 0;
    uint32_t centre = 0;
    uint32_t negativeStart = 0;
    uint32_t m = 0;
};

} // namespace SignalAnalysis
