/*
 * Add appends samples to revolution slots and closes a slot at each boundary, giving it the speed
 * fs / samples. When the last slot closes, Compute sizes the record through SetLines, fills it in
 * Resample, scales it, turns and windows it where asked, and transforms it; its result code goes
 * back through Add. The line readers then work on that record until a later one overwrites it.
 * Init must come first, since Add takes nothing without slots. Restart drops the collection but
 * keeps the slots and the last record.
 */
#include "processing/order/OrderResampler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "core/numeric/FftWindowSettings.h"
#include "platform/dsp/Fft.h"
#include "platform/dsp/VectorOps.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

namespace {

constexpr int32_t kMaxLines = 6553600;
constexpr int64_t kMaxPoints = 16777216;
constexpr double kSqrt2 = 1.414213562373095;

int32_t to_samples(double x) {
    // Written as a negation so that NaN also gives 0; with the saturation below, the cast never
    // sees a value outside the int range.
    if (!(x >= 0.0)) return 0;
    return x >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(x);
}

bool is_power_of_two(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

} // namespace

double MinimumSpeed(double minSpeed, int revolutions, double fs) {
    // Even with minSpeed 0 the second term keeps this above 0, so Init's fs / speed stays finite:
    // for R = 4 at most 1048576 samples per revolution.
    return std::max(minSpeed, revolutions * fs / 4194304.0);
}

void OrderResampler::SetClock(double hz) {
    boundaryClock_.SetFrequency(fs_, hz);
    // Stays set for a speed of 0 or less too: from here on pulses and start marks make no
    // boundaries until Init clears it.
    speedGiven_ = true;
    fixedSpeed_ = hz;
}

bool OrderResampler::Init(float fs, float maxFrequency, unsigned revolutions, double scale, double fixedSpeed,
                          double minSpeed, bool useFft, const k2200::SpecWindowSettings* window) {
    // Init drops the live speed, so a source has to be set again afterwards; the path phase is
    // kept.
    speedSource_ = nullptr;
    windowKind_ = window ? static_cast<int32_t>(window->kind) : -1;
    Release();
    fs_ = fs;
    maxFrequency_ = maxFrequency2_ = maxFrequency;
    revolutions_ = std::max(revolutions, 1u);
    useFft_ = useFft;
    fixedSpeed_ = 0.0;
    speedGiven_ = false;
    if (fixedSpeed > 0.0) SetClock(fixedSpeed);
    // The cap keeps r + 2 from overflowing. R = 4 gives slots 0 ... 5, of which 1 ... 4 are
    // resampled and the outer two only supply speeds.
    const int r = static_cast<int>(std::min<uint32_t>(revolutions_, INT32_MAX / 2));
    maxRevolutionSamples_ = to_samples(fs_ / MinimumSpeed(minSpeed, r, fs_));
    minRevolutionSamples_ = to_samples(std::ceil(fs_ / maxFrequency_));
    slots_ = r + 2;
    lastSlot_ = r + 1;
    rejectLimit_ = to_samples(fs_ * 0.5);
    revolution_.assign(static_cast<size_t>(slots_), Revolution());
    // Add refuses to grow a slot beyond this size and clear() keeps the capacity, so collecting
    // does not allocate.
    for (auto& slot : revolution_) slot.samples.reserve(static_cast<size_t>(maxRevolutionSamples_));
    scale_ = scale;
    currentLines_ = pointsPerRevolution_ = recordLength_ = lastLine_ = lines_ = 0;
    // Needed again after Release: rejected_ must start from the new rejectLimit_.
    Restart();
    return true;
}

void OrderResampler::Restart() {
    // Starting at the limit makes the first revolution that is too short report SpeedTooHigh at
    // once; later ones report only after more than half a second of rejected samples.
    rejected_ = rejectLimit_;
    current_ = -1;
    sinceBoundary_ = 0;
    boundaryClock_.Reset();
}

void OrderResampler::Release() {
    Restart();
    std::vector<Revolution>().swap(revolution_);
    slots_ = pointsPerRevolution_ = recordLength_ = lastLine_ = lines_ = 0;
}

void OrderResampler::SetSpeed(double hz) {
    if (hz == fixedSpeed_) return;
    SetClock(hz);
    if (hz <= 0.0) Restart();
}

int OrderResampler::Add(const double* values, int n, const char* pulse, const char* start) {
    if (revolution_.empty() || n < 0) return Continue;
    if (speedSource_ && *speedSource_ != fixedSpeed_) {
        const double hz = *speedSource_;
        SetClock(hz);
        if (hz <= 0.0) Restart();
    }
    const bool pulsed = pulse && *pulse != 0;
    // The clock steps once per call, whatever n is. Without a given speed, a start mark opens the
    // first slot and pulses close the slots from then on.
    const bool boundary =
        speedGiven_ ? boundaryClock_.Advance() : (current_ > -1 ? pulsed : (start && *start != 0));
    // A pulse restarts the count even when it is no boundary, so waiting for a start mark times
    // out only when the pulses stop as well.
    sinceBoundary_ = (pulsed || boundary) ? n : sinceBoundary_ + n;
    if (sinceBoundary_ > maxRevolutionSamples_) {
        Restart();
        return SpeedTooLow;
    }
    if (boundary) {
        if (current_ > -1) {
            Revolution& slot = revolution_[static_cast<size_t>(current_)];
            const auto m = static_cast<int32_t>(slot.samples.size());
            // Exactly the minimum is still too short: with fs 1000 and a top frequency of 100 Hz
            // the minimum is 10, so 11 samples are needed. Every stored speed is thus below the
            // top frequency.
            if (m > minRevolutionSamples_) {
                slot.speed = fs_ / m;
            } else {
                rejected_ += m;
                sinceBoundary_ = 0;
                current_ = -1;
                if (rejected_ > rejectLimit_) {
                    rejected_ = 0;
                    return SpeedTooHigh;
                }
                return Continue;
            }
        }
        // This boundary only closes slot R + 1. The samples of this call go into no slot, and the
        // next record needs a fresh boundary to begin.
        if (current_ == lastSlot_) {
            const int result = Compute();
            rejected_ = rejectLimit_;
            current_ = -1;
            sinceBoundary_ = 0;
            boundaryClock_.Reset();
            return result;
        }
        ++current_;
        revolution_[static_cast<size_t>(current_)].samples.clear();
    }
    if (current_ > -1) {
        auto& samples = revolution_[static_cast<size_t>(current_)].samples;
        // Checked besides sinceBoundary_ because, with a given speed, a pulse resets that count
        // without closing the slot.
        if (static_cast<int64_t>(samples.size()) + n > maxRevolutionSamples_) {
            Restart();
            return SpeedTooLow;
        }
        samples.insert(samples.end(), values, values + n);
    }
    return Continue;
}

bool OrderResampler::AddQuietly(const double* values, int n) {
    if (revolution_.empty() || n <= 0) return true;
    // All the refusals come before the first change, so after false the caller can pass the same
    // samples to Add.
    if (speedSource_ && *speedSource_ != fixedSpeed_) return false;
    // Without a pulse or a start only the clock makes a boundary.
    if (speedGiven_ && boundaryClock_.WrapsWithin(n)) return false;
    if (static_cast<int64_t>(sinceBoundary_) + n > maxRevolutionSamples_) return false;
    if (current_ > -1) {
        auto& samples = revolution_[static_cast<size_t>(current_)].samples;
        if (static_cast<int64_t>(samples.size()) + n > maxRevolutionSamples_) return false;
        samples.insert(samples.end(), values, values + n);
    }
    // Keeps the clock where n single calls of Add would have left it; the test above ruled out a
    // wrap.
    if (speedGiven_)
        for (int k = 0; k < n; ++k) boundaryClock_.Advance();
    sinceBoundary_ += n;
    return true;
}

bool OrderResampler::SetLines(int wanted) {
    int64_t n = 0, lines = 0;
    if (is_power_of_two(revolutions_)) {
        // Both branches double until the lines suffice, at 2.56 points per line. R = 4 and 401
        // wanted lines give 2048 points and 800 lines; R = 10 and 400 wanted give 1280 points and
        // 500 lines.
        lines = 25;
        n = 64;
        while (lines < wanted && lines <= kMaxLines && n <= kMaxPoints) {
            lines *= 2;
            n *= 2;
        }
    } else if (revolutions_ > kMaxPoints) {
        n = revolutions_;
        lines = 0;  // taken as found
    } else {
        n = revolutions_;
        lines = n * 100 / 256;
        while (lines < wanted && lines <= kMaxLines && n <= kMaxPoints) {
            n *= 2;
            lines = n * 100 / 256;
        }
    }
    if (lines > kMaxLines || n > kMaxPoints) return false;
    const auto found = static_cast<int32_t>(lines);
    if (found != currentLines_) {
        recordLength_ = static_cast<int32_t>(n);
        currentLines_ = found;
        // Divides evenly for Compute, which asks for at least R lines: n is then R doubled, or a
        // larger power of two than R.
        pointsPerRevolution_ = static_cast<int32_t>(n / revolutions_);
        record_.assign(static_cast<size_t>(recordLength_), 0.0);
        if (useFft_) {
            spectrum_.assign(static_cast<size_t>(recordLength_) + 2, 0.0);
            fft_.Prepare(recordLength_);
        }
    }
    // Also when the length stays: a record refused as too long before has
    // cleared the lines, and this one must have them again.
    lines_ = found;
    lastLine_ = found - 1;
    return true;
}

int OrderResampler::Compute() {
    double slowest = DBL_MAX;
    // The outer slots count too. The slowest revolution gives the finest line spacing and so the
    // largest number of lines up to the top frequency.
    for (const auto& slot : revolution_) slowest = std::min(slowest, slot.speed);
    const double wanted = std::trunc(revolutions_ * maxFrequency_ / slowest);
    // The negated test also catches infinity and NaN before the cast to int.
    if (!(wanted <= kMaxLines)) {
        lastLine_ = 0;
        lines_ = 0;
    } else if (static_cast<int32_t>(wanted) != currentLines_ || lines_ == 0) {
        if (!SetLines(static_cast<int32_t>(wanted))) {
            lastLine_ = 0;
            lines_ = 0;
        }
    }
    if (lines_ == 0) return SpeedTooLow;
    Resample();
    if (scale_ != 1.0) plat::dsp::mul_const_inplace(scale_, record_.data(), record_.size());
    int64_t inner = 0;
    for (uint32_t j = 1; j <= revolutions_; ++j) inner += static_cast<int64_t>(revolution_[j].samples.size());
    // Only the inner revolutions count: R = 2 at fs 1000 with 100 samples each gives 10 Hz.
    // TurnLines reads this value, so it must be set first.
    averageSpeed_ = revolutions_ * fs_ / static_cast<double>(inner);
    if (pathPhase_) TurnLines();
    if (windowKind_ == k2200::WinHanning) {
        // Whole revolutions: the window of a record that repeats.
        k2200::SpecWindowSettings hanning;
        hanning.kind = k2200::WinHanning;
        hann_.SetPeriodic(hanning, recordLength_);
        hann_.ApplyInPlace(record_.data(), recordLength_);
    }
    const double top = std::trunc(maxFrequency2_ / (averageSpeed_ / revolutions_));
    lastLine_ = static_cast<int32_t>(std::min<double>(top, lines_ - 1));
    // Line R is one cycle per revolution; a record that cannot show it is refused.
    if (lastLine_ < static_cast<int64_t>(revolutions_)) return SpeedTooHigh;
    if (useFft_) {
        fft_.Forward(record_.data(), spectrum_.data(), recordLength_);
        // Covers the pairs below half the record length; the last pair stays unscaled, but
        // lastLine_ never reaches it.
        plat::dsp::mul_const_inplace(kSqrt2, spectrum_.data(), static_cast<size_t>(recordLength_));
    }
    return RecordReady;
}

void OrderResampler::Resample() {
    const int32_t p = pointsPerRevolution_;
    const auto total = record_.size();
    size_t out = 0;
    for (uint32_t j = 1; j <= revolutions_ && out < total; ++j) {
        const auto& x = revolution_[j].samples;
        const auto length = static_cast<int64_t>(x.size());
        const double s = revolution_[j].speed;
        // The angular speed at a boundary is 2 pi times the mean of the speeds on both sides of
        // it.
        const double omega0 = std::numbers::pi * (s + revolution_[j - 1].speed);
        const double omega1 = std::numbers::pi * (s + revolution_[j + 1].speed);
        const double ratio = omega0 / omega1;
        // Near-equal speeds take the linear formula, as alpha would approach 0 in the divisor.
        const bool steady = 0.999 < ratio && ratio < 1.001;
        const double alpha = (omega1 - omega0) * fs_ / static_cast<double>(length);
        // The angle per point is the mean angular speed times the revolution's duration 1 / s,
        // over p. With it k = p would land exactly on sample `length`, where the next revolution
        // begins.
        const double delta = (omega0 + omega1) / (2 * s * p);
        record_[out++] = x[0];
        for (int32_t k = 1; k < p && out < total; ++k) {
            const double u = steady ? static_cast<double>(k) * static_cast<double>(length) / p
                                    : std::fabs((std::sqrt(omega0 * omega0 + 2 * alpha * k * delta) - omega0) * fs_ / alpha);
            const double whole = std::floor(u);
            // Past the last sample there is no right neighbour within the slot, so its value is
            // held. With 100 samples and 64 points, k = 1 reads at 1.5625, between x[1] and x[2].
            if (u < static_cast<double>(length - 1)) {
                const auto i = static_cast<size_t>(whole);
                record_[out++] = x[i] + (x[i + 1] - x[i]) * (u - whole);
            } else {
                record_[out++] = x[static_cast<size_t>(length - 1)];
            }
        }
    }
}

void OrderResampler::TurnLines() {
    const size_t n = record_.size();
    if (n < 2 || !(averageSpeed_ > 0.0)) return;
    if (turnDft_.Size() != n) {
        if (!turnDft_.Prepare(n)) return;
        turnLines_.assign(plat::dsp::RealDft::OutputSize(n), 0.0);
        turnWork_.assign(n, 0.0);
    }
    // X[k] = (1/n) sum x[j] e^(-2 pi i j k / n), k = 0 ... n/2.
    double* x = turnLines_.data();
    if (!turnDft_.Forward(record_.data(), x)) return;
    const size_t half = n / 2;
    const double lineHz = averageSpeed_ / revolutions_;
    for (size_t k = 1; k <= half && 2 * k != n; ++k) {
        const std::complex<double> turned =
            std::complex<double>(x[2 * k], x[2 * k + 1]) * std::polar(1.0, -pathPhase_(static_cast<double>(k) * lineHz));
        x[2 * k] = turned.real();
        x[2 * k + 1] = turned.imag();
    }
    // Back through one more forward transform: with c[k] = Re X[k] + Im X[k]
    // and c[n - k] = Re X[k] - Im X[k] (the spectrum's even real and odd
    // imaginary parts), its transform C gives x[j] = n (Re C[j] + Im C[j]) and
    // x[n - j] = n (Re C[j] - Im C[j]).
    double* c = turnWork_.data();
    for (size_t k = 0; k <= half; ++k) {
        c[k] = x[2 * k] + x[2 * k + 1];
        if (k > 0 && k != n - k) c[n - k] = x[2 * k] - x[2 * k + 1];
    }
    // record_ is written only after this, so a failed transform leaves it as resampled.
    if (!turnDft_.Forward(c, x)) return;
    const double scale = static_cast<double>(n);
    for (size_t j = 0; j <= half; ++j) {
        record_[j] = scale * (x[2 * j] + x[2 * j + 1]);
        if (j > 0 && j != n - j) record_[n - j] = scale * (x[2 * j] - x[2 * j + 1]);
    }
}

std::complex<double> OrderResampler::LineValue(int k) const {
    if (k < 0 || k > lastLine_ || recordLength_ <= 0) return {DBL_MAX, DBL_MAX};
    if (useFft_) return {spectrum_[2 * static_cast<size_t>(k)], spectrum_[2 * static_cast<size_t>(k) + 1]};
    double re = 0.0, im = 0.0;
    plat::dsp::goertzel(record_.data(), record_.size(), static_cast<double>(k) / recordLength_, re, im);
    // Takes a sum of A n / 2, from a tone of peak A, to the RMS A / sqrt 2.
    const double scale = 2.0 / (recordLength_ * 1.4142135623730951);
    if (::InstrumentGlobals::Global().IsDeviceModelKnown()) im = -im;
    return {re * scale, im * scale};
}

// no program calls this: no reading takes a single order line from the resampler
double OrderResampler::LineMagnitude(int k) const {
    // Tested here because the magnitude of the marker pair would overflow to infinity.
    if (k < 0 || k > lastLine_) return DBL_MAX;
    return std::abs(LineValue(k));
}
double OrderResampler::LineReal(int k) const { return LineValue(k).real(); }
double OrderResampler::LineImag(int k) const { return LineValue(k).imag(); }
// no program calls this: no reading takes a single order line from the resampler
double OrderResampler::LinePhase(int k) const {
    // The angle of the marker pair would be pi / 4, which looks like a real phase.
    if (k < 0 || k > lastLine_) return DBL_MAX;
    return std::arg(LineValue(k));
}

} // namespace SignalAnalysis
