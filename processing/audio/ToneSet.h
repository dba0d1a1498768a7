#pragma once
// Sums of cosines with given amplitudes, frequencies (cycles per sample) and
// phases, each phase kept continuous from block to block.
#include <cstdint>
#include <vector>

namespace SignalAnalysis {

class Tone {
public:
    // The phase is brought into [0, 2 pi).
    Tone(double frequency, double amplitude, double phase);

    // out[i] = amplitude cos(2 pi frequency i + phase); the phase advances by n steps.
    void Render(double* out, int n);
    // The same added onto out.
    void RenderAdd(double* out, int n);
    void NormalizePhase();
    // phase - n steps, into [0, 2 pi).
    void Rewind(int n);
    // One step back (the phase wraps below 0 to 2 pi), then amplitude cos(phase).
    double NextSample();

    double Frequency() const { return frequency_; }
    double Amplitude() const { return amplitude_; }
    double Phase() const { return phase_; }

private:
    double amplitude_;
    double phase_;
    double frequency_;
    double step_;
};

class ToneSet {
public:
    // Replaces the tones.
    void Init(const double* frequencies, const double* amplitudes, const double* phases, int count);
    // Tone i at frequency i f0 (the first at 0).
    void InitHarmonics(double f0, const double* amplitudes, const double* phases, int count);
    // out = the sum of every tone's next n values.
    void Render(double* out, int n);
    // The block rendered last, again: every tone rewound by n steps first.
    void RenderAgain(double* out, int n);
    double NextSample();
    void Clear() { tones_.clear(); }
    int32_t Count() const { return static_cast<int32_t>(tones_.size()); }
    const std::vector<Tone>& Tones() const { return tones_; }

private:
    std::vector<Tone> tones_;
};

} // namespace SignalAnalysis
