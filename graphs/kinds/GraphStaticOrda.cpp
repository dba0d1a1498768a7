/*
 * Draws order bars, time trends, speed plots or a complex plane from the current reading or a
 * trend series, and routes the zoom and shift keys to the axes in view. PrepareData settles the
 * data type and the range of orders; ApplySettings needs that result to fix displayKind, which
 * nearly every later switch tests. DrawGraph then chooses between trend, bars and value face. The
 * trend drawing stores the values at the cursor in readout and line, and the zoom keys take their
 * centre from readout, so they depend on the last drawing.
 */
#include "graphs/kinds/GraphStaticOrda.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/buffers/IndexWindow.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/OrdersParam.h"
#include "core/cells/TrendHistory.h"
#include "core/records/MeasHeader.h"
#include "core/scales/ScaleRounding.h"
#include "core/scales/Transform.h"
#include "graphs/plot/TextColumns.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {

namespace {
// One axis that can still move is enough to keep a key enabled. An empty list gives false, which
// is how the x keys go dead for the order bars, where XAxes returns nothing.
bool AnyAxis(const std::vector<Axe*>& axes, bool (*test)(const Axe&)) {
    return std::any_of(axes.begin(), axes.end(), [test](const Axe* a) { return test(*a); });
}
} // namespace

// The phase axes are closed to zooming here, and ValueAxes leaves them out for the same reason.
// The plane axes are not forced to include zero, so a small orbit far from the origin can still
// fill the plot.
CGraphStaticOrda::CGraphStaticOrda() {
    amplitudeBars.axisX.SetLabelMode(2);
    phaseBars.axisX.SetLabelMode(2);
    for (Axe* a : {&phaseBars.axisY, &phaseTrend.axisY, &phaseBode.axisY}) {
        a->SetMode(2);
        a->SetZoomable(false);
    }
    for (Axe* a : {&polar.axisX, &polar.axisY, &polar3D.axisX, &polar3D.axisY}) a->SetIncludeZero(false);
    sizeClass = 0;
}

CGraphStaticOrda::~CGraphStaticOrda() = default;

// With a buffer present, only the X-Y type without trend and history has no properties; a missing
// buffer counts as having them.
bool CGraphStaticOrda::HasProperties() {
    return trendPossible || historyMode || !buffer || buffer->CellParams().GetEffectiveType() != DataType::ComplexSmax;
}

// The cursor is clamped on reading, not corrected in the window: cursor 12 in a range of 1 to 10
// yields 10. The inner max keeps the upper bound from falling below the lower one, which
// std::clamp does not allow.
int CGraphStaticOrda::SelectedOrder() {
    if (!buffer) return 0;
    const IndexWindow& w = View();
    return std::clamp(w.cursor, w.min, std::max(w.min, w.max));
}

// ---- keys ----

bool CGraphStaticOrda::CanMoveCursorRight() { return orderFaceShown && View().cursor < View().max; }
// orderFaceShown is set only when DrawGraph goes for the bars, so on a trend face the order cursor
// stays where it is.
bool CGraphStaticOrda::CanMoveCursorLeft() { return orderFaceShown && View().cursor > View().min; }
// The count is ignored: one call moves one order, and the test beforehand keeps the cursor inside
// min to max.
void CGraphStaticOrda::MoveCursorLeft(int) {
    if (CanMoveCursorLeft()) --View().cursor;
}
void CGraphStaticOrda::MoveCursorRight(int) {
    if (CanMoveCursorRight()) ++View().cursor;
}

// Kinds 2 and 3 share the amplitude plot and differ in the lower one. Kind 1 is missing because
// its x axis is time, which the callers hand to the base class before they come here.
std::vector<Axe*> CGraphStaticOrda::XAxes() {
    switch (displayKind) {
    case 2: return {&amplitudeBode.axisX, &phaseBode.axisX};
    case 3: return {&amplitudeBode.axisX, &differenceBode.axisX};
    case 4:
    case 5: return {&polar.axisX};
    default: return {};
    }
}

