/*
 * Shows a cell's readings either as a plain value or as curves over time, and supplies the shared
 * steps that concrete graphs combine. PrepareData makes sure a stored trend and a time window
 * exist in history mode, and ApplySettings decides between trend and value. While drawing,
 * TrendToDraw picks the series and has UpdateVisibleRange fill the seconds, the flags and the
 * first and last index. The range and drawing helpers then work from those shared members, so they
 * depend on that call having succeeded. History mode takes its times from the global
 * HistoryPosition, live mode from the global LiveTrendWindow.
 */
#include "graphs/kinds/GraphStatic.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/buffers/DataBuffer.h"
#include "core/cells/GraphSettings.h"
#include "core/cells/TrendHistory.h"
#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/scales/ScaleRounding.h"
#include "core/scales/Transform.h"
#include "graphs/kinds/CellGrid.h"
#include "graphs/plot/Cursors.h"
#include "graphs/window/GraphWnd.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/GuiResources.h"
#include "system/text/TextHelpers.h"

namespace k2200 {

bool IsDrawableValue(double x) { return std::isfinite(x) && is_valid_value(x); }
// True while the view lies inside the full range at one end at least; a view that covers the full
// range has nothing left to show.
bool AxisCanZoomOut(const Axe& a) { return a.CanZoom() && (a.ViewMax() < a.FullMax() || a.ViewMin() > a.FullMin()); }
// A value that cannot be drawn skips the display conversion and comes back as DBL_MAX, the mark
// this code uses for "no value".
double AxisDisplay(const Axe& a, double v) { return IsDrawableValue(v) ? a.DisplayChain().Apply(v) : DBL_MAX; }

namespace {


// The range widened to take in a valid level; false for ends beyond the
// largest float (no range to set).
bool WithLevel(double& min, double& max, bool includeLevel, double level) {
    // Both tests are negated so that a NaN end fails them as well; written as "greater than
    // FLT_MAX" they would let NaN through.
    if (!(std::fabs(min) <= FLT_MAX) || !(std::fabs(max) <= FLT_MAX)) return false;
    // A range of 2 to 5 becomes 2 to 7 with level 7 and 1 to 5 with level 1; level 3 leaves it
    // alone.
    if (includeLevel && IsDrawableValue(level)) {
        if (max < level)
            max = level;
        else if (level < min)
            min = level;
    }
    return true;
}

// Half the height of a centred axis. It is rounded up, not to the nearest step, so that the
// readings it was measured from still fit.
double RoundedHalf(double half) { return RoundUpToSteps(std::max(half, 0.0), kAxisSteps, 10); }


} // namespace

CGraphStatic::CGraphStatic() {
    // The mode is taken from the global position once, at construction. It also switches on the
    // trend and the marks on the readings.
    historyMode = HistoryPosition::Global().historyView;
    trendPossible = historyMode;
    markAllReadings = historyMode;
}

CGraphStatic::~CGraphStatic() = default;

void CGraphStatic::OnCreate() {
    CGraph::OnCreate();
    const CGraphWnd* host = GetHostWindow();
    // A live graph can offer a trend only inside a host window that shows history; without a host
    // it stays with the value.
    trendPossible = historyMode || (host && host->ShowsHistory());
}

bool CGraphStatic::BufferHasData() const { return buffer && buffer->hasData; }

// The cell's own setting wins if it is a known kind, then the instrument's default if that is one,
// and RMS is the last resort.
int CGraphStatic::DetectionKind() const {
    const int stored = int(Settings().detectType());
    if (is_detect_type(stored)) return stored;
    const int global = InstrumentGlobals::Global().GetDefaultDetectType();
    return is_detect_type(global) ? global : kDetectRms;
}

double CGraphStatic::DetectionFactor() const { return detect_factor(kDetectRms, DetectionKind()); }

const GraphSettings& CGraphStatic::Settings() const {
    // Without a buffer the caller gets default settings. They are static, so the returned
    // reference stays valid and callers need no null test.
    static const GraphSettings none;
    return buffer ? buffer->Item().Cell().graph : none;
}

const plat::Pen& CGraphStatic::DefaultPen() const { return ChannelPen(0); }

const SignalColor& CGraphStatic::ChannelStyle(std::size_t i) const {
    static const SignalColor black = [] {
        SignalColor s;
        GuiResources::SetSignalColor(s, plat::RGB(0, 0, 0));
        return s;
    }();
    // Must come before the index below: with no pens, size() - 1 wraps to a huge number and the
    // min would no longer bound the index.
    if (curvePens.empty()) return black;
    // A channel beyond the pens shares the last one: with two pens, channel 5 gets pen 1.
    return *curvePens[std::min(i, curvePens.size() - 1)];
}

// ---- the time window ----

bool CGraphStatic::WindowDiffersFromShown() const {
    const HistoryPosition& h = HistoryPosition::Global();
    return windowFrom != h.shownFirst || windowTo != h.shownLast;
}

// DrawGraph clears laidOut and TrendToDraw sets it, so a graph that last painted a plain value
// offers no zoom or shift. A window of one second or less cannot be narrowed further.
bool CGraphStatic::CanZoomInX() { return laidOut && historyMode && windowTo - windowFrom > kOneSecond; }
bool CGraphStatic::CanZoomOutX() { return laidOut && historyMode && WindowDiffersFromShown(); }
bool CGraphStatic::CanShiftLeft() {
    return laidOut && historyMode && windowFrom > HistoryPosition::Global().shownFirst;
}
bool CGraphStatic::CanShiftRight() {
    return laidOut && historyMode && windowTo < HistoryPosition::Global().shownLast;
}
void CGraphStatic::ZoomOutX() { ZoomOutTime(windowFrom, windowTo); }
void CGraphStatic::ZoomInX() { ZoomInTime(windowFrom, windowTo); }
// The count is ignored: each call moves the window by one step of ShiftTimeLeft, whatever the
// caller asks for.
void CGraphStatic::ShiftLeft(int) { ShiftTimeLeft(windowFrom, windowTo); }
void CGraphStatic::ShiftRight(int) { ShiftTimeRight(windowFrom, windowTo); }

void CGraphStatic::SetTimeWindow(double fromSeconds, double toSeconds) {
    const plat::FileTime first = HistoryPosition::Global().first;
    // Seconds count from the start of the history and become 100-ns units, so 2.5 s adds
    // 25,000,000. Rounding keeps a product that falls just short of a whole unit from losing one.
    windowFrom = first + plat::FileTime(std::llround(fromSeconds * 1e7));
    windowTo = first + plat::FileTime(std::llround(toSeconds * 1e7));
    RedrawIfPlaced(true, false);
}

void CGraphStatic::LayoutPlotAreas(int, int, int, int bottom, int) {
    // Only the bottom edge is kept here, one label height up: a bottom of 400 with labels 20 high
    // gives 380.
    plotsBottom = bottom - style->metrics.labelHeight;
}

void CGraphStatic::PrepareData() {
    CGraph::PrepareData();
    if (!historyMode || !buffer) return;
    const HistoryPosition& h = HistoryPosition::Global();
    // The stored trend belongs to the buffer, so several graphs over one buffer share it and only
    // the first to get here builds it.
    const bool build = !buffer->StoredTrend();
    if (build) {
        const Unit* unit = buffer->CellParams().GetUnit();
        buffer->RebuildStoredTrend(unit ? *unit : kNoUnit, &h.first);
    }
    // A graph opened over a history another graph built starts on the
    // shown range too.
    if (build || windowTo <= windowFrom) {
        // An existing window that is not empty is left alone, which lets a zoom or shift survive
        // the next preparation.
        windowFrom = h.shownFirst;
        windowTo = h.shownLast;
    }
    FollowTimeCursor(windowFrom, windowTo);
}

void CGraphStatic::ApplySettings() {
    // History mode shows the trend whatever the cell says; a live graph needs both a host that
    // allows it and the cell's display setting at 1.
    trendShown = historyMode || (trendPossible && Settings().display() == 1);
}

void CGraphStatic::UpdateFromData() {
    if (BufferHasData()) {
        UpdateSpeedText();
        UpdateProgressText();
        UpdateStatusText();
        return;
    }
    // Without data the texts of the previous record would otherwise stay on screen.
    valueReadout.clear();
    progressText.clear();
    speedText.clear();
    statusText.clear();
}

void CGraphStatic::DrawGraph() {
    // Only resets the state of the last paint. A derived drawing has to call this first: called
    // later, it would drop the view set by InstallTrendView and the laidOut set by TrendToDraw.
    SetMouseView(nullptr);
    laidOut = false;
    timeRangeApplied = false;
}

// ---- the readings shown ----

TrendHistory* CGraphStatic::Series() const {
    if (!buffer) return nullptr;
    // Either trend may be null; UpdateVisibleRange accepts that and reports that there is nothing
    // to draw.
    return historyMode ? buffer->StoredTrend() : buffer->LiveTrend();
}

// Fills the members the drawing helpers share: window, seconds, flags and index range. Returns
// false for a missing or empty series, in which case they keep their earlier contents.
bool CGraphStatic::UpdateVisibleRange(TrendHistory* series) {
    if (!series || series->Count() == 0) return false;
    const int n = int(series->Count());
    if (historyMode) {
        const HistoryPosition& h = HistoryPosition::Global();
        // Clamped before the seconds are worked out, so that the axis in seconds and the window in
        // file times describe the same stretch.
        ClampTimeWindowKeepSpan(windowFrom, windowTo);
        windowFromSeconds = double(windowFrom - h.first) / 1e7;
        windowToSeconds = double(windowTo - h.first) / 1e7;
    } else {
        LiveTrendWindow& live = LiveTrendWindow::Global();
        // The live window is one global object, so live graphs share its ends and its span; this
        // graph then copies the result into its own members.
        series->GetWindow(live.from, live.to, live.fromSeconds, live.toSeconds, live.span);
        windowFrom = live.from;
        windowTo = live.to;
        windowFromSeconds = live.fromSeconds;
        windowToSeconds = live.toSeconds;
    }
    const int count = int(series->Count());
    seconds.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) seconds[std::size_t(i)] = series->SecondsAt(std::uint32_t(i));
    // Stays empty for a series without marks, which DrawTrendCurve takes as a sign to skip the
    // flagged path.
    flags.clear();
    if (series->HasMarks())
        for (int i = 0; i < count; ++i) flags.push_back(char(series->MarkAt(std::uint32_t(i))));
    firstIndex = 0;
    lastIndex = count - 1;
    // A live trend keeps all its readings; history is cut to the window. With readings at 0, 1, 2,
    // 3, 4 and 5 s and a window from 1.5 to 3.2 s, the indexes come to 2 and 3, and the extra
    // reading at each edge makes them 1 and 4.
    if (historyMode && n - 1 > 0) {
        // Holds when every earlier reading lies before the window, which is why the loop can stop
        // short of the last one.
        firstIndex = n - 1;
        for (int i = 0; i < n - 1; ++i)
            if (seconds[std::size_t(i)] >= windowFromSeconds) {
                firstIndex = i;
                break;
            }
        lastIndex = n - 1;
        while (lastIndex > 0 && seconds[std::size_t(lastIndex)] > windowToSeconds) --lastIndex;
        // One reading beyond each edge, so the lines run to the window's edges.
        if (firstIndex > 0) --firstIndex;
        if (lastIndex < n - 1) ++lastIndex;
    }
    // A window without width is refused here, although the arrays and indexes have been filled by
    // then.
    return windowTo > windowFrom;
}

