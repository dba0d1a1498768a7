#include "platform/dsp/Fir.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/dsp/Clones.h"
#include "platform/dsp/Vec4.h"

namespace plat::dsp {

namespace {

// Sixteen running sums in four vectors of four, so that the multiplications
// and additions of neighbouring taps run in parallel (vector extensions: the
// compiler maps them to the widest registers of the target it compiles for).
// The 32-byte vectors never cross a function boundary of another unit (every
// helper below is inlined), so the ABI note about them does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
using namespace lanes;

inline __attribute__((always_inline)) double dot(const double* a, const double* b, size_t n) {
    Vec4 s0 = {0, 0, 0, 0}, s1 = s0, s2 = s0, s3 = s0;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        s0 += load4(a + i) * load4(b + i);
        s1 += load4(a + i + 4) * load4(b + i + 4);
        s2 += load4(a + i + 8) * load4(b + i + 8);
        s3 += load4(a + i + 12) * load4(b + i + 12);
    }
    for (; i + 4 <= n; i += 4) s0 += load4(a + i) * load4(b + i);
    const Vec4 s = (s0 + s1) + (s2 + s3);
    double r = (s[0] + s[1]) + (s[2] + s[3]);
    for (; i < n; ++i) r += a[i] * b[i];
    return r;
}

// Two dot products of a with b and with c at once: the taps are loaded once,
// and the eight sums keep the multiply-add units busy. Each result is summed
// exactly as dot sums it.
inline __attribute__((always_inline)) void dot2(const double* a, const double* b, const double* c, size_t n,
                                                double& rb, double& rc) {
    Vec4 s0 = {0, 0, 0, 0}, s1 = s0, s2 = s0, s3 = s0;
    Vec4 t0 = s0, t1 = s0, t2 = s0, t3 = s0;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const Vec4 a0 = load4(a + i), a1 = load4(a + i + 4), a2 = load4(a + i + 8), a3 = load4(a + i + 12);
        s0 += a0 * load4(b + i);
        s1 += a1 * load4(b + i + 4);
        s2 += a2 * load4(b + i + 8);
        s3 += a3 * load4(b + i + 12);
        t0 += a0 * load4(c + i);
        t1 += a1 * load4(c + i + 4);
        t2 += a2 * load4(c + i + 8);
        t3 += a3 * load4(c + i + 12);
    }
    for (; i + 4 <= n; i += 4) {
        const Vec4 a0 = load4(a + i);
        s0 += a0 * load4(b + i);
        t0 += a0 * load4(c + i);
    }
    const Vec4 s = (s0 + s1) + (s2 + s3);
    const Vec4 t = (t0 + t1) + (t2 + t3);
    // Summed in locals: rb and rc may lie in the output block, and sums kept
    // there would go through memory at every tap of the tail.
    double sb = (s[0] + s[1]) + (s[2] + s[3]);
    double sc = (t[0] + t[1]) + (t[2] + t[3]);
    for (; i < n; ++i) {
        sb += a[i] * b[i];
        sc += a[i] * c[i];
    }
    rb = sb;
    rc = sc;
}

// Four lanes of rows of four values (row r, lane c at rows[4 r + c], the
// rows 32-byte aligned): out[4 j + c] = the taps over rows j step ... j step +
// taps - 1 of lane c, for j < count rounded up to kGroup (the rows must reach
// that far). kGroup outputs of every lane at a time, each in a sum of its
// own, so that enough multiply-adds are under way to hide their latency; one
// tap's broadcast serves them all. Every output is summed the same way
// whichever lane or group computes it.
//
// With symmetric taps (tap t equal to tap taps - 1 - t) an output adds the
// two rows of a tap pair first and multiplies once, which halves the
// multiplications. The loads are what limits the pass then, so the pairs go
// in `step` sweeps, pair t, t + step, t + 2 step, ... in sweep t: pair t + step
// of output j reads as its first row the first row of pair t of output j + 1,
// which is still in a register, and only the last output of the group loads a
// new one. An output adds its pairs sweep after sweep into its one sum, then
// the middle tap of an odd set.
constexpr size_t kGroup = 7;

