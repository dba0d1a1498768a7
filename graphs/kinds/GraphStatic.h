#pragma once
// The base of the graphs whose data type stores one set of values per
// reading (orders, phase shift, gaps, filtered orbit, ultrasound, wideband
// values). Two faces: the trend face plots the readings of a time window of
// the cell's trend history against time (seconds after the history start),
// with a time cursor and read-outs at it; the current face shows the latest
// (or picked) reading in a form each kind chooses. The base keeps the time
// window, decides the face and offers the drawing and read-out steps the
// kinds call while painting. UI thread only, buffer locked by the base graph.
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "core/limits/AlarmZone.h"
#include "graphs/base/Graph.h"
#include "graphs/base/MouseViews.h"
#include "graphs/kinds/PhaseIndicator.h"
#include "graphs/plot/SignalWindowKinds.h"
#include "graphs/plot/ValueDisplay.h"

namespace k2200 {

class LimitColours;
class TrendHistory;
struct GraphSettings;

// A value that can be drawn, ranged or shown: finite and no mark of a
// missing value.
bool IsDrawableValue(double x);
// The axis is zoomable and its view lies inside its full range at an end.
bool AxisCanZoomOut(const Axe& a);
inline bool AxisCanZoomIn(const Axe& a) { return a.CanZoom(); }
inline bool AxisCanShiftUp(const Axe& a) { return a.ViewMax() < a.FullMax(); }
inline bool AxisCanShiftDown(const Axe& a) { return a.ViewMin() > a.FullMin(); }
// v through the axis's display chain; DBL_MAX (the no-value mark) for a
// value that cannot be shown.
double AxisDisplay(const Axe& a, double v);

class CGraphStatic : public CGraph {
public:
    static constexpr plat::FileTime kOneSecond = 10'000'000;

    CGraphStatic();
    ~CGraphStatic() override;

    bool CanMoveCursorRight() override { return false; }
    bool CanMoveCursorLeft() override { return false; }
    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanShiftLeft() override;
    bool CanShiftRight() override;
    void ZoomOutX() override;
    void ZoomInX() override;
    void ShiftLeft(int count) override;
    void ShiftRight(int count) override;
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void PrepareData() override;
    void ApplySettings() override;
    // The speed, progress and status texts of the reading; all texts
    // cleared without data.
    void UpdateFromData() override;
    void DrawGraph() override;
    bool HasData() override { return true; }
    bool IgnoresStatus() override { return true; }
    void SetTimeWindow(double fromSeconds, double toSeconds) override;

    // Set when the window is created: history mode, or a host that shows
    // trends (none exists yet, so false outside history mode).
    bool TrendPossible() const { return trendPossible; }
    bool HistoryMode() const { return historyMode; }
    bool TrendShown() const { return trendShown; }
    bool LaidOut() const { return laidOut; }
    plat::FileTime WindowFrom() const { return windowFrom; }
    plat::FileTime WindowTo() const { return windowTo; }
    double WindowFromSeconds() const { return windowFromSeconds; }
    double WindowToSeconds() const { return windowToSeconds; }
    int FirstIndex() const { return firstIndex; }
    int LastIndex() const { return lastIndex; }
    int PlotsBottom() const { return plotsBottom; }
    int SizeClass() const { return sizeClass; }
    const std::string& ReadoutPrefix() const { return readoutPrefix; }
    // Tests and the host set the window directly (100-ns units).
    void SetWindow(plat::FileTime from, plat::FileTime to) {
        windowFrom = from;
        windowTo = to;
    }

    // The trend series of the current mode: the stored one in history mode,
    // else the live one; null when the buffer has none.
    TrendHistory* Series() const;
    // The range of readings to draw; false for a missing or empty series.
    bool UpdateVisibleRange(TrendHistory* series);
    // Read-out value (DBL_MAX between readings) and cursor-line value (the
    // nearer reading) of values at the time cursor; the newest in live mode.
    void GetCursorValue(double& readout, double& line, const TrendHistory* series, const double* values) const;
    // The reading index at the time cursor (see the trend tests), -1 for none.
    int GetCursorIndex(const TrendHistory* series) const;
    // The first valid value of values[0..last]; 0 when none is valid.
    static double FirstValidValue(const double* values, int last);
    // n equal rows of one column over the rectangle with 1-pixel gaps (a cell
    // grid's rows).
    static std::vector<plat::Rect> EqualRows(const plat::Rect& r, int n);
    // The phase indicator of the value face (kinds with a phase).
    const PhaseIndicator& ValuePhaseIndicator() const { return phaseIndicator; }

protected:
    // The trend face is possible in the history view, and live where the host
    // window's data provider offers trends (the run-up, a marked route place).
    void OnCreate() override;
    bool BufferHasData() const;
    // The detection type of the amplitudes shown (the settings', else the
    // instrument's default, else RMS) and the factor from the stored RMS.
    int DetectionKind() const;
    double DetectionFactor() const;
    const GraphSettings& Settings() const;
    const plat::Pen& DefaultPen() const;
    // The colour, pens and brushes of curve channel i (the first when there
    // are fewer; black without curves), and its pen.
    const SignalColor& ChannelStyle(std::size_t i) const;
    const plat::Pen& ChannelPen(std::size_t i) const { return ChannelStyle(i).pen; }

