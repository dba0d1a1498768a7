#pragma once
// The conversion between a spectrum's line indexes and its abscissa
// (frequency) that the peak search reports in, and its implementation over a
// plain origin and step. Owned through shared pointers.
namespace SignalAnalysis {

class AbscissaForPeak {
public:
    virtual ~AbscissaForPeak() = default;
    // Abscissa distance between two neighbouring lines.
    virtual double GetStep() const = 0;
    // Fractional line index of abscissa x.
    virtual double ToIndex(double x) const = 0;
    // Abscissa of a fractional line index (interpolated peak positions).
    virtual double FromIndex(double i) const = 0;
    // Abscissa of a whole line index (the ends of the array).
    virtual double AtIndex(int i) const = 0;
};

class AbscissaForPeakByParams : public AbscissaForPeak {
public:
    // A step of 0 is the caller's error; nothing checks it.
    AbscissaForPeakByParams(double origin, double step) : origin_(origin), step_(step) {}
    double GetStep() const override { return step_; }
    double ToIndex(double x) const override { return (x - origin_) / step_; }
    double FromIndex(double i) const override { return origin_ + step_ * i; }
    double AtIndex(int i) const override { return origin_ + step_ * i; }

private:
    double origin_;
    double step_;
};

} // namespace SignalAnalysis
