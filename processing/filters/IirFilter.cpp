/*
 * Runs samples through five cascaded biquad sections with a gain before and a gain after them. The
 * coefficients come from a design file, looked up by the cut-off scaled to a common rate, or
 * straight from the caller; Prepare then loads them into the filter state. For the integrating
 * types the output gain also carries the integration gain and a correction for the sampling rate.
 * The filter calls return false until a state is ready.
 */
#include "processing/filters/IirFilter.h"

#include <algorithm>

#include "platform/dsp/VectorOps.h"
#include "processing/filters/CoefficientFile.h"
#include "settings/paths/AppPaths.h"

namespace SignalAnalysis {

namespace {
// Designs are keyed by the cut-off as it would be at this rate: 10 Hz at fs 32768 is looked up as
// 20.
constexpr double kKeyRate = 65536.0;
}

bool IirFilter::ReadDesign(const std::string& path, double key, bool acceptLast) {
    // Read into a local first, so a failed read leaves the coefficients and gains as they were.
    IirDesign design;
    if (!ReadIirDesign(path, key, acceptLast, design)) return false;
    std::copy(design.taps, design.taps + 30, taps_);
    inputGain_ = design.inputGain;
    outputGain_ = design.outputGain;
    designKey_ = design.key;
    return true;
}

bool IirFilter::Prepare() {
    for (int s = 0; s < 5; ++s) {
        double* section = taps_ + 6 * s;
        // A section of zeros becomes 1 0 0 1 0 0, which passes its input on unchanged, so a design
        // may use fewer than five sections.
        if (section[0] == 0.0) section[0] = 1.0;
        if (section[3] == 0.0) section[3] = 1.0;
    }
    return state_.InitBiquad(taps_, 5);
}

bool IirFilter::InitHighPass(bool iso, double fs, double fc, int type, double gain1, double gain2) {
    Free();
    type_ = type;
    integrationGain_ = 1.0;
    const std::string path = type == SingleIntegration   ? AppPaths::IhpCoefFile(iso)
                             : type == DoubleIntegration ? AppPaths::IihpCoefFile()
                                                         : AppPaths::HpCoefFile(iso);
    const bool ok = ReadDesign(path, kKeyRate * fc / fs, true) && Prepare();
    if (type == SingleIntegration) {
        integrationGain_ = gain1;
        // The same coefficients integrate over a different time step at another rate, so the gain
        // follows the step. At fs 32768 the factor is 2 here and 4 for the double integration,
        // which has two such steps.
        outputGain_ *= gain1 * kKeyRate / fs;
    } else if (type == DoubleIntegration) {
        integrationGain_ = gain2;
        outputGain_ *= gain2 * (kKeyRate / fs) * (kKeyRate / fs);
    }
    return ok;
}

bool IirFilter::InitLowPass(bool iso, double fs, double fc) {
    Free();
    integrationGain_ = 1.0;
    // Marks the filter as not integrating, so SetIntegrationGain leaves its output gain alone.
    type_ = HighPass;
    // Written as negated comparisons so that an undefined number is refused as well. At fs 65536
    // the cut-off must lie below 26214.4 Hz.
    if (!(fc > 0.0) || !(fs / fc > 2.5)) return false;
    return ReadDesign(AppPaths::LpCoefFile(iso), kKeyRate * fc / fs, true) && Prepare();
}

bool IirFilter::LoadFile(const std::string& path, double key) {
    Free();
    // Unlike the two Init methods, a key above the last record fails here instead of taking that
    // record.
    return ReadDesign(path, key, false) && Prepare();
}

bool IirFilter::SetCoefficients(const double taps[30], double inputGain, double outputGain) {
    std::copy(taps, taps + 30, taps_);
    inputGain_ = inputGain;
    outputGain_ = outputGain;
    Prepare();
    return true;
}

// no program calls this: no filter changes its integration gain after its design
void IirFilter::SetIntegrationGain(double gain1, double gain2) {
    double gain;
    if (type_ == SingleIntegration)
        gain = gain1;
    else if (type_ == DoubleIntegration)
        gain = gain2;
    else
        return;
    // Divides the old integration gain out before the new one goes in, which keeps the design's
    // gain and the rate correction: 6 with an old gain of 2 and a new one of 3 becomes 9.
    outputGain_ = outputGain_ / integrationGain_ * gain;
    integrationGain_ = gain;
}

bool IirFilter::Filter(double* values, int n) {
    if (!state_.IsReady() || n < 0) return false;
    const auto count = static_cast<size_t>(n);
    plat::dsp::mul_const_inplace(inputGain_, values, count);
    if (!state_.FilterInPlace(values, n)) return false;
    plat::dsp::mul_const_inplace(outputGain_, values, count);
    return true;
}

// As Filter, but the input gain is applied while copying, so src keeps its values and the rest
// works in place on dst.
bool IirFilter::FilterTo(const double* src, double* dst, int n) {
    if (!state_.IsReady() || n < 0) return false;
    plat::dsp::mul_const(src, inputGain_, dst, static_cast<size_t>(n));
    if (!state_.FilterInPlace(dst, n)) return false;
    plat::dsp::mul_const_inplace(outputGain_, dst, static_cast<size_t>(n));
    return true;
}

} // namespace SignalAnalysis

namespace SignalAnalysis {

// As bytes: the chain asks this for pairs of its stages in every block, and
// equal bytes compute alike (a zero of the other sign only keeps two stages
// apart, which gives the same results).

bool IirFilter::FilterToLanes(IirFilter* const* filters, const double* const* src, double* const* dst, size_t count,
                              int n) {
    constexpr size_t kLanes = plat::dsp::BiquadCascade::kLanes;
    if (!filters || !src || !dst || count == 0 || count > kLanes || n < 0) return false;
    // All filters are checked before one of them runs, so a refusal here advances no state. The
    // count limit above keeps the fixed arrays below in range.
    for (size_t k = 0; k < count; ++k)
        if (!filters[k] || !filters[k]->state_.IsReady()) return false;
    IirState* states[kLanes] = {};
    double inGains[kLanes] = {}, outGains[kLanes] = {};
    for (size_t k = 0; k < count; ++k) {
        states[k] = &filters[k]->state_;
        inGains[k] = filters[k]->inputGain_;
        outGains[k] = filters[k]->outputGain_;
    }
    // The gains are taken on the lanes' way in and out: no passes of their own.
    return IirState::FilterLanes(states, src, dst, inGains, outGains, count, n);
}

} // namespace SignalAnalysis
