/*
 * Turns the order amplitudes and phases of two probes into either a shaft orbit or four bar plots,
 * and routes the cursor, zoom and shift keys according to the view on show. PrepareData sets the
 * range of orders and UpdateFromData the centre offset; both mark the orbit as stale, and
 * DrawGraph synthesises it when the orbit view next paints. Two index windows hold the cursors:
 * View() the point on the orbit, OrderWindow() the order in the spectra. A paint leaves laidOut
 * and the cursor position behind, and the keys read them afterwards.
 */
#include "graphs/kinds/GraphStaticFOrbit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/buffers/IndexWindow.h"
#include "core/buffers/ReadingMath.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/OrdersParam.h"
#include "core/records/MeasHeader.h"
#include "core/scales/Transform.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {

CGraphStaticFOrbit::CGraphStaticFOrbit() {
    for (SignalWindowProporcional* a : {&amplitudeA, &amplitudeB, &phaseA, &phaseB}) a->axisX.SetLabelMode(2);
    // The phase axes are closed to zooming, which is why the Y zoom and shift queries below ask
    // the two amplitude axes and never these.
    for (Axe* a : {&phaseA.axisY, &phaseB.axisY}) {
        a->SetMode(2);
        a->SetZoomable(false);
    }
    orbitPlane.axisX.SetRounding(false);
    orbitPlane.axisY.SetRounding(false);
    sizeClass = 2;
    probeA.Init();
    probeB.Init();
}

CGraphStaticFOrbit::~CGraphStaticFOrbit() = default;

// The window of orders lives in the data buffer, so the reference is valid no longer than the
// buffer. The cast yields null for a missing buffer or one of another type; callers then get a
// shared stand-by window and need no null check of their own.
IndexWindow& CGraphStaticFOrbit::OrderWindow() {
    static IndexWindow none;
    auto* f = dynamic_cast<DataBufferFOrbit*>(buffer);
    return f ? f->secondWindow : none;
}

int CGraphStaticFOrbit::SelectedOrder() {
    const IndexWindow& w = OrderWindow();
    // The upper bound is raised to w.min because std::clamp requires low <= high. A window with
    // min 1 and max 0 thus gives order 1 instead of undefined behaviour.
    return std::clamp(w.cursor, w.min, std::max(w.min, w.max));
}

// Without a buffer the cursor reads as 0 and View() is not touched.
int CGraphStaticFOrbit::OrbitCursor() { return buffer ? View().cursor : 0; }

// ---- keys ----

bool CGraphStaticFOrbit::CanMoveCursorRight() {
    // The windows mean nothing without a reading, so the key is refused before either is looked
    // at.
    if (!BufferHasData()) return false;
    return OrbitView() ? View().cursor < View().max : OrderWindow().cursor < OrderWindow().max;
}
bool CGraphStaticFOrbit::CanMoveCursorLeft() {
    if (!BufferHasData()) return false;
    return OrbitView() ? View().cursor > View().min : OrderWindow().cursor > OrderWindow().min;
}
// A held key moves faster: count / 5 + 1 points.
void CGraphStaticFOrbit::MoveCursorLeft(int count) {
    // The spectra move by one order per call whatever the count, and stop at the first order of
    // the window.
    if (!OrbitView()) {
        OrderWindow().cursor = std::max(OrderWindow().min, OrderWindow().cursor - 1);
        return;
    }
    IndexWindow& w = View();
    // Integer division sets the speed: a count of 0 to 4 moves 1 point, 5 to 9 moves 2, 12 moves
    // 3. A negative count is taken as 0. The bounds come from the synthesised orbit, and an empty
    // one puts the cursor at 0.
    w.cursor = std::clamp(w.cursor - (std::max(count, 0) / 5 + 1), 0, std::max(int(orbit.x.size()) - 1, 0));
}
// Mirrors MoveCursorLeft. The orbit cursor stops at the last point and does not wrap round to the
// first, although the curve describes a rotation.
void CGraphStaticFOrbit::MoveCursorRight(int count) {
    if (!OrbitView()) {
        OrderWindow().cursor = std::min(OrderWindow().max, OrderWindow().cursor + 1);
        return;
    }
    IndexWindow& w = View();
    w.cursor = std::clamp(w.cursor + (std::max(count, 0) / 5 + 1), 0, std::max(int(orbit.x.size()) - 1, 0));
}