void CGraphStatic::GetCursorValue(double& readout, double& line, const TrendHistory* series,
                                  const double* values) const {
    // The two results differ between readings: readout is set only when the cursor stands exactly
    // on one, while line may borrow the nearer neighbour. DBL_MAX in either means there is nothing
    // to show. Live mode takes the newest reading for both.
    readout = line = DBL_MAX;
    if (!series || !values || series->Count() == 0 || !buffer) return;
    const int count = int(series->Count());
    if (!historyMode) {
        readout = line = values[count - 1];
        return;
    }
    const plat::FileTime t = HistoryPosition::Global().current;
    int exact = -1, before = -1, after = -1;
    // True means the time matches a reading, given in exact; otherwise before and after name the
    // neighbours, with -1 left for none.
    if (buffer->GetHistoryCursor(t, exact, before, after)) {
        if (exact >= 0 && exact < count) readout = line = values[exact];
        return;
    }
    // Before the first reading or after the last there is no neighbour on one side, and the level
    // stays unset rather than being carried outwards.
    if (before < 0 || before > after || after >= count) return;
    // Both neighbours must be drawable, so no level appears beside a gap in the readings.
    if (!IsDrawableValue(values[before]) || !IsDrawableValue(values[after])) return;
    const plat::FileTime toBefore = t - series->TimeAt(std::uint32_t(before));
    const plat::FileTime toAfter = series->TimeAt(std::uint32_t(after)) - t;
    // With 4.0 at 10 s and 6.0 at 14 s, a cursor at 11 s gives 4.0. At 12 s the distances are
    // equal and the later reading, 6.0, is taken.
    line = toBefore < toAfter ? values[before] : values[after];
}

