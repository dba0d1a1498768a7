#include "processing/audio/RateChains.h"

#include <algorithm>
#include <new>

#include "platform/dsp/VectorOps.h"
#include "processing/filters/FirTables.h"

namespace SignalAnalysis {

namespace {

bool grow(std::vector<double>& work, int n) {
    if (n <= static_cast<int>(work.size())) return true;
    try {
        work.resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        std::vector<double>().swap(work);
        return false;
    }
    return true;
}

} // namespace

template <class Stage>
bool RateChain<Stage>::InitStages(int stages, int workLength) {
    stages_ = std::max(stages, 0);
    states_.assign(static_cast<size_t>(stages_), Stage());
    bool ok = true;
    for (auto& s : states_) ok = s.Init(kLowPassFactor2Taps, kLowPassFactor2Count, 2, 0) && ok;
    return grow(work_, workLength) && ok;
}

template class RateChain<plat::dsp::FirDecimator>;
template class RateChain<plat::dsp::FirInterpolator>;

bool HalvingChain::Init(int stages, int maxLength) { return InitStages(stages, maxLength / 2); }

bool HalvingChain::Process(const double* src, int n, double* dst, int expected) {
    if (n < 0) return false;
    plat::dsp::copy(src, dst, static_cast<size_t>(n));
    if (!grow(work_, n / 2)) return false;
    for (auto& stage : states_) {
        if (n % 2 != 0) return false;
        size_t produced = 0;
        if (!stage.Filter(dst, static_cast<size_t>(n), work_.data(), produced) || stage.Phase() != 0) return false;
        n = static_cast<int>(produced);
        plat::dsp::copy(work_.data(), dst, produced);
    }
    return n == expected;
}

bool DoublingChain::Init(int stages, int maxLength) { return InitStages(stages, maxLength); }

bool DoublingChain::Process(const double* src, int n, double* dst, int expected) {
    if (n < 0) return false;
    plat::dsp::copy(src, dst, static_cast<size_t>(n));
    if (!grow(work_, expected)) return false;
    for (auto& stage : states_) {
        if (expected < 2 * static_cast<int64_t>(n)) return false;
        if (!stage.Filter(dst, static_cast<size_t>(n), work_.data())) return false;
        n *= 2;
        plat::dsp::mul_const(work_.data(), 2.0, dst, static_cast<size_t>(n));
    }
    return n == expected;
}

bool HalvedLength(int n, int stages, int& out) {
    if (stages < 0 || n < 1) return false;
    for (int s = 0; s < stages; ++s) {
        if (n % 2 != 0) {
            out = n;
            return false;
        }
        n /= 2;
    }
    out = n;
    return true;
}

bool DoubledLength(int n, int stages, int& out) {
    if (stages < 0 || n < 1) return false;
    int64_t v = n;
    for (int s = 0; s < stages; ++s) {
        v *= 2;
        if (v > INT32_MAX) return false;
    }
    out = static_cast<int>(v);
    return true;
}

} // namespace SignalAnalysis