// The axes the y keys act on. For kinds 4 and 5 this names only the flat plane's axis, so the
// methods that change something must treat polar3D separately.
std::vector<Axe*> CGraphStaticOrda::ValueAxes() {
    switch (displayKind) {
    case 0: return {&amplitudeBars.axisY};
    case 1: return {&amplitudeTrend.axisY, &speedTrend.axisY};
    case 2: return {&amplitudeBode.axisY};
    case 3: return {&amplitudeBode.axisY, &differenceBode.axisY};
    default: return {&polar.axisY};
    }
}

// The centre for zooming in x: the real part in the plane kinds, the speed otherwise. Kind 1 never
// gets this far in the zoom methods.
double CGraphStaticOrda::XCursorValue() const { return displayKind >= 4 ? readout[kReal] : readout[kSpeed]; }

bool CGraphStaticOrda::CanZoomInX() {
    if (displayKind == 1) return CGraphStatic::CanZoomInX();
    return laidOut && AnyAxis(XAxes(), AxisCanZoomIn);
}
bool CGraphStaticOrda::CanZoomOutX() {
    if (displayKind == 1) return CGraphStatic::CanZoomOutX();
    return laidOut && AnyAxis(XAxes(), AxisCanZoomOut);
}
bool CGraphStaticOrda::CanShiftLeft() {
    if (displayKind == 1) return CGraphStatic::CanShiftLeft();
    return laidOut && AnyAxis(XAxes(), AxisCanShiftDown);
}
bool CGraphStaticOrda::CanShiftRight() {
    if (displayKind == 1) return CGraphStatic::CanShiftRight();
    return laidOut && AnyAxis(XAxes(), AxisCanShiftUp);
}
bool CGraphStaticOrda::CanZoomInY() { return laidOut && AnyAxis(ValueAxes(), AxisCanZoomIn); }
bool CGraphStaticOrda::CanZoomOutY() { return laidOut && AnyAxis(ValueAxes(), AxisCanZoomOut); }
bool CGraphStaticOrda::CanShiftUp() { return laidOut && AnyAxis(ValueAxes(), AxisCanShiftUp); }
bool CGraphStaticOrda::CanShiftDown() { return laidOut && AnyAxis(ValueAxes(), AxisCanShiftDown); }

// The x keys of the speed and plane kinds move every axis of the same
// quantity, so the plots stay aligned.
void CGraphStaticOrda::ZoomOutX() {
    if (displayKind == 1) return CGraphStatic::ZoomOutX();
    const double at = XCursorValue();
    if (displayKind >= 4) {
        polar.axisX.ZoomOutAt(at);
        polar3D.axisX.ZoomOutAt(at);
    } else {
        // The plot that is not in view is zoomed too, so phaseBode and differenceBode do not part
        // when the display kind changes between 2 and 3.
        for (Axe* a : {&amplitudeBode.axisX, &phaseBode.axisX, &differenceBode.axisX}) a->ZoomOutAt(at);
    }
}
void CGraphStaticOrda::ZoomInX() {
    if (displayKind == 1) return CGraphStatic::ZoomInX();
    const double at = XCursorValue();
    if (displayKind >= 4) {
        polar.axisX.ZoomInAt(at);
        polar3D.axisX.ZoomInAt(at);
    } else {
        for (Axe* a : {&amplitudeBode.axisX, &phaseBode.axisX, &differenceBode.axisX}) a->ZoomInAt(at);
    }
}
// The count reaches only the time axis of kind 1; speed and plane axes move one step per call.
// Left means toward smaller values, hence ShiftDown.
void CGraphStaticOrda::ShiftLeft(int count) {
    if (displayKind == 1) return CGraphStatic::ShiftLeft(count);
    if (displayKind >= 4) {
        polar.axisX.ShiftDown();
        polar3D.axisX.ShiftDown();
    } else {
        for (Axe* a : {&amplitudeBode.axisX, &phaseBode.axisX, &differenceBode.axisX}) a->ShiftDown();
    }
}
void CGraphStaticOrda::ShiftRight(int count) {
    if (displayKind == 1) return CGraphStatic::ShiftRight(count);
    if (displayKind >= 4) {
        polar.axisX.ShiftUp();
        polar3D.axisX.ShiftUp();
    } else {
        for (Axe* a : {&amplitudeBode.axisX, &phaseBode.axisX, &differenceBode.axisX}) a->ShiftUp();
    }
}