// Index of the reading at or nearest to the cursor. Unlike GetCursorValue it holds on to the ends:
// a cursor before the first reading gives 0, one after the last gives count - 1. Without a series,
// readings or a buffer it is -1, so callers must test before indexing.
int CGraphStatic::GetCursorIndex(const TrendHistory* series) const {
    if (!series || !buffer || series->Count() == 0) return -1;
    const int count = int(series->Count());
    if (!historyMode) return count - 1;
    const plat::FileTime t = HistoryPosition::Global().current;
    int exact = -1, before = -1, after = -1;
    if (buffer->GetHistoryCursor(t, exact, before, after)) return exact;
    if (before < 0) return 0;
    if (after < 0 || after >= count) return count - 1;
    if (after < before) return -1;
    const plat::FileTime toBefore = t - series->TimeAt(std::uint32_t(before));
    const plat::FileTime toAfter = series->TimeAt(std::uint32_t(after)) - t;
    return toBefore < toAfter ? before : after;
}

// The search starts at reading 0 and not at firstIndex, so the centre of a range can be a reading
// left of the visible window. The index last is included, and 0.0 stands for "none found".
double CGraphStatic::FirstValidValue(const double* values, int last) {
    if (!values) return 0.0;
    for (int i = 0; i <= last; ++i)
        if (IsDrawableValue(values[i])) return values[i];
    return 0.0;
}

