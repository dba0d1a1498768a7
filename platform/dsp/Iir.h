#pragma once
// IIR filters as cascades of biquad sections, and the Butterworth band-pass
// designer of the octave filters.
//
// Init allocates; Filter never allocates and takes no lock. Failures return
// false and change nothing.
#include <cstddef>
#include <vector>

namespace plat::dsp {

// Sections of six coefficients each, b0 b1 b2 a0 a1 a2:
//     H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2),
// run one after the other in transposed direct form II with a state that
// persists between blocks (zero after Init and Reset). A b0 or an a0 of 0 is
// taken as 1, as the coefficient files of the filters expect.
class BiquadCascade {
public:
    // False for no sections or a coefficient that is not finite.
    bool Init(const double* coefficients, size_t sections);
    void Reset();
    size_t Sections() const { return coeffs_.size() / 5; }

    // dst may be src itself; other overlaps fail.
    bool Filter(const double* src, double* dst, size_t n);
    bool FilterInPlace(double* values, size_t n) { return Filter(values, values, n); }
    // One sample; false without a set-up.
    bool FilterOne(double x, double& y);

    // Up to kLanes cascades, each over its own block of n values in place,
    // run side by side: cascades of one section count step together in one
    // vector, each lane with its own coefficients, and each lane computes
    // exactly as its own FilterInPlace (the same operations in the same
    // order, no fused multiply-add). A cascade without another of its
    // section count runs alone. False, with nothing changed, for a lane
    // without a set-up or no block, or more than kLanes. The blocks must not
    // overlap.
    static constexpr size_t kLanes = 4;
    static bool FilterLanes(BiquadCascade* const* lanes, double* const* values, size_t count, size_t n);
    // The same from src into dst with a gain per lane on the way in and one
    // on the way out (null: 1): dst = outGain x cascade(src x inGain), each
    // multiplication as a pass of its own would make it. dst may be src.
    static bool FilterLanes(BiquadCascade* const* lanes, const double* const* src, double* const* dst,
                            const double* inGains, const double* outGains, size_t count, size_t n);

private:
    void FilterScaled(const double* src, double* dst, double inGain, double outGain, size_t n);

    std::vector<double> coeffs_;  // b0 b1 b2 a1 a2 per section, divided by a0
    std::vector<double> state_;   // two per section
};

// A digital Butterworth band-pass of the given order (1 ... 16) between f1 and
// f2 (0 < f1 < f2 < fs / 2): the analog prototype's band edges are pre-warped
// for the bilinear transform, so the digital filter's edges lie at f1 and f2
// (-3 dB), and its gain is 1 at the centre frequency (the image of the
// geometric mean of the warped edges). Writes `order` sections (6 numbers each,
// in the layout of BiquadCascade) to sos. False for arguments out of range
// (nothing written).
bool butterworth_bandpass(int order, double fs, double f1, double f2, double* sos);

} // namespace plat::dsp
