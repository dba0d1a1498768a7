#pragma once
// Motor-current signature analysis (data type 32). The processor measures
// nothing itself: it owns an FFT-line processor for the main current
// spectrum and one per phase current (and, for three phases, a phase-shift
// processor per pair of phases), and each time all of them have a new
// reading it rates the motor on four 1-255 indices (rotor-bar sidebands,
// current imbalance, rotor-slot noise, current distortion) with the phase
// currents, their angles and their distortion. The motor's characteristic
// frequencies and the validity of its data come from the Mca buffer.
//
// The index scale: 1 is the best, 255 the worst; 0 means not evaluated.
// No NaN reaches the scale: phase currents all 0 leave the imbalance index
// 0, and a current of 0 among others counts as full imbalance (255).
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "processing/processors/DataProcessorFft.h"
#include "processing/lines/LineSignal.h"

namespace k2200 {
class DataBufferMca;
}

namespace SignalAnalysis {

// The band measures of one current spectrum (lines with their first-line
// frequency, spacing and the window's noise bandwidth). Failures give 0.
class McaLevels {
public:
    McaLevels(std::vector<double> lines, double firstLineFrequency, double spacing, double enbw);
    // Lines index(f) - w ... index(f) + w over the noise bandwidth.
    double PowerAt(double f, int32_t w) const;
    double TotalPower() const;
    // sqrt(PowerAt(2f, 1) + ... + PowerAt(nf, 1)) / sqrt(PowerAt(f, 1)); the
    // sum stops at the first harmonic outside the spectrum.
    double Distortion(double f, int32_t n) const;
    // Whether the line at f stands out: going from f towards the reference
    // frequency some line is lower by more than factor.
    bool HasPeak(double f, double reference, double factor) const;
    bool Empty() const { return lines_.empty(); }

private:
    // Made for each question: a copy of this object must not read another's
    // lines or axis.
    SpectrumSignal Signal() const { return SpectrumSignal(lines_.data(), &axis_, enbw_); }

    std::vector<double> lines_;
    SpectrumAxis axis_;
    double enbw_;
};

class DataProcessorMca : public DataProcessor {
public:
    using PhaseShiftFactory = std::function<std::unique_ptr<DataProcessor>()>;

    // The phase-shift processors of three-phase measurements come from the
    // factory (DataProcessorPhaseShift when none is given).
    explicit DataProcessorMca(PhaseShiftFactory phaseShifts = nullptr);
    ~DataProcessorMca() override;

    void ProcessBlock() override;
    void AfterBlock() override;
    void FreeBuffers() override;
    bool IsFinished() const override { return finished; }
    uint32_t GetProcessedCount() const override { return main.GetProcessedCount(); }
    int GetValueCount() const override { return 7; }

    int Phases() const { return phases; }
    DataProcessorSpec& Main() { return main; }
    DataProcessorSpec& Phase(int i) { return phase[i]; }

    // x on the index scale: 255 above 255.5, 1 below 0 (and for 0 and 1
    // after rounding half up); 0 for NaN.
    static uint8_t MapIndex(double x);
    // 20 log10(Ls / L0) dB placed between the reference levels B (85) and A
    // (170); 1 when either level is missing or B = A.
    static uint8_t SidebandIndex(double L0, double Ls, double B, double A);
    static uint8_t ImbalanceIndex(const std::array<double, 3>& currents);
    static uint8_t DistortionIndex(double largestRatio) { return MapIndex(2125.0 * largestRatio); }
    // J: the largest rotor-slot line over the noise level; 0 for J <= 0.
    static uint8_t NoiseIndex(double J);

protected:
    bool Prepare(k2200::DataBuffer* buf, int* errorCode, Errors& errors, Errors* warnings) override;
    bool AttachToModul(HwModul* m, int* errorCode, Errors& errors, int flag) override;
    bool BeginMeasuring(int flag) override;
    void ResetReading() override;
    void StoreValues() override;

private:
    void Evaluate();
    std::vector<DataProcessor*> InUse();
    static McaLevels LevelsOf(k2200::DataBuffer* b);

    k2200::DataBufferMca* mcaBuffer = nullptr;
    DataProcessorSpec main;
    DataProcessorSpec phase[3];
    PhaseShiftFactory phaseShiftFactory;
    std::unique_ptr<DataProcessor> phaseShift[3];
    int phases = 3;
};

} // namespace SignalAnalysis