std::vector<plat::Rect> CGraphStatic::EqualRows(const plat::Rect& r, int n) {
    CellGrid grid(r);
    grid.Build(n, 1, 1, 1);
    std::vector<plat::Rect> rows;
    for (int i = 0; i < grid.Rows(); ++i) rows.push_back(grid.GetCell(i, 0));
    return rows;
}

double CGraphStatic::CursorSeconds(const TrendHistory* series) const {
    // Counted from the same start as windowFromSeconds, so the cursor line and the time axis
    // agree.
    if (historyMode) return double(HistoryPosition::Global().current - HistoryPosition::Global().first) / 1e7;
    if (!series || series->Count() == 0) return 0.0;
    return series->SecondsAt(series->Count() - 1);
}

// ---- ranges ----

void CGraphStatic::ApplyTimeWindowX(SignalWindowDynamic& area) {
    // Uses the window UpdateVisibleRange worked out, so it has to follow that call; DrawGraph
    // clears the flag again at the next paint.
    area.axisX.SetRange(windowFromSeconds, windowToSeconds);
    timeRangeApplied = true;
}

void CGraphStatic::SetXRange(SignalWindowDynamic& area, double from, double to) { area.axisX.SetRange(from, to); }

void CGraphStatic::SetValueRangeY(SignalWindowDynamic& area, double min, double max, bool includeLevel,
                                  double level) {
    // The level is taken in before the signs are looked at below, so a negative level under
    // positive readings makes the fixed scale two-sided.
    if (!WithLevel(min, max, includeLevel, level)) return;
    area.axisY.SetDataRange(min, max);
    if (Settings().yScaleMode() != 2) return;
    const double limit = Settings().yScaleValue();
    // In the fixed scale the sign of the data picks the side. With a limit of 10, data from 2 to 5
    // shows 0 to 10, from -3 to -1 shows -10 to 0, and from -3 to 5 shows -10 to 10.
    if (min <= 0 && max <= 0)
        area.axisY.SetRange(-limit, 0);
    else if (min >= 0 && max >= 0)
        area.axisY.SetRange(0, limit);
    else
        area.axisY.SetRange(-limit, limit);
}