// The order axis of the spectra offers no zoom or shift, so the four X queries answer false
// outside the orbit view, and also until laidOut is set.
bool CGraphStaticFOrbit::CanZoomInX() { return OrbitView() && laidOut && orbitPlane.axisX.CanZoom(); }
bool CGraphStaticFOrbit::CanZoomOutX() { return OrbitView() && laidOut && AxisCanZoomOut(orbitPlane.axisX); }
bool CGraphStaticFOrbit::CanShiftLeft() {
    return OrbitView() && laidOut && orbitPlane.axisX.ViewMin() > orbitPlane.axisX.FullMin();
}
bool CGraphStaticFOrbit::CanShiftRight() {
    return OrbitView() && laidOut && orbitPlane.axisX.ViewMax() < orbitPlane.axisX.FullMax();
}
bool CGraphStaticFOrbit::CanZoomInY() {
    if (!laidOut) return false;
    // The two amplitude plots answer as one: the key is offered as soon as either axis can follow
    // it.
    return OrbitView() ? orbitPlane.axisY.CanZoom() : amplitudeA.axisY.CanZoom() || amplitudeB.axisY.CanZoom();
}
bool CGraphStaticFOrbit::CanZoomOutY() {
    if (!laidOut) return false;
    return OrbitView() ? AxisCanZoomOut(orbitPlane.axisY)
                       : AxisCanZoomOut(amplitudeA.axisY) || AxisCanZoomOut(amplitudeB.axisY);
}
bool CGraphStaticFOrbit::CanShiftUp() {
    if (!laidOut) return false;
    const auto up = [](const Axe& a) { return a.ViewMax() < a.FullMax(); };
    return OrbitView() ? up(orbitPlane.axisY) : up(amplitudeA.axisY) || up(amplitudeB.axisY);
}
bool CGraphStaticFOrbit::CanShiftDown() {
    if (!laidOut) return false;
    const auto down = [](const Axe& a) { return a.ViewMin() > a.FullMin(); };
    return OrbitView() ? down(orbitPlane.axisY) : down(amplitudeA.axisY) || down(amplitudeB.axisY);
}

// Zooms about cursorX, the cursor point stored by the last DrawOrbit, so that the point being read
// stays the centre of interest. In the spectra the key does nothing.
void CGraphStaticFOrbit::ZoomOutX() {
    if (OrbitView()) orbitPlane.axisX.ZoomOutAt(cursorX);
}
void CGraphStaticFOrbit::ZoomInX() {
    if (OrbitView()) orbitPlane.axisX.ZoomInAt(cursorX);
}
void CGraphStaticFOrbit::ShiftLeft(int) {
    if (OrbitView()) orbitPlane.axisX.ShiftDown();
}
void CGraphStaticFOrbit::ShiftRight(int) {
    if (OrbitView()) orbitPlane.axisX.ShiftUp();
}
void CGraphStaticFOrbit::ZoomInY() {
    if (!OrbitView()) {
        // Bars stand on zero, so the amplitude axes zoom about 0 and not about the height of the
        // selected bar.
        amplitudeA.axisY.ZoomInAt(0);
        amplitudeB.axisY.ZoomInAt(0);
    }
    orbitPlane.axisY.ZoomInAt(cursorY);
}
void CGraphStaticFOrbit::ZoomOutY() {
    if (!OrbitView()) {
        amplitudeA.axisY.ZoomOutAt(0);
        amplitudeB.axisY.ZoomOutAt(0);
    }
    orbitPlane.axisY.ZoomOutAt(cursorY);
}
void CGraphStaticFOrbit::ShiftUp(int) {
    if (!OrbitView()) {
        amplitudeA.axisY.ShiftUp();
        amplitudeB.axisY.ShiftUp();
    }
    orbitPlane.axisY.ShiftUp();
}
void CGraphStaticFOrbit::ShiftDown(int) {
    if (!OrbitView()) {
        amplitudeA.axisY.ShiftDown();
        amplitudeB.axisY.ShiftDown();
    }
    orbitPlane.axisY.ShiftDown();
}

// ---- preparation ----

void CGraphStaticFOrbit::LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) {
    CGraphStatic::LayoutPlotAreas(left, right, top, bottom, titleHeight);
    const plat::Rect whole{left, top, right, bottom};
    // Both views are laid out over the same rectangle, since one paint draws just one of them; a
    // change of view therefore needs no new layout. The rows run amplitude A, phase A, amplitude
    // B, phase B, so each probe's phase lies right under its amplitude.
    const std::vector<plat::Rect> rows = EqualRows(whole, 4);
    amplitudeA.SetRect(rows[0], 1, true);
    phaseA.SetRect(rows[1], 1, true);
    amplitudeB.SetRect(rows[2], 1, true);
    phaseB.SetRect(rows[3], 1, true);
    orbitPlane.SetRectProportional(whole, 1, true);
    const plat::Rect p = orbitPlane.PlotRect();
    // The probe ring is the largest circle that fits the plot: a plot of 400 by 300 pixels gives a
    // radius of 150 about its centre.
    const int radius = std::min(p.right - p.left, p.bottom - p.top) / 2;
    for (ProbeMark* probe : {&probeA, &probeB}) probe->SetRing(radius, (p.left + p.right) / 2, (p.top + p.bottom) / 2);
}

