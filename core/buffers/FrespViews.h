#pragma once
// The record of a frequency-response reading as a small graph of signal views:
// real and imaginary part and coherence per line (the stored values), the time
// signals and amplitude spectra of the two channels (zero-filled for records
// read back), and the transforms that derive amplitude and phase, the view
// units and the display forms. Two forms: the transfer function of output over
// input (FRF) and the output spectrum referred to the input channel (PAS), which
// has no separate output spectrum: its amplitude view is the output.
//
// Views are addressed by the operation numbers the graphs use (56-89).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/units/Unit.h"

namespace k2200 {

class DataBufferOld;
class GraphPropertiesGlobals;
class SignalView;
class Stream;
class TransformAmplDisplayUnit;
class TransformAmplPhase;
class TransformAmplViewUnit;
class TransformFrfViewUnit;
class TransformPhaseViewUnit;
class TransformRealImag;
class TransformUnit;

class FrespViews {
public:
    enum class Form { Frf, Pas };

    // What the display settings take from the cell's graph settings.
    struct Display {
        uint32_t mode = 0;       // 6 time signals, 7 display spectra, else the ratio set
        int32_t scale = 0;       // the display-scale word of the units
        int32_t detection = 0;   // 0: the globals' default
        uint32_t resultForm = 0; // 1-6 the force/motion pairs, else the sensors' units
    };

    explicit FrespViews(Form form);
    ~FrespViews();
    FrespViews(const FrespViews&) = delete;
    FrespViews& operator=(const FrespViews&) = delete;

    Form GetForm() const { return form_; }

    // Views by operation number: 56-59 and 69-88; null for others and for an
    // operation the form lacks.
    SignalView* View(int op) const;
    // Operations 60-68: channel 0 of the view resized to n values and marked
    // changed; its first value (null for n 0 or an operation the form lacks).
    double* ResizeData(int op, size_t n);
    // Operation 89: the main display transform, brought up to date.
    TransformAmplDisplayUnit* MainDisplayTransform();

    // Real, imaginary, amplitude, phase, coherence (70, 72, 74, 76, 78).
    std::vector<SignalView*> SignalViews() const;
    // The views shown for a display mode.
    std::vector<SignalView*> ShownViews(uint32_t mode) const;
    // "Re", "Im", "Coh".
    std::vector<double*> DataArrays() const;
    SignalView* MainView() const;

    // Units from the two channels' sensors, the frequency axis (start, step in
    // Hz) and the time axis (sample period in seconds); the phase direction.
    void Setup(const Unit& u1, const Unit& u2, double frequencyStart, double frequencyStep, double samplePeriod,
               bool phaseAgainstRotation);
    // View and display units from the globals (none: the sensors' units).
    void ApplyDisplay(const Display& display, const Unit& sensor1, const Unit& sensor2,
                      const GraphPropertiesGlobals* globals);

    // The time views zero-filled with the paired block length of the line
    // count, the two amplitude spectra with the line count.
    void ResetSignalViews();
    // Every view's channel 0 emptied.
    void Clear();

    // Lines of the record: the length of "Re".
    size_t LineCount() const;
    // n doubles of "Re", "Im" and "Coh"; 24 n bytes or 0 on failure.
    uint32_t Write(Stream& stream, uint32_t n) const;
    // n lines of each; false (and the views emptied) when the stream cannot
    // deliver them all.
    bool Read(Stream& stream, uint32_t n);
    void ToOldArray(DataBufferOld& array, uint32_t n) const;
    // Lines of a {re, im, coherence} legacy array; false (nothing taken) for
    // another kind. n := the array's count.
    bool FromOldArray(const DataBufferOld& array, uint32_t& n);

private:
    Form form_;
    std::unique_ptr<SignalView> re_, im_, coh_, tin_, tout_, ain_, aout_;
    std::unique_ptr<TransformAmplPhase> amplPhase_;
    std::unique_ptr<TransformFrfViewUnit> ratioUnit_;     // Frf only
    std::unique_ptr<TransformAmplViewUnit> inUnit_;       // "Ain" in view units
    std::unique_ptr<TransformAmplViewUnit> outUnit_;      // "Aout" (Pas: the amplitude view)
    std::unique_ptr<TransformPhaseViewUnit> phaseUnit_;
    std::unique_ptr<TransformAmplDisplayUnit> ratioDisplay_;  // Frf only
    std::unique_ptr<TransformAmplDisplayUnit> inDisplay_;
    std::unique_ptr<TransformAmplDisplayUnit> outDisplay_;
    std::unique_ptr<TransformRealImag> realImag_;
};

// The paired block length of a line count: the sample count of the smallest
// standard range above lines - 1 (25 -> 64 ... ); 0 when there is none.
uint32_t fresp_time_length(size_t lines);

} // namespace k2200