// One tap r over the rows p, p + s, ... of the seven outputs of a group.
inline __attribute__((always_inline)) void add_tap(double r, const double* p, size_t s, Vec4& a0, Vec4& a1, Vec4& a2,
                                                   Vec4& a3, Vec4& a4, Vec4& a5, Vec4& a6) {
    const Vec4 h = {r, r, r, r};
    a0 += h * load4(p);
    a1 += h * load4(p + s);
    a2 += h * load4(p + 2 * s);
    a3 += h * load4(p + 3 * s);
    a4 += h * load4(p + 4 * s);
    a5 += h * load4(p + 5 * s);
    a6 += h * load4(p + 6 * s);
}

inline __attribute__((always_inline)) void store_group(double* o, const Vec4& a0, const Vec4& a1, const Vec4& a2,
                                                       const Vec4& a3, const Vec4& a4, const Vec4& a5, const Vec4& a6) {
    store4(o, a0);
    store4(o + 4, a1);
    store4(o + 8, a2);
    store4(o + 12, a3);
    store4(o + 16, a4);
    store4(o + 20, a5);
    store4(o + 24, a6);
}

inline __attribute__((always_inline)) void symmetric_dots(const double* rev, size_t taps, const double* rows,
                                                          size_t step, size_t count, double* out) {
    const size_t s = 4 * step;
    const size_t pairs = taps / 2;
    for (size_t j = 0; j < count; j += kGroup) {
        const double* x = rows + 4 * j * step;
        Vec4 a0 = {0, 0, 0, 0}, a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0;
        for (size_t sweep = 0; sweep < step && sweep < pairs; ++sweep) {
            const double* p = x + 4 * sweep;
            const double* q = x + 4 * (taps - 1 - sweep);
            Vec4 f0 = load4(p), f1 = load4(p + s), f2 = load4(p + 2 * s), f3 = load4(p + 3 * s),
                 f4 = load4(p + 4 * s), f5 = load4(p + 5 * s);
            for (size_t t = sweep; t < pairs; t += step, p += s, q -= s) {
                const Vec4 f6 = load4(p + 6 * s);
                const double r = rev[t];
                const Vec4 h = {r, r, r, r};
                a0 += h * (f0 + load4(q));
                a1 += h * (f1 + load4(q + s));
                a2 += h * (f2 + load4(q + 2 * s));
                a3 += h * (f3 + load4(q + 3 * s));
                a4 += h * (f4 + load4(q + 4 * s));
                a5 += h * (f5 + load4(q + 5 * s));
                a6 += h * (f6 + load4(q + 6 * s));
                f0 = f1;
                f1 = f2;
                f2 = f3;
                f3 = f4;
                f4 = f5;
                f5 = f6;
            }
        }
        if (taps % 2 == 1) add_tap(rev[pairs], x + 4 * pairs, s, a0, a1, a2, a3, a4, a5, a6);
        store_group(out + 4 * j, a0, a1, a2, a3, a4, a5, a6);
    }
}

// Taps of any shape: each output adds its taps one after the other from the
// first on.
inline __attribute__((always_inline)) void general_dots(const double* rev, size_t taps, const double* rows,
                                                        size_t step, size_t count, double* out) {
    const size_t s = 4 * step;
    for (size_t j = 0; j < count; j += kGroup) {
        const double* x = rows + 4 * j * step;
        Vec4 a0 = {0, 0, 0, 0}, a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0;
        const double* p = x;
        for (size_t t = 0; t < taps; ++t, p += 4) {
            // Hides from the optimiser that this tap's rows are the next
            // taps' rows of other outputs: keeping them in registers from
            // pass to pass runs out of registers and spills the sums.
            asm("" : "+r"(p));
            add_tap(rev[t], p, s, a0, a1, a2, a3, a4, a5, a6);
        }
        store_group(out + 4 * j, a0, a1, a2, a3, a4, a5, a6);
    }
}

K2200_DSP_CLONES void lane_dots(const double* rev, size_t taps, bool symmetric, const double* rows, size_t step,
                                size_t count, double* out) {
    if (symmetric && taps >= 2)
        symmetric_dots(rev, taps, rows, step, count, out);
    else
        general_dots(rev, taps, rows, step, count, out);
}

