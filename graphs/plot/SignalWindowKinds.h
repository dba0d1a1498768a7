#pragma once
// The two-dimensional plot area kinds besides the plain and the flat one:
// equal scaling (orbits, Nyquist and phase plots), index plots that switch
// between curves and bars, and the circular (polar) kind whose radius axis
// starts on an inner circle.
#include <map>
#include <string>
#include <vector>

#include "graphs/plot/SignalWindow.h"

namespace k2200 {

class LimitColours;

class SignalWindowProporcional : public SignalWindow2D {
public:
    using SignalWindow2D::SignalWindow2D;

    // Bars: an index axis first..last + 1; curves: the range first..last,
    // the top rounded when the whole record is shown.
    void SetIndexRange(int first, int last, bool wholeRange) override;
    bool BarMode() const { return barMode_; }

    // An index curve (DrawCurve) that leaves bar mode.
    void DrawIndexCurve(plat::Dc& dc, const plat::Pen& pen, const double* values, int first, int last);
    // One point per pixel column at its largest value, joined; a missing
    // value ends the line. Restores the pen.
    void DrawPeakCurve(plat::Dc& dc, const plat::Pen& pen, const double* values, int first, int last);
    // A vertical line from the plot's bottom to each value (one per column,
    // to its largest value, when there are more than four per column); a
    // missing value has none. Restores the pen.
    void DrawStems(plat::Dc& dc, const plat::Pen& pen, const double* values, int first, int last);
    // The band between low and high values: a vertical stroke per index, or
    // per pixel column from its smallest low to its largest high value when
    // there are more than two indices per column. Restores the pen.
    void DrawMinMaxBand(plat::Dc& dc, const plat::Pen& pen, const double* lowValues, const double* highValues,
                        int first, int last);
    // One bar per index, centred on x = i (index 0 on 0.5, clear of the y
    // axis) and a 40th of the plot wide, from the value 0 to the value in the
    // style's pen and brush; a missing value is a cross in missingPen on the
    // zero line. Marks (either may be null) two pixels high across the bar in
    // the style's contrasting pen: those of marksA below their value (the
    // averages' minimum), those of marksB above it (their maximum).
    void DrawBars(plat::Dc& dc, const SignalColor& style, const plat::Pen& missingPen, const double* values,
                  int first, int last, const double* marksA, const double* marksB);
    // Band bars between the pixels of i and i + 1 from the value down to the
    // axis bottom; a missing band draws nothing.
    void DrawOctaveBars(plat::Dc& dc, const double* values, int first, int last);
    // Labels of band centre frequencies under band bars: every s-th band,
    // the band nearest 1 kHz always among them, s growing (OctaveLabelStep)
    // until no two texts overlap. flags is the bands per octave: an odd
    // number writes nominal frequencies, an even one 3 significant digits.
    void BuildOctaveLabels(std::vector<AxeLabel>& labels, plat::Dc& dc, const double* centres, int count, int first,
                           int last, int flags) const;
    // The band axis: line, ticks and centred texts under the plot; marks at
    // markX1 and markX2 (when above 0) for the overall-level columns.
    void DrawOctaveAxis(plat::Dc& dc, const std::vector<AxeLabel>& labels, int lineEnd, int markX1,
                        const std::string& markText1, int markX2, const std::string& markText2) const;
    // Joined points (x[i], y[i]) marked by circles of radius 3 (the first of
    // each piece always, the others when markPoints and few enough); a
    // missing coordinate ends a piece. Restores pen and brush.
    void DrawTrajectory(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush, const double* xValues,
                        const double* yValues, int first, int last, bool markPoints);
    // A line from (0, 0) to (x, y); nothing for a missing coordinate.
    void DrawVector(plat::Dc& dc, const plat::Pen& pen, double x, double y) const;
    void DrawCircleAt(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush, double x, double y,
                      int radius) const;
    // A short mark across the y axis.
    void DrawYAxisMark(plat::Dc& dc, const plat::Pen& pen, double y) const;
    // Short lines from the plot's top at the indices whose flag is 1, one per
    // pixel.
    void DrawEventMarks(plat::Dc& dc, const plat::Pen& pen, const char* flags, int first, int last) const;
    // Points (x[i], y[i]): with more points than pixel columns reduced to a
    // vertical line per column, its first point circled (radius 3);
    // otherwise a line breaking at missing points and circles of radius 5 on
    // every point (markAll) or on the first. With limits, their borders are
    // lines across the plot first, and each circle of the unreduced form is
    // filled in the colour of the zone of (y[i], colourValues[i]) (the
    // brush's own colour outside every zone). Restores pen and brush.
    void DrawScatter(plat::Dc& dc, const plat::Pen& pen, const plat::Brush& brush, const double* xValues,
                     const double* yValues, int first, int last, bool markAll, const LimitColours* limits = nullptr,
                     const double* colourValues = nullptr);
    // A path through the flagged points, each circled (radius 5); a missing
    // coordinate keeps that coordinate's previous pixel. Restores pen and brush.
    void DrawFlaggedPath(plat::Dc& dc, const plat::Brush& brush, const plat::Pen& pen, const double* xValues,
                         const double* yValues, const char* flags, int first, int last);
    // The inner width of one index step: pixel of 1 - pixel of 0 - 1.
    double UnitWidth() const;
    // One band's bar with its level line to levelLineEnd and a centre line
    // up the plot, in the frame pen; and a marker of the same lines.
    void DrawBandBar(plat::Dc& dc, double index, double value, int levelLineEnd) const;
    void DrawBandMarker(plat::Dc& dc, int x, double value, int levelLineEnd) const;
    // Which way a trajectory starts: from its first point towards the first
    // later point more than a tenth of rangeMin..rangeMax away (else the
    // last), a shaft of length and two barbs 0.2 rad aside.
    void DrawDirectionArrow(plat::Dc& dc, const plat::Pen& pen, const double* xValues, const double* yValues, int n,
                            double rangeMin, double rangeMax, int length) const;
    // At flagged points (bit 0) a tick of the label height pointing away
    // from the origin, turned back when it would leave the plot.
    void DrawDirectionTicks(plat::Dc& dc, const plat::Pen& pen, const double* xValues, const double* yValues,
                            const unsigned char* flags, int first, int last) const;
    // Bands from an ordered map (band index to value) within first..last,
    // each at least 3 pixels high.
    void DrawOctaveBarsFromMap(plat::Dc& dc, const std::map<int, double>& bands, int first, int last,
                               bool increasing);
    // Impact-test windows over indices, in the frame pen: a box of 80 % of
    // the height above the zero line from index from to index to, and the
    // exponential window that falls to 5 % of that height at decayEnd.
    void DrawForceWindow(plat::Dc& dc, int from, int to) const;
    void DrawExponentialWindow(plat::Dc& dc, int from, int decayEnd, int to) const;
    // Band levels: a horizontal line per band at its value (maximum holds).
    void DrawBandLevels(plat::Dc& dc, const double* values, int first, int last) const;
    // A horizontal line at value from x1 to x2 inclusive.
    void DrawLevelSegment(plat::Dc& dc, int x1, int x2, double value) const;
    // The overall level beside the bands: a bar in column from value down.
    void DrawTotalBar(plat::Dc& dc, const plat::Rect& column, double value) const;
    // A line through (x[i], y[i]) that breaks at a missing coordinate.
    void DrawXYCurve(plat::Dc& dc, const plat::Pen& pen, const double* xValues, const double* yValues, int first,
                     int last);

private:
    bool barMode_ = false;
};

// Values on both axes (orbits, Nyquist and phase plots), laid out with
// SetRectProportional by its graphs: the index window never sets its x range.
class SignalWindowPolar final : public SignalWindowProporcional {
public:
    using SignalWindowProporcional::SignalWindowProporcional;
    void SetIndexRange(int, int, bool) override {}
};

class SignalWindowCircular final : public SignalWindow2D {
public:
    explicit SignalWindowCircular(const GraphStyle& style = GraphStyle::Default());

    void SetRect(const plat::Rect& rect, int titleLines, bool withAxes);
    // (r, angle in radians, counter-clockwise from the positive x direction).
    plat::Point MapPoint(double r, double angle) const override;

    void DrawPolarGrid(plat::Dc& dc) const;
    void DrawPolarLine(plat::Dc& dc, const plat::Pen& pen, double r, double angle) const;
    // Breaks the line at a missing radius or angle.
    void DrawPolarCurve(plat::Dc& dc, const plat::Pen& pen, const double* radii, const double* angles, int first,
                        int last);
    // Radial ticks on the outer circle at the flagged angles (bit 0).
    void DrawPolarTicks(plat::Dc& dc, const plat::Pen& pen, const unsigned char* flags, const double* angles,
                        int first, int last) const;

    plat::Point Centre() const { return centre_; }
    int InnerRadius() const { return innerRadius_; }
    int MiddleRadius() const { return middleRadius_; }
    int OuterRadius() const { return outerRadius_; }

private:
    void Circle(plat::Dc& dc, int radius) const;

    int innerRadius_ = 0, outerRadius_ = 0, middleRadius_ = 0;
    plat::Point centre_{0, 0};
};

} // namespace k2200
