#pragma once
// Scale transforms: small chainable maps of one number to another (a value in
// its base unit to the value shown, a shown value to a pixel). Each link maps
// through its inner link first (the innermost acts first) and then through its
// own forward mapping; the inverse runs the other way round. The inner link is
// not owned: whoever builds a chain owns every link.
//
// The largest finite double (DBL_MAX) marks a missing value: every kind maps
// it to itself in both directions, and the logarithmic kind also turns values
// it cannot take (zero and below) into it.
#include <cfloat>

namespace k2200 {

class Transform {
public:
    static constexpr double kMissing = DBL_MAX;

    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // False only for the phase fold.
    virtual bool IsMonotonic() const { return true; }
    // This link's own mapping, without the inner link.
    virtual double Forward(double x) const = 0;
    virtual double Inverse(double y) const = 0;

    // Through the whole chain: the inner link first, then Forward.
    double Apply(double x) const;
    // Inverse first, then the inner link's inverse.
    double ApplyInverse(double y) const;
    // Apply, rounded to the nearest integer (halves away from zero) and held
    // to -10000..10000.
    int ApplyToPixel(double x) const;

    const Transform* Inner() const { return inner_; }

protected:
    explicit Transform(const Transform* inner) : inner_(inner) {}

private:
    const Transform* inner_;
};

// x rounded to the nearest integer, halves away from zero, held to
// -10000..10000; 0 for a NaN.
int round_clamped(double x);

class TransformIdentity final : public Transform {
public:
    explicit TransformIdentity(const Transform* inner = nullptr) : Transform(inner) {}
    double Forward(double x) const override { return x; }
    double Inverse(double y) const override { return y; }
};

// x a + b: a display factor (offset 0 in axis chains) or a unit conversion.
class TransformLin1 final : public Transform {
public:
    TransformLin1(const Transform* inner, double factor, double offset) : Transform(inner), a(factor), b(offset) {}
    double Forward(double x) const override;
    double Inverse(double y) const override;
    const double a, b;
};

// (x + b) a.
class TransformLin2 final : public Transform {
public:
    TransformLin2(const Transform* inner, double factor, double offset) : Transform(inner), a(factor), b(offset) {}
    double Forward(double x) const override;
    double Inverse(double y) const override;
    const double a, b;
};

// x a + b: the straight line that maps values to pixels.
class TransformLin3 final : public Transform {
public:
    TransformLin3(const Transform* inner, double slope, double intercept)
        : Transform(inner), a(slope), b(intercept) {}
    // The line through (value l, pixel p) and (value h, pixel q); slope 0
    // (every value maps to p) when l equals h.
    static TransformLin3 Through(const Transform* inner, double l, double p, double h, double q);
    double Forward(double x) const override;
    double Inverse(double y) const override;
    const double a, b;
};

// a log10(x / b); x <= 0 is missing. Inverse b 10^(y / a).
class TransformLog1 final : public Transform {
public:
    TransformLog1(const Transform* inner, double factor, double reference)
        : Transform(inner), a(factor), b(reference) {}
    double Forward(double x) const override;
    double Inverse(double y) const override;
    const double a, b;
};

// Folds negative angles into 0..360 (x + 360); the fold is not undone.
class TransformPhase final : public Transform {
public:
    explicit TransformPhase(const Transform* inner = nullptr) : Transform(inner) {}
    bool IsMonotonic() const override { return false; }
    double Forward(double x) const override;
    double Inverse(double y) const override { return y; }
};

// x x; the inverse is the square root (NaN for a negative y).
class TransformSqr final : public Transform {
public:
    explicit TransformSqr(const Transform* inner = nullptr) : Transform(inner) {}
    double Forward(double x) const override;
    double Inverse(double y) const override;
};

} // namespace k2200