// rows[4 i + c] = lanes[c][i] for i < n: four blocks interleaved into rows.
K2200_DSP_CLONES void interleave4(const double* const* lanes, size_t n, double* rows) {
    // The lanes in locals: a store into rows could otherwise alias them.
    const double* l0 = lanes[0];
    const double* l1 = lanes[1];
    const double* l2 = lanes[2];
    const double* l3 = lanes[3];
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Vec4 a = load4(l0 + i), b = load4(l1 + i), c = load4(l2 + i), d = load4(l3 + i);
        transpose4(a, b, c, d);
        double* row = rows + 4 * i;
        store4(row, a);
        store4(row + 4, b);
        store4(row + 8, c);
        store4(row + 12, d);
    }
    for (; i < n; ++i)
        for (size_t c = 0; c < 4; ++c) rows[4 * i + c] = lanes[c][i];
}

// lanes[c][i] = rows[4 i + c] for i < n: the rows split into four blocks
// again.
K2200_DSP_CLONES void deinterleave4(const double* rows, size_t n, double* const* lanes) {
    double* l0 = lanes[0];
    double* l1 = lanes[1];
    double* l2 = lanes[2];
    double* l3 = lanes[3];
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const double* row = rows + 4 * i;
        Vec4 a = load4(row), b = load4(row + 4), c = load4(row + 8), d = load4(row + 12);
        transpose4(a, b, c, d);
        store4(l0 + i, a);
        store4(l1 + i, b);
        store4(l2 + i, c);
        store4(l3 + i, d);
    }
    for (; i < n; ++i)
        for (size_t c = 0; c < 4; ++c) lanes[c][i] = rows[4 * i + c];
}

#pragma GCC diagnostic pop

// dst[m] = dot(rev, x + m step, taps) for m < count; from the last output to
// the first when backwards (an output written in place is then never read).
K2200_DSP_CLONES void strided_dots(const double* rev, size_t taps, const double* x, size_t step, size_t count,
                                   double* dst, bool backwards) {
    if (backwards) {
        // Both outputs of a pair are computed before either is written.
        size_t m = count;
        for (; m >= 2; m -= 2) {
            double hi = 0.0, lo = 0.0;
            dot2(rev, x + (m - 1) * step, x + (m - 2) * step, taps, hi, lo);
            dst[m - 1] = hi;
            dst[m - 2] = lo;
        }
        if (m == 1) dst[0] = dot(rev, x, taps);
    } else {
        size_t m = 0;
        for (; m + 2 <= count; m += 2) dot2(rev, x + m * step, x + (m + 1) * step, taps, dst[m], dst[m + 1]);
        if (m < count) dst[m] = dot(rev, x + m * step, taps);
    }
}

// Outputs a lane_dots call computes for count outputs.
size_t round_up(size_t count) { return (count + kGroup - 1) / kGroup * kGroup; }

bool finite_taps(const double* taps, size_t count) {
    if (!taps || count == 0) return false;
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(taps[i])) return false;
    return true;
}

bool overlap(const double* a, size_t na, const double* b, size_t nb) {
    const std::less<const double*> less;
    return less(a, b + nb) && less(b, a + na);
}

// The sample history of a filter that remembers `keep` inputs. Before a
// block: head = history followed by the block's first `keep` inputs (so the
// first outputs read one contiguous array), next = the history after the
// block. Both are filled before any output is written, so an output array
// that is the input array does no harm.
void stage_block(const std::vector<double>& history, const double* src, size_t n, std::vector<double>& head,
                 std::vector<double>& next) {
    const size_t keep = history.size();
    if (keep == 0) return;
    std::copy(history.begin(), history.end(), head.begin());
    const size_t first = std::min(n, keep);
    std::copy(src, src + first, head.begin() + static_cast<std::ptrdiff_t>(keep));
    if (n >= keep) {
        std::copy(src + (n - keep), src + n, next.begin());
    } else {
        std::copy(history.begin() + static_cast<std::ptrdiff_t>(n), history.end(), next.begin());
        std::copy(src, src + n, next.begin() + static_cast<std::ptrdiff_t>(keep - n));
    }
}

bool set_reversed(const double* taps, size_t count, std::vector<double>& rev) {
    if (!finite_taps(taps, count)) return false;
    rev.assign(taps, taps + count);
    std::reverse(rev.begin(), rev.end());
    return true;
}

} // namespace

// ---- FirFilter -----------------------------------------------------------------

