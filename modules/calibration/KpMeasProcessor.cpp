/*
 * Turns raw sample blocks of one channel into a list of RMS levels and frequencies. Init sets
 * lengths, counters and filters and has to come before the first ProcessBlock, since the settling
 * countdown, the collected samples and the crossing count run on from block to block. A copy of
 * the block goes through the fade and the filter chain to the level, while the trigger takes the
 * raw samples for the frequency.
 */
#include "modules/calibration/KpMeasProcessor.h"

#include <algorithm>
#include <cmath>

#include "core/log/Logger.h"
#include "platform/dsp/Fir.h"
#include "platform/dsp/VectorOps.h"
#include "processing/audio/EnvelopeFollower.h"
#include "processing/filters/DcBlocker.h"
#include "processing/filters/FirTables.h"
#include "processing/filters/IirFilter.h"

namespace calibration {

// Defined here because the header only forward-declares the stage types, and the unique_ptr
// members need them complete.
KpFilterChain::KpFilterChain() = default;
KpFilterChain::~KpFilterChain() = default;

int32_t KpFilterChain::HighPassType() const { return highPass_ ? highPass_->GetType() : 0; }

void KpFilterChain::Configure(const k2200::KpFilterSettings& settings, int32_t order, int32_t fs, double scale1,
                              double scale2) {
    // This part only drops stages; the code below makes the enabled ones. Going from hp 10 to 0
    // with order 0 drops the high-pass, and corner 0 then makes no new one.
    if (fs == fs_) {
        if (settings.useDcCanceler != settings_.useDcCanceler) dc_.reset();
        if (settings.useFir != settings_.useFir) fir_.reset();
        if (settings.hp != settings_.hp || order != order_) highPass_.reset();
        if (settings.lp != settings_.lp) lowPass_.reset();
        if (settings.useEnvelope != settings_.useEnvelope) envelope_.reset();
    } else {
        dc_.reset();
        fir_.reset();
        highPass_.reset();
        lowPass_.reset();
        envelope_.reset();
    }
    if (scale1 != scale1_ || scale2 != scale2_) highPass_.reset();

    if (settings.useDcCanceler && !dc_) {
        dc_ = std::make_unique<SignalAnalysis::DcBlocker>();
        dc_->Init(fs);
    }
    if (settings.useFir && !fir_) {
        fir_ = std::make_unique<plat::dsp::FirFilter>();
        // A failed design leaves the pointer null, so Apply skips the stage and the next Configure
        // tries again.
        if (!fir_->Init(SignalAnalysis::kLowPassFactor2Taps, SignalAnalysis::kLowPassFactor2Count)) fir_.reset();
    }
    // An integration needs a high-pass in front of it, 1 Hz when none is set.
    const double corner = order > 0 && settings.hp == 0 ? 1.0 : settings.hp;
    if (corner > 0 && !highPass_) {
        highPass_ = std::make_unique<SignalAnalysis::IirFilter>();
        if (!highPass_->InitHighPass(false, fs, corner, order, scale1, scale2)) {
            k2200::app_log().Logf(0, "KpFilterChain: no high-pass design for %g Hz at %d Hz", corner, fs);
            highPass_.reset();
        }
    }
    highPassCorner_ = highPass_ ? corner : 0.0;
    if (settings.lp > 0 && !lowPass_) {
        lowPass_ = std::make_unique<SignalAnalysis::IirFilter>();
        if (!lowPass_->InitLowPass(false, fs, settings.lp)) {
            k2200::app_log().Logf(0, "KpFilterChain: no low-pass design for %g Hz at %d Hz", settings.lp, fs);
            lowPass_.reset();
        }
    }
    if (settings.useEnvelope && !envelope_) {
        envelope_ = std::make_unique<SignalAnalysis::EnvelopeFollower>();
        envelope_->Init(fs);
    }
    settings_ = settings;
    order_ = order;
    fs_ = fs;
    scale1_ = scale1;
    scale2_ = scale2;
}

void KpFilterChain::Apply(double* values, int n) {
    if (n <= 0) return;
    if (dc_) dc_->Filter(values, n);
    if (fir_) fir_->FilterInPlace(values, static_cast<size_t>(n));
    if (highPass_) highPass_->Filter(values, n);
    if (lowPass_) lowPass_->Filter(values, n);
    if (envelope_) envelope_->ProcessBlock(values, n);
}

namespace {

// A length from the configuration, clamped to what the buffers may hold.
uint32_t ClampedLength(int64_t value, const char* what) {
    const int64_t clamped = std::clamp<int64_t>(value, 0, KpMeasProcessor::kMaxSamples);
    if (clamped != value)
        k2200::app_log().Logf(0, "KpMeasProcessor: %s %lld clamped to %lld", what, static_cast<long long>(value),
                              static_cast<long long>(clamped));
    return static_cast<uint32_t>(clamped);
}

} // namespace

void KpMeasProcessor::Init(const k2200::KpProcSettings& proc, const k2200::KpFilterSettings& filters, double fs,
                           double coefficient, int32_t order, double scale1, double scale2) {
    measLen_ = ClampedLength(proc.measLen, "measLen");
    const uint32_t settlingLen = ClampedLength(proc.settlingLen, "settlingLen");
    measCnt_ = proc.measCnt;
    fs_ = fs;
    coefficient_ = coefficient;
    rateFactor_ = scale1;
    settling_ = static_cast<int32_t>(settlingLen);
    // With settlingLen 4800, mode 1 fades over 4800 samples, mode 2 over 2400 and other values not
    // at all.
    const int32_t fadeLength = proc.useSettlingHann == 1   ? static_cast<int32_t>(settlingLen)
                               : proc.useSettlingHann == 2 ? static_cast<int32_t>(settlingLen / 2)
                                                           : 0;
    fade_.Init(fadeLength);
    chain_.Configure(filters, order, static_cast<int32_t>(fs), scale1, scale2);
    meas_.clear();
    meas_.reserve(measLen_);
    // Start level for a run without settling; a settling block replaces it.
    trigger_.InitHysteresis(0.1, 0.1);
    crossings_ = 0;
    samples_ = 0;
    frequency_ = 0;
    values_.Clear();
    values_.stamp = k2200::NewKpStamp();
    values_.time.reserve(measLen_);
    const size_t results = std::min(measCnt_, kMaxReservedResults);
    values_.levels.reserve(results);
    values_.frequencies.reserve(results);
}

void KpMeasProcessor::ProcessBlock(const double* raw, int n) {
    if (n <= 0) return;
    const size_t count = static_cast<size_t>(n);
    work_.resize(count);
    plat::dsp::copy(raw, work_.data(), count);
    fade_.Apply(work_.data(), n);
    chain_.Apply(work_.data(), n);

    // Stops once all results are in, except that a count of 1 goes on measuring and replaces its
    // result. A count of 0 returns here on each block.
    if (values_.levels.size() >= measCnt_ && measCnt_ != 1) return;

    // Settling ends on a block boundary: 1000 samples in blocks of 400 count 1000, 600, 200, -200,
    // so the fourth block is the first one measured.
    if (settling_ > 0) {
        settling_ -= n;
        values_.stamp = k2200::NewKpStamp();
        values_.time.insert(values_.time.end(), work_.begin(), work_.end());
        double peak = raw[0];
        // Taken from the raw samples because the crossing loop below feeds the trigger raw samples
        // too. The last settling block decides: a peak of 2.0 gives a level of 1.4.
        plat::dsp::max(raw, count, peak);
        const double level = 0.7 * peak;
        trigger_.InitHysteresis(level, level);
        return;
    }

    meas_.insert(meas_.end(), work_.begin(), work_.end());
    for (int i = 0; i < n; ++i) {
        if (trigger_.Process(raw[i])) {
            if (crossings_ == 0) {
                crossings_ = 1;
                samples_ = 0;
            } else {
                // The first crossing only starts the count, so crossings_ here equals the complete
                // periods since then. At 48000 Hz and factor 1, a third crossing 960 samples after
                // the first gives 2 * 48000 / 960 = 100 Hz.
                frequency_ = static_cast<double>(crossings_) * rateFactor_ * fs_ / static_cast<double>(samples_);
                ++crossings_;
            }
        }
        ++samples_;
    }
    if (meas_.size() < measLen_ || meas_.empty()) return;

    // Scaled in place before the swap below, so the time record carries the output unit as well as
    // the level.
    plat::dsp::mul_const_inplace(coefficient_, meas_.data(), meas_.size());
    const double level =
        std::sqrt(plat::dsp::dot(meas_.data(), meas_.data(), meas_.size()) / static_cast<double>(meas_.size()));
    // Reached with a full list only when measCnt_ is 1, as the test further up returns for other
    // counts.
    if (values_.levels.size() >= measCnt_) {
        values_.levels.clear();
        values_.frequencies.clear();
    }
    values_.stamp = k2200::NewKpStamp();
    values_.levels.push_back(level);
    values_.frequencies.push_back(frequency_);
    // The two buffers exchange storage; the one taking measurements next
    // gets room for a whole measurement once, so later ones allocate nothing.
    values_.time.swap(meas_);
    meas_.clear();
    meas_.reserve(values_.time.size());
    // The next measurement counts from its own first crossing, which also resets samples_.
    crossings_ = 0;
}

} // namespace calibration
