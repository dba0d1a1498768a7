#pragma once
// Statistics of a reading's values, value by value: the mean, the quadratic
// mean, the minimum, the maximum and the median, each in a plain form (all
// values of the reading; the user counts `done` before each Add) and in a
// floating form (the last N values; the window keeps itself full).
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace SignalAnalysis {

template <class T>
class AvgStat {
public:
    virtual ~AvgStat() = default;
    virtual void Reset() = 0;
    // Takes value in; value becomes the statistic so far.
    virtual void Add(T& value) = 0;

    // One value of a reading of count > 1 values: counted and averaged in
    // (value becomes the statistic so far), a complete reading first starting
    // afresh. With a count of 0 or 1 nothing is averaged and value stays.
    void AddToReading(T& value) {
        if (count <= 1) return;
        if (done >= count) {
            done = 0;
            Reset();
        }
        done += 1;
        Add(value);
    }
    // A reading of count > 1 values starts afresh.
    void Restart() {
        if (count <= 1) return;
        done = 0;
        Reset();
    }

    uint32_t count = 0;  // N: values per reading
    uint32_t done = 0;   // values averaged so far in the reading
};

template <class T>
class AvgStatLin : public AvgStat<T> {
public:
    void Reset() override { total = 0; }
    void Add(T& value) override {
        total += value;
        value = this->done ? total / T(this->done) : value;
    }
    T total = 0;
};

template <class T>
class AvgStatSqr : public AvgStat<T> {
public:
    void Reset() override { total = 0; }
    void Add(T& value) override;
    T total = 0;
};

template <class T>
class AvgStatMax : public AvgStat<T> {
public:
    AvgStatMax() { AvgStatMax::Reset(); }
    void Reset() override;
    void Add(T& value) override {
        if (value > extreme) extreme = value;
        value = extreme;
    }
    T extreme{};
};

template <class T>
class AvgStatMin : public AvgStat<T> {
public:
    AvgStatMin() { AvgStatMin::Reset(); }
    void Reset() override;
    void Add(T& value) override {
        if (value < extreme) extreme = value;
        value = extreme;
    }
    T extreme{};
};

template <class T>
class AvgStatMed : public AvgStat<T> {
public:
    void Reset() override { values.clear(); }
    void Add(T& value) override;
    std::vector<T> values;
};

template <class T>
class AvgStatFloat : public AvgStat<T> {
public:
    // The window stays as it was.
    void Reset() override { this->done = uint32_t(window.size()); }
    void Add(T& value) override {
        if (window.size() >= this->count && !window.empty()) window.pop_front();
        window.push_back(value);
        this->done = uint32_t(window.size());
        value = Compute();
    }
    virtual T Compute() const = 0;
    std::deque<T> window;
};

template <class T>
class AvgStatFloatLin : public AvgStatFloat<T> {
public:
    T Compute() const override;
};
template <class T>
class AvgStatFloatSqr : public AvgStatFloat<T> {
public:
    T Compute() const override;
};
template <class T>
class AvgStatFloatMax : public AvgStatFloat<T> {
public:
    T Compute() const override;
};
template <class T>
class AvgStatFloatMin : public AvgStatFloat<T> {
public:
    T Compute() const override;
};
template <class T>
class AvgStatFloatMed : public AvgStatFloat<T> {
public:
    T Compute() const override;
};

// The median: the middle of the sorted values, the mean of the two middle
// ones for an even count, 0 for none.
double median_of(std::vector<double> values);

// Type 1 maximum, 2 minimum, 3 median; otherwise kind 0, 6 or 7 quadratic,
// any other kind linear. N = done = count; with count > 1, done = 0 and
// Reset (so N of 0 or 1 completes every reading at once).
std::unique_ptr<AvgStat<double>> CreateAvgStat(uint32_t count, int32_t type, int32_t kind, bool floating);
// Defaults count 1, type 0, kind 1.
std::unique_ptr<AvgStat<double>> CreateAvgStat(const uint32_t* count, const int32_t* type, const int32_t* kind,
                                               bool floating);

extern template class AvgStatSqr<double>;
extern template class AvgStatMax<double>;
extern template class AvgStatMin<double>;
extern template class AvgStatMed<double>;
extern template class AvgStatFloatLin<double>;
extern template class AvgStatFloatSqr<double>;
extern template class AvgStatFloatMax<double>;
extern template class AvgStatFloatMin<double>;
extern template class AvgStatFloatMed<double>;

} // namespace SignalAnalysis
