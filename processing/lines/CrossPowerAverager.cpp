/*
 * Sums the power of two channels and their cross product over a cycle of readings and turns the
 * sums into spectra and responses on request. Init sizes the buffers, then each Add weights and
 * transforms one pair of records and updates gxx_, gyy_, gxy_ and the magnitude of gxy_. The query
 * methods only read these sums, so they can be called between readings. Setting reading_ to 0 is
 * enough to restart, because the first Add of a cycle overwrites the sums instead of adding to
 * them.
 */
#include "processing/lines/CrossPowerAverager.h"

#include <algorithm>
#include <cmath>

#include "core/numeric/FftWindowSettings.h"
#include "platform/dsp/VectorOps.h"

namespace SignalAnalysis {

namespace {

constexpr double kDegrees = 57.29577951308232;

// A negative count becomes 0 here, since the plain cast would wrap it to a huge size.
size_t size_of(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// A channel without a weighting window keeps an empty weight vector, and that emptiness is what
// Add tests.
bool weighs(const k2200::SpecWindowSettings* w) { return w && w->kind != k2200::WinRectangular; }

// |z|^2 of n interleaved pairs.
void power(const double* z, double* out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = z[2 * i] * z[2 * i] + z[2 * i + 1] * z[2 * i + 1];
}

} // namespace

// The copy is compared by value, which is how UpdateWindows notices that the caller has edited the
// settings behind the pointer.
CrossSpectrumAverager::WindowCopy CrossSpectrumAverager::CopyOf(const k2200::SpecWindowSettings& w) {
    return {static_cast<int32_t>(w.kind), w.shift, w.length};
}

// Rebuilds a settings object from the copy, so the weights match what is remembered even if the
// source changes meanwhile. The vector must already hold n_ values.
void CrossSpectrumAverager::Fill(const WindowCopy& w, std::vector<double>& weights) const {
    k2200::SpecWindowSettings s;
    s.kind = static_cast<k2200::SpecWindows>(w.kind);
    s.shift = w.shift;
    s.length = w.length;
    s.Fill(weights.data(), n_, dt_, origin_);
}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity. With
// n_ at 0, Add returns at once.
void CrossSpectrumAverager::Free() {
    n_ = lines_ = 0;
    window1Source_ = window2Source_ = nullptr;
    for (auto* v : {&work_, &weights1_, &weights2_, &spectrum1_, &spectrum2_, &crossWork_, &powerWork_, &gxx_,
                    &gyy_, &gxyMagnitude_, &gxy_})
        std::vector<double>().swap(*v);
    fft_.Release();
    reading_ = 0;
}

bool CrossSpectrumAverager::Init(const unsigned* averages, int n, int lines, const k2200::SpecWindowSettings* window1,
                                 const k2200::SpecWindowSettings* window2, double dt, int origin) {
    Free();
    origin_ = origin;
    dt_ = dt;
    if (!averages || n <= 0) return false;
    // The pointers are kept, so the settings must stay alive as long as UpdateWindows may be
    // called.
    window1Source_ = window1;
    window2Source_ = window2;
    if (window1) window1_ = CopyOf(*window1);
    if (window2) window2_ = CopyOf(*window2);
    n_ = n;
    // A real record of n samples has n / 2 + 1 distinct lines: for n = 1024 a request for 2000
    // lines is cut to 513, and a negative one gives 0.
    lines_ = std::clamp(lines, 0, n / 2 + 1);
    // Room for all lines as interleaved pairs: n = 1024 gives 1026 doubles, which is 513 pairs.
    const auto pairs = size_of(n_ + 2);
    spectrum1_.assign(pairs, 0.0);
    spectrum2_.assign(pairs, 0.0);
    if (weighs(window1)) {
        weights1_.assign(size_of(n_), 0.0);
        Fill(window1_, weights1_);
    }
    if (weighs(window2)) {
        weights2_.assign(size_of(n_), 0.0);
        Fill(window2_, weights2_);
    }
    // One scratch record serves both channels, because Add transforms them one after the other.
    if (!weights1_.empty() || !weights2_.empty()) work_.assign(size_of(n_), 0.0);
    const auto l = size_of(lines_);
    crossWork_.assign(2 * l, 0.0);
    powerWork_.assign(l, 0.0);
    gxx_.assign(l, 0.0);
    gyy_.assign(l, 0.0);
    gxyMagnitude_.assign(l, 0.0);
    gxy_.assign(2 * l, 0.0);
    fft_.Prepare(n_);
    reading_ = 0;
    // The count is copied, so a later change of it takes effect only with the next Init. A count
    // of 0 is taken as 1.
    averages_ = *averages ? *averages : 1;
    return true;
}

void CrossSpectrumAverager::UpdateWindows() {
    // Sums gathered under the old weights cannot be mixed with new ones, so any difference sets
    // reading_ to 0. Equal settings leave the cycle running.
    if (!weights1_.empty() && window1Source_ && !(CopyOf(*window1Source_) == window1_)) {
        window1_ = CopyOf(*window1Source_);
        Fill(window1_, weights1_);
        reading_ = 0;
    }
    if (!weights2_.empty() && window2Source_ && !(CopyOf(*window2Source_) == window2_)) {
        window2_ = CopyOf(*window2Source_);
        Fill(window2_, weights2_);
        reading_ = 0;
    }
}

void CrossSpectrumAverager::Add(const double* x, const double* y) {
    if (n_ <= 0) return;
    // With averages_ = 4 the fourth reading completes the cycle and its sums stay readable; the
    // fifth call sets reading_ back to 1 and starts over.
    if (++reading_ > averages_) reading_ = 1;
    const auto n = size_of(n_);
    auto transform = [&](const double* record, const std::vector<double>& weights, std::vector<double>& out) {
        // The weighted samples go to work_, so the caller's record is left unchanged.
        if (!weights.empty()) {
            plat::dsp::mul(record, weights.data(), work_.data(), n);
            record = work_.data();
        }
        fft_.Forward(record, out.data(), n_);
        out[0] = out[1] = 0.0;  // no DC line
    };
    transform(x, weights1_, spectrum1_);
    transform(y, weights2_, spectrum2_);
    const auto l = size_of(lines_);
    double* xs = spectrum1_.data();
    const double* ys = spectrum2_.data();
    // The first reading writes straight into the sums, which drops the previous cycle without a
    // separate clearing pass.
    if (reading_ == 1) {
        power(ys, gyy_.data(), l);
        power(xs, gxx_.data(), l);
        // Conjugating the excitation makes the angle of gxy_ the response phase minus the
        // excitation phase: 75 and 30 degrees give 45. It is done in place, as spectrum1_ is
        // refilled by the next Add.
        plat::dsp::conjugate(xs, xs, l);
        plat::dsp::mul_c(xs, ys, gxy_.data(), l);
    } else {
        power(ys, powerWork_.data(), l);
        plat::dsp::add(gyy_.data(), powerWork_.data(), gyy_.data(), l);
        power(xs, powerWork_.data(), l);
        plat::dsp::add(gxx_.data(), powerWork_.data(), gxx_.data(), l);
        plat::dsp::conjugate(xs, xs, l);
        plat::dsp::mul_c(xs, ys, crossWork_.data(), l);
        plat::dsp::add(gxy_.data(), crossWork_.data(), gxy_.data(), 2 * l);
    }
    // This is the magnitude of the sum, not the sum of magnitudes. Parts whose phase varies
    // between readings cancel, which is what brings the coherence below 1.
    plat::dsp::magnitude_c(gxy_.data(), gxyMagnitude_.data(), l);
}

// A sum of 8 over 2 readings gives sqrt(4) x 1.414 = 2.83. Without a reading the result is 0
// instead of a division by zero.
void CrossSpectrumAverager::ExcitationSpectrum(double* out) const {
    for (int32_t i = 0; i < lines_; ++i) out[i] = reading_ ? std::sqrt(gxx_[size_of(i)] / reading_) * scale_ : 0.0;
}

void CrossSpectrumAverager::ResponseSpectrum(double* out) const {
    for (int32_t i = 0; i < lines_; ++i) out[i] = reading_ ? std::sqrt(gyy_[size_of(i)] / reading_) * scale_ : 0.0;
}

// Computes each estimator from the same three sums per line. With gxx 4, gyy 9 and |gxy| 5, H1 is
// 5/4 = 1.25, H2 is 9/5 = 1.8, Hv is their geometric mean 1.5 and the coherence is 1.25 / 1.8 =
// 0.69. The output arrays need room for lines_ values each.
unsigned CrossSpectrumAverager::Frf(Estimator kind, double* re, double* im, double* coherence, double* magnitude,
                                    double* phase) const {
    for (int32_t k = 0; k < lines_; ++k) {
        const auto i = size_of(k);
        const double d = gxx_[i], c = gyy_[i], b = gxyMagnitude_[i];
        // The response's own spectrum stands also where the cross spectrum has no phase.
        magnitude[i] = kind == Estimator::CrossPhase && reading_ ? std::sqrt(c / reading_) * scale_ : 0.0;
        if (d == 0.0 || c == 0.0 || b == 0.0) {
            coherence[i] = phase[i] = 0.0;
            continue;
        }
        // Equal to b^2 / (d c), but without forming the square and the product, which leave the
        // range of a double sooner.
        coherence[i] = (b / d) / (c / b);
        phase[i] = std::atan2(gxy_[2 * i + 1], gxy_[2 * i]);
        switch (kind) {
        case Estimator::H1: magnitude[i] = b / d; break;
        case Estimator::H2: magnitude[i] = c / b; break;
        case Estimator::Hv: magnitude[i] = std::sqrt((c / b) * (b / d)); break;
        // The same value as for CrossPhase, but set only on lines that passed the zero test.
        case Estimator::Pas: magnitude[i] = reading_ ? std::sqrt(c / reading_) * scale_ : 0.0; break;
        case Estimator::CrossPhase: break;
        }
    }
    const auto l = size_of(lines_);
    plat::dsp::polar_to_cart(magnitude, phase, re, im, l);
    // The conversion to degrees must come after polar_to_cart, which needs the phase in radians.
    plat::dsp::mul_const_inplace(kDegrees, phase, l);
    return reading_;
}

unsigned CrossSpectrumAverager::FrfH1(double* re, double* im, double* coherence, double* magnitude,
                                      double* phase) const {
    return Frf(Estimator::H1, re, im, coherence, magnitude, phase);
}
unsigned CrossSpectrumAverager::FrfH2(double* re, double* im, double* coherence, double* magnitude,
                                      double* phase) const {
    return Frf(Estimator::H2, re, im, coherence, magnitude, phase);
}
// no program calls this: no measurement gives the Hv frequency response
unsigned CrossSpectrumAverager::FrfHv(double* re, double* im, double* coherence, double* magnitude,
                                      double* phase) const {
    return Frf(Estimator::Hv, re, im, coherence, magnitude, phase);
}
unsigned CrossSpectrumAverager::FrfH3(double* re, double* im, double* coherence, double* magnitude,
                                      double* phase) const {
    return Frf(Estimator::Hv, re, im, coherence, magnitude, phase);
}
unsigned CrossSpectrumAverager::FrfPas(double* re, double* im, double* coherence, double* magnitude,
                                       double* phase) const {
    return Frf(Estimator::Pas, re, im, coherence, magnitude, phase);
}
// no program calls this: no measurement gives the response with the cross spectrum's phase
unsigned CrossSpectrumAverager::ResponseWithCrossPhase(double* re, double* im, double* coherence, double* magnitude,
                                                       double* phase) const {
    return Frf(Estimator::CrossPhase, re, im, coherence, magnitude, phase);
}

} // namespace SignalAnalysis
