#include "core/numeric/NumericHelpers.h"

#include <cmath>
#include <limits>

namespace k2200 {

// no program calls this: one of the numeric helpers; no caller keeps a count as its index
uint32_t count_from_index(uint8_t i) {
    if (i >= 30) return 0;
    return 4u << i;
}

// no program calls this: the inverse of count_from_index, kept with it
uint8_t index_from_count(uint32_t n) {
    if (n < 8) return 0;
    uint8_t log2 = 0;
    while (n >>= 1) ++log2;
    return static_cast<uint8_t>(log2 - 2);
}

uint32_t pow2_count_for(int32_t a, float x) {
    const float ratio = static_cast<float>(a) / x;
    for (uint32_t n = 4096; n >= 8; n /= 2)
        if (static_cast<float>(n) <= ratio) return n;
    return 4;
}

bool is_power_of_two(uint32_t n) { return (n & (n - 1)) == 0; }

namespace {

// Divides out the 3s, then the 2s; true when nothing else remains.
bool factor_23(uint32_t a, uint32_t b, std::vector<uint32_t>* factors) {
    if (b == 0 || a % b != 0) return false;
    uint32_t q = a / b;
    // A zero quotient would divide forever and is no product of 2s and 3s.
    if (q == 0) return false;
    std::vector<uint32_t> found;
    while (q % 3 == 0) {
        q /= 3;
        found.push_back(3);
    }
    while (q % 2 == 0) {
        q /= 2;
        found.push_back(2);
    }
    if (q != 1) return false;
    if (factors) factors->insert(factors->end(), found.begin(), found.end());
    return true;
}

} // namespace

bool is_23_multiple(uint32_t a, uint32_t b) { return factor_23(a, b, nullptr); }

bool split_23_factors(uint32_t a, uint32_t b, std::vector<uint32_t>& factors) {
    return factor_23(a, b, &factors);
}

int32_t round_to_int(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::round(x);
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

int32_t round_mul(uint32_t n, double x) { return round_to_int(static_cast<double>(n) * x); }

double round_significant(double x, int n) {
    if (x == 0.0 || !std::isfinite(x)) return x;
    const int e = n - static_cast<int>(std::floor(std::log10(std::fabs(x)))) - 1;
    // x * 10^e rounded and scaled back. For a negative exponent, dividing by the
    // exact power of ten keeps 345 -> 300 exact, where multiplying by an inexact 0.01
    // would not.
    if (e >= 0) {
        const double p = std::pow(10.0, e);
        if (!std::isfinite(p)) return x;
        const double scaled = x * p;
        if (!std::isfinite(scaled)) return x;
        return std::round(scaled) / p;
    }
    const double q = std::pow(10.0, -e);
    if (!std::isfinite(q)) return x;
    return std::round(x / q) * q;
}

float round_significant(float x, int n) {
    if (x == 0.f || !std::isfinite(x)) return x;
    return static_cast<float>(round_significant(static_cast<double>(x), n));
}

namespace {

template <typename T>
T pow_int_t(T x, int n) {
    // The magnitude as unsigned so that the lowest int has one too.
    unsigned long long m = n < 0 ? 0ull - static_cast<unsigned long long>(n)
                                 : static_cast<unsigned long long>(n);
    T result = 1, base = x;
    while (m) {
        if (m & 1) result *= base;
        base *= base;
        m >>= 1;
    }
    return n < 0 ? T(1) / result : result;
}

} // namespace

float pow_int(float x, int n) { return pow_int_t(x, n); }
double pow_int(double x, int n) { return pow_int_t(x, n); }

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kInvSqrt2 = 0.7071067811865475;
constexpr double kSqrt2Over4 = 0.35355339059327373;
constexpr double kTwoSqrt2 = 2.8284271247461903;

// Rows and columns: peak, peak-to-peak, RMS.
constexpr double kDetectFactors[3][3] = {
    {1.0, 2.0, kInvSqrt2},
    {0.5, 1.0, kSqrt2Over4},
    {kSqrt2, kTwoSqrt2, 1.0},
};

int limit_detect_index(int32_t t) {
    switch (t) {
    case kLimitDetectPeak: return 0;
    case kLimitDetectPeakToPeak: return 1;
    case kLimitDetectRms: return 2;
    default: return -1;
    }
}

} // namespace

bool is_detect_type(int32_t t) { return t >= kDetectPeak && t <= kDetectRms; }

double detect_factor(int32_t from, int32_t to) {
    if (!is_detect_type(from) || !is_detect_type(to)) return 1.0;
    return kDetectFactors[from - 1][to - 1];
}

double detect_factor_limits(int32_t from, int32_t to) {
    const int f = limit_detect_index(from), t = limit_detect_index(to);
    if (f < 0 || t < 0) return 1.0;
    return kDetectFactors[f][t];
}

bool equal_or_both_nan(double a, double b) {
    if (std::isnan(a)) return std::isnan(b);
    return a == b;
}

// no program calls this: one of the numeric helpers for angle averages
std::pair<double, double> vector_sum_degrees(const std::vector<double>& degrees) {
    double c = 0.0, s = 0.0;
    for (double d : degrees) {
        const double r = d * 0.017453292519943295;
        c += std::cos(r);
        s += std::sin(r);
    }
    return {c, s};
}

bool equal_vectors(const std::vector<double>& a, const std::vector<double>& b) { return a == b; }

} // namespace k2200