// The bars zoom about 0, while the other kinds zoom about the value at the cursor so that this
// reading stays in view. Kind 1 zooms amplitude and speed together, each about its own value.
void CGraphStaticOrda::ZoomInY() {
    switch (displayKind) {
    case 0: amplitudeBars.axisY.ZoomInAt(0); break;
    case 1:
        amplitudeTrend.axisY.ZoomInAt(readout[kAmplitude]);
        speedTrend.axisY.ZoomInAt(readout[kSpeed]);
        break;
    case 2: amplitudeBode.axisY.ZoomInAt(readout[kAmplitude]); break;
    case 3:
        amplitudeBode.axisY.ZoomInAt(readout[kAmplitude]);
        differenceBode.axisY.ZoomInAt(readout[kDifference]);
        break;
    default:
        polar.axisY.ZoomInAt(readout[kImag]);
        polar3D.axisY.ZoomInAt(readout[kImag]);
    }
}
void CGraphStaticOrda::ZoomOutY() {
    switch (displayKind) {
    case 0: amplitudeBars.axisY.ZoomOutAt(0); break;
    case 1:
        amplitudeTrend.axisY.ZoomOutAt(readout[kAmplitude]);
        speedTrend.axisY.ZoomOutAt(readout[kSpeed]);
        break;
    case 2: amplitudeBode.axisY.ZoomOutAt(readout[kAmplitude]); break;
    case 3:
        amplitudeBode.axisY.ZoomOutAt(readout[kAmplitude]);
        differenceBode.axisY.ZoomOutAt(readout[kDifference]);
        break;
    default:
        polar.axisY.ZoomOutAt(readout[kImag]);
        polar3D.axisY.ZoomOutAt(readout[kImag]);
    }
}
// ValueAxes supplies the flat plane only, so the axis of the plane in depth is shifted here by
// hand to go along with it.
void CGraphStaticOrda::ShiftUp(int) {
    for (Axe* a : ValueAxes()) a->ShiftUp();
    if (displayKind >= 4) polar3D.axisY.ShiftUp();
}
void CGraphStaticOrda::ShiftDown(int) {
    for (Axe* a : ValueAxes()) a->ShiftDown();
    if (displayKind >= 4) polar3D.axisY.ShiftDown();
}

// ---- preparation ----

void CGraphStaticOrda::LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) {
    CGraphStatic::LayoutPlotAreas(left, right, top, bottom, titleHeight);
    const plat::Rect whole{left, top, right, bottom};
    polar.SetRectProportional(whole, 1, true);
    polar3D.SetRect3DProportional(whole, 1, true);
    const std::vector<plat::Rect> bars = EqualRows(whole, 2);
    amplitudeBars.SetRect(bars[0], 1, true);
    phaseBars.SetRect(bars[1], 1, true);
    // The plots over time and speed end at plotsBottom instead of bottom; the time range texts of
    // kind 1 are placed from that same edge.
    const plat::Rect raised{left, top, right, plotsBottom};
    const std::vector<plat::Rect> two = EqualRows(raised, 2);
    amplitudeBode.SetRect(two[0], 1, true);
    phaseBode.SetRect(two[1], 1, true);
    // Same rectangle as phaseBode: kind 2 shows the one and kind 3 the other, never both.
    differenceBode.SetRect(two[1], 1, true);
    const std::vector<plat::Rect> three = EqualRows(raised, 3);
    amplitudeTrend.SetRect(three[0], 1, true);
    phaseTrend.SetRect(three[1], 1, true);
    speedTrend.SetRect(three[2], 1, true);
}