void CGraphStatic::CenterValueRangeY(SignalWindowDynamic& area, const double* values, double min, double max,
                                     bool includeLevel, double level) {
    if (!WithLevel(min, max, includeLevel, level)) return;
    // The half height is already rounded; rounding the ends as well could shift them unequally and
    // move the centre.
    area.axisY.SetRounding(false);
    const double c = FirstValidValue(values, lastIndex);
    // The farther end decides, so both fit: around a first value of 3, a range from 1 to 8 gives
    // max(5, 2) = 5 before rounding.
    const double half = RoundedHalf(std::max(std::fabs(max - c), std::fabs(min - c)));
    const double limit = Settings().yScaleValue();
    area.axisY.SetDataRange(c - half, c + half);
    // The full range comes from the data, the view from the setting, here read as a distance to
    // each side of the centre.
    area.axisY.SetRange(c - limit, c + limit);
}

void CGraphStatic::CenterSquareRanges(SignalWindowDynamic& area, double xMin, double xMax, double yMin,
                                      double yMax) {
    // All four ends are tested before either axis is touched, so a bad one, NaN included, leaves
    // both axes unchanged.
    for (double b : {xMin, xMax, yMin, yMax})
        if (!(std::fabs(b) <= FLT_MAX)) return;
    area.axisX.SetRounding(false);
    area.axisY.SetRounding(false);
    // The larger whole span serves as the half width of both axes, which keeps their scales equal
    // and leaves room around the data. For x from 0 to 4 and y from 10 to 12 it is 4, so before
    // rounding x runs from -2 to 6 and y from 7 to 15.
    const double half = RoundedHalf(std::max(std::fabs(xMax - xMin), std::fabs(yMax - yMin)));
    const double xc = (xMin + xMax) / 2, yc = (yMin + yMax) / 2;
    const double limit = Settings().yScaleValue();
    area.axisX.SetDataRange(xc - half, xc + half);
    area.axisY.SetDataRange(yc - half, yc + half);
    area.axisX.SetRange(xc - limit, xc + limit);
    area.axisY.SetRange(yc - limit, yc + limit);
}

void CGraphStatic::CenterPolarRanges(SignalWindowDynamic& area, const double* xs, const double* ys, double xMin,
                                     double xMax, double yMin, double yMax) {
    for (double b : {xMin, xMax, yMin, yMax})
        if (!(std::fabs(b) <= FLT_MAX)) return;
    area.axisX.SetRounding(false);
    area.axisY.SetRounding(false);
    // The centre is the first valid reading, not the middle of the data. The two coordinates are
    // searched separately, so they can come from different readings if one has gaps.
    const double xc = FirstValidValue(xs, lastIndex), yc = FirstValidValue(ys, lastIndex);
    // The largest distance on either axis sets both: from (1, 2), with x from -1 to 4 and y from 0
    // to 3, the distances are 3, 2, 1 and 2, and the half width is 3 before rounding.
    const double half = RoundedHalf(std::max({std::fabs(xMax - xc), std::fabs(xMin - xc), std::fabs(yMax - yc),
                                              std::fabs(yMin - yc)}));
    const double limit = Settings().yScaleValue();
    area.axisX.SetDataRange(xc - half, xc + half);
    area.axisY.SetDataRange(yc - half, yc + half);
    area.axisX.SetRange(xc - limit, xc + limit);
    area.axisY.SetRange(yc - limit, yc + limit);
}

// ---- drawing ----

