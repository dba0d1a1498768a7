#pragma once
// A phase that advances by 2 pi f / fs per sample and wraps once it reaches 2 pi.
namespace SignalAnalysis {

class PhaseAccumulator {
public:
    void SetFrequency(double fs, double f);
    void Reset() { phase_ = 0.0; }
    // True when the phase wrapped on this step (reduced by 2 pi once).
    bool Advance();
    // Whether one of the next n Advance calls wraps (nothing changes).
    bool WrapsWithin(int n) const;
    double Phase() const { return phase_; }

private:
    double phase_ = 0.0;
    double increment_ = 0.0;
};

} // namespace SignalAnalysis