// Must run before ApplySettings, which reads isOrderSpectrum. Without a buffer the names, the type
// flag and the order window keep their former values.
void CGraphStaticOrda::PrepareData() {
    CGraphStatic::PrepareData();
    if (!buffer) return;
    const DataType type = buffer->CellParams().GetEffectiveType();
    const bool xy = type == DataType::ComplexSmax;
    realName = xy ? "X" : "Re";
    imagName = xy ? "Y" : "Im";
    isOrderSpectrum = type == DataType::Orders;
    IndexWindow& w = View();
    if (isOrderSpectrum) {
        const OrdersParam* orders = buffer->CellParams().GetOrdersParam();
        // Index 0 holds the half order, so the window starts there only if the cell measures it,
        // and at order 1 otherwise.
        const int first = orders && orders->halfOrder ? 0 : 1;
        // Limits the last order to the size of the arrays and keeps it from falling below first.
        // Without order parameters 10 is taken; a maxOrder of 0 without the half order gives 1, so
        // at least one order remains.
        const int last = std::clamp(orders ? int(orders->maxOrder) : 10, first, int(DataBufferOrda::kOrders) - 1);
        w.count = int(DataBufferOrda::kOrders);
        w.first = w.min = first;
        w.last = w.max = last;
        w.cursor = std::clamp(w.cursor, first, last);
    } else {
        // Types with a single component have just index 0, which leaves the order cursor no room
        // to move.
        w.first = w.last = w.min = w.max = w.cursor = 0;
    }
}

void CGraphStaticOrda::ApplySettings() {
    CGraphStatic::ApplySettings();
    const GraphSettings& g = Settings();
    // Settings above 5 fall back to the last kind, the plane in depth.
    displayKind = int(std::min<std::uint32_t>(g.apsView(), 5));
    // Only the order spectrum has bars to show as kind 0, and there kind 0 switches the trend off
    // even if one is possible. For the other types a stored 0 becomes 1, so a single order with
    // setting 0 shows its time trends.
    if (isOrderSpectrum)
        trendShown = trendPossible && displayKind != 0;
    else if (displayKind == 0)
        displayKind = 1;
    if (trendShown)
        sizeClass = displayKind >= 2 && displayKind <= 4 ? 2 : 3;
    else
        sizeClass = isOrderSpectrum ? 2 : 0;
    if (buffer) amplitudeBars.axisY.SetupFromCell(buffer->CellParams(), g, 3);
    // Only setting 2 is passed on as mode 2; any other value becomes mode 1. The speed axis below
    // ignores the setting.
    const int mode = g.yScaleMode() == 2 ? 2 : 1;
    for (Axe* a : {&amplitudeTrend.axisY, &amplitudeBode.axisY}) {
        a->SetMode(mode);
        a->SetRange(0, g.yScaleValue());
    }
    speedTrend.axisY.SetMode(1);
    for (Axe* a : {&polar.axisX, &polar.axisY, &polar3D.axisX, &polar3D.axisY}) a->SetMode(mode);
    // Amplitudes in the chosen detection type (a filtered X-Y pair as it is),
    // speeds in the chosen speed unit.
    const bool xy = buffer && buffer->CellParams().GetEffectiveType() == DataType::ComplexSmax;
    const double factor = xy ? 1.0 : DetectionFactor();
    for (Axe* a : {&amplitudeTrend.axisY, &amplitudeBode.axisY, &polar.axisX, &polar.axisY, &polar3D.axisX,
                   &polar3D.axisY})
        a->SetUnitFactor(factor);
    // Speed runs upward in the time view and sideways in the Bode plots, so one factor goes to a y
    // axis and three x axes. Leaving one out would show the same speed with different numbers from
    // kind to kind.
    const double speedFactor = ui::GetSpeedUnitFactor();
    for (Axe* a : {&speedTrend.axisY, &amplitudeBode.axisX, &phaseBode.axisX, &differenceBode.axisX})
        a->SetUnitFactor(speedFactor);
    amplitudeUnit = yUnitText;
    for (SignalWindowProporcional* a : {&phaseBars, &phaseTrend, &phaseBode}) a->SetPhaseAxis();
    trendFeedback.SetGraph(this);
    trendFeedback.SetAxes({&amplitudeTrend.axisX, &phaseTrend.axisX, &speedTrend.axisX});
    amplitudeFeedback.SetAxes({&amplitudeBars.axisY, &amplitudeTrend.axisY, &amplitudeBode.axisY});
    phaseFeedback.SetAxes({&phaseBars.axisY, &phaseTrend.axisY, &phaseBode.axisY});
    // Each feedback object is given the axes that carry one quantity across the display kinds; for
    // speed this mixes axisY and axisX.
    speedFeedback.SetAxes({&speedTrend.axisY, &amplitudeBode.axisX, &phaseBode.axisX, &differenceBode.axisX});
    differenceFeedback.SetAxes({&differenceBode.axisY});
    planeXFeedback.SetAxes({&polar.axisX, &polar3D.axisX});
    planeYFeedback.SetAxes({&polar.axisY, &polar3D.axisY});
}