// Gives each mark its sensor's angle, its label and the pen of its curve channel. Called again
// from Synthesise, so the marks match the sensor angles that the orbit is computed with.
void CGraphStaticFOrbit::SetProbes() {
    if (!buffer) return;
    ProbeMark* marks[2] = {&probeA, &probeB};
    const char* names[2] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        // Labels count channels from 1: with curveChannels {2, 3} the marks read "A3" and "B4".
        // When the list is too short, the probe's own index serves as the channel.
        const int channel = i < int(curveChannels.size()) ? curveChannels[std::size_t(i)] : i;
        const plat::Pen& pen = ChannelPen(std::size_t(i));
        marks[i]->Set(buffer->GetSensor(unsigned(i)).GetAngle(), names[i] + ui::IntToText(channel + 1), pen.color,
                      &pen);
    }
}

void CGraphStaticFOrbit::PrepareData() {
    CGraphStatic::PrepareData();
    if (!buffer) return;
    const OrdersParam* orders = buffer->CellParams().GetOrdersParam();
    IndexWindow& w = OrderWindow();
    // Index 0 is the half order and index i is order i, so the window starts at 0 when the cell
    // measures the half order and at 1 otherwise.
    const int first = orders && orders->halfOrder ? 0 : 1;
    w.count = OrbitSynthesis::kOrders;
    w.first = w.min = first;
    // The clamp keeps the last order inside the arrays of kOrders values and never below the
    // first. A maxOrder of 5 without the half order gives the window 1..5; without order
    // parameters 10 is asked for.
    w.last = w.max = std::clamp(orders ? int(orders->maxOrder) : 10, first, OrbitSynthesis::kOrders - 1);
    // The cursor may come from a cell with a wider range: order 8 becomes 5 in the window 1..5.
    w.cursor = std::clamp(w.cursor, w.min, w.max);
    SetProbes();
    orbitDirty = true;
}

void CGraphStaticFOrbit::ApplySettings() {
    CGraphStatic::ApplySettings();
    // Must follow the base call, so that whatever face the base decided on, this kind stays on its
    // current face.
    trendShown = false;
    const GraphSettings& g = Settings();
    const int mode = g.yScaleMode() == 2 ? 2 : 1;
    for (Axe* a : {&amplitudeA.axisY, &amplitudeB.axisY}) {
        a->SetMode(mode);
        a->SetUnitFactor(DetectionFactor());
        // Amplitudes are never negative and start at 0, while the orbit swings to both sides of
        // its centre. A scale value of 50 gives 0..50 here and -50..50 on both orbit axes. The
        // detection factor is applied to the amplitude axes and not to the orbit.
        a->SetRange(0, g.yScaleValue());
    }
    phaseA.SetPhaseAxis();
    phaseB.SetPhaseAxis();
    const int32_t detection = DetectionKind();
    amplitudeTitle = yUnitText + " " + ui::DetectKindToText(detection);
    for (Axe* a : {&orbitPlane.axisX, &orbitPlane.axisY}) {
        a->SetMode(mode);
        a->SetRange(-g.yScaleValue(), g.yScaleValue());
    }
    orbitDirty = false;
    orbitXFeedback.SetAxes({&orbitPlane.axisX});
    orbitYFeedback.SetAxes({&orbitPlane.axisY});
    amplitudeAFeedback.SetAxes({&amplitudeA.axisY});
    amplitudeBFeedback.SetAxes({&amplitudeB.axisY});
    phaseAFeedback.SetAxes({&phaseA.axisY});
    phaseBFeedback.SetAxes({&phaseB.axisY});
}

