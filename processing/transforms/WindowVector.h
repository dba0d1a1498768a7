#pragma once
// A reusable vector of window coefficients sized to the caller's block. An
// empty vector (length 0) means rectangular: no weighting. The vector only
// reallocates when it must grow.
#include <cstdint>
#include <memory>

namespace k2200 {
struct SpecWindowSettings;
}

namespace SignalAnalysis {

class WindowVector {
public:
    // The coefficients of SpecWindowSettings::Fill; rectangular gives an empty vector.
    void Set(const k2200::SpecWindowSettings& settings, int count, double dt, int origin);
    // For a record that is one period of what it holds (whole revolutions):
    // the coefficients of count + 1 without the last, so that the window's
    // end meets its start as the record's does. A hanning or flat top then
    // keeps its mean of 1 at any length; the form of Set loses 1 / count of
    // a line's amplitude (1.6 % on 64 points).
    void SetPeriodic(const k2200::SpecWindowSettings& settings, int count);
    void SetRectangular() { length_ = 0; }
    void SetHanning(int count);
    void SetFlatTop(int count);
    void SetExponential(int count, int start, double factor);
    void SetGate(int count, int start, int length);

    // Empty vector: dst = src. n equal to the length: dst = src x coefficients.
    // Any other n: nothing is written. dst may be src.
    void Apply(const double* src, double* dst, int n) const;
    // Multiplies in place when the vector is not empty and n is its length.
    void ApplyInPlace(double* values, int n) const;

    void Release();
    // Length n; the array is kept when it holds n, else replaced. False (and an
    // empty vector) when the memory cannot be had or n is negative.
    bool Resize(int n);

    int32_t Length() const { return length_; }
    int32_t Capacity() const { return capacity_; }
    const double* Coefficients() const { return values_.get(); }

private:
    int32_t length_ = 0;
    int32_t capacity_ = 0;
    std::unique_ptr<double[]> values_;
};

} // namespace SignalAnalysis
