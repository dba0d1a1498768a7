/*
 * Changes the sampling rate of streams by factors of 2 and 3, one stage per factor. DecimatorSet
 * and InterpolationPath split a rate ratio into factors and chain stages, reusing one that has the
 * same parent and factor. A FilterDecimator or FilterInterpolator describes its result through a
 * FIR part and a sampling part, but one kernel does the work from the parent's samples to the
 * output block. Stages keep filter state between blocks, so each must run once per block and after
 * its parent. DecimatorLanes keeps that order while it runs matching decimators of several sets
 * together.
 */
#include "processing/chain/RateStages.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/numeric/NumericHelpers.h"
#include "platform/dsp/VectorOps.h"
#include "processing/filters/FirTables.h"

namespace SignalAnalysis {

namespace {

// FirStage::Taps answers every factor other than 3 with the table for 2, so the combined stages
// check the factor here first.
bool valid_factor(int factor) { return factor == 2 || factor == 3; }

// A negative count becomes 0 instead of a huge size.
size_t size_of(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

} // namespace

// Splits higher / lower into 2s and 3s: 48000 to 8000 is a ratio of 6, one 2 and one 3. Rates of 0
// or below are turned away before the casts to unsigned.
bool RateFactors(int32_t higher, int32_t lower, std::vector<uint32_t>& factors) {
    if (higher <= 0 || lower <= 0) return false;
    return k2200::split_23_factors(static_cast<uint32_t>(higher), static_cast<uint32_t>(lower), factors);
}

// ---- FirStage ----------------------------------------------------------------

const double* FirStage::Taps(int factor, int& count) {
    if (factor == 3) {
        count = kLowPassFactor3Count;
        return kLowPassFactor3Taps;
    }
    count = kLowPassFactor2Count;
    return kLowPassFactor2Taps;
}

// Describes the parent's signal after the low-pass, still at the parent's rate. Without a block
// the stage serves only as a description and Process returns false.
bool FirStage::Init(const SignalStream& parent, int factor, bool withBlock) {
    initialised_ = false;
    block_.clear();
    if (factor <= 0) return false;
    stream_.DeriveFrom(parent);
    const int32_t after = parent.Rate() / factor;
    // The corner is lowered to fit the rate on the low side of the filter, and never raised: for
    // 48000 the limit is 48000 / 2.56 = 18750. The rate 196608 gets 90000 where the division would
    // give 76800.
    const float limit = after == 196608 ? 90000.0f : static_cast<float>(after) / 2.56f;
    stream_.SetLowCorner(std::min(stream_.LowCorner(), limit));
    int taps = 0;
    const double* coefficients = Taps(factor, taps);
    taps_ = coefficients;
    tapCount_ = taps;
    inputRate_ = parent.Rate();
    stream_.stage = this;
    // Half the filter length, scaled by the stream's rateNum / rateDen in whole numbers: 101 taps
    // with 2 / 1 add 50 * 2 / 1 = 100. The delays of chained stages add up, since the stream
    // starts from its parent's.
    stream_.delay += (taps / 2) * stream_.rateNum / stream_.rateDen;
    stream_.count = parent.count;
    stream_.samples = nullptr;
    if (withBlock) {
        block_.assign(size_of(parent.count), 0.0);
        stream_.samples = block_.data();
        if (!fir_.Init(coefficients, static_cast<size_t>(taps))) return false;
    }
    initialised_ = true;
    return true;
}

// Evaluates the taps at the parent's rate, before any samples are dropped. At 0 Hz z is 1 and the
// result is the sum of the taps. A stage that is not set up answers 1, which leaves a product of
// responses unchanged.
std::complex<double> FirStage::Response(double hz) const {
    if (!taps_ || tapCount_ <= 0 || !(inputRate_ > 0.0)) return 1.0;
    // Horner in z^-1 from the last tap down.
    const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * hz / inputRate_);
    std::complex<double> sum = taps_[tapCount_ - 1];
    for (int k = tapCount_ - 2; k >= 0; --k) sum = sum * z + taps_[k];
    return sum;
}

bool FirStage::Process() {
    if (!initialised_ || block_.empty() || !stream_.parent || !stream_.parent->samples) return false;
    return fir_.Filter(stream_.parent->samples, block_.data(), block_.size());
}

// ---- SampleDownStage / SampleUpStage -----------------------------------------

bool SampleDownStage::Init(const SignalStream& source, int factor, bool withBlock) {
    initialised_ = false;
    block_.clear();
    if (factor <= 0) return false;
    factor_ = factor;
    stream_.DeriveFrom(source);
    stream_.count = source.count / factor;
    stream_.SetRate(source.Rate() / factor);
    stream_.ScaleRateDown(factor);
    phase_ = 0;
    outputCount_ = 0;
    stream_.samples = nullptr;
    if (withBlock) {
        // One value more than count, because the phase can let an extra one through: 1000 samples
        // at factor 3 have a count of 333 but can give 334.
        block_.assign(size_of(stream_.count) + 1, 0.0);
        stream_.samples = block_.data();
    }
    initialised_ = true;
    return true;
}

bool SampleDownStage::Process() {
    const SignalStream* source = stream_.parent;
    if (!initialised_ || block_.empty() || !source || !source->samples) return false;
    // A source block of count x factor samples (the usual case) gives count.
    const size_t n = std::min(size_of(source->count), block_.size() * static_cast<size_t>(factor_));
    size_t produced = 0;
    // Works on a copy, so phase_ moves on only when the call succeeds. Kept between blocks, it
    // lets the pattern of kept samples run on across a block edge.
    int phase = phase_;
    if (!plat::dsp::sample_down(source->samples, n, block_.data(), produced, factor_, phase)) return false;
    phase_ = phase;
    outputCount_ = static_cast<int32_t>(produced);
    return true;
}

bool SampleUpStage::Init(const SignalStream& source, int factor, bool withBlock) {
    initialised_ = false;
    block_.clear();
    if (factor <= 0) return false;
    factor_ = factor;
    stream_.DeriveFrom(source);
    // Each input sample gives exactly factor outputs, so the block needs no spare value as in
    // SampleDownStage.
    stream_.count = source.count * factor;
    stream_.SetRate(source.Rate() * factor);
    stream_.ScaleRateUp(factor);
    phase_ = 0;
    outputCount_ = 0;
    stream_.samples = nullptr;
    if (withBlock) {
        block_.assign(size_of(stream_.count), 0.0);
        stream_.samples = block_.data();
    }
    initialised_ = true;
    return true;
}

bool SampleUpStage::Process() {
    const SignalStream* source = stream_.parent;
    if (!initialised_ || block_.empty() || !source || !source->samples) return false;
    // Whole input samples only, as many as the block has room for after the stuffing.
    const size_t n = std::min(size_of(source->count), block_.size() / static_cast<size_t>(factor_));
    if (!plat::dsp::sample_up(source->samples, n, block_.data(), factor_, phase_)) return false;
    outputCount_ = static_cast<int32_t>(n) * factor_;
    plat::dsp::mul_const_inplace(factor_, block_.data(), static_cast<size_t>(outputCount_));
    return true;
}

// ---- FilterDecimator / FilterInterpolator ------------------------------------

bool FilterDecimator::Init(const SignalStream& parent, int factor) {
    initialised_ = false;
    if (!valid_factor(factor)) return false;
    int taps = 0;
    const double* coefficients = FirStage::Taps(factor, taps);
    // down_ derives its stream from fir_'s, so fir_ must be set up first: that is how the corner
    // and the delay reach the output. Only down_ has a block, since the kernel writes no signal at
    // the full rate.
    if (!fir_.Init(parent, factor, false) || !down_.Init(fir_.Stream(), factor, true) ||
        !kernel_.Init(coefficients, static_cast<size_t>(taps), factor, 0))
        return false;
    initialised_ = true;
    return true;
}

size_t FilterDecimator::InputCount() const {
    const SignalStream* parent = Parent();
    // The block holds count + 1 values: enough for what a phase can add.
    const size_t room = size_of(down_.Stream().count) + 1;
    // Holds the input to what the output block can take. With 1000 samples at factor 3 the room is
    // 334 * 3 = 1002, so all 1000 are used.
    return parent ? std::min(size_of(parent->count), room * static_cast<size_t>(down_.Factor())) : 0;
}

bool FilterDecimator::Process() {
    const SignalStream* parent = Parent();
    if (!initialised_ || !parent || !parent->samples) return false;
    size_t produced = 0;
    if (!kernel_.Filter(parent->samples, InputCount(), down_.Block(), produced)) return false;
    // The number produced can differ from block to block with the phase, so it is recorded each
    // time.
    down_.SetOutputCount(static_cast<int32_t>(produced));
    return true;
}

// Equal input counts, factors and phases also mean equal output counts, which lets ProcessLanes
// use one count for the whole group.
bool FilterDecimator::CanShareLanes(const FilterDecimator& other) const {
    // Every decimator of a factor filters with that factor's table
    // (FirStage::Taps): equal factors are equal taps, and only the phase is
    // left to compare (FilterLanes still checks the taps of a group).
    return initialised_ && other.initialised_ && InputCount() == other.InputCount() &&
           kernel_.Factor() == other.kernel_.Factor() && kernel_.Phase() == other.kernel_.Phase();
}

void FilterDecimator::ProcessLanes(FilterDecimator* const* decimators, size_t count) {
    constexpr size_t kLanes = plat::dsp::FirDecimator::kLanes;
    plat::dsp::FirDecimator* kernels[kLanes] = {};
    FilterDecimator* together[kLanes] = {};
    const double* src[kLanes] = {};
    double* dst[kLanes] = {};
    size_t n = 0;
    // The kernels' taps, factors and phases are left to FilterLanes' own
    // check (the callers group decimators that share lanes; comparing here
    // as well would compare every tap once more in every block).
    for (size_t k = 0; k < count; ++k) {
        FilterDecimator* d = decimators[k];
        const SignalStream* parent = d->Parent();
        // A decimator that does not fit the group, or finds no lane free, runs alone at once. The
        // first one accepted sets the input count for the others.
        if (n == kLanes || !d->initialised_ || !parent || !parent->samples ||
            (n > 0 && d->InputCount() != together[0]->InputCount())) {
            d->Process();
            continue;
        }
        together[n] = d;
        kernels[n] = &d->kernel_;
        src[n] = parent->samples;
        dst[n++] = d->down_.Block();
    }
    size_t produced = 0;
    if (n == 0) return;
    if (!plat::dsp::FirDecimator::FilterLanes(kernels, src, n, together[0]->InputCount(), dst, produced)) {
        // A group the lanes refuse runs one by one: none is left undone.
        for (size_t k = 0; k < n; ++k) together[k]->Process();
        return;
    }
    for (size_t k = 0; k < n; ++k) together[k]->down_.SetOutputCount(static_cast<int32_t>(produced));
}

bool FilterInterpolator::Init(const SignalStream& parent, int factor) {
    initialised_ = false;
    if (!valid_factor(factor)) return false;
    int taps = 0;
    const double* coefficients = FirStage::Taps(factor, taps);
    // The reverse of the decimator's order: the rate goes up first and the filter works at the
    // higher rate, so here fir_ owns the output block.
    if (!up_.Init(parent, factor, false) || !fir_.Init(up_.Stream(), factor, true) ||
        !kernel_.Init(coefficients, static_cast<size_t>(taps), factor, 0))
        return false;
    initialised_ = true;
    return true;
}

bool FilterInterpolator::Process() {
    const SignalStream* parent = Parent();
    double* out = fir_.Block();
    if (!initialised_ || !parent || !parent->samples || !out) return false;
    // Limits the input to what fits the output: a stream count of 2000 at factor 2 takes at most
    // 1000 samples.
    const size_t n = size_of(std::min(parent->count, fir_.Stream().count / up_.Factor()));
    if (!kernel_.Filter(parent->samples, n, out)) return false;
    // The zeros stuffed in carry no level: the factor gives it back.
    plat::dsp::mul_const_inplace(up_.Factor(), out, n * static_cast<size_t>(up_.Factor()));
    return true;
}

// ---- DecimatorSet / InterpolationPath ----------------------------------------

const SignalStream* DecimatorSet::Get(const SignalStream& stream, int factor) {
    // The parent is compared by address, so streams must not move. The decimators live on the heap
    // behind shared pointers and stay put when the vector grows.
    for (const auto& d : decimators_)
        if (d->Parent() == &stream && d->Factor() == factor) return &d->Output();
    auto d = std::make_shared<FilterDecimator>();
    if (!d->Init(stream, factor)) return nullptr;
    decimators_.push_back(d);
    return &d->Output();
}

// Walks from the root one factor at a time through Get, so two targets share the stages their
// paths have in common. If a later factor fails, the stages made before it stay in the set.
const SignalStream* DecimatorSet::GetPath(const StreamRequest& request) {
    if (!root_) return nullptr;
    // An envelope's decimators aim at the envelope rate of the request, others at fs.
    const int32_t target = root_->envelope ? request.envFs : request.fs;
    std::vector<uint32_t> factors;
    if (!RateFactors(root_->PathRate(), target, factors)) return nullptr;
    const SignalStream* s = root_;
    for (uint32_t f : factors) {
        s = Get(*s, static_cast<int>(f));
        if (!s) return nullptr;
    }
    return s;
}

// List order is enough: Get appends a decimator only once its parent stream exists, so parents
// stand before their children.
void DecimatorSet::Process() {
    for (const auto& d : decimators_) d->Process();
}

// Keeps plain pointers, so the set must stay alive and unchanged until Process has run.
void DecimatorLanes::Add(DecimatorSet& set) {
    for (size_t i = 0; i < set.Size(); ++i) pending_.push_back(&set.At(i));
}

void DecimatorLanes::Process() {
    // A decimator is ready when its parent is no decimator's output or one
    // that has run; each set lists its decimators after their parents, so
    // the first pending one is always ready.
    ready_.clear();
    auto isReady = [&](const FilterDecimator& d) {
        const SignalStream* parent = d.Parent();
        if (std::find(ready_.begin(), ready_.end(), parent) != ready_.end()) return true;
        for (const FilterDecimator* p : pending_)
            if (p && &p->Output() == parent) return false;
        return true;
    };
    FilterDecimator* lanes[plat::dsp::FirDecimator::kLanes] = {};
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (!pending_[i]) continue;
        size_t count = 0;
        lanes[count++] = pending_[i];
        // Taken out of the list before the search so that it is not picked twice. A child of this
        // decimator has a shorter input, and CanShareLanes keeps it out of the group.
        pending_[i] = nullptr;
        for (size_t j = i + 1; j < pending_.size() && count < std::size(lanes); ++j)
            if (pending_[j] && pending_[j]->CanShareLanes(*lanes[0]) && isReady(*pending_[j])) {
                lanes[count++] = pending_[j];
                pending_[j] = nullptr;
            }
        FilterDecimator::ProcessLanes(lanes, count);
        // Outputs count as ready only after the whole group has run, which opens the way for their
        // children in later groups.
        for (size_t k = 0; k < count; ++k) ready_.push_back(&lanes[k]->Output());
    }
    pending_.clear();
}