void CGraphStatic::DrawTrendCurve(SignalWindowProporcional& area, const TrendHistory& series, const double* values,
                                  const plat::Pen& pen, const std::string& title, double cursorValue,
                                  bool drawLevel, double level, const LimitColours* limits,
                                  const double* speeds) {
    // The order matters: axes first, because their labels lie outside the plot and the clip would
    // cut them; then curve, marks, level and cursor inside the clip; the title last, once EndPlot
    // has released it.
    plat::Dc& dc = MemDc();
    const GuiResources& colours = Colours();
    const plat::Rect plot = area.PlotRect();
    area.DrawYAxis(dc, plot);
    if (HistoryPosition::Global().relativeTime)
        area.DrawXAxisSeconds(dc, plot);
    else
        area.DrawXAxisDateTime(dc, plot, series.Origin());
    const bool minor = InstrumentGlobals::Global().graphGrid;
    area.DrawGridX(dc, plot, minor);
    area.DrawGridY(dc, plot, false);
    area.SelectClip(dc);
    // Keeps the last index within the seconds actually filled; with none it becomes -1.
    const int last = std::min(lastIndex, int(seconds.size()) - 1);
    // The lowest bit of curveFlags asks for the curve and the next one for the flagged readings,
    // so 3 draws both.
    if (curveFlags & 1)
        area.DrawScatter(dc, pen, plat::SolidBrush(pen.color), seconds.data(), values, firstIndex, last,
                         markAllReadings, limits, speeds);
    if ((curveFlags & 2) && !flags.empty())
        area.DrawFlaggedPath(dc, plat::SolidBrush(colours.colCursor), CursorPen(), seconds.data(), values,
                             flags.data(), firstIndex, last);
    if (!series.text.empty()) {
        dc.SelectFont(style->axisFont);
        dc.SetTextColor(textColour);
        dc.SetBkColor(backgroundColour);
        // The filled background keeps the text readable over the curve. Transparent mode is
        // restored afterwards, since later texts use the same device context.
        dc.SetBkMode(plat::BkMode::Opaque);
        plat::Rect r = plot;
        dc.DrawText(series.text, r, plat::DT_SINGLELINE | plat::DT_BOTTOM | plat::DT_RIGHT);
        dc.SetBkMode(plat::BkMode::Transparent);
    }
    if (drawLevel) area.DrawHLine(dc, plat::SolidPen(colours.colReference), level);
    // Only history has a movable cursor. Its vertical line is drawn even where there is no
    // reading, the horizontal one only at a drawable value.
    if (historyMode && cursorShown) {
        area.DrawCursorLine(dc, CursorPen(), CursorSeconds(&series));
        if (IsDrawableValue(cursorValue)) area.DrawHLine(dc, CursorDotPen(), cursorValue);
    }
    EndPlot(area);
    if (!title.empty()) area.DrawCornerTextLeft(dc, title, plot);
}

// Leaves the clip selected, so each call needs a matching EndPlot once the curve and cursor are
// drawn.
void CGraphStatic::BeginValuePlot(SignalWindowDynamic& area) {
    plat::Dc& dc = MemDc();
    const plat::Rect plot = area.PlotRect();
    area.DrawXAxis(dc, plot);
    area.DrawYAxis(dc, plot);
    area.DrawGridX(dc, plot, InstrumentGlobals::Global().graphGrid);
    area.DrawGridY(dc, plot, false);
    area.SelectClip(dc);
}

void CGraphStatic::EndPlot(SignalWindowDynamic& area) {
    plat::Dc& dc = MemDc();
    area.ReleaseClip(dc);
    // Font and colour are set here for the corner titles, which callers draw after this call.
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
}

void CGraphStatic::DrawReadingsXY(SignalWindowProporcional& area, const double* xs, const double* ys,
                                  const plat::Pen& pen, const std::string& xTitle, double cursorX,
                                  const std::string& yTitle, double cursorY) {
    plat::Dc& dc = MemDc();
    BeginValuePlot(area);
    // Both arrays are indexed like the series, so they need at least lastIndex + 1 entries.
    area.DrawScatter(dc, pen, plat::SolidBrush(pen.color), xs, ys, firstIndex, lastIndex, markAllReadings);
    if (historyMode && cursorShown) {
        // The two lines are independent: if only one coordinate is valid, its line is still drawn.
        if (IsDrawableValue(cursorX)) area.DrawCursorLine(dc, CursorDotPen(), cursorX);
        if (IsDrawableValue(cursorY)) area.DrawHLine(dc, CursorPen(), cursorY);
    }
    EndPlot(area);
    if (!xTitle.empty()) area.DrawCornerTextRight(dc, xTitle, area.PlotRect());
    if (!yTitle.empty()) area.DrawCornerTextLeft(dc, yTitle, area.PlotRect());
}

void CGraphStatic::DrawReadingsPlane(SignalWindowProporcional& area, const double* xs, const double* ys,
                                     const plat::Pen& pen, const std::string& firstTitle, double cursorX,
                                     const std::string& secondTitle, double cursorY) {
    plat::Dc& dc = MemDc();
    BeginValuePlot(area);
    area.DrawTrajectory(dc, pen, plat::SolidBrush(pen.color), xs, ys, firstIndex, lastIndex, markAllReadings);
    // A vector needs both coordinates, so one missing value hides it altogether.
    if (historyMode && cursorShown && IsDrawableValue(cursorX) && IsDrawableValue(cursorY))
        area.DrawVector(dc, CursorPen(), cursorX, cursorY);
    EndPlot(area);
    if (!firstTitle.empty()) area.DrawCornerTextLeft(dc, firstTitle, area.PlotRect());
    if (!secondTitle.empty()) area.DrawCornerTextRight(dc, secondTitle, area.PlotRect());
}