// ---- drawing ----

void CGraphStaticOrda::DrawGraph() {
    CGraphStatic::DrawGraph();
    // Cleared first, so that the trend, the value face and an empty reading all leave the order
    // cursor keys off.
    orderFaceShown = false;
    if (isOrderSpectrum)
        readoutPrefix = "ord=" + ui::OrderToText(SelectedOrder()) + ";";
    else
        readoutPrefix.clear();
    // A trend takes precedence over both current faces. Only when there is none does the data type
    // decide between value panel and bars.
    if (TrendHistory* series = TrendToDraw()) return DrawTrends(*series);
    if (!isOrderSpectrum) return DrawValueFace();
    if (!BufferHasData()) return DrawNoData();
    orderFaceShown = true;
    DrawOrderBars();
}

// The cast also fails for a null buffer, so the buffer can be dereferenced further down.
void CGraphStaticOrda::DrawOrderBars() {
    auto* orda = dynamic_cast<DataBufferOrda*>(buffer);
    if (!orda) return;
    // The y key tests require this flag; without it zooming the bars would stay disabled.
    laidOut = true;
    const IndexWindow& w = View();
    const int first = w.min, last = w.max, k = SelectedOrder();
    auto view = std::make_unique<ViewDynamics>(*buffer);
    view->AddPlotArea(&amplitudeBars);
    view->AddPlotArea(&phaseBars);
    SetMouseView(std::move(view));
    // Values that cannot be drawn are skipped so that a marker for an invalid reading does not set
    // the scale. If no order is valid, largest stays 0.
    double largest = 0;
    for (int i = first; i <= last; ++i)
        if (IsDrawableValue(orda->orderAmplitude[std::size_t(i)]))
            largest = std::max(largest, orda->orderAmplitude[std::size_t(i)]);
    // The marks are passed as bare pointers without a length, so both arrays must cover all
    // orders; otherwise none are drawn.
    const bool marks = orda->orderValues3.size() >= DataBufferOrda::kOrders &&
                       orda->orderValues4.size() >= DataBufferOrda::kOrders;
    DrawOrderPlot(amplitudeBars, orda->orderAmplitude.data(), first, last, k, largest, ChannelStyle(0), false,
                  marks ? orda->orderValues3.data() : nullptr, marks ? orda->orderValues4.data() : nullptr);
    plat::Dc& dc = MemDc();
    amplitudeBars.DrawCornerTextLeft(dc, amplitudeUnit, amplitudeBars.PlotRect());
    amplitudeBars.DrawCornerTextRight(dc, "ord", amplitudeBars.PlotRect());
    ShowReadoutValue(amplitudeBars, orda->orderAmplitude[std::size_t(k)], "A");
    if (kindOption1) {
        DrawOrderPlot(phaseBars, orda->orderPhase.data(), first, last, k, 0, ChannelStyle(0), true, nullptr, nullptr);
        phaseBars.DrawCornerTextLeft(dc, GetPhaseUnitText(), phaseBars.PlotRect());
        phaseBars.DrawCornerTextRight(dc, "ord", phaseBars.PlotRect());
        ShowReadoutPhase(phaseBars, orda->orderPhase[std::size_t(k)], "P");
    }
    if (Settings().ordersTable() && !standalone) {
        TextColumns table;
        table.AddRow("", "A [" + amplitudeUnit + "]", "P [" + GetPhaseUnitText() + "]");
        for (int i = first; i <= last; ++i)
            table.AddRow(ui::OrderToText(i),
                         ui::GraphNumberToText(AxisDisplay(amplitudeBars.axisY, orda->orderAmplitude[std::size_t(i)])),
                         ui::PhaseToText(AxisDisplay(phaseBars.axisY, orda->orderPhase[std::size_t(i)])));
        table.SetAlignments(plat::DT_LEFT, plat::DT_RIGHT, plat::DT_RIGHT);
        table.SetMinWidths(2, 4, 4);
        dc.SelectFont(style->axisFont);
        dc.SetTextColor(tableTextColour);
        // The table starts one text line and a pixel below the top of the text area, keeping clear
        // of the corner texts, and may run down across the phase bars.
        const plat::Rect text = amplitudeBars.TextRect();
        table.Draw(dc, {amplitudeBars.OuterRect().left, text.top + amplitudeBars.LineHeight() + 1,
                        amplitudeBars.OuterRect().right - 2, phaseBars.OuterRect().bottom});
    }
    DrawStatusLine(amplitudeBars, 1);
}