void CGraphStaticFOrbit::UpdateFromData() {
    CGraphStatic::UpdateFromData();
    if (!BufferHasData()) {
        // Drops the ranges held from earlier readings, so the next reading is not scaled by them.
        for (Axe* a : {&orbitPlane.axisX, &orbitPlane.axisY, &amplitudeA.axisY, &amplitudeB.axisY})
            a->ResetHeldRange();
        return;
    }
    // The synthesis waits for the next orbit paint; readings that arrive while the spectra are
    // shown cost no computation.
    orbitDirty = true;
    // The probes' mean gaps put the orbit where the shaft sits.
    const MeasHeader& h = buffer->CurrentHeader();
    // The gaps are measured along the probe directions. The geometry of the two sensor angles
    // turns them into X and Y before they become axis offsets.
    const ProbeGeometry geometry(buffer->GetSensor(0).GetAngle(), buffer->GetSensor(1).GetAngle());
    double x = 0, y = 0;
    geometry.Convert(h.auxValue1, h.auxValue2, x, y);
    orbitPlane.axisX.SetUnitOffset(x);
    orbitPlane.axisY.SetUnitOffset(y);
}

// Rebuilds the orbit from the current reading and fits the plane and the point cursor to it.
// Orders count when they lie in the order window and their flag is set in the settings. A buffer
// of another type leaves the old orbit as it is.
void CGraphStaticFOrbit::Synthesise() {
    auto* f = dynamic_cast<DataBufferFOrbit*>(buffer);
    if (!f) return;
    const GraphSettings& g = Settings();
    std::array<bool, OrbitSynthesis::kOrders> flags{};
    // Makes sure at compile time that every k in the loop has a flag in the settings.
    static_assert(OrbitSynthesis::kOrders <= GraphSettings::kOrderFlags);
    for (int k = 0; k < OrbitSynthesis::kOrders; ++k) flags[std::size_t(k)] = g.orderFlag(k);
    SetProbes();
    const ProbeGeometry geometry(buffer->GetSensor(0).GetAngle(), buffer->GetSensor(1).GetAngle());
    const MeasHeader& h = buffer->CurrentHeader();
    orbit = SynthesiseOrbit(f->amplitude1, f->phase1, f->amplitude2, f->phase2, flags, OrderWindow().min,
                            OrderWindow().max, h.speed, h.IsPhaseAgainstRotation(), geometry);
    if (orbit.HasValidPoint()) {
        // Both axes get the same range, symmetric about 0, which keeps the origin in the middle.
        // Without a valid point orbit.max is not used and the axes keep their former range.
        orbitPlane.axisX.SetDataRange(-orbit.max, orbit.max);
        orbitPlane.axisY.SetDataRange(-orbit.max, orbit.max);
    }
    IndexWindow& w = View();
    const int n = int(orbit.x.size());
    w.count = n;
    w.min = w.first = 0;
    // For an empty orbit max becomes -1, while the cursor still ends at 0 through the max(n - 1,
    // 0) below. Readers therefore check the cursor against the orbit's size, as DrawOrbit does.
    w.max = w.last = n - 1;
    w.step = orbit.step;
    w.cursor = std::clamp(w.cursor, 0, std::max(n - 1, 0));
}

// ---- drawing ----

void CGraphStaticFOrbit::DrawGraph() {
    CGraphStatic::DrawGraph();
    laidOut = true;
    readoutPrefix = "ord=" + ui::OrderToText(SelectedOrder()) + ";";
    // Writes the clamped order back, so that the next cursor key starts from the order actually
    // shown.
    OrderWindow().cursor = SelectedOrder();
    if (!BufferHasData()) return DrawNoData();
    const std::uint32_t view = Settings().filteredOrbitView();
    // The spectra read the buffer directly and need no synthesis, so they are drawn before the
    // stale orbit is looked at.
    if (view == 1) return DrawOrderSpectra();
    if (view != 0) return;
    if (orbitDirty || orbit.x.empty()) {
        Synthesise();
        orbitDirty = false;
    }
    DrawOrbit();
}

