#pragma once
// Counts in powers of two, factor tests, rounding, detection-type factors and
// small numeric helpers shared by parameters, buffers, graphs and limit checks.
#include <cstdint>
#include <utility>
#include <vector>

namespace k2200 {

// ---- counts ----
// 4 * 2^i; 0 when that does not fit 32 bits (i >= 30).
uint32_t count_from_index(uint8_t i);
// floor(log2 n) - 2 for n >= 8, else 0.
uint8_t index_from_count(uint32_t n);
// The largest of 4096, 2048, ..., 8 not greater than a / x; 4 below 8.
uint32_t pow2_count_for(int32_t a, float x);
// n & (n - 1) == 0; true for 0.
bool is_power_of_two(uint32_t n);
// b divides a and a / b is a product of 2s and 3s (1 included). A quotient of
// 0 is not such a product.
bool is_23_multiple(uint32_t a, uint32_t b);
// The same test; when it holds, appends the factors, every 3 first, then every 2.
bool split_23_factors(uint32_t a, uint32_t b, std::vector<uint32_t>& factors);

// ---- rounding ----
// Nearest integer, halves away from zero; saturates at the 32-bit range, NaN gives 0.
int32_t round_to_int(double x);
int32_t round_mul(uint32_t n, double x);
// x to n significant digits (halves away from zero); 0 and non-finite x unchanged.
float round_significant(float x, int n);
double round_significant(double x, int n);
float pow_int(float x, int n);
double pow_int(double x, int n);

// ---- detection types ----
// First coding: 1 peak, 2 peak-to-peak, 3 RMS. Second coding (limit checks):
// 0 RMS, 6 peak, 7 peak-to-peak.
enum : int32_t { kDetectPeak = 1, kDetectPeakToPeak = 2, kDetectRms = 3 };
enum : int32_t { kLimitDetectRms = 0, kLimitDetectPeak = 6, kLimitDetectPeakToPeak = 7 };
// The factor turning a value of one detection type into another; 1 for any
// other pair.
double detect_factor(int32_t from, int32_t to);
double detect_factor_limits(int32_t from, int32_t to);
bool is_detect_type(int32_t t);

// ---- other ----
bool equal_or_both_nan(double a, double b);
// The same length and every element equal.
bool equal_vectors(const std::vector<double>& a, const std::vector<double>& b);
// (sum of cosines, sum of sines) of angles in degrees.
std::pair<double, double> vector_sum_degrees(const std::vector<double>& degrees);

} // namespace k2200