bool FirFilter::Init(const double* taps, size_t count) {
    std::vector<double> rev;
    if (!set_reversed(taps, count, rev)) return false;
    const size_t k = count - 1;
    rev_ = std::move(rev);
    delay_.assign(k, 0.0);
    head_.assign(2 * k, 0.0);
    next_.assign(k, 0.0);
    return true;
}

void FirFilter::Reset() { std::fill(delay_.begin(), delay_.end(), 0.0); }

bool FirFilter::Filter(const double* src, double* dst, size_t n) {
    if (rev_.empty() || (n > 0 && (!src || !dst))) return false;
    if (n == 0) return true;
    if (dst != src && overlap(src, n, dst, n)) return false;
    const size_t k = delay_.size();
    const size_t taps = k + 1;
    stage_block(delay_, src, n, head_, next_);
    // From the end backwards: output i reads inputs i - k ... i only, so an
    // output written in place is never read again.
    if (n > k) strided_dots(rev_.data(), taps, src, 1, n - k, dst + k, true);
    strided_dots(rev_.data(), taps, head_.data(), 1, std::min(n, k), dst, false);
    delay_.swap(next_);
    return true;
}

// ---- FirDecimator --------------------------------------------------------------

bool FirDecimator::Init(const double* taps, size_t count, int factor, int phase) {
    if (factor < 1 || phase < 0 || phase >= factor) return false;
    std::vector<double> rev;
    if (!set_reversed(taps, count, rev)) return false;
    rev_ = std::move(rev);
    symmetric_ = std::equal(rev_.begin(), rev_.end(), rev_.rbegin());
    delay_.assign(count - 1, 0.0);
    // One pass: kChunk outputs a lane, rounded up to a group, and their
    // rows; then the outputs; a few values more to reach a 32-byte boundary.
    rowCount_ = (round_up(kChunk) - 1) * static_cast<size_t>(factor) + count;
    rows_.assign(kLanes * (rowCount_ + round_up(kChunk)) + 4, 0.0);
    rowsOffset_ = (32 - reinterpret_cast<uintptr_t>(rows_.data()) % 32) % 32 / sizeof(double);
    factor_ = factor;
    phase_ = phase;
    return true;
}

bool FirDecimator::Reset(int phase) {
    if (factor_ < 1 || phase < 0 || phase >= factor_) return false;
    std::fill(delay_.begin(), delay_.end(), 0.0);
    phase_ = phase;
    return true;
}

size_t FirDecimator::OutputCount(size_t n) const {
    const auto p = static_cast<size_t>(phase_);
    return (factor_ < 1 || n <= p) ? 0 : (n - p - 1) / static_cast<size_t>(factor_) + 1;
}

bool FirDecimator::CanShareLanes(const FirDecimator& other) const {
    // The taps compared as bytes (Init refuses what is not finite, so only a
    // zero of the other sign tells them apart from ==): the chain asks this
    // for every pair of its decimators in every block. A decimator shares
    // with itself without a comparison (FilterLanes asks its first lane).
    if (this == &other) return !rev_.empty();
    return !rev_.empty() && factor_ == other.factor_ && phase_ == other.phase_ &&
           rev_.size() == other.rev_.size() &&
           std::memcmp(rev_.data(), other.rev_.data(), rev_.size() * sizeof(double)) == 0;
}

void FirDecimator::FillLane(double* rows, size_t lane, const double* src, size_t n, size_t v, size_t count) const {
    const size_t k = delay_.size();
    double* out = rows + lane;
    size_t r = 0;
    for (; r < count && v + r < k; ++r) out[4 * r] = delay_[v + r];
    const size_t from = v + r - k;  // the block index of row r
    const size_t fromBlock = from < n ? std::min(count - r, n - from) : 0;
    for (size_t i = 0; i < fromBlock; ++i) out[4 * (r + i)] = src[from + i];
    for (r += fromBlock; r < count; ++r) out[4 * r] = 0.0;
}