// A reading without a valid amplitude shows no phase.
bool CGraphStaticOrda::ValuePhase(double& degrees) const {
    // On false, degrees is left untouched, so the caller must test the result before using it.
    const auto* aps = dynamic_cast<const DataBufferAps*>(buffer);
    if (!aps || !IsDrawableValue(aps->amplitude)) return false;
    degrees = aps->phase;
    return true;
}

// The value panel's "Min"/"Max" line: the smallest and largest amplitude of
// the reading's averages.
void CGraphStaticOrda::ValueMinMax(double& lo, double& hi) const {
    // DBL_MAX stands for no value here. The bars' y axis does the conversion to display units even
    // though no bars are drawn for this type.
    const auto* aps = dynamic_cast<const DataBufferAps*>(buffer);
    lo = aps ? AxisDisplay(amplitudeBars.axisY, aps->averageMinimum) : DBL_MAX;
    hi = aps ? AxisDisplay(amplitudeBars.axisY, aps->averageMaximum) : DBL_MAX;
}

void CGraphStaticOrda::UpdateValueText() {
    // The value panel of one order (types 10 and 33); the order bars show
    // their values in the bars' own read-outs.
    if (dynamic_cast<const DataBufferAps*>(buffer)) ValueReadoutAmplitudePhase(amplitudeBars, amplitudeUnit);
}

// Gives each reading its distance in the plane from the reading at the cursor: with the cursor at
// (3, 0), a reading at (0, 4) gets 5 and the cursor's own reading gets 0. The whole curve
// therefore changes whenever the cursor moves.
void CGraphStaticOrda::ComputeDifference(const TrendHistory& series, const double* real, const double* imag) {
    const int n = int(series.Count());
    // The vector only grows, so after a longer series the entries from n onward are stale; use no
    // more than the count of the current series.
    if (int(difference.size()) < n) difference.resize(std::size_t(n));
    differenceMin = DBL_MAX;
    differenceMax = -DBL_MAX;
    const int r = GetCursorIndex(&series);
    // Without a usable reference the curve is flat zero rather than invalid. An empty series also
    // ends here, because no index is below n = 0.
    if (r < 0 || r >= n || !real || !imag) {
        std::fill(difference.begin(), difference.begin() + n, 0.0);
        differenceMin = differenceMax = 0;
        return;
    }
    const double x0 = real[r], y0 = imag[r];
    for (int i = 0; i < n; ++i) {
        const bool valid = IsDrawableValue(real[i]) && IsDrawableValue(imag[i]) && IsDrawableValue(x0) && IsDrawableValue(y0);
        // An invalid reading becomes DBL_MAX and stays out of the range. If the reference itself
        // is invalid, this happens to all readings.
        difference[std::size_t(i)] = valid ? std::hypot(real[i] - x0, imag[i] - y0) : DBL_MAX;
        if (!valid) continue;
        differenceMin = std::min(differenceMin, difference[std::size_t(i)]);
        differenceMax = std::max(differenceMax, difference[std::size_t(i)]);
    }
    // Still in reverse order when no reading was valid; the range is then set to 0 to 0 for the
    // axis.
    if (differenceMin > differenceMax) differenceMin = differenceMax = 0;
}

