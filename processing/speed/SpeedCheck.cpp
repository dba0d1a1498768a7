/*
 * Estimates a channel's speed from successive records of its samples. The constructor sizes the
 * buffers, window and transform and fixes the search band; Process then gathers samples, and on a
 * full record windows, transforms and searches them before starting again. The sample buffer
 * serves twice, first for the samples and then for their magnitudes. Between full records the last
 * speed is returned.
 */
#include "processing/speed/SpeedCheck.h"

#include <cfloat>
#include <cmath>

#include "core/log/Logger.h"
#include "processing/peaks/PeakSearch.h"
#include "processing/tools/BlockStatistics.h"

namespace SignalAnalysis {

namespace {

// The flat-top interpolation of the peak search.
constexpr int32_t kFlatTopPeak = 4;

} // namespace

SpeedCheck::SpeedCheck(const k2200::SpeedCheckSettings& settings, double fs, int channelIndex)
    : settings_(settings), channelIndex_(channelIndex) {
    const double resolution = settings.resolution;
    if (!std::isfinite(resolution) || resolution <= 0.0 || !std::isfinite(fs) || fs <= 0.0) {
        k2200::app_log().Logf(0, "Speed check not made: resolution %g Hz at sampling frequency %g Hz", resolution,
                              fs);
        return;
    }
    // The smallest power of two not below the samples of one line spacing.
    const double wanted = std::trunc(fs / resolution);
    // Written as a negation so that an infinite quotient is refused here, before the cast to an
    // integer.
    if (!(wanted <= double(kMaxPoints))) {
        k2200::app_log().Logf(0, "Speed check not made: resolution %g Hz at %g Hz needs more than %lld points",
                              resolution, fs, static_cast<long long>(kMaxPoints));
        return;
    }
    // For example, 1000 Hz at a resolution of 3 Hz wants 333 samples, which gives 512 points, 257
    // lines and a spacing of about 1.95 Hz.
    const int32_t n = PowerOfTwo(CeilLog2(static_cast<int64_t>(wanted)));
    if (!samples_.Reset(n) || !spectrum_.ResetComplex((n + 2) / 2) || !window_.Resize(n)) {
        k2200::app_log().Logf(0, "Speed check not made: no memory for %d points", n);
        samples_.Reset(0);
        spectrum_.Reset(0);
        window_.Release();
        return;
    }
    window_.SetFlatTop(n);
    fft_.Prepare(n);
    lineSpacing_ = fs / n;
    const double expected = settings.expectedSpeed;
    if (expected > 0.0) {
        const double deviation = double(settings.tolerancePercent) * expected / 100.0;
        lowerHz_ = expected - deviation;
        upperHz_ = expected + deviation;
    } else {
        lowerHz_ = 0.0;
        upperHz_ = DBL_MAX;
    }
    // The search is made once over the sample storage and reads whatever is there when FindPeak
    // runs, so that storage must stay in place as long as the search is used.
    search_ = PeakSearch::Create(samples_.Data(), n / 2 + 1,
                                 std::make_shared<AbscissaForPeakByParams>(0.0, lineSpacing_), kFlatTopPeak);
    // Set last: every early return above leaves it false, which keeps Process away from the null
    // search_.
    valid_ = true;
}

SpeedCheck::~SpeedCheck() = default;

double SpeedCheck::Process(const double* values, int n) {
    if (!valid_ || !values || n <= 0) return speed_;
    samples_.Append(values, n);
    if (!samples_.IsFull()) return speed_;
    const int32_t count = samples_.Capacity();
    double* x = samples_.Data();
    window_.ApplyInPlace(x, count);
    double* lines = spectrum_.Data();
    if (fft_.Forward(x, lines, count)) {
        // The magnitudes of the n/2 + 1 lines replace the samples.
        for (int32_t i = 0; i <= count / 2; ++i) x[i] = std::hypot(lines[2 * i], lines[2 * i + 1]);
        speed_ = search_->FindPeak(lowerHz_, upperHz_, 0.0);
    } else {
        speed_ = 0.0;
    }
    // The buffer now holds windowed or transformed data, so it must be emptied before new samples
    // are appended.
    samples_.Clear();
    return speed_;
}

void SpeedCheck::Reset() {
    samples_.Clear();
    speed_ = 0.0;
}

} // namespace SignalAnalysis
