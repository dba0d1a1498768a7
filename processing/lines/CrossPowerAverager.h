#pragma once
// The frequency response between an excitation and a response channel: each
// pair of records is windowed (each channel with its own window), transformed,
// and the auto spectra and the cross spectrum are summed over the readings of
// an averaging cycle. From the sums come the RMS spectra of both channels,
// the coherence, the cross spectrum's phase and the response by the H1, H2
// or Hv estimator. A cycle restarts after `averages` readings, on Reset and
// whenever a window setting changes. Init allocates; Add never does.
#include <cstdint>
#include <vector>

#include "processing/transforms/RealFft.h"

namespace k2200 {
struct SpecWindowSettings;
}

namespace SignalAnalysis {

class CrossSpectrumAverager {
public:
    // False (nothing set up) without an averages count. lines is held to
    // n / 2 + 1. A window that is absent or rectangular weights nothing. The
    // windows' settings are watched through the pointers (UpdateWindows).
    bool Init(const unsigned* averages, int n, int lines, const k2200::SpecWindowSettings* window1,
              const k2200::SpecWindowSettings* window2, double dt, int origin);
    // Takes changed window settings over, refills their weights and restarts
    // the averaging.
    void UpdateWindows();
    // One reading: n samples of each channel.
    void Add(const double* excitation, const double* response);
    void Reset() { reading_ = 0; }

    // out[i] = sqrt(sum / reading) x scale, `lines` values.
    void ExcitationSpectrum(double* out) const;
    void ResponseSpectrum(double* out) const;
    // Per line the response, its coherence, magnitude and phase (degrees);
    // zeros where an auto spectrum or the cross spectrum is 0. The result is
    // the readings of the cycle.
    unsigned FrfH1(double* re, double* im, double* coherence, double* magnitude, double* phase) const;
    unsigned FrfH2(double* re, double* im, double* coherence, double* magnitude, double* phase) const;
    unsigned FrfHv(double* re, double* im, double* coherence, double* magnitude, double* phase) const;
    // H3: the geometric mean of H1 and H2 (the Hv estimator under its other name).
    unsigned FrfH3(double* re, double* im, double* coherence, double* magnitude, double* phase) const;
    // PAS: the response's RMS spectrum with the cross spectrum's phase, every
    // output 0 on a line where an auto spectrum or the cross spectrum is 0.
    unsigned FrfPas(double* re, double* im, double* coherence, double* magnitude, double* phase) const;
    // The response's RMS spectrum with the cross spectrum's phase.
    unsigned ResponseWithCrossPhase(double* re, double* im, double* coherence, double* magnitude,
                                    double* phase) const;

    int32_t Size() const { return n_; }
    int32_t Lines() const { return lines_; }
    uint32_t Reading() const { return reading_; }
    uint32_t Averages() const { return averages_; }

private:
    // The fields of a window setting that the weights depend on.
    struct WindowCopy {
        int32_t kind = 0;
        float shift = 0.0f;
        float length = 0.0f;
        bool operator==(const WindowCopy&) const = default;
    };
    static WindowCopy CopyOf(const k2200::SpecWindowSettings& w);
    void Fill(const WindowCopy& w, std::vector<double>& weights) const;

    enum class Estimator { H1, H2, Hv, Pas, CrossPhase };
    unsigned Frf(Estimator kind, double* re, double* im, double* coherence, double* magnitude, double* phase) const;
    void Free();

    double scale_ = 1.414213562373095;
    int32_t n_ = 0;
    int32_t lines_ = 0;
    WindowCopy window1_;
    WindowCopy window2_;
    const k2200::SpecWindowSettings* window1Source_ = nullptr;
    const k2200::SpecWindowSettings* window2Source_ = nullptr;
    RealFft fft_;
    int32_t origin_ = 0;
    double dt_ = 0.0;
    std::vector<double> work_;
    std::vector<double> weights1_;
    std::vector<double> weights2_;
    std::vector<double> spectrum1_;
    std::vector<double> spectrum2_;
    uint32_t averages_ = 1;
    uint32_t reading_ = 0;
    std::vector<double> crossWork_;
    std::vector<double> powerWork_;
    std::vector<double> gxx_;
    std::vector<double> gyy_;
    std::vector<double> gxyMagnitude_;
    std::vector<double> gxy_;
};

} // namespace SignalAnalysis