void CGraphStaticOrda::DrawTrends(TrendHistory& trend) {
    TrendHistory* series = &trend;
    // Each order owns four consecutive series: amplitude, phase, real and imaginary part. Order 3
    // thus starts at 12 and uses 12 to 15; single-component types use 0 to 3.
    const std::uint32_t group = isOrderSpectrum ? 4 * std::uint32_t(SelectedOrder()) : 0;
    double* amplitude = series->SeriesData(group);
    double* phase = series->SeriesData(group + 1);
    double* real = series->SeriesData(group + 2);
    double* imag = series->SeriesData(group + 3);
    double* speed = series->SpeedData();
    double speedLo = series->SpeedMin(), speedHi = series->SpeedMax();
    // A minimum above the maximum means that there is no speed range. It is reset to 0, and then
    // widened so that the speed axes do not get a zero span.
    if (speedLo > speedHi) speedLo = speedHi = 0;
    EnsureMinimalSpan(speedLo, speedHi);
    // readout feeds the value texts and the zoom centres, line the cursor marks and the scrolling
    // below.
    GetCursorValue(readout[kAmplitude], line[kAmplitude], series, amplitude);
    GetCursorValue(readout[kPhase], line[kPhase], series, phase);
    GetCursorValue(readout[kSpeed], line[kSpeed], series, speed);
    GetCursorValue(readout[kReal], line[kReal], series, real);
    GetCursorValue(readout[kImag], line[kImag], series, imag);
    for (SignalWindowProporcional* a : {&amplitudeTrend, &phaseTrend, &speedTrend}) ApplyTimeWindowX(*a);
    for (SignalWindowProporcional* a : {&amplitudeBode, &phaseBode, &differenceBode}) SetXRange(*a, speedLo, speedHi);
    // The depth axis is in seconds, like the seconds array and the cursor depth used when the
    // plane in depth is drawn.
    polar3D.axisZ.SetRange(windowFromSeconds, windowToSeconds);
    double lo = 0, hi = 0, xLo = 0, xHi = 0, yLo = 0, yHi = 0;
    series->GetRange(group, lo, hi);
    SetValueRangeY(amplitudeTrend, lo, hi, false, 0);
    SetValueRangeY(amplitudeBode, lo, hi, false, 0);
    SetValueRangeY(speedTrend, speedLo, speedHi, false, 0);
    phaseTrend.SetPhaseAxis();
    phaseBode.SetPhaseAxis();
    series->GetRange(group + 2, xLo, xHi);
    series->GetRange(group + 3, yLo, yHi);
    CenterSquareRanges(polar, xLo, xHi, yLo, yHi);
    CenterSquareRanges(polar3D, xLo, xHi, yLo, yHi);
    // Scrolls to the cursor once after it has moved, and only after the ranges are set. Clearing
    // the flag matters: otherwise each redraw would pull the view back and undo the user's
    // shifting.
    if (timeCursorMoved) {
        for (SignalWindowProporcional* a : {&amplitudeBode, &phaseBode, &differenceBode})
            if (IsDrawableValue(line[kSpeed])) a->axisX.ScrollToValue(line[kSpeed]);
        if (IsDrawableValue(line[kSpeed])) speedTrend.axisY.ScrollToValue(line[kSpeed]);
        if (IsDrawableValue(line[kReal])) polar.axisX.ScrollToValue(line[kReal]);
        if (IsDrawableValue(line[kImag])) polar.axisY.ScrollToValue(line[kImag]);
        timeCursorMoved = false;
    }
    const plat::Pen& pen = DefaultPen();
    plat::Dc& dc = MemDc();
    switch (displayKind) {
    case 1:
        InstallTrendView({&amplitudeTrend, &phaseTrend, &speedTrend});
        DrawTrendCurve(amplitudeTrend, *series, amplitude, pen, amplitudeUnit, line[kAmplitude], false, 0);
        DrawTrendCurve(phaseTrend, *series, phase, pen, GetPhaseUnitText(), line[kPhase], false, 0);
        DrawTrendCurve(speedTrend, *series, speed, pen, ui::GetSpeedUnitName(), line[kSpeed], false, 0);
        ShowReadoutValue(amplitudeTrend, readout[kAmplitude], "A");
        ShowReadoutPhase(phaseTrend, readout[kPhase], "P");
        ShowReadoutValue(speedTrend, readout[kSpeed], "S");
        DrawStatusLine(amplitudeTrend, 1);
        DrawTimeRangeTexts(speedTrend, plotsBottom, windowFrom, windowTo);
        break;
    case 2:
        InstallTrendView({&amplitudeBode, &phaseBode});
        DrawReadingsXY(amplitudeBode, speed, amplitude, pen, ui::GetSpeedUnitName(), line[kSpeed], amplitudeUnit, line[kAmplitude]);
        DrawReadingsXY(phaseBode, speed, phase, pen, ui::GetSpeedUnitName(), line[kSpeed], GetPhaseUnitText(), line[kPhase]);
        ShowReadoutXY(amplitudeBode, readout[kSpeed], "S", readout[kAmplitude], "A");
        ShowReadoutXPhase(phaseBode, readout[kSpeed], "S", readout[kPhase], "P");
        break;
    case 3:
        // The order matters: the difference must exist before its cursor value is read and its
        // range is set, and both must be known before the plot is drawn.
        ComputeDifference(*series, real, imag);
        GetCursorValue(readout[kDifference], line[kDifference], series, difference.data());
        SetValueRangeY(differenceBode, differenceMin, differenceMax, false, 0);
        InstallTrendView({&amplitudeBode, &differenceBode});
        DrawReadingsXY(amplitudeBode, speed, amplitude, pen, ui::GetSpeedUnitName(), line[kSpeed], amplitudeUnit, line[kAmplitude]);
        DrawReadingsXY(differenceBode, speed, difference.data(), pen, ui::GetSpeedUnitName(), line[kSpeed], amplitudeUnit,
                       line[kDifference]);
        ShowReadoutXY(amplitudeBode, readout[kSpeed], "S", readout[kAmplitude], "A");
        ShowReadoutXY(differenceBode, readout[kSpeed], "S", readout[kDifference], "D");
        break;
    case 4:
        InstallTrendView({&polar});
        DrawReadingsPlane(polar, real, imag, pen, amplitudeUnit, line[kReal], amplitudeUnit, line[kImag]);
        break;
    default: {
        InstallTrendView({&polar3D});
        const plat::Rect plot = polar3D.PlotRect();
        polar3D.DrawXAxis(dc, plot);
        polar3D.DrawYAxis(dc, plot);
        polar3D.DrawGrid3D(dc, InstrumentGlobals::Global().graphGrid);
        const double z = CursorSeconds(series);
        // The clip covers only the grid at the cursor's depth, the trajectory and the phasor, and
        // is released before the corner texts. The phasor comes after the trajectory so that the
        // curve does not cover it.
        polar3D.SelectClip(dc);
        if (cursorShown) polar3D.DrawPolarGridAtDepth(dc, z);
        polar3D.DrawTrajectory3D(dc, pen, plat::SolidBrush(pen.color), real, imag, seconds.data(), firstIndex,
                                 lastIndex, markAllReadings);
        if (historyMode && cursorShown) polar3D.DrawPhasor3D(dc, CursorPen(), line[kReal], line[kImag], z);
        polar3D.EndDepth(dc);
        polar3D.ReleaseClip(dc);
        dc.SelectFont(style->axisFont);
        dc.SetTextColor(textColour);
        polar3D.DrawCornerTextLeft(dc, amplitudeUnit, plot);
        polar3D.DrawCornerTextRight(dc, amplitudeUnit, plot);
    }
    }
    // The plane has no axis for amplitude or phase, so the two bar plots are passed along with
    // these values. The conditional needs both casts because the two plane types differ.
    if (displayKind >= 4) {
        const SignalWindowDynamic& plane = displayKind == 4 ? static_cast<const SignalWindowDynamic&>(polar)
                                                            : static_cast<const SignalWindowDynamic&>(polar3D);
        ShowReadout4(plane, readout[kReal], realName, readout[kImag], imagName, amplitudeBars, readout[kAmplitude],
                     "A", phaseBars, readout[kPhase], "P");
        DrawStatusLine(plane, 1);
    }
}

} // namespace k2200