TrendHistory* CGraphStatic::TrendToDraw() {
    TrendHistory* series = Series();
    // Null tells the caller to draw something other than a trend. When the trend is switched off
    // the range is not updated, and the indexes keep their earlier values.
    if (!trendShown || !UpdateVisibleRange(series)) return nullptr;
    laidOut = true;
    return series;
}

void CGraphStatic::DrawValueFace() {
    if (!BufferHasData()) {
        DrawNoData();
        return;
    }
    UpdateValueText();
    double phase = 0;
    // Without a phase the value text has the whole plot to itself and no indicator is drawn.
    if (!ValuePhase(phase)) return DrawCurrentValueText(ValueSuffix());
    // One text line lower when the status text takes the first line.
    plat::Rect r = plotArea.PlotRect();
    if (!statusText.empty()) r.top += plotArea.LineHeight();
    phaseIndicator.SetFont(style->indicatorFont);
    // At most half the plot high: the value text keeps the rest.
    phaseIndicator.SetMaxHeight((r.bottom - r.top) / 2);
    phaseIndicator.Draw(MemDc(), r, textColour, style->phasorColor, phase);
    // Follows the indicator's drawing because the rectangle it occupied is passed on as an area
    // the value text has to avoid.
    DrawCurrentValueText(ValueSuffix(), {phaseIndicator.Rect()});
}

void CGraphStatic::DrawOrderPlot(SignalWindowProporcional& area, const double* values, int first, int last,
                                 int selected, double largest, const SignalColor& style, bool phase,
                                 const double* lows, const double* highs) {
    plat::Dc& dc = MemDc();
    // Order 0 sits at 0.5, since the axis starts at 0 when it is included; the others sit at their
    // own number. Orders 0 to 10 span 0 to 10.5, orders 3 to 10 span 2.5 to 10.5.
    const auto at = [](int i) { return i == 0 ? 0.5 : double(i); };
    area.axisX.SetRange(first == 0 ? 0.0 : first - 0.5, last + 0.5);
    // A phase plot keeps the y range its caller has set. Otherwise the range starts at 0, and 1
    // replaces a largest value that is not positive, so the axis keeps some height.
    if (!phase) area.axisY.SetDataRange(0, largest > 0 ? largest : 1);
    const plat::Rect plot = area.PlotRect();
    area.DrawXAxis(dc, plot);
    area.DrawYAxis(dc, plot);
    area.DrawGridY(dc, plot, false);
    area.SelectClip(dc);
    const plat::Pen savedPen = dc.GetPen();
    const plat::Brush savedBrush = dc.GetBrush();
    area.DrawBars(dc, style, Colours().penUndefinedValue, values, first, last, lows, highs);
    // The order cursor in place of the bars' own: it steps over orders.
    area.SetCursor(std::make_unique<Pt2CursorOrders>(area.axisX, first, last));
    dc.SelectPen(savedPen);
    dc.SelectBrush(savedBrush);
    // A selection outside the drawn orders shows no cursor. An order without a valid value passes
    // 0 only as a filler, with showValue false.
    if (cursorShown && selected >= first && selected <= last) {
        const bool showValue = IsDrawableValue(values[selected]);
        area.DrawCrossCursor(dc, CursorPen(), at(selected), showValue ? values[selected] : 0, true, showValue);
    }
    EndPlot(area);
}

// ---- read-outs ----

void CGraphStatic::ShowReadoutValue(const SignalWindowDynamic& area, double value, const std::string& name,
                                    const std::string& lead) {
    // The value goes through the display conversion of the axis it is plotted on, so the read-out
    // matches the axis labels; an invalid one reaches the formatter as DBL_MAX.
    readoutText = lead + readoutPrefix + name + "=" + ui::GraphNumberToText(AxisDisplay(area.axisY, value));
    DrawReadoutBox(area);
}

void CGraphStatic::ShowReadoutPhase(const SignalWindowDynamic& area, double value, const std::string& name,
                                    const std::string& lead) {
    readoutText = lead + readoutPrefix + name + "=" + ui::PhaseToText(AxisDisplay(area.axisY, value));
    DrawReadoutBox(area);
}

