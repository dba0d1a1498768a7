#pragma once
// Procedures run over a finished spectrum, and the noise-floor procedure of
// the motor-current analysis: the upper quartile of the lines between two
// frequencies taken as the noise level, in dB relative to the largest line,
// with two level lines at given offsets above it.
#include <cstdint>
#include <vector>

#include "processing/lines/LineSignal.h"

namespace SignalAnalysis {

class Proc {
public:
    virtual ~Proc() = default;
    virtual void Run() = 0;
};

struct NoiseLine {
    double level = 0.0;  // dB
    int32_t kind = 0;    // 0 the noise level, 1 and 2 the offset lines
};

class ProcNoiseLevel : public Proc {
public:
    // signal and lines are not owned; lines may be null.
    ProcNoiseLevel(const SpectrumSignal& signal, std::vector<NoiseLine>* lines, double offset1, double offset2,
                   double from, double to)
        : signal_(signal), lines_(lines), offset1_(offset1), offset2_(offset2), from_(from), to_(to) {}

    // Empties the lines, takes the quartile level and appends {noise, 0},
    // {noise + offset1, 1}, {noise + offset2, 2}; on a range error the level
    // is 0 and the lines stay as far as they were filled.
    void Run() override;
    // The quartile line's value (not in dB).
    double GetLevel() const { return level_; }
    // Forgets the level until the next Run.
    void Reset() { level_ = 0.0; }

private:
    const SpectrumSignal& signal_;
    std::vector<NoiseLine>* lines_;
    double offset1_;
    double offset2_;
    double from_;
    double to_;
    double level_ = 0.0;
};

} // namespace SignalAnalysis