void CGraphStaticFOrbit::DrawOrbit() {
    auto view = std::make_unique<ViewDynamics>(*buffer);
    view->AddPlotArea(&orbitPlane);
    SetMouseView(std::move(view));
    const int cursor = OrbitCursor();
    const bool atPoint = cursor >= 0 && cursor < int(orbit.x.size());
    // Kept in members because the zoom keys use them between paints. They fall back to the origin
    // when the cursor has no point.
    cursorX = atPoint ? orbit.x[std::size_t(cursor)] : 0.0;
    cursorY = atPoint ? orbit.y[std::size_t(cursor)] : 0.0;
    plat::Dc& dc = MemDc();
    const plat::Rect plot = orbitPlane.PlotRect();
    BeginValuePlot(orbitPlane);
    const int last = int(orbit.x.size()) - 1;
    if (orbit.HasValidPoint()) {
        const plat::Pen& pen = DefaultPen();
        orbitPlane.DrawXYCurve(dc, pen, orbit.x.data(), orbit.y.data(), 0, last);
        orbitPlane.DrawDirectionTicks(dc, pen, orbit.x.data(), orbit.y.data(), orbit.revolutionStart.data(), 0,
                                      last);
        // A point can hold the missing-value mark even when others are valid, hence the check of
        // both coordinates before the vector is drawn.
        if (IsDrawableValue(cursorX) && IsDrawableValue(cursorY)) orbitPlane.DrawVector(dc, CursorPen(), cursorX, cursorY);
        // The filled dot marks point 0, where the synthesised curve begins.
        orbitPlane.DrawCircleAt(dc, pen, plat::SolidBrush(pen.color), orbit.x[0], orbit.y[0], 3);
        orbitPlane.DrawDirectionArrow(dc, pen, orbit.x.data(), orbit.y.data(), int(orbit.x.size()), orbit.min,
                                      orbit.max, 12);
    }
    probeA.Draw(dc);
    probeB.Draw(dc);
    probeA.DrawArcTo(dc, probeB);
    EndPlot(orbitPlane);
    // The corner texts come after EndPlot because it releases the clip to the plot.
    orbitPlane.DrawCornerTextRight(dc, yUnitText, plot);
    orbitPlane.DrawCornerTextLeft(dc, yUnitText, plot);
    // The "ord=" prefix is left out: it names a single order, while the orbit is the sum of all
    // chosen ones.
    ShowReadoutXY(orbitPlane, cursorX, "X", cursorY, "Y", false);
    DrawStatusLine(orbitPlane, 1);
}

void CGraphStaticFOrbit::DrawOrderSpectra() {
    auto* f = dynamic_cast<DataBufferFOrbit*>(buffer);
    if (!f) return;
    // Handing over the order window makes the mouse view work on the selected order instead of the
    // orbit point.
    auto view = std::make_unique<ViewDynamics>(*buffer, OrderWindow());
    for (SignalWindow* a : {&amplitudeA, &phaseA, &amplitudeB, &phaseB}) view->AddPlotArea(a);
    SetMouseView(std::move(view));
    const IndexWindow& w = OrderWindow();
    const int k = SelectedOrder();
    // One maximum over both probes gives both amplitude plots the same scale, so bar heights can
    // be compared: with peaks of 3 at A and 5 at B, both run to 5. Missing values are skipped, as
    // the mark would swamp every real amplitude.
    double largest = 0;
    for (const auto* amplitudes : {&f->amplitude1, &f->amplitude2})
        for (int i = w.min; i <= w.max; ++i)
            if (IsDrawableValue((*amplitudes)[std::size_t(i)])) largest = std::max(largest, (*amplitudes)[std::size_t(i)]);
    plat::Dc& dc = MemDc();
    const DataBufferFOrbit::Orders* amplitudes[2] = {&f->amplitude1, &f->amplitude2};
    const DataBufferFOrbit::Orders* phases[2] = {&f->phase1, &f->phase2};
    SignalWindowProporcional* amplitudePlots[2] = {&amplitudeA, &amplitudeB};
    SignalWindowProporcional* phasePlots[2] = {&phaseA, &phaseB};
    const char* leads[2] = {"A: ", "B: "};
    for (int p = 0; p < 2; ++p) {
        SignalWindowProporcional& area = *amplitudePlots[p];
        DrawOrderPlot(area, amplitudes[p]->data(), w.min, w.max, k, largest, ChannelStyle(std::size_t(p)), false,
                      nullptr, nullptr);
        area.DrawCornerTextLeft(dc, amplitudeTitle, area.PlotRect());
        area.DrawCornerTextRight(dc, "ord", area.PlotRect());
        // The index k is safe to use here without a check, since SelectedOrder clamps it to the
        // same window as the bars.
        ShowReadoutValue(area, (*amplitudes[p])[std::size_t(k)], "A", leads[p]);
    }
    for (int p = 0; p < 2; ++p) {
        SignalWindowProporcional& area = *phasePlots[p];
        DrawOrderPlot(area, phases[p]->data(), w.min, w.max, k, 0, ChannelStyle(std::size_t(p)), true, nullptr,
                      nullptr);
        area.DrawCornerTextLeft(dc, GetPhaseUnitText(), area.PlotRect());
        area.DrawCornerTextRight(dc, "ord", area.PlotRect());
        ShowReadoutPhase(area, (*phases[p])[std::size_t(k)], "P", leads[p]);
    }
    DrawStatusLine(amplitudeA, 1);
}

} // namespace k2200
