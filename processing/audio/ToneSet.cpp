#include "processing/audio/ToneSet.h"

#include <cmath>
#include <numbers>

#include "platform/dsp/VectorOps.h"

namespace SignalAnalysis {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double wrap(double phase) {
    phase = std::fmod(phase, kTwoPi);
    if (phase < 0.0) phase += kTwoPi;
    if (phase >= kTwoPi) phase = 0.0;  // -tiny + 2 pi rounds up to 2 pi
    return phase;
}

} // namespace

Tone::Tone(double frequency, double amplitude, double phase)
    : amplitude_(amplitude), phase_(wrap(phase)), frequency_(frequency), step_(kTwoPi * frequency) {}

void Tone::Render(double* out, int n) {
    if (n > 0) plat::dsp::tone(out, static_cast<size_t>(n), amplitude_, frequency_, phase_);
}

void Tone::RenderAdd(double* out, int n) {
    if (n > 0) plat::dsp::tone_add(out, static_cast<size_t>(n), amplitude_, frequency_, phase_);
}

void Tone::NormalizePhase() { phase_ = wrap(phase_); }

void Tone::Rewind(int n) {
    // Whole cycles first, so that a long rewind keeps the phase exact.
    const double cycles = frequency_ * n;
    phase_ = wrap(phase_ - kTwoPi * (cycles - std::floor(cycles)));
}

double Tone::NextSample() {
    phase_ -= step_;
    if (phase_ < 0.0) phase_ += kTwoPi;
    return amplitude_ * std::cos(phase_);
}

void ToneSet::Init(const double* frequencies, const double* amplitudes, const double* phases, int count) {
    tones_.clear();
    for (int i = 0; i < count; ++i) tones_.emplace_back(frequencies[i], amplitudes[i], phases[i]);
}

// no program calls this: no generator builds its tones from a harmonic series
void ToneSet::InitHarmonics(double f0, const double* amplitudes, const double* phases, int count) {
    tones_.clear();
    for (int i = 0; i < count; ++i) tones_.emplace_back(i * f0, amplitudes[i], phases[i]);
}

void ToneSet::Render(double* out, int n) {
    if (n <= 0) return;
    plat::dsp::set(0.0, out, static_cast<size_t>(n));
    for (Tone& t : tones_) t.RenderAdd(out, n);
}

// no program calls this: no player renders a block a second time
void ToneSet::RenderAgain(double* out, int n) {
    for (Tone& t : tones_) t.Rewind(n);
    Render(out, n);
}

double ToneSet::NextSample() {
    double sum = 0.0;
    for (Tone& t : tones_) sum += t.NextSample();
    return sum;
}

} // namespace SignalAnalysis