void FirDecimator::FillRows(FirDecimator* const* lanes, const double* const* src, size_t n, size_t v, size_t rowCount,
                            double* rows) {
    // The history and the block each through the 4 x 4 transposes.
    const size_t k = lanes[0]->delay_.size();
    size_t r = 0;
    if (v < k) {
        r = std::min(rowCount, k - v);
        const double* history[kLanes] = {lanes[0]->delay_.data() + v, lanes[1]->delay_.data() + v,
                                         lanes[2]->delay_.data() + v, lanes[3]->delay_.data() + v};
        interleave4(history, r, rows);
    }
    const size_t from = v + r - k;
    const size_t fromBlock = from < n ? std::min(rowCount - r, n - from) : 0;
    if (fromBlock > 0) {
        const double* at[kLanes] = {src[0] + from, src[1] + from, src[2] + from, src[3] + from};
        interleave4(at, fromBlock, rows + 4 * r);
    }
    for (r += fromBlock; r < rowCount; ++r)
        for (size_t c = 0; c < kLanes; ++c) rows[4 * r + c] = 0.0;
}

void FirDecimator::KeepHistory(const double* src, size_t n) {
    const size_t k = delay_.size();
    if (n >= k) {
        std::copy(src + (n - k), src + n, delay_.begin());
    } else {
        std::copy(delay_.begin() + static_cast<std::ptrdiff_t>(n), delay_.end(), delay_.begin());
        std::copy(src, src + n, delay_.begin() + static_cast<std::ptrdiff_t>(k - n));
    }
}

// One block of one decimator: the outputs are cut into four runs, one a
// lane, so that the vector lanes work for one channel too and every output is
// summed as in FilterLanes.
bool FirDecimator::Filter(const double* src, size_t n, double* dst, size_t& produced) {
    if (rev_.empty() || (n > 0 && (!src || !dst))) return false;
    const size_t count = OutputCount(n);
    if (count > 0 && overlap(src, n, dst, count)) return false;
    const size_t taps = rev_.size();
    const auto factor = static_cast<size_t>(factor_);
    const auto phase = static_cast<size_t>(phase_);
    double* rows = Rows();
    double* out = rows + kLanes * rowCount_;
    for (size_t first = 0; first < count; first += kLanes * kChunk) {
        const size_t left = count - first;
        const size_t run = std::min(kChunk, (left + kLanes - 1) / kLanes);
        const size_t rowsUsed = (round_up(run) - 1) * factor + taps;
        for (size_t lane = 0; lane < kLanes; ++lane)
            FillLane(rows, lane, src, n, phase + (first + lane * run) * factor, rowsUsed);
        lane_dots(rev_.data(), taps, symmetric_, rows, factor, run, out);
        for (size_t lane = 0; lane < kLanes; ++lane) {
            const size_t at = first + lane * run;
            const size_t m = at < count ? std::min(run, count - at) : 0;
            for (size_t j = 0; j < m; ++j) dst[at + j] = out[4 * j + lane];
        }
    }
    if (!delay_.empty()) KeepHistory(src, n);
    // The offset of the next kept input, counted from the next block's start.
    phase_ = static_cast<int>(count > 0 ? phase + count * factor - n : phase - n);
    produced = count;
    return true;
}

bool FirDecimator::FilterLanes(FirDecimator* const* lanes, const double* const* src, size_t count, size_t n,
                               double* const* dst, size_t& produced) {
    if (!lanes || !src || !dst || count == 0 || count > kLanes) return false;
    for (size_t c = 0; c < count; ++c)
        if (!lanes[c] || lanes[c]->rev_.empty() || !lanes[c]->CanShareLanes(*lanes[0]) ||
            (n > 0 && (!src[c] || !dst[c])))
            return false;
    FirDecimator& first = *lanes[0];
    const size_t outputs = first.OutputCount(n);
    for (size_t c = 0; c < count; ++c)
        for (size_t d = 0; d < count && outputs > 0; ++d)
            if (overlap(src[c], n, dst[d], outputs)) return false;
    // Fewer decimators than lanes would leave lanes idle over every output;
    // alone, each spreads its outputs over all four (the same sums).
    if (count < kLanes) {
        for (size_t c = 0; c < count; ++c)
            if (!lanes[c]->Filter(src[c], n, dst[c], produced)) return false;
        return true;
    }
    const size_t taps = first.rev_.size();
    const auto factor = static_cast<size_t>(first.factor_);
    const auto phase = static_cast<size_t>(first.phase_);
    double* rows = first.Rows();
    double* out = rows + kLanes * first.rowCount_;
    for (size_t at = 0; at < outputs; at += kChunk) {
        const size_t run = std::min(kChunk, outputs - at);
        const size_t rowsUsed = (round_up(run) - 1) * factor + taps;
        FillRows(lanes, src, n, phase + at * factor, rowsUsed, rows);
        lane_dots(first.rev_.data(), taps, first.symmetric_, rows, factor, run, out);
        double* const to[kLanes] = {dst[0] + at, dst[1] + at, dst[2] + at, dst[3] + at};
        deinterleave4(out, run, to);
    }
    for (size_t c = 0; c < count; ++c) {
        FirDecimator& d = *lanes[c];
        if (!d.delay_.empty()) d.KeepHistory(src[c], n);
        d.phase_ = static_cast<int>(outputs > 0 ? phase + outputs * factor - n : phase - n);
    }
    produced = outputs;
    return true;
}

