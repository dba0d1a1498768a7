#pragma once
// The value that animates one model direction, derived from its stored record,
// and the running averages of the frequency-response reference.
//
// Orders (9): amplitude and phase of order value 1, the record's speed as the
// frequency. APS (10): value 0 likewise. Frequency response (11): the line at
// the animation frequency (index = frequency / line spacing, truncated), its
// real and imaginary part times the reference spectrum's value there unless the
// direction is the reference or the result form is PAS; amplitude and phase of
// that complex value, the frequency index x spacing.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zev {

class IRecord;

struct DirectionResult {
    double amplitude = 0.0;  // RMS, in the record's unit
    double phase = 0.0;      // radians
    double frequency = 0.0;  // Hz
};

struct ResultContext {
    int32_t projectType = 11;        // 9, 10 or 11
    double animationFrequency = 50.0;
    double lineSpacing = 0.0;        // Hz; the project parameters' abscissa step
    bool pas = false;                // the frequency-response result form is PAS
    bool isReferenceDirection = false;
    const IRecord* reference = nullptr;  // frequency-response projects
};

// No result for a record with a status, for too few values, for an input at
// or above the largest double (NaN, infinite, the "no value" mark), and for a
// line spacing not above 0 or an index that is not a finite number in range.
std::optional<DirectionResult> direction_result(const IRecord& record, const ResultContext& context);

// values[i] = ((n - 1) values[i] + added[i]) / n.
void running_mean(double* values, const double* added, size_t count, uint32_t n);
// values[i] = sqrt(((n - 1) values[i]^2 + added[i]^2) / n).
void running_rms(double* values, const double* added, size_t count, uint32_t n);

} // namespace zev