const SignalStream* InterpolationPath::Get(const SignalStream& stream, int factor) {
    for (const auto& i : interpolators_)
        if (i->Parent() == &stream && i->Factor() == factor) return &i->Output();
    auto i = std::make_shared<FilterInterpolator>();
    if (!i->Init(stream, factor)) return nullptr;
    interpolators_.push_back(i);
    return &i->Output();
}

const SignalStream* InterpolationPath::GetPath(const StreamRequest& request) {
    if (!source_) return nullptr;
    const int32_t target = source_->envelope ? request.envFs : request.fs;
    std::vector<uint32_t> factors;
    if (!RateFactors(target, source_->Rate(), factors)) return nullptr;
    const SignalStream* s = source_;
    // Takes the factors in reverse, so the way up mirrors the way down: for factors 2 and 3, 48000
    // goes down through 24000 to 8000, and 8000 goes up by 3 to 24000 and then by 2 to 48000.
    for (auto f = factors.rbegin(); f != factors.rend(); ++f) {
        s = Get(*s, static_cast<int>(*f));
        if (!s) return nullptr;
    }
    return s;
}

// As in DecimatorSet, list order puts each stage after the one it reads.
void InterpolationPath::Process() {
    for (const auto& i : interpolators_) i->Process();
}

} // namespace SignalAnalysis
