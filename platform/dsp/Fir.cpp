#include "platform/dsp/Fir.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/dsp/Clones.h"

namespace plat::dsp {

namespace {

// Sixteen running sums in four vectors of four, so that the multiplications
// and additions of neighbouring taps run in parallel (vector extensions: the
// compiler maps them to the widest registers of the target it compiles for).
// The 32-byte vectors never cross a function boundary of another unit (every
// helper below is inlined), so the ABI note about them does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double Vec4 __attribute__((vector_size(32)));

inline __attribute__((always_inline)) Vec4 load4(const double* p) {
    Vec4 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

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
    const size_t k = count - 1;
    rev_ = std::move(rev);
    delay_.assign(k, 0.0);
    head_.assign(2 * k, 0.0);
    next_.assign(k, 0.0);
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

bool FirDecimator::Filter(const double* src, size_t n, double* dst, size_t& produced) {
    if (rev_.empty() || (n > 0 && (!src || !dst))) return false;
    const size_t count = OutputCount(n);
    if (count > 0 && overlap(src, n, dst, count)) return false;
    const size_t k = delay_.size();
    const size_t taps = k + 1;
    const auto factor = static_cast<size_t>(factor_);
    const auto phase = static_cast<size_t>(phase_);
    stage_block(delay_, src, n, head_, next_);
    // Outputs whose taps reach into the history read the staged head, the
    // others the block itself.
    size_t fromHead = 0;
    while (fromHead < count && phase + fromHead * factor < k) ++fromHead;
    strided_dots(rev_.data(), taps, head_.data() + phase, factor, fromHead, dst, false);
    if (count > fromHead)
        strided_dots(rev_.data(), taps, src + (phase + fromHead * factor - k), factor, count - fromHead,
                     dst + fromHead, false);
    if (k > 0) delay_.swap(next_);
    // The offset of the next kept input, counted from the next block's start.
    phase_ = static_cast<int>(count > 0 ? phase + count * factor - n : phase - n);
    produced = count;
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
