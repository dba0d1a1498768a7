#pragma once
// A sine source, one value per call: amplitude x sin(phase), the phase
// advancing by 2 pi f / fs before each value, so the first value is that of
// the phase given.
namespace SignalAnalysis {

class SineGenerator {
public:
    SineGenerator(double amplitude, double phase, double frequency, double rate);
    virtual ~SineGenerator() = default;
    virtual double Next();

    double Amplitude() const { return amplitude_; }
    double Step() const { return step_; }

private:
    double amplitude_;
    double phase_;
    double step_;
};

} // namespace SignalAnalysis