void CGraphStatic::ShowReadoutXY(const SignalWindowDynamic& area, double x, const std::string& xName, double y,
                                 const std::string& yName, bool withPrefix) {
    readoutText = (withPrefix ? readoutPrefix : std::string()) + xName + "=" + ui::GraphNumberToText(AxisDisplay(area.axisX, x)) + ";" + yName + "=" +
                  ui::GraphNumberToText(AxisDisplay(area.axisY, y));
    DrawReadoutBox(area);
}

void CGraphStatic::ShowReadoutXPhase(const SignalWindowDynamic& area, double x, const std::string& xName, double y,
                                     const std::string& yName) {
    readoutText = readoutPrefix + xName + "=" + ui::GraphNumberToText(AxisDisplay(area.axisX, x)) + ";" + yName + "=" +
                  ui::PhaseToText(AxisDisplay(area.axisY, y));
    DrawReadoutBox(area);
}

void CGraphStatic::ShowReadout4(const SignalWindowDynamic& area, double x, const std::string& xName, double y,
                                const std::string& yName, const SignalWindowDynamic& second, double third,
                                const std::string& thirdName, const SignalWindowDynamic& thirdArea, double fourth,
                                const std::string& fourthName) {
    // Each value is converted by its own axis: the third by the y axis of second, the fourth,
    // written as a phase, by that of thirdArea. The box itself is drawn in the first area.
    readoutText = readoutPrefix + xName + "=" + ui::GraphNumberToText(AxisDisplay(area.axisX, x)) + ";" + yName + "=" +
                  ui::GraphNumberToText(AxisDisplay(area.axisY, y)) + ";" + thirdName + "=" +
                  ui::GraphNumberToText(AxisDisplay(second.axisY, third)) + ";" + fourthName + "=" +
                  ui::PhaseToText(AxisDisplay(thirdArea.axisY, fourth));
    DrawReadoutBox(area);
}

void CGraphStatic::InstallTrendView(std::initializer_list<SignalWindow*> areas) {
    // Without a stored trend there is nothing for the view to move through, and the empty mouse
    // view set by DrawGraph remains.
    if (!buffer || !buffer->StoredTrend()) return;
    auto view = std::make_unique<ViewTrends>(*buffer, *this);
    for (SignalWindow* a : areas) view->AddPlotArea(a);
    SetMouseView(std::move(view));
}

void CGraphStatic::DrawCurrentValueText(const std::string& suffix, const std::vector<plat::Rect>& obstacles) {
    plat::Dc& dc = MemDc();
    dc.SetTextColor(curvePens.empty() ? textColour : curvePens.front()->pen.color);
    // DBL_MAX stands for "no minimum or maximum" unless ValueMinMax fills them in.
    double lo = DBL_MAX, hi = DBL_MAX;
    ValueMinMax(lo, hi);
    const bool averaged = buffer && buffer->CellParams().IsAveraged();
    plotArea.DrawValueDisplay(dc, valueReadout, {}, valueTable.get(), ValueAlarm(), suffix, lo, hi, historyMode,
                              averaged, obstacles);
    DrawStatusLine(plotArea, 0);
}

// ---- texts ----

std::string DeviationText(double v, double reference, double level) {
    // A zero base has no percentage: the formatter's no-value mark.
    const auto part = [v](const char* name, double base) {
        if (base == 0 || !IsDrawableValue(v)) return std::string(name) + std::string(ui::InvalidValueText) + "%";
        // With v = 110, level 100 and reference 125 the result is " [L+10%, R-12%]". The sign is
        // relative to the base: -9 against -10 gives -10%.
        double p = std::round((v - base) * 100 / base);
        if (p == 0) p = 0;  // no "-0"
        return std::string(name) + (p >= 0 ? "+" : "") + ui::FixedToText(p, 0) + "%";
    };
    std::string text;
    if (IsDrawableValue(level)) text = part("L", level);
    if (IsDrawableValue(reference)) text = utils::Join(", ", text, part("R", reference));
    // The leading space lets the result be appended straight to a value, and with neither base
    // valid nothing is added.
    return text.empty() ? text : " [" + text + "]";
}

} // namespace k2200
