#pragma once
// The bench's one fixed measurement on one channel: let the signal settle,
// then measure its level (RMS of whole blocks reaching the measurement length,
// scaled into the output unit after the configured filters and integration)
// and its frequency (complete periods between upward crossings of 70 % of the
// settling peak), a configured number of times.
//
// Used on the device's data-processing thread only; Init allocates, block
// work after the first measurement does not.
#include <cstdint>
#include <memory>
#include <vector>

#include "modules/calibration/KpValues.h"
#include "processing/lines/HannFade.h"
#include "processing/triggers/LevelTrigger.h"
#include "settings/store/KpConfig.h"

namespace SignalAnalysis {
class DcBlocker;
class IirFilter;
class EnvelopeFollower;
} // namespace SignalAnalysis
namespace plat::dsp {
class FirFilter;
}

namespace calibration {

// The optional filter stages, run in place in a fixed order: DC canceller,
// low-pass FIR, high-pass (or integrating) IIR, low-pass IIR, peak hold.
class KpFilterChain {
public:
    KpFilterChain();
    ~KpFilterChain();
    KpFilterChain(const KpFilterChain&) = delete;
    KpFilterChain& operator=(const KpFilterChain&) = delete;

    // Keeps the stages whose settings did not change (all go on a new
    // sampling frequency; the high-pass also on new scale values) and makes
    // the enabled ones that are missing. A stage whose design cannot be read
    // is left out.
    void Configure(const k2200::KpFilterSettings& settings, int32_t order, int32_t fs, double scale1,
                   double scale2);
    void Apply(double* values, int n);

    bool HasDcCanceller() const { return dc_ != nullptr; }
    bool HasFir() const { return fir_ != nullptr; }
    bool HasHighPass() const { return highPass_ != nullptr; }
    bool HasLowPass() const { return lowPass_ != nullptr; }
    bool HasEnvelope() const { return envelope_ != nullptr; }
    // The high-pass stage's corner and filter type (0 plain, 1 and 2 integrating).
    double HighPassCorner() const { return highPassCorner_; }
    int32_t HighPassType() const;

private:
    k2200::KpFilterSettings settings_;
    int32_t order_ = 0;
    int32_t fs_ = 0;
    double scale1_ = 0;
    double scale2_ = 0;
    double highPassCorner_ = 0;
    std::unique_ptr<SignalAnalysis::DcBlocker> dc_;
    std::unique_ptr<plat::dsp::FirFilter> fir_;
    std::unique_ptr<SignalAnalysis::IirFilter> highPass_;
    std::unique_ptr<SignalAnalysis::IirFilter> lowPass_;
    std::unique_ptr<SignalAnalysis::EnvelopeFollower> envelope_;
};

class KpMeasProcessor {
public:
    // The most samples a settling or a measurement may take: lengths from
    // the bench size the buffers, so larger ones are clamped (and logged).
    static constexpr uint32_t kMaxSamples = 1u << 22;
    // The most results kept room for ahead.
    static constexpr uint32_t kMaxReservedResults = 4096;

    void Init(const k2200::KpProcSettings& proc, const k2200::KpFilterSettings& filters, double fs,
              double coefficient, int32_t order, double scale1, double scale2);
    void ProcessBlock(const double* raw, int n);

    // The results being built (stamp, levels, frequencies, time record).
    const KpValues& Values() const { return values_; }
    const KpFilterChain& Filters() const { return chain_; }
    uint32_t MeasLen() const { return measLen_; }
    int32_t SettlingLeft() const { return settling_; }

private:
    uint32_t measLen_ = 0;
    uint32_t measCnt_ = 0;
    double fs_ = 0;
    double coefficient_ = 1;
    double rateFactor_ = 1;
    SignalAnalysis::HannFade fade_;
    KpFilterChain chain_;
    int32_t settling_ = 0;
    std::vector<double> work_;
    std::vector<double> meas_;
    SignalAnalysis::LevelTrigger trigger_;
    // Wide, so a run that never completes a measurement cannot overflow them.
    int64_t crossings_ = 0;
    int64_t samples_ = 0;
    double frequency_ = 0;
    KpValues values_;
};

} // namespace calibration
