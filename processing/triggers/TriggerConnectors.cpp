/*
 * Supplies each stream with trigger flags that match its delay and sample rate. Connect looks for
 * a delay line and a decimator that already fit, makes them when there are none, and returns a
 * connector to their output. Process then has to run once per block of source flags; it moves the
 * delay lines on before the decimators, since a decimator may read a delay line's output. One pool
 * serves two flag sources and keeps its objects in pairs under a common index, the other serves a
 * single source.
 */
#include "processing/triggers/TriggerConnectors.h"

#include <algorithm>
#include <cstring>

#include "platform/dsp/VectorOps.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

namespace {

// Negative counts become 0 before the conversion, which would otherwise turn them into huge sizes.
size_t size_of(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// The reduction and stretch of a stream's flags: R root samples per output
// (the rate numerator), each output read at index j U (the rate denominator).
struct FlagRate {
    int32_t reduction;
    int32_t stretch;
};

// Both parts are at least 1, so the divisions by the reduction in Connect are defined and a rate
// of 0 counts as unchanged.
FlagRate flag_rate(const SignalStream& s) { return {std::max(s.rateNum, 1), std::max(s.rateDen, 1)}; }

} // namespace

// ---- FlagDelayLine -----------------------------------------------------------

FlagDelayLine::FlagDelayLine(const uint8_t* source, int32_t n, int32_t delay)
    : delay_(std::max(delay, 0)), n_(std::max(n, 0)), source_(source), buffer_(size_of(n_) + size_of(delay_), 0) {}

void FlagDelayLine::Process() {
    const auto b = size_of(delay_);
    const auto n = size_of(n_);
    // The last delay_ flags move to the front before the new block overwrites them. With a block
    // of 8 and a delay of 3, entries 8 to 10 go to 0 to 2 and the new flags to 3 to 10, so entry i
    // carries source flag i - 3. For a delay longer than the block the two ranges overlap.
    plat::dsp::move_bytes(buffer_.data() + n, buffer_.data(), b);
    if (source_) plat::dsp::move_bytes(source_, buffer_.data() + b, n);
}

// ---- FlagDecimator -----------------------------------------------------------

FlagDecimator::FlagDecimator(const uint8_t* source, int32_t n, int32_t m, int32_t stretch)
    : n_(std::max(n, 0)),
      source_(source),
      m_(std::max(m, 0)),
      stretch_(std::max(stretch, 1)),
      output_(size_of(m_) * size_of(stretch_), 0),
      factor_(m_ > 0 ? n_ / m_ : 0) {}

double FlagDecimator::MeanLateness(int32_t factor) {
    if (factor <= 1) return 0.0;
    // Inputs half ... factor - 1 of a window land 1 ... factor - half late on
    // the next output, inputs 0 ... half - 1 that many early on their own.
    const double f = factor, h = factor / 2;
    // The average over one window, early flags counting as negative. For a factor of 4, inputs 2
    // and 3 are 2 and 1 late while inputs 0 and 1 are 0 and 1 early, which gives (3 - 1) / 4 =
    // 0.5. For a factor of 5 the result is 1.
    return ((f - h) * (f - h + 1.0) - h * (h - 1.0)) / (2.0 * f);
}

void FlagDecimator::Take(uint8_t flag) {
    if (flag == 0) return;
    // A second flag before the next output merges with the first and is only recorded as a
    // collision. Process clears the mark for the block at its start, but not collisionSeen_.
    if (pending_)
        collisionSeen_ = collisionInBlock_ = true;
    else
        pending_ = true;
}

void FlagDecimator::Process() {
    collisionInBlock_ = false;
    // Without a source the output keeps the zeros it was built with.
    if (!source_) return;
    const size_t u = size_of(stretch_);
    // This case needs its own path: half would be 0 in the loop below, and each flag would come
    // out one output late.
    if (factor_ == 1) {
        // No reduction: every flag stays on its sample.
        for (int32_t j = 0; j < m_; ++j) output_[size_of(j) * u] = source_[j] != 0;
        return;
    }
    // Most blocks carry no flag at all: then only a flag pending from the
    // last block lands on the first output (what the loop below gives too,
    // without looking at every input flag one by one).
    const size_t taken = size_of(std::min(n_, m_ * factor_));
    uint8_t any = 0;  // an or over every flag: a loop the compiler vectorises
    for (size_t k = 0; k < taken; ++k) any |= source_[k];
    if (any == 0) {
        // Through locals: a byte store may alias the members, which would
        // otherwise be read again at every output.
        uint8_t* out = output_.data();
        const size_t m = size_of(m_);
        if (u == 1)
            std::memset(out, 0, m);
        else
            for (size_t j = 0; j < m; ++j) out[j * u] = 0;
        // The pending flag is delivered here and then cleared, or it would appear again in the
        // next block.
        if (m_ > 0) output_[0] = pending_ ? 1 : 0;
        if (m_ > 0) pending_ = false;
        return;
    }
    // Each output gathers the flags around its own position. With a factor of 4, output 1 takes
    // inputs 2 to 5, and output 0 takes inputs 0 and 1 together with the last two of the previous
    // block. What the second inner loop finds after the last output stays pending for the next
    // call.
    const int32_t half = factor_ / 2;
    int32_t i = 0;
    for (int32_t j = 0; j < m_; ++j) {
        for (int32_t k = 0; k < half && i < n_; ++k) Take(source_[i++]);
        // Only every stretch_-th entry is written; those between keep their initial 0, so one
        // trigger never shows up as several.
        output_[size_of(j) * u] = pending_ ? 1 : 0;
        pending_ = false;
        for (int32_t k = half; k < factor_ && i < n_; ++k) Take(source_[i++]);
    }
}

// ---- TriggerConnectorPool ----------------------------------------------------

void TriggerConnectorPool::Init(const uint8_t* firstSource, const uint8_t* secondSource, uint32_t n) {
    firstLines_.clear();
    secondLines_.clear();
    firstDecimators_.clear();
    secondDecimators_.clear();
    firstSource_ = firstSource;
    secondSource_ = secondSource;
    // Limited before the conversion, since a larger count would not fit the signed type.
    n_ = static_cast<int32_t>(std::min<uint32_t>(n, INT32_MAX));
    largestDelay_ = 0;
}

const TriggerConnector* TriggerConnectorPool::Connect(const SignalStream& stream) {
    const int32_t b = std::max(stream.delay, 0);
    largestDelay_ = std::max(largestDelay_, b);
    const uint8_t* p = firstSource_;
    const uint8_t* q = secondSource_;
    // A stream without delay reads the sources directly and needs no line.
    if (b > 0) {
        size_t k = 0;
        while (k < firstLines_.size() && firstLines_[k]->Delay() != b) ++k;
        // Both lines are added together, so an index found among the first lines is valid for the
        // second ones too.
        if (k == firstLines_.size()) {
            firstLines_.push_back(std::make_unique<FlagDelayLine>(firstSource_, n_, b));
            secondLines_.push_back(std::make_unique<FlagDelayLine>(secondSource_, n_, b));
        }
        p = firstLines_[k]->Output();
        q = secondLines_[k]->Output();
    }
    TriggerConnector out;
    const FlagRate rate = flag_rate(stream);
    if (rate.reduction == 1 && rate.stretch == 1) {
        // Flags at the root rate are passed on without a copy of their own, with the stream's own
        // count as length and no decimator.
        out = {p, q, stream.count, nullptr};
    } else {
        // For 1000 root samples and a rate of 5 over 2 there are 200 outputs in a buffer of 400,
        // with flags at the even entries.
        const int32_t m = n_ / rate.reduction;
        size_t k = 0;
        // Comparing the source pointer separates streams of different delay, because each delay
        // has its own line. Streams that agree in length, source and stretch share one decimator,
        // so their flags are reduced only once per block.
        while (k < firstDecimators_.size() &&
               !(firstDecimators_[k]->OutputLength() == m && firstDecimators_[k]->Source() == p &&
                 firstDecimators_[k]->Stretch() == rate.stretch))
            ++k;
        if (k == firstDecimators_.size()) {
            firstDecimators_.push_back(std::make_unique<FlagDecimator>(p, n_, m, rate.stretch));
            secondDecimators_.push_back(std::make_unique<FlagDecimator>(q, n_, m, rate.stretch));
        }
        out = {firstDecimators_[k]->Output(), secondDecimators_[k]->Output(), firstDecimators_[k]->Length(),
               secondDecimators_[k].get()};
    }
    // Streams with equal connectors get the same object. The objects are held by pointer, so
    // adding more does not move those already handed out.
    for (const auto& o : outputs_)
        if (*o == out) return o.get();
    outputs_.push_back(std::make_shared<TriggerConnector>(out));
    return outputs_.back().get();
}

void TriggerConnectorPool::Process() {
    for (size_t k = 0; k < firstLines_.size(); ++k) {
        firstLines_[k]->Process();
        secondLines_[k]->Process();
    }
    for (size_t k = 0; k < firstDecimators_.size(); ++k) {
        firstDecimators_[k]->Process();
        secondDecimators_[k]->Process();
    }
}

// ---- TriggerConnectorPool1 ---------------------------------------------------

void TriggerConnectorPool1::Init(const uint8_t* source, uint32_t n) {
    lines_.clear();
    decimators_.clear();
    source_ = source;
    n_ = static_cast<int32_t>(std::min<uint32_t>(n, INT32_MAX));
    largestDelay_ = 0;
}

const TriggerConnector1* TriggerConnectorPool1::Connect(const SignalStream& stream) {
    const int32_t b = std::max(stream.delay, 0);
    largestDelay_ = std::max(largestDelay_, b);
    const uint8_t* p = source_;
    if (b > 0) {
        // A line is found by its delay alone, since every line here reads the same source and
        // block length.
        auto line = std::find_if(lines_.begin(), lines_.end(), [b](const auto& l) { return l->Delay() == b; });
        if (line == lines_.end()) {
            lines_.push_back(std::make_unique<FlagDelayLine>(source_, n_, b));
            // The iterator is taken anew because push_back may have moved the vector's storage;
            // the same holds for the decimators below.
            line = lines_.end() - 1;
        }
        p = (*line)->Output();
    }
    TriggerConnector1 out;
    const FlagRate rate = flag_rate(stream);
    if (rate.reduction == 1 && rate.stretch == 1) {
        out = {p, stream.count, nullptr};
    } else {
        const int32_t m = n_ / rate.reduction;
        auto d = std::find_if(decimators_.begin(), decimators_.end(), [&](const auto& x) {
            return x->OutputLength() == m && x->Source() == p && x->Stretch() == rate.stretch;
        });
        if (d == decimators_.end()) {
            decimators_.push_back(std::make_unique<FlagDecimator>(p, n_, m, rate.stretch));
            d = decimators_.end() - 1;
        }
        // The connector also carries the decimator, which holds the collision marks; for flags
        // passed on directly that pointer is null.
        out = {(*d)->Output(), (*d)->Length(), d->get()};
    }
    for (const auto& o : outputs_)
        if (*o == out) return o.get();
    outputs_.push_back(std::make_shared<TriggerConnector1>(out));
    return outputs_.back().get();
}

void TriggerConnectorPool1::Process() {
    // Lines go first, so that the decimators see the delayed flags of this block and not those of
    // the last one.
    for (const auto& l : lines_) l->Process();
    for (const auto& d : decimators_) d->Process();
}

} // namespace SignalAnalysis
