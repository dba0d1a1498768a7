#pragma once
// Active bounds of a numeric setting. A bound tests a value and answers a check
// code: 0 passes, otherwise the code of the bound's kind. Bounds never throw.
// A NaN fails every bound. Immutable and held by shared pointer.
#include <memory>
#include <vector>

namespace k2200 {

// Check codes; each names the relation the value must have to the bound.
enum LimitCheckCode : int {
    kLimitPassed = 0,
    kLimitMustBeGreater = 1,      // StrongMin
    kLimitMustBeGreaterOrEq = 2,  // WeakMin
    kLimitMustBeLess = 3,         // StrongMax
    kLimitMustBeLessOrEq = 4,     // WeakMax
};

template <class T>
class Extreme {
public:
    explicit Extreme(T bound) : bound_(bound) {}
    virtual ~Extreme() = default;
    Extreme(const Extreme&) = delete;
    Extreme& operator=(const Extreme&) = delete;

    virtual int Check(T x) const = 0;
    T GetBound() const { return bound_; }

private:
    T bound_;
};

// Each comparison is written so that an unordered one (NaN) fails.
template <class T>
class StrongMin final : public Extreme<T> {
public:
    using Extreme<T>::Extreme;
    int Check(T x) const override { return x > this->GetBound() ? kLimitPassed : kLimitMustBeGreater; }
};

template <class T>
class WeakMin final : public Extreme<T> {
public:
    using Extreme<T>::Extreme;
    int Check(T x) const override {
        return x >= this->GetBound() ? kLimitPassed : kLimitMustBeGreaterOrEq;
    }
};

template <class T>
class StrongMax final : public Extreme<T> {
public:
    using Extreme<T>::Extreme;
    int Check(T x) const override { return x < this->GetBound() ? kLimitPassed : kLimitMustBeLess; }
};

template <class T>
class WeakMax final : public Extreme<T> {
public:
    using Extreme<T>::Extreme;
    int Check(T x) const override {
        return x <= this->GetBound() ? kLimitPassed : kLimitMustBeLessOrEq;
    }
};

// A limit list is tested in order; the first bound that fails describes the
// failure.
using LimitList = std::vector<std::shared_ptr<const Extreme<double>>>;

} // namespace k2200