    void ApplyTimeWindowX(SignalWindowDynamic& area);
    static void SetXRange(SignalWindowDynamic& area, double from, double to);
    void SetValueRangeY(SignalWindowDynamic& area, double min, double max, bool includeLevel, double level);
    void CenterValueRangeY(SignalWindowDynamic& area, const double* values, double min, double max,
                           bool includeLevel, double level);
    void CenterSquareRanges(SignalWindowDynamic& area, double xMin, double xMax, double yMin, double yMax);
    void CenterPolarRanges(SignalWindowDynamic& area, const double* xs, const double* ys, double xMin, double xMax,
                           double yMin, double yMax);
    // Axes, grids, the readings of the window against time, flagged readings,
    // the series label, a level line and the cursor lines, the title. With
    // limits, their borders and each reading's marker in the colour of its
    // zone at its speed (speeds, indexed like values).
    void DrawTrendCurve(SignalWindowProporcional& area, const TrendHistory& series, const double* values,
                        const plat::Pen& pen, const std::string& title, double cursorValue, bool drawLevel,
                        double level, const LimitColours* limits = nullptr, const double* speeds = nullptr);
    void DrawReadingsXY(SignalWindowProporcional& area, const double* xs, const double* ys, const plat::Pen& pen,
                        const std::string& xTitle, double cursorX, const std::string& yTitle, double cursorY);
    void DrawReadingsPlane(SignalWindowProporcional& area, const double* xs, const double* ys, const plat::Pen& pen,
                           const std::string& firstTitle, double cursorX, const std::string& secondTitle,
                           double cursorY);
    // Read-outs written to the read-out text and drawn in the area's read-out
    // row when the cursor is shown.
    void ShowReadoutValue(const SignalWindowDynamic& area, double value, const std::string& name,
                          const std::string& lead = {});
    void ShowReadoutPhase(const SignalWindowDynamic& area, double value, const std::string& name,
                          const std::string& lead = {});
    void ShowReadoutXY(const SignalWindowDynamic& area, double x, const std::string& xName, double y,
                       const std::string& yName, bool withPrefix = true);
    void ShowReadoutXPhase(const SignalWindowDynamic& area, double x, const std::string& xName, double y,
                           const std::string& yName);
    void ShowReadout4(const SignalWindowDynamic& area, double x, const std::string& xName, double y,
                      const std::string& yName, const SignalWindowDynamic& second, double third,
                      const std::string& thirdName, const SignalWindowDynamic& thirdArea, double fourth,
                      const std::string& fourthName);
    // Bars of the order indices first..last (the half order, index 0, at
    // x = 0.5, order i at x = i) from 0 to each value in the style, with the
    // optional minimum and maximum marks (DrawBars) and the cross cursor at
    // the selected order. Amplitude plots take [0, largest].
    void DrawOrderPlot(SignalWindowProporcional& area, const double* values, int first, int last, int selected,
                       double largest, const SignalColor& style, bool phase, const double* lows,
                       const double* highs);
    // The series to draw on the trend face, with its readings ranged and
    // laidOut set; null when the current face is to be drawn instead.
    TrendHistory* TrendToDraw();
    // The current face's value read-out (UpdateValueText) with the suffix of
    // ValueSuffix, or the no-data text; a kind whose reading has a phase
    // (ValuePhase) shows it in the phase indicator at the plot's right edge,
    // and the value text keeps clear of it.
    void DrawValueFace();
    virtual void UpdateValueText() {}
    virtual std::string ValueSuffix() const { return {}; }
    virtual bool ValuePhase(double& degrees) const {
        (void)degrees;
        return false;
    }
    // The smallest and largest average of the reading as shown, for the
    // "Min"/"Max" line of the value face (offered when the cell averages,
    // hidden in history mode); DBL_MAX for a kind without them.
    virtual void ValueMinMax(double& lo, double& hi) const { lo = hi = DBL_MAX; }
    // The alarm state shown beside the value; none by default.
    virtual AlarmZone ValueAlarm() const { return {}; }
    // Value axes under and left of the plot, the grids and the clip; and the
    // end of such a drawing (clip released, axis font and text colour).
    void BeginValuePlot(SignalWindowDynamic& area);
    void EndPlot(SignalWindowDynamic& area);
    // A ViewTrends mouse view over the areas when the cell has a history.
    void InstallTrendView(std::initializer_list<SignalWindow*> areas);
    // The value read-out of the current face (and the suffix after it) in the
    // base plot area with the value table, the kind's alarm state and
    // "Min"/"Max" line, then the status text.
    void DrawCurrentValueText(const std::string& suffix = {}, const std::vector<plat::Rect>& obstacles = {});
    // The time cursor in seconds after the history start (the newest reading
    // in live mode, 0 without readings).
    double CursorSeconds(const TrendHistory* series) const;

    bool trendPossible = false;
    bool historyMode = false;
    bool trendShown = false;
    bool laidOut = false;
    bool markAllReadings = false;
    bool timeRangeApplied = false;
    int curveFlags = 3;
    std::string readoutPrefix;
    plat::FileTime windowFrom = 0, windowTo = 0;
    double windowFromSeconds = 0, windowToSeconds = 0;
    int firstIndex = 0, lastIndex = -1;
    AxeFeedbackTrend trendFeedback;
    int plotsBottom = 0;
    // The reading times (seconds after the series origin) of the series last
    // ranged, for the drawing steps.
    std::vector<double> seconds;
    std::vector<char> flags;
    PhaseIndicator phaseIndicator;

private:
    bool WindowDiffersFromShown() const;
};

// " [L+12%, R-3%]": the deviations of v from a level and a reference in
// percent; a part for each valid one (no value for a zero level), empty when
// neither is valid.
std::string DeviationText(double v, double reference, double level);

} // namespace k2200
