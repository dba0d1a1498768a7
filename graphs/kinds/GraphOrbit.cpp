/*
 * Draws a two-channel orbit in one of three views: the X-Y figure in orbitArea, or two stacked
 * time plots showing either the channels A and B or the derived signals X and Y. UpdateFromData
 * takes ranges, offsets, probe angles and tacho marks from the buffer, ApplySettings sets up axes,
 * mouse view and axis feedback, and DrawGraph then picks the drawing by OrbitView. Navigation
 * follows the same choice: in the orbit view it acts on the axes of orbitArea, otherwise x acts on
 * the shared index window and y on both time plots together. The tacho marks are shared by the
 * drawing and the degree labels, so those labels are invalidated when the marks are taken anew.
 */
#include "graphs/kinds/GraphOrbit.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/ReadingMath.h"
#include "core/buffers/SignalBuffers.h"
#include "core/scales/ScaleRounding.h"
#include "graphs/axes/AxeValuesCreatorDegrees.h"
#include "graphs/kinds/RevolutionAngles.h"
#include "processing/tools/BlockStatistics.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/NumberFormat.h"

namespace k2200 {

namespace {
// The order matters: the two signals of a pair are neighbours, so first + 1 is the lower plot's
// signal, and the numbers also index totalRms and totalPeak.
constexpr int kSigA = 0, kSigB = 1, kSigX = 2, kSigY = 3;

// An orbit taken over a number of revolutions (trigger control).
bool OrbitByRevolutions(const DataBuffer* buffer) { return buffer && buffer->CellParams().IsTrigControl(); }
} // namespace

CGraphOrbit::CGraphOrbit() {
    sizeClass = 2;
    xUnitText = "s";
    // Axis rounding is off for y because UpdateFromData rounds the time plots' range itself and
    // gives the orbit axes a symmetric range that is to stay as it is.
    for (SignalWindowProporcional* area : {&timeAreaA, &timeAreaB}) {
        area->axisX.SetEndExtension(1.0);
        area->axisY.SetRounding(false);
    }
    orbitArea.axisX.SetRounding(false);
    orbitArea.axisY.SetRounding(false);
}

CGraphOrbit::~CGraphOrbit() = default;

DataBufferOrbit* CGraphOrbit::Orbit() const { return dynamic_cast<DataBufferOrbit*>(buffer); }

// A missing buffer or an unknown stored value gives the orbit view, so callers need to handle
// three values only.
int CGraphOrbit::OrbitView() const {
    const int v = buffer ? int(buffer->Item().Cell().graph.orbitView()) : kOrbit;
    return v == kChannelsAB || v == kSignalsXY ? v : kOrbit;
}

// Null means that there is no orbit buffer. Index 3 and any other number give the Y signal.
const double* CGraphOrbit::Signal(int signal) const {
    const DataBufferOrbit* o = Orbit();
    if (!o) return nullptr;
    switch (signal) {
    case kSigA: return o->X();
    case kSigB: return o->Y();
    case kSigX: return o->OrbitX();
    default: return o->OrbitY();
    }
}

// Serves as the zoom centre, so a cursor outside the record or an invalid sample gives 0, the
// middle of a symmetric axis. The const_cast is there because View() is not const; the window is
// only read.
double CGraphOrbit::AtCursor(int signal) const {
    const double* values = Signal(signal);
    const IndexWindow& w = const_cast<CGraphOrbit*>(this)->View();
    if (!values || w.cursor < 0 || w.cursor >= w.count) return 0;
    const double v = values[w.cursor];
    return is_invalid_value(v) ? 0 : v;
}

double CGraphOrbit::AngleOf(unsigned channel) const { return buffer ? buffer->GetSensor(channel).GetAngle() : 0; }

// True when the view leaves out a part of the full range at either end.
bool CGraphOrbit::HasRoom(const Axe& axis) {
    return axis.CanZoom() && (axis.ViewMax() < axis.FullMax() || axis.ViewMin() > axis.FullMin());
}

// ---- capabilities and navigation ----

bool CGraphOrbit::CanZoomInX() {
    if (!HasData()) return false;
    // In the orbit view x is a level axis and decides for itself; in the time views x is the index
    // window, which must span more than minViewPoints to shrink further.
    return OrbitView() == kOrbit ? orbitArea.axisX.CanZoom() : minViewPoints < View().last - View().first;
}

bool CGraphOrbit::CanZoomOutX() {
    if (!HasData()) return false;
    return OrbitView() == kOrbit ? HasRoom(orbitArea.axisX) : View().min < View().first || View().last < View().max;
}

bool CGraphOrbit::CanZoomInY() {
    if (!HasData()) return false;
    // The upper time plot answers for both: they get the same data range and are zoomed and
    // shifted together.
    return (OrbitView() == kOrbit ? orbitArea.axisY : timeAreaA.axisY).CanZoom();
}

bool CGraphOrbit::CanZoomOutY() {
    if (!HasData()) return false;
    return HasRoom(OrbitView() == kOrbit ? orbitArea.axisY : timeAreaA.axisY);
}

bool CGraphOrbit::CanShiftLeft() {
    if (!HasData()) return false;
    return OrbitView() == kOrbit ? orbitArea.axisX.ViewMin() > orbitArea.axisX.FullMin() : View().min < View().first;
}

bool CGraphOrbit::CanShiftRight() {
    if (!HasData()) return false;
    return OrbitView() == kOrbit ? orbitArea.axisX.FullMax() > orbitArea.axisX.ViewMax() : View().last < View().max;
}

bool CGraphOrbit::CanShiftUp() {
    if (!HasData()) return false;
    const Axe& y = OrbitView() == kOrbit ? orbitArea.axisY : timeAreaA.axisY;
    return y.FullMax() > y.ViewMax();
}

bool CGraphOrbit::CanShiftDown() {
    if (!HasData()) return false;
    const Axe& y = OrbitView() == kOrbit ? orbitArea.axisY : timeAreaA.axisY;
    return y.ViewMin() > y.FullMin();
}

// The orbit view has no time curve of its own, so the cursor follows X or Y there, as in the X-Y
// time view.
const double* CGraphOrbit::GetCursorCurve() {
    const bool second = buffer && buffer->Item().Cell().graph.cursorChannel() == 1;
    if (OrbitView() == kChannelsAB) return Signal(second ? kSigB : kSigA);
    return Signal(second ? kSigY : kSigX);
}

void CGraphOrbit::ZoomOutX() {
    if (OrbitView() == kOrbit)
        orbitArea.axisX.ZoomOutAt(AtCursor(kSigX));
    else
        CGraphDynamicTimeOrbit::ZoomOutX();
}

void CGraphOrbit::ZoomInX() {
    if (OrbitView() == kOrbit)
        orbitArea.axisX.ZoomInAt(AtCursor(kSigX));
    else
        CGraphDynamicTimeOrbit::ZoomInX();
}

// Each time plot zooms about its own signal's value at the cursor, so the two may show different
// ranges afterwards.
void CGraphOrbit::ZoomInY() {
    if (OrbitView() == kOrbit) return orbitArea.axisY.ZoomInAt(AtCursor(kSigY));
    const int first = OrbitView() == kChannelsAB ? kSigA : kSigX;
    timeAreaA.axisY.ZoomInAt(AtCursor(first));
    timeAreaB.axisY.ZoomInAt(AtCursor(first + 1));
}

void CGraphOrbit::ZoomOutY() {
    if (OrbitView() == kOrbit) return orbitArea.axisY.ZoomOutAt(AtCursor(kSigY));
    const int first = OrbitView() == kChannelsAB ? kSigA : kSigX;
    timeAreaA.axisY.ZoomOutAt(AtCursor(first));
    timeAreaB.axisY.ZoomOutAt(AtCursor(first + 1));
}

// Left on the orbit's level axis means towards smaller values, hence ShiftDown. The count matters
// only for the index window of the time views.
void CGraphOrbit::ShiftLeft(int count) {
    if (OrbitView() == kOrbit)
        orbitArea.axisX.ShiftDown();
    else
        CGraphDynamicTimeOrbit::ShiftLeft(count);
}

void CGraphOrbit::ShiftRight(int count) {
    if (OrbitView() == kOrbit)
        orbitArea.axisX.ShiftUp();
    else
        CGraphDynamicTimeOrbit::ShiftRight(count);
}

void CGraphOrbit::ShiftUp(int) {
    if (OrbitView() == kOrbit) return orbitArea.axisY.ShiftUp();
    timeAreaA.axisY.ShiftUp();
    timeAreaB.axisY.ShiftUp();
}

void CGraphOrbit::ShiftDown(int) {
    if (OrbitView() == kOrbit) return orbitArea.axisY.ShiftDown();
    timeAreaA.axisY.ShiftDown();
    timeAreaB.axisY.ShiftDown();
}

void CGraphOrbit::SetXRangeFromView() {
    const IndexWindow& w = View();
    // Whole-range rounding applies only to an orbit taken by revolutions and shown in full; once
    // zoomed or shifted, the axis follows the index window exactly.
    const bool whole = OrbitByRevolutions(buffer) && w.first == w.min && w.last == w.max;
    for (SignalWindowProporcional* area : {&timeAreaA, &timeAreaB}) {
        area->axisX.SetRoundWholeRange(whole);
        area->axisX.SetRange(w.first, w.last);
    }
}

// ---- preparation ----

void CGraphOrbit::LayoutPlotAreas(int left, int right, int top, int bottom, int) {
    // All three areas get their place whatever the current view is; the two time plots share the
    // height, split at the middle.
    orbitArea.SetRectProportional({left, top, right, bottom}, 1, true);
    const int middle = top + (bottom - top) / 2;
    timeAreaA.SetRect({left, top, right, middle}, 1, true);
    timeAreaB.SetRect({left, middle, right, bottom}, 1, true);
    const plat::Rect& r = orbitArea.PlotRect();
    // The probe ring is centred in the orbit plot and fits its shorter side: a plot of 400 by 300
    // gives a radius of 150.
    const int radius = std::min(r.Width(), r.Height()) / 2;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    probeA.SetRing(radius, cx, cy);
    probeB.SetRing(radius, cx, cy);
}

void CGraphOrbit::UpdateFromData() {
    // A negative total means "not worked out yet". DrawTimeView fills it in at the next draw, so
    // redraws without new data need not go through the record again.
    totalRms.fill(-DBL_MAX);
    totalPeak.fill(-DBL_MAX);
    if (!HasData()) {
        ResetSampleCount();
        progressText.clear();
        speedText.clear();
        statusText.clear();
        for (Axe* a : {&timeAreaA.axisY, &timeAreaB.axisY, &orbitArea.axisX, &orbitArea.axisY}) a->ResetHeldRange();
        return;
    }
    DataBufferOrbit* o = Orbit();
    // The count stays within both the valid values and the allocation; without an orbit buffer it
    // is 0.
    TakeRevolutionMarks(o ? o->Flags() : nullptr, o ? int(std::min(buffer->ValueCount(), o->Allocated())) : 0,
                        tachoMarks);
    // The label creators read tachoMarks through a pointer and cannot notice that its contents
    // have changed. Entries are null while the axis is not in degrees.
    for (AxeValuesCreatorDegrees* c : degreesCreators)
        if (c) c->Invalidate();
    SyncSampleCount();
    UpdateProgressText();
    UpdateSpeedText();
    UpdateStatusText();
    IndexWindow& w = View();
    if (w.count <= 0 || !o) return;

    // The record's extremes count invalid points (probes too close to each
    // other give no X and Y): the valid samples give the range then.
    double lo = o->GetMin(), hi = o->GetMax();
    if (is_invalid_value(lo) || is_invalid_value(hi)) {
        lo = DBL_MAX;
        hi = -DBL_MAX;
        // All four signals are searched, not just the visible pair, so the range does not depend
        // on the view.
        for (int s = kSigA; s <= kSigY; ++s)
            for (int i = 0; i < w.count; ++i)
                if (const double v = Signal(s)[i]; !is_invalid_value(v)) {
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
        // Without a single valid sample lo is still DBL_MAX and hi -DBL_MAX; the range then
        // collapses to 0.
        if (lo > hi) lo = hi = 0;
    }
    // The larger distance from zero, used on both orbit axes so that zero is in the middle and
    // both have the same scale. For lo = -3 and hi = 2, h is 3 and the axes run from -3 to 3.
    const double h = std::max(hi, -lo);
    double rlo = lo, rhi = hi;
    RoundRangeOutward(rlo, rhi);
    timeAreaA.axisY.SetDataRange(rlo, rhi);
    timeAreaB.axisY.SetDataRange(rlo, rhi);
    ApplyTriggerPosition(&timeAreaA, &w, w.min, w.max);
    ApplyTriggerPosition(&timeAreaB, &w, w.min, w.max);
    orbitArea.axisX.SetDataRange(-h, h);
    orbitArea.axisY.SetDataRange(-h, h);

    angleA = AngleOf(0);
    angleB = AngleOf(1);
    probeA.SetAngle(float(angleA));
    probeB.SetAngle(float(angleB));

    const MeasHeader& header = buffer->CurrentHeader();
    offsetA = header.auxValue1;
    offsetB = header.auxValue2;
    // The channel view needs only each channel's own offset, so the conversion to X and Y is left
    // out.
    if (OrbitView() == kChannelsAB) {
        timeAreaA.axisY.SetUnitOffset(offsetA);
        timeAreaB.axisY.SetUnitOffset(offsetB);
        return;
    }
    // Invalid when either offset is, or when the probes are closer than 30
    // degrees to each other (or to each other plus 180).
    ProbeGeometry(angleA, angleB).Convert(offsetA, offsetB, offsetX, offsetY);
    // X belongs to the upper time plot or to the orbit's horizontal axis, Y to the lower plot or
    // the vertical axis.
    Axe& ax = OrbitView() == kSignalsXY ? timeAreaA.axisY : orbitArea.axisX;
    Axe& ay = OrbitView() == kSignalsXY ? timeAreaB.axisY : orbitArea.axisY;
    ax.SetUnitOffset(offsetX);
    ay.SetUnitOffset(offsetY);
}

void CGraphOrbit::PrepareData() {
    const bool byRevolutions = OrbitByRevolutions(buffer);
    timeAreaA.axisX.SetRoundWholeRange(byRevolutions);
    timeAreaB.axisX.SetRoundWholeRange(byRevolutions);
    CGraphDynamic::PrepareData();
    if (!buffer) return;
    SetTimeAxisUnit(&timeAreaA);
    SetTimeAxisUnit(&timeAreaB);
    angleA = AngleOf(0);
    angleB = AngleOf(1);
    // Channel numbers count from 0 inside and from 1 on screen: channel index 2 on the first curve
    // gives "A3". Without a channel the bare letter remains.
    const auto label = [&](const char* name, size_t i) {
        return std::string(name) + (i < curveChannels.size() ? std::to_string(curveChannels[i] + 1) : std::string());
    };
    // At least one curve pen must exist by now. With only one, both probes share it.
    const SignalColor& penA = *curvePens.front();
    const SignalColor& penB = curvePens.size() > 1 ? *curvePens[1] : penA;
    probeA.Set(float(angleA), label("A", 0), penA.color, &penA.pen);
    probeB.Set(float(angleB), label("B", 1), penB.color, &penB.pen);
}

void CGraphOrbit::ApplySettings() {
    CGraphDynamicTimeOrbit::ApplySettings();
    if (!buffer) return;
    const GraphSettings& settings = buffer->Item().Cell().graph;
    // All four level axes get the same symmetric range; a scale value of 50 gives -50 to 50.
    const double m = settings.yScaleValue();
    for (Axe* a : {&timeAreaA.axisY, &timeAreaB.axisY, &orbitArea.axisX, &orbitArea.axisY}) {
        a->SetMode(int(settings.yScaleMode()));
        a->SetRange(-m, m);
    }
    // Only the areas of the current view are given to the mouse view, since the hidden ones occupy
    // the same space on screen.
    auto view = std::make_unique<ViewDynamics>(*buffer);
    if (OrbitView() == kOrbit) {
        view->AddPlotArea(&orbitArea);
    } else {
        view->AddPlotArea(&timeAreaA);
        view->AddPlotArea(&timeAreaB);
    }
    SetMouseView(std::move(view));
    // The lambda below keeps its own copy of the pointer and asks for the header at each call, so
    // it sees the current one. The buffer must live as long as the label creator.
    DataBuffer* b = buffer;
    for (size_t i = 0; i < 2; ++i) {
        SignalWindowProporcional& area = i == 0 ? timeAreaA : timeAreaB;
        // The array holds plain pointers, while the axis labels own the creators. The entry is
        // cleared before the old creator is replaced, so that UpdateFromData cannot reach a
        // deleted one.
        degreesCreators[i] = nullptr;
        if (settings.timeAxisUnit() == 1) {
            auto creator = std::make_unique<AxeValuesCreatorDegrees>(
                &tachoMarks, &View(), [b] { return b->CurrentHeader().IsPhaseAgainstRotation(); });
            // The pointer has to be noted before the move, which leaves creator empty.
            degreesCreators[i] = creator.get();
            area.axisX.Labels().SetCreator(std::move(creator));
        } else {
            area.axisX.Labels().SetCreator(nullptr);
        }
    }
    abscissaFeedback.SetWindow(&View(), OrbitByRevolutions(buffer));
    abscissaFeedback.SetAxes({&timeAreaA.axisX, &timeAreaB.axisX});
    // Feedback A covers the axes that can show X, feedback B those that can show Y, so each pair
    // works for the time views and the orbit view alike.
    ordinateFeedbackA.SetAxes({&timeAreaA.axisY, &orbitArea.axisX});
    ordinateFeedbackB.SetAxes({&timeAreaB.axisY, &orbitArea.axisY});
}

// ---- drawing ----

void CGraphOrbit::DrawGraph() {
    const DataBufferOrbit* o = Orbit();
    const IndexWindow& w = View();
    // The drawing below indexes the signals up to w.count - 1 and reads sample 0, so an empty or
    // too short buffer must stop here.
    if (!o || w.count <= 0 || int(o->Allocated()) < w.count) return;
    const GuiResources& colours = Colours();
    switch (OrbitView()) {
    // X and Y are both drawn with the first general signal pen, not with the channel pens that
    // mark A and B.
    case kSignalsXY:
        DrawTimeView(timeAreaA, kSigX, colours.signalColors[0].pen, "X");
        DrawTimeView(timeAreaB, kSigY, colours.signalColors[0].pen, "Y");
        DrawStatusLine(timeAreaA, 1);
        break;
    case kChannelsAB:
        DrawTimeView(timeAreaA, kSigA, curvePens.front()->pen, "A");
        DrawTimeView(timeAreaB, kSigB, (curvePens.size() > 1 ? curvePens[1] : curvePens.front())->pen, "B");
        DrawStatusLine(timeAreaA, 1);
        break;
    default:
        DrawOrbitView();
        DrawStatusLine(orbitArea, 1);
        break;
    }
}

void CGraphOrbit::DrawTimeView(SignalWindowProporcional& area, int signal, const plat::Pen& pen,
                               const std::string& name) {
    plat::Dc& dc = MemDc();
    const IndexWindow& w = View();
    const double* values = Signal(signal);
    const double offset = signal == kSigA ? offsetA : signal == kSigB ? offsetB : signal == kSigX ? offsetX : offsetY;
    // An invalid offset, as for probes too close together, counts as 0 so that the curve and its
    // totals can still be shown.
    const double o = is_invalid_value(offset) ? 0 : offset;
    double& rms = totalRms[size_t(signal)];
    double& peak = totalPeak[size_t(signal)];
    // Worked out once per update over the window's full range min to max, not over the zoomed
    // part, so zooming does not change the totals.
    if (rms < 0) rms = SignalAnalysis::RmsInRange(values, w.min, w.max, w.count, o) - o;
    if (peak < 0) peak = SignalAnalysis::MaxAbsInRange(values, w.min, w.max, w.count, o) - o;
    const plat::Rect plot = area.PlotRect();
    const GraphSettings& settings = buffer->Item().Cell().graph;
    // The grid gives way as soon as a time cursor type other than 0 is set.
    area.DrawAxesAndGrid(dc, plot, InstrumentGlobals::Global().graphGrid && settings.timeCursorType() == 0);
    area.SelectClip(dc);
    area.DrawCurve(dc, pen, values, w.first, std::min(w.last, w.count - 1));
    DrawTriggerMark(&area);
    // There may be fewer marks than samples, so the last index is limited by the mark count as
    // well as by the view.
    if (!tachoMarks.empty())
        area.DrawEventMarks(dc, Colours().penTacho, reinterpret_cast<const char*>(tachoMarks.data()), w.first,
                            std::min(w.last, int(tachoMarks.size()) - 1));
    // The cursor comes after the curve and marks to lie on top, but still within the plot's clip.
    if (cursorShown) {
        DrawSpeedPeriodLines(&area);
        DrawTimeCursor(&area, values, rms, peak, name);
    }
    area.ReleaseClip(dc);
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    area.DrawCornerTextRight(dc, settings.timeAxisUnit() == 1 ? GetPhaseUnitText() : xUnitText, plot);
    if (!yUnitText.empty()) area.DrawCornerTextLeft(dc, yUnitText, plot);
    // Texts and read-out box are drawn after the clip is released, since they need not lie inside
    // the plot.
    DrawReadoutBox(area);
}

void CGraphOrbit::DrawOrbitView() {
    plat::Dc& dc = MemDc();
    const IndexWindow& w = View();
    const GuiResources& colours = Colours();
    const double* x = Signal(kSigX);
    const double* y = Signal(kSigY);
    const plat::Rect plot = orbitArea.PlotRect();
    orbitArea.DrawAxesAndGrid(dc, plot, InstrumentGlobals::Global().graphGrid);
    orbitArea.SelectClip(dc);
    const int last = std::min(w.last, w.count - 1);
    orbitArea.DrawXYCurve(dc, colours.signalColors[0].pen, x, y, w.first, last);
    if (!tachoMarks.empty())
        orbitArea.DrawDirectionTicks(dc, colours.penTacho, x, y, tachoMarks.data(), w.first,
                                     std::min(last, int(tachoMarks.size()) - 1));
    // Guards each access at the cursor index below, both for the vector and for the read-out.
    const bool atSample = cursorShown && w.cursor >= 0 && w.cursor < w.count;
    if (atSample) orbitArea.DrawVector(dc, CursorPen(), x[w.cursor], y[w.cursor]);
    probeA.Draw(dc);
    probeB.Draw(dc);
    probeA.DrawArcTo(dc, probeB);
    // Marks the first sample of the record, even when the view starts later. DrawGraph has already
    // ruled out an empty record.
    orbitArea.DrawCircleAt(dc, colours.penOrbitArrow, colours.brOrbitArrow, x[0], y[0], 3);
    const DataBufferOrbit* o = Orbit();
    // The arrow is likewise based on the whole record and its extremes, not on the visible part.
    orbitArea.DrawDirectionArrow(dc, colours.penOrbitArrow, x, y, w.count, o->GetMin(), o->GetMax(), kArrowLength);
    orbitArea.ReleaseClip(dc);
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    if (!yUnitText.empty()) {
        // Both axes show levels in the same unit, so the same text stands at both corners.
        orbitArea.DrawCornerTextRight(dc, yUnitText, plot);
        orbitArea.DrawCornerTextLeft(dc, yUnitText, plot);
    }
    if (atSample) {
        const bool degrees = buffer->Item().Cell().graph.timeAxisUnit() == 1;
        const auto shown = [](const Axe& axis, double v) {
            return ui::GraphNumberToText(axis.DisplayChain().Apply(v));
        };
        // The time comes from the upper time plot's axis, which is kept up to date although this
        // view does not draw it. X and Y pass through the display chain so that they agree with
        // the axis labels.
        readoutText = "t=" + ui::DecimalToText(timeAreaA.IndexToX(w.cursor)) +
                      (degrees ? GetPhaseUnitText() : xUnitText) + ";X=" + shown(orbitArea.axisX, x[w.cursor]) +
                      ";Y=" + shown(orbitArea.axisY, y[w.cursor]);
    } else {
        // Without a cursor sample the text of an earlier draw must not remain in the box.
        readoutText.clear();
    }
    DrawReadoutBox(orbitArea);
}

} // namespace k2200