// ---- FirInterpolator -----------------------------------------------------------

bool FirInterpolator::Init(const double* taps, size_t count, int factor, int phase) {
    if (factor < 1 || phase < 0 || phase >= factor || !finite_taps(taps, count)) return false;
    const auto u = static_cast<size_t>(factor);
    std::vector<std::vector<double>> branches(u);
    size_t longest = 0;
    for (size_t q = 0; q < u; ++q) {
        for (size_t t = q; t < count; t += u) branches[q].push_back(taps[t]);
        std::reverse(branches[q].begin(), branches[q].end());
        longest = std::max(longest, branches[q].size());
    }
    // An output before its group's input value reads one input further back.
    const size_t keep = longest + 1;
    branches_ = std::move(branches);
    history_.assign(keep, 0.0);
    head_.assign(2 * keep, 0.0);
    next_.assign(keep, 0.0);
    factor_ = factor;
    phase_ = phase;
    return true;
}

void FirInterpolator::Reset() { std::fill(history_.begin(), history_.end(), 0.0); }

// The zero-stuffed stream u holds input m at u[factor m + phase]. Output
// j = factor m + r takes the taps k = q + factor t with q = (r - phase) mod
// factor, which meet the inputs m + c - t (c = 0 for r >= phase, else -1).
bool FirInterpolator::Filter(const double* src, size_t n, double* dst) {
    if (branches_.empty() || (n > 0 && (!src || !dst))) return false;
    const auto u = static_cast<size_t>(factor_);
    const auto p = static_cast<size_t>(phase_);
    if (n == 0) return true;
    if (overlap(src, n, dst, n * u)) return false;
    const size_t keep = history_.size();
    stage_block(history_, src, n, head_, next_);
    for (size_t m = 0; m < n; ++m) {
        for (size_t r = 0; r < u; ++r) {
            const size_t q = r >= p ? r - p : r + u - p;
            const std::vector<double>& g = branches_[q];
            const size_t len = g.size();
            double y = 0.0;
            if (len > 0) {
                // The newest input this branch reads, as an index into the
                // history followed by the block.
                const size_t newest = keep + m - (r >= p ? 0 : 1);
                const size_t oldest = newest + 1 - len;
                y = oldest >= keep ? dot(g.data(), src + (oldest - keep), len)
                                   : dot(g.data(), head_.data() + oldest, len);
            }
            dst[m * u + r] = y;
        }
    }
    history_.swap(next_);
    return true;
}

// ---- sampling ------------------------------------------------------------------

bool sample_down(const double* src, size_t n, double* dst, size_t& produced, int factor, int& phase) {
    if (factor < 1 || phase < 0 || phase >= factor || (n > 0 && (!src || !dst))) return false;
    const auto f = static_cast<size_t>(factor);
    const auto p = static_cast<size_t>(phase);
    size_t count = 0;
    for (size_t i = p; i < n; i += f) dst[count++] = src[i];
    phase = static_cast<int>(count > 0 ? p + count * f - n : p - n);
    produced = count;
    return true;
}

bool sample_up(const double* src, size_t n, double* dst, int factor, int phase) {
    if (factor < 1 || phase < 0 || phase >= factor || (n > 0 && (!src || !dst))) return false;
    const auto f = static_cast<size_t>(factor);
    const auto p = static_cast<size_t>(phase);
    // Backwards, so that dst may be src: group i lies at or after input i.
    for (size_t i = n; i-- > 0;) {
        const double v = src[i];
        double* group = dst + i * f;
        for (size_t r = 0; r < f; ++r) group[r] = 0.0;
        group[p] = v;
    }
    return true;
}

} // namespace plat::dsp
