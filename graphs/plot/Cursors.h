#pragma once
// What a drawing leaves behind so that a click can pick one of its points:
// the arrays it drew (not owned; valid until the next drawing) and how they
// were mapped. A search keeps the first index with the strictly smallest
// squared pixel distance and skips missing values.
#include <vector>

#include "platform/gui/Geometry.h"

namespace k2200 {

class Axe;
class SignalWindow2D;
class SignalWindow3D;

class Pt2Cursor {
public:
    virtual ~Pt2Cursor() = default;
    virtual bool FindNearest(plat::Point pt, int& index) const = 0;
    virtual const double* GetZValues() const { return nullptr; }
};

// Point i at (i, values[i]); on the x-axis labels (above or below the plot)
// the index under the pointer's x, even where the value is missing.
class Pt2Cursor1D final : public Pt2Cursor {
public:
    Pt2Cursor1D(const SignalWindow2D& window, const double* values, int first, int last)
        : window_(window), values_(values), first_(first), last_(last) {}
    bool FindNearest(plat::Point pt, int& index) const override;

private:
    const SignalWindow2D& window_;
    const double* values_;
    int first_, last_;
};

// Point i at (x[i], y[i]) through the window's MapPoint (polar areas map
// radius and angle).
class Pt2Cursor2D final : public Pt2Cursor {
public:
    Pt2Cursor2D(const SignalWindow2D& window, const double* xValues, const double* yValues, int first, int last)
        : window_(window), xValues_(xValues), yValues_(yValues), first_(first), last_(last) {}
    bool FindNearest(plat::Point pt, int& index) const override;

private:
    const SignalWindow2D& window_;
    const double* xValues_;
    const double* yValues_;
    int first_, last_;
};

// The index under the pointer's x: bands round down (the band's own cell),
// proportional plots to the nearest index.
class Pt2CursorByPixel final : public Pt2Cursor {
public:
    enum Rounding { kFloor, kNearest };
    Pt2CursorByPixel(const Axe& axisX, Rounding rounding) : axisX_(axisX), rounding_(rounding) {}
    bool FindNearest(plat::Point pt, int& index) const override;

private:
    const Axe& axisX_;
    Rounding rounding_;
};

// Order bars: order i at x = i, the half order (index 0) at x = 0.5; the
// bar nearest the pointer's x within first..last.
class Pt2CursorOrders final : public Pt2Cursor {
public:
    Pt2CursorOrders(const Axe& axisX, int first, int last) : axisX_(axisX), first_(first), last_(last) {}
    bool FindNearest(plat::Point pt, int& index) const override;

private:
    const Axe& axisX_;
    int first_, last_;
};

class Pt2Cursor2 {
public:
    virtual ~Pt2Cursor2() = default;
    // z is -1 when no trace point was nearer.
    virtual bool FindNearest(plat::Point pt, int& index, double& z) const = 0;
};

// The rows of a spectrogram: line i of trace k at (i, zValues[k]).
class Pt2Cursor2Flat final : public Pt2Cursor2 {
public:
    Pt2Cursor2Flat(const SignalWindow2D& window, const std::vector<const double*>& rows, const double* zValues,
                   int first, int last)
        : window_(window), rows_(rows), zValues_(zValues), first_(first), last_(last) {}
    bool FindNearest(plat::Point pt, int& index, double& z) const override;

private:
    const SignalWindow2D& window_;
    const std::vector<const double*>& rows_;
    const double* zValues_;
    int first_, last_;
};

// Points (x[i], y[i]) each at its own depth z[i]; the depth offsets are back
// at 0 afterwards.
class Pt2Cursor3D final : public Pt2Cursor {
public:
    Pt2Cursor3D(SignalWindow3D& window, const double* xValues, const double* yValues, const double* zValues,
                int first, int last)
        : window_(window), xValues_(xValues), yValues_(yValues), zValues_(zValues), first_(first), last_(last) {}
    bool FindNearest(plat::Point pt, int& index) const override;
    const double* GetZValues() const override { return zValues_; }

private:
    SignalWindow3D& window_;
    const double* xValues_;
    const double* yValues_;
    const double* zValues_;
    int first_, last_;
};

// The traces of a cascade, each at its own depth: line i of trace k at
// (i, rows[k][i]) at depth zValues[k], then the extra trace at extraZ (which
// sets only the index). The depth offsets are back at 0 afterwards.
class Pt2Cursor2Cascade final : public Pt2Cursor2 {
public:
    Pt2Cursor2Cascade(SignalWindow3D& window, const std::vector<const double*>& rows, const double* zValues,
                      const double* extraValues, double extraZ, int first, int last)
        : window_(window), rows_(rows), zValues_(zValues), extraValues_(extraValues), extraZ_(extraZ),
          first_(first), last_(last) {}
    bool FindNearest(plat::Point pt, int& index, double& z) const override;

private:
    SignalWindow3D& window_;
    const std::vector<const double*>& rows_;
    const double* zValues_;
    const double* extraValues_;
    double extraZ_;
    int first_, last_;
};

} // namespace k2200
