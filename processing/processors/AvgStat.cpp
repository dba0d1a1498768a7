/*
 * Holds the statistics' arithmetic and the factory that picks one by type, kind and form. A caller
 * feeds values through AddToReading, which counts done and then lets Add replace the value with
 * the statistic so far. Plain forms gather a running total, extreme or list that Reset clears;
 * floating forms recompute from their window at each value. For a linear mean with count 3, the
 * values 1, 2, 3, 4 give 1, 1.5, 2, 4 in the plain form and 1, 1.5, 2, 3 in the floating one.
 */
#include "processing/processors/AvgStat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace SignalAnalysis {

// Takes its own copy, so sorting leaves the caller's values in their order of arrival.
double median_of(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

template <class T>
void AvgStatSqr<T>::Add(T& value) {
    total += value * value;
    // done must already include this value: 3 and then 4 give sqrt(25 / 2), about 3.54. With done
    // at 0 there is nothing to divide by, and the magnitude is returned.
    value = this->done ? std::sqrt(total / T(this->done)) : std::fabs(value);
}

template <class T>
void AvgStatMax<T>::Reset() {
    // Starts at the lowest finite double so that the first ordinary value replaces it.
    extreme = -DBL_MAX;
}

template <class T>
void AvgStatMin<T>::Reset() {
    extreme = DBL_MAX;
}

template <class T>
void AvgStatMed<T>::Add(T& value) {
    // Keeps every value of the reading and sorts them again at each Add, so the cost grows with
    // the reading's length.
    values.push_back(value);
    value = median_of(values);
}

template <class T>
T AvgStatFloatLin<T>::Compute() const {
    T sum = 0;
    for (T v : this->window) sum += v;
    return this->done ? sum / T(this->done) : 0;
}

template <class T>
T AvgStatFloatSqr<T>::Compute() const {
    // Summed afresh each time, so no rounding error carries over from values that have left the
    // window.
    T sum = 0;
    for (T v : this->window) sum += v * v;
    return this->done ? std::sqrt(sum / T(this->done)) : 0;
}

template <class T>
T AvgStatFloatMax<T>::Compute() const {
    return this->window.empty() ? 0 : *std::max_element(this->window.begin(), this->window.end());
}

template <class T>
T AvgStatFloatMin<T>::Compute() const {
    return this->window.empty() ? 0 : *std::min_element(this->window.begin(), this->window.end());
}

template <class T>
T AvgStatFloatMed<T>::Compute() const {
    return median_of(std::vector<double>(this->window.begin(), this->window.end()));
}

// The member templates are defined in this file and the header declares these instantiations
// extern, so another value type needs an entry in both places.
template class AvgStatSqr<double>;
template class AvgStatMax<double>;
template class AvgStatMin<double>;
template class AvgStatMed<double>;
template class AvgStatFloatLin<double>;
template class AvgStatFloatSqr<double>;
template class AvgStatFloatMax<double>;
template class AvgStatFloatMin<double>;
template class AvgStatFloatMed<double>;

std::unique_ptr<AvgStat<double>> CreateAvgStat(uint32_t count, int32_t type, int32_t kind, bool floating) {
    std::unique_ptr<AvgStat<double>> a;
    // Matters only in the default branch; maximum, minimum and median ignore kind.
    const bool quadratic = kind == 0 || kind == 6 || kind == 7;
    switch (type) {
    case 1:
        // The first arm is converted to the base pointer because the two derived pointer types
        // have no common type for the conditional.
        a = floating ? std::unique_ptr<AvgStat<double>>(std::make_unique<AvgStatFloatMax<double>>())
                     : std::make_unique<AvgStatMax<double>>();
        break;
    case 2:
        a = floating ? std::unique_ptr<AvgStat<double>>(std::make_unique<AvgStatFloatMin<double>>())
                     : std::make_unique<AvgStatMin<double>>();
        break;
    case 3:
        a = floating ? std::unique_ptr<AvgStat<double>>(std::make_unique<AvgStatFloatMed<double>>())
                     : std::make_unique<AvgStatMed<double>>();
        break;
    default:
        if (quadratic)
            a = floating ? std::unique_ptr<AvgStat<double>>(std::make_unique<AvgStatFloatSqr<double>>())
                         : std::make_unique<AvgStatSqr<double>>();
        else
            a = floating ? std::unique_ptr<AvgStat<double>>(std::make_unique<AvgStatFloatLin<double>>())
                         : std::make_unique<AvgStatLin<double>>();
    }
    a->count = count;
    a->done = count;
    // A new statistic with count above 1 starts at the beginning of a reading, with no values
    // counted.
    if (count > 1) {
        a->done = 0;
        a->Reset();
    }
    return a;
}

std::unique_ptr<AvgStat<double>> CreateAvgStat(const uint32_t* count, const int32_t* type, const int32_t* kind,
                                               bool floating) {
    return CreateAvgStat(count ? *count : 1, type ? *type : 0, kind ? *kind : 1, floating);
}

} // namespace SignalAnalysis
