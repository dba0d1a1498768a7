/*
 * Keeps running extremes and sums of powers for one block, so detection values can be computed on
 * demand without storing the samples. Init sizes the block and clears it, Add or AddRun feed it,
 * and Detection and ApplyDcMode read the sums without changing them. Nothing here stops at
 * capacity: the caller asks IsFull and calls Reset before the next block.
 */
#include "processing/processors/WidebandStats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include "core/records/MeasHeader.h"

namespace SignalAnalysis {

void WidebandStats::Init(double inputRate, double fs, const uint32_t* samples) {
    Reset();
    ratio = 1;
    if (!samples || *samples == 0) {
        capacity = kDefaultCapacity;
        return;
    }
    // 51200 Hz in at fs 20480 gives 2.5, floored to ratio 2; with 1024 samples the capacity is
    // 2048. The clamp to 1 to 65536 comes before the cast, and a NaN quotient fails r >= 1.0 and
    // also gives 1.
    const double r = fs > 0 ? std::floor(inputRate / fs) : 1.0;
    ratio = r >= 1.0 ? (r > 65536.0 ? 65536u : uint32_t(r)) : 1u;
    // The product is formed in 64 bits so that it saturates instead of wrapping to a small
    // capacity.
    const uint64_t c = uint64_t(ratio) * *samples;
    capacity = c > UINT32_MAX ? UINT32_MAX : uint32_t(c);
}

void WidebandStats::Reset() {
    // The extremes start reversed so that the first sample replaces both. Capacity and ratio
    // survive a Reset.
    minimum = DBL_MAX;
    maximum = -DBL_MAX;
    sumSquares = sumFourth = sumAbs = sum = 0.0;
    count = 0;
}

void WidebandStats::Add(double x) {
    minimum = std::min(minimum, x);
    maximum = std::max(maximum, x);
    const double x2 = x * x;
    sumSquares += x2;
    sumFourth += x2 * x2;
    sumAbs += std::fabs(x);
    sum += x;
    ++count;
}

void WidebandStats::AddRun(const double* x, int32_t stride, uint32_t n) {
    // The same operations in the same order as Add, on locals.
    double mn = minimum, mx = maximum, s2 = sumSquares, s4 = sumFourth, sa = sumAbs, s = sum;
    for (uint32_t i = 0; i < n; ++i) {
        // The signed index lets a negative stride walk backwards from x.
        const double v = x[static_cast<ptrdiff_t>(i) * stride];
        mn = std::min(mn, v);
        mx = std::max(mx, v);
        const double v2 = v * v;
        s2 += v2;
        s4 += v2 * v2;
        sa += std::fabs(v);
        s += v;
    }
    minimum = mn;
    maximum = mx;
    sumSquares = s2;
    sumFourth = s4;
    sumAbs = sa;
    sum = s;
    count += n;
}

void WidebandStats::AddAll(const double* x, uint32_t n) {
    Reset();
    AddRun(x, 1, n);
}

double WidebandStats::Rms() const { return count ? std::sqrt(sumSquares / count) : 0.0; }

double WidebandStats::Detection(int type, double c) const {
    const double ac = std::fabs(c);
    const double n = count;
    const double peak = count ? std::max(std::fabs(minimum), std::fabs(maximum)) : 0.0;
    switch (type) {
    case 0:
        return Rms() * ac;
    case 1:
        return peak * ac;
    case 2:
        return count ? (maximum - minimum) * ac : 0.0;
    case 3: {
        const double rms = Rms();
        // Written as a negated comparison so that a NaN is rejected along with 0.
        if (!(rms > 0)) return k2200::invalid_value();
        return peak / rms;
    }
    case 4: {
        const double ms = count ? sumSquares / n : 0.0;
        if (!(ms > 0)) return k2200::invalid_value();
        // Fourth moment over squared mean square, both about zero, not about the mean: samples 1,
        // -1, 1, -1 give 1.
        return (sumFourth / n) / (ms * ms);
    }
    case 5:
        return count ? sumAbs / n * ac : 0.0;
    case 6:
        return Rms() * ac * 1.4142135623730951;
    case 7:
        return Rms() * ac * 1.4142135623730951 * 2;
    default:
        return 0.0;
    }
}

double WidebandStats::ApplyDcMode(int mode, double v, double c) const {
    const double m = Mean() * c;
    if (mode == 2) return m;
    // An RMS of 5 with a scaled mean of 3 leaves 4.
    if (mode == 1) return std::sqrt(std::max(v * v - m * m, 0.0));
    return v;
}

} // namespace SignalAnalysis
