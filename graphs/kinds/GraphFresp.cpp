// The frequency-response graph: capabilities per view, the time view's own
// window, the pane layout and the drawing of the eight views.
#include "graphs/kinds/GraphFresp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/buffers/FrespBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/scales/Transform.h"
#include "core/signals/SignalCharacteristics.h"
#include "core/signals/SignalView.h"
#include "core/signals/TransformAmplDisplayUnit.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/UnitTexts.h"

namespace k2200 {

namespace {

// The signal views the graph reads (operation numbers of the buffer).
constexpr int kOpCoherence = 78;
constexpr int kOpReal = 80;
constexpr int kOpImag = 81;
constexpr int kOpAmplitude = 83;
constexpr int kOpPhase = 84;
constexpr int kOpTime1 = 85;
constexpr int kOpTime2 = 86;
constexpr int kOpSpectrum1 = 87;
constexpr int kOpSpectrum2 = 88;

// The ordinate feedbacks by what they couple.
enum Ordinate { kOrdReal, kOrdImag, kOrdSpec1, kOrdSpec2, kOrdTime1, kOrdTime2, kOrdAmpl, kOrdPhase, kOrdCoh };

// Coherence lies between 0 and 1. With the top at 1.2 a perfect coherence sits at 1/1.2, about 83
// % of the height, and stays clear of the frame.
constexpr double kCoherenceTop = 1.2;

// The least height of the never drawn coherence strip before it takes a third.
constexpr int kMinStripHeight = 40;

} // namespace

// Phase and coherence have fixed value ranges, so their y axes are manual and cannot be zoomed.
// ApplySettings replaces the size class once a view is known.
CGraphFresp::CGraphFresp() {
    sizeClass = 3;
    for (Pane p : {kPhase, kPhaseOnly}) {
        panes[p].axisY.SetMode(Axe::kManual);
        panes[p].axisY.SetZoomable(false);
    }
    for (Pane p : {kCohStrip, kCohOnly, kCohOverAmpl, kCohOverTop, kCohOverImag}) {
        Axe& y = panes[p].axisY;
        y.SetMode(Axe::kManual);
        y.SetRange(0, kCoherenceTop);
        y.SetZoomable(false);
        y.SetLabelMode(Axe::kUpToOneSteps);
    }
}

CGraphFresp::~CGraphFresp() = default;

// Null without a buffer and also when the buffer is of another kind, so callers test the result
// before they use it.
DataBufferFresp* CGraphFresp::Fresp() const { return dynamic_cast<DataBufferFresp*>(buffer); }

int CGraphFresp::ViewSetting() const { return buffer ? int(buffer->Item().Cell().graph.freqRespView()) : 0; }

// Brings the view up to date before handing it out, so a caller that reads through Signal or Curve
// needs no update of its own. Null when the buffer has no such view.
SignalView* CGraphFresp::Signal(int op) const {
    DataBufferFresp* f = Fresp();
    SignalView* v = f ? f->View(op) : nullptr;
    if (v) v->Update(0);
    return v;
}

// The data stays owned by the signal view. The count is 0 whenever the pointer is null, so a loop
// or bounds check on the count alone is enough.
const double* CGraphFresp::Curve(int op, int* count) const {
    SignalView* v = Signal(op);
    const double* data = v ? v->Data(0) : nullptr;
    if (count) *count = data ? int(std::min<size_t>(v->Samples(0).size(), INT32_MAX)) : 0;
    return data;
}

// DBL_MAX stands for "no value here", for a missing curve as well as for an index outside it.
double CGraphFresp::CurveAt(const double* values, int count, int index) const {
    return values && index >= 0 && index < count ? values[index] : DBL_MAX;
}

std::string CGraphFresp::UnitTextOf(int op) const {
    SignalView* v = Signal(op);
    return v && v->Unit() ? ui::AmplitudeAxisUnitText(*v->Unit()) : std::string();
}

std::string CGraphFresp::AmplitudeTitle() const { return UnitTextOf(kOpAmplitude); }

std::string CGraphFresp::NameOf(int op) const {
    SignalView* v = Signal(op);
    if (v && !v->Name().empty()) return v->Name();
    // Derived views without a name of their own read by what they show.
    switch (op) {
    case kOpAmplitude: return "A";
    case kOpPhase: return "Ph";
    case kOpReal: return "Re";
    case kOpImag: return "Im";
    case kOpCoherence: return "Coh";
    default: return "Y";
    }
}

// Data and a view that draws something.
bool CGraphFresp::Active() {
    const int view = ViewSetting();
    return HasData() && view >= kAmplPhase && view <= kSpectraView;
}

// ---- capabilities ----

bool CGraphFresp::CanMoveCursorRight() {
    // The time view has its own sample window and cursor, separate from the frequency lines, so
    // each X query splits by view. Moving the time cursor does not depend on cursorShown, while
    // the frequency cursor does.
    if (!Active()) return false;
    if (ViewSetting() == kTimeView) {
        const IndexWindow* t = GetTimeSampleWindow();
        return t && t->cursor < t->max;
    }
    return cursorShown && View().cursor < GetCursorMax();
}

bool CGraphFresp::CanMoveCursorLeft() {
    if (!Active()) return false;
    if (ViewSetting() == kTimeView) {
        const IndexWindow* t = GetTimeSampleWindow();
        return t && t->cursor > t->min;
    }
    return cursorShown && GetCursorMin() < View().cursor;
}

bool CGraphFresp::CanZoomInX() {
    if (!Active()) return false;
    switch (ViewSetting()) {
    case kTimeView: {
        const IndexWindow* t = GetTimeSampleWindow();
        return t && minViewPoints < t->last - t->first;
    }
    case kNyquistView: return PolarX().CanZoom();
    default: return minViewPoints < View().last - View().first;
    }
}

bool CGraphFresp::CanZoomOutX() {
    if (!Active()) return false;
    switch (ViewSetting()) {
    case kTimeView: {
        const IndexWindow* t = GetTimeSampleWindow();
        return t && (t->first > t->min || t->last < t->max);
    }
    case kNyquistView: return AxeCanZoomOut(PolarX());
    default: return View().first > View().min || View().last < View().max;
    }
}

// In the Nyquist view, left means towards smaller real parts, which is a downward shift for the
// axis. CanShiftRight mirrors this.
bool CGraphFresp::CanShiftLeft() {
    if (!Active()) return false;
    switch (ViewSetting()) {
    case kTimeView: {
        const IndexWindow* t = GetTimeSampleWindow();
        return t && t->first > t->min;
    }
    case kNyquistView: return AxeCanShiftDown(PolarX());
    default: return View().first > View().min;
    }
}

bool CGraphFresp::CanShiftRight() {
    if (!Active()) return false;
    switch (ViewSetting()) {
    case kTimeView: {
        const IndexWindow* t = GetTimeSampleWindow();
        return t && t->last < t->max;
    }
    case kNyquistView: return AxeCanShiftUp(PolarX());
    default: return View().last < View().max;
    }
}

// The list is empty for the phase and coherence views because their y axes are fixed, which makes
// each Y query answer no. The first time axis stands for both, as ZoomY and ShiftY step the pair
// together.
std::vector<const Axe*> CGraphFresp::YAxesOfView() {
    switch (ViewSetting()) {
    case kNyquistView: return {&PolarY()};
    case kPhaseView:
    case kCohView: return {};
    case kTimeView: return {&panes[kTime1].axisY};
    case kSpectraView: return {&panes[kSpectrum1].axisY, &panes[kSpectrum2].axisY};
    default: return {&panes[kAmpl].axisY};
    }
}

// One axis that passes the test is enough, so in the spectra view the command stays available
// while either pane can still follow it.
bool CGraphFresp::AnyYAxis(bool (*test)(const Axe&)) {
    if (!Active()) return false;
    for (const Axe* a : YAxesOfView())
        if (test(*a)) return true;
    return false;
}

bool CGraphFresp::CanZoomInY() {
    return AnyYAxis([](const Axe& a) { return a.CanZoom(); });
}
bool CGraphFresp::CanZoomOutY() { return AnyYAxis(AxeCanZoomOut); }
bool CGraphFresp::CanShiftUp() { return AnyYAxis(AxeCanShiftUp); }
bool CGraphFresp::CanShiftDown() { return AnyYAxis(AxeCanShiftDown); }

// Chooses the curve by view first and by the cell's cursor channel second. Views with one curve
// ignore the channel, and the spectra view uses the response amplitude. Elsewhere channel 2 means
// coherence; channel 1 takes the phase, or the real part in the real/imaginary view; other values
// take the amplitude or the imaginary part.
const double* CGraphFresp::GetCursorCurve() {
    const int view = ViewSetting();
    const int selector = buffer ? buffer->Item().Cell().graph.cursorChannel() : 0;
    switch (view) {
    case kAmplView:
    case kSpectraView: return Curve(kOpAmplitude);
    case kPhaseView: return Curve(kOpPhase);
    case kCohView: return Curve(kOpCoherence);
    default: break;
    }
    if (selector == 2) return Curve(kOpCoherence);
    if (view == kRealImag) return Curve(selector == 1 ? kOpReal : kOpImag);
    return Curve(selector == 1 ? kOpPhase : kOpAmplitude);
}

// ---- the time view's window ----

IndexWindow* CGraphFresp::GetTimeSampleWindow() {
    DataBufferFresp* f = Fresp();
    return f ? &f->secondWindow : nullptr;
}

// Hands out the cursor itself for writing. Limits are not applied here but in OnTimeCursorChanged,
// which must follow a change.
int* CGraphFresp::GetTimeCursorRef() {
    IndexWindow* t = GetTimeSampleWindow();
    return t ? &t->cursor : nullptr;
}

int CGraphFresp::GetTimeFirst() {
    IndexWindow* t = GetTimeSampleWindow();
    return t ? t->min : 0;
}

int CGraphFresp::GetTimeLast() {
    IndexWindow* t = GetTimeSampleWindow();
    return t ? t->max : 0;
}

// Moves a window back inside lo to hi and keeps its width where it can. With limits 0 to 100, 80
// to 120 becomes 60 to 100. A window wider than the limits, such as -10 to 150, ends as 0 to 100
// through the last two lines.
void CGraphFresp::ClampWindow(int& first, int& last, int lo, int hi) {
    const int w = last - first;
    if (last > hi) {
        last = hi;
        first = last - w;
    }
    if (first < lo) {
        first = lo;
        last = first + w;
    }
    last = std::min(last, hi);
    first = std::max(first, lo);
}

// The one place that changes the shown samples after a zoom, shift or cursor move. It updates the
// buffer's window and both time axes together, so input and output stay aligned sample for sample.
void CGraphFresp::SetTimeWindow(int first, int last) {
    IndexWindow* t = GetTimeSampleWindow();
    if (!t) return;
    ClampWindow(first, last, t->min, t->max);
    t->first = first;
    t->last = last;
    panes[kTime1].axisX.SetRange(t->first, t->last);
    panes[kTime2].axisX.SetRange(t->first, t->last);
}

void CGraphFresp::OnTimeCursorChanged() {
    IndexWindow* t = GetTimeSampleWindow();
    if (!t) return;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow.
    t->cursor = std::clamp(t->cursor, t->min, std::max(t->min, t->max));
    const int w = t->last - t->first;
    int first = t->first, last = t->last;
    // A cursor outside the window pulls the window along and ends in its middle: for 100 to 200
    // and a cursor at 250 the window becomes 200 to 300. SetTimeWindow then keeps it inside the
    // data.
    if (t->cursor < t->first) {
        first = t->cursor - w / 2;
        last = first + w;
    } else if (t->cursor > t->last) {
        last = t->cursor + w / 2;
        first = last - w;
    }
    SetTimeWindow(first, last);
}

// Searches along the first time signal for both panes, since they share one cursor. Without that
// signal the keys do nothing.
void CGraphFresp::MoveTimeCursor(int count, bool right) {
    IndexWindow* t = GetTimeSampleWindow();
    int n = 0;
    const double* values = Curve(kOpTime1, &n);
    if (!t || !values) return;
    const bool byStep = InstrumentGlobals::Global().cursorType == 0;
    // A member pointer picks the direction, so both keys share one call with the same limits.
    const auto move = right ? &SignalWindowDynamic::MoveCursorRight : &SignalWindowDynamic::MoveCursorLeft;
    t->cursor = (panes[kTime1].*move)(values, t->min, t->max, t->cursor, t->first, t->last, count, byStep, true);
    // The new cursor may lie outside the shown samples; this call moves the window after it.
    OnTimeCursorChanged();
}

void CGraphFresp::MoveCursorLeft(int count) {
    if (ViewSetting() != kTimeView) return CGraph::MoveCursorLeft(count);
    MoveTimeCursor(count, false);
}

void CGraphFresp::MoveCursorRight(int count) {
    if (ViewSetting() != kTimeView) return CGraph::MoveCursorRight(count);
    MoveTimeCursor(count, true);
}

void CGraphFresp::ZoomX(bool in) {
    const int view = ViewSetting();
    if (view == kNyquistView) {
        // realCurve is set by the last drawing, so before the Nyquist view has been drawn there is
        // no point to zoom at and the key is ignored.
        if (!realCurve) return;
        const double at = CurveAt(realCurve, realCount, View().cursor);
        in ? PolarX().ZoomInAt(at) : PolarX().ZoomOutAt(at);
        return;
    }
    if (view != kTimeView) return in ? CGraph::ZoomInX() : CGraph::ZoomOutX();
    IndexWindow* t = GetTimeSampleWindow();
    if (!t) return;
    const int w = t->last - t->first;
    // Zooming centres on the cursor. One outside the window is first brought to its middle,
    // otherwise the view would jump to a part the user does not see.
    if (t->cursor < t->first || t->cursor > t->last) t->cursor = t->first + w / 2;
    // One full width on each side doubles the window: 100 to 200 with the cursor at 150 becomes 50
    // to 250, cut to the data by SetTimeWindow.
    if (!in) return SetTimeWindow(t->cursor - w, t->cursor + w);
    // A quarter on each side halves it: 100 to 200 with the cursor at 150 becomes 125 to 175.
    int first = t->cursor - w / 4, last = t->cursor + w / 4;
    ClampWindow(first, last, t->min, t->max);
    const int d = last - first;
    // Checks the result by zooming it out again. At a width of 3 the quarter is 0, both ends fall
    // on the cursor and the doubled window is the same, so the zoom is dropped before it leaves an
    // empty window.
    int same1 = t->cursor - d, same2 = t->cursor + d;
    ClampWindow(same1, same2, t->min, t->max);
    // A window that cannot shrink any more stays as it was.
    if (first == same1 && last == same2) return;
    SetTimeWindow(first, last);
}

void CGraphFresp::ZoomY(bool in) {
    const int c = buffer ? View().cursor : 0;
    const auto zoomAt = [in](Axe& a, double v) { in ? a.ZoomInAt(v) : a.ZoomOutAt(v); };
    switch (ViewSetting()) {
    case kTimeView:
        // The time axes zoom without a reference value, as their range lies symmetrically around
        // zero.
        for (Pane p : {kTime1, kTime2}) in ? panes[p].axisY.ZoomIn() : panes[p].axisY.ZoomOut();
        return;
    case kNyquistView:
        if (imagCurve) zoomAt(PolarY(), CurveAt(imagCurve, imagCount, c));
        return;
    case kSpectraView:
        // Spectra start at 0, so both panes are zoomed at their foot and not at the cursor's
        // value.
        for (Pane p : {kSpectrum1, kSpectrum2}) zoomAt(panes[p].axisY, 0);
        return;
    default: break;
    }
    // DrawGraph clears these pointers and each view sets the ones it draws, so they tell which
    // axes are in use. The amplitude view thus leaves the real and imaginary axes alone. Both
    // amplitude axes step together to agree after a change of view.
    if (amplitudeCurve)
        for (Pane p : {kAmpl, kAmplOnly}) zoomAt(panes[p].axisY, CurveAt(amplitudeCurve, amplitudeCount, c));
    if (imagCurve) zoomAt(panes[kImag].axisY, CurveAt(imagCurve, imagCount, c));
    if (realCurve) zoomAt(panes[kReal].axisY, CurveAt(realCurve, realCount, c));
}

void CGraphFresp::ShiftX(int count, bool right) {
    const int view = ViewSetting();
    if (view == kNyquistView) return right ? PolarX().ShiftUp() : PolarX().ShiftDown();
    if (view != kTimeView) return right ? CGraph::ShiftRight(count) : CGraph::ShiftLeft(count);
    IndexWindow* t = GetTimeSampleWindow();
    if (!t) return;
    // Moves by a fifth of the window, 20 samples for a width of 100. The integer division gives 0
    // below a width of 5, and the window then stays where it is.
    const int s = (t->last - t->first) / 5 * (right ? 1 : -1);
    SetTimeWindow(t->first + s, t->last + s);
}

// The key's repeat count does not matter: one axis step per press.
void CGraphFresp::ShiftY(bool up) {
    // The default list also steps panes that are not on screen, so the amplitude axes of the
    // single and the split view keep the same position.
    std::vector<Axe*> axes = {&panes[kAmpl].axisY, &panes[kAmplOnly].axisY, &panes[kReal].axisY,
                              &panes[kImag].axisY};
    switch (ViewSetting()) {
    case kNyquistView: axes = {&PolarY()}; break;
    case kTimeView: axes = {&panes[kTime1].axisY, &panes[kTime2].axisY}; break;
    case kSpectraView: axes = {&panes[kSpectrum1].axisY, &panes[kSpectrum2].axisY}; break;
    default: break;
    }
    for (Axe* a : axes) up ? a->ShiftUp() : a->ShiftDown();
}

// The Nyquist and time panes are left out on purpose: their x axes show real parts and samples,
// and a range in frequency lines would be wrong there.
void CGraphFresp::SetXRangeFromView() {
    if (!buffer) return;
    const IndexWindow& w = View();
    for (Pane p : {kAmpl, kPhase, kCohStrip, kAmplOnly, kSpectrum1, kSpectrum2, kPhaseOnly, kCohOnly, kCohOverAmpl,
                   kCohOverTop, kCohOverImag, kReal, kImag})
        panes[p].axisX.SetRange(w.first, w.last);
}

// ---- refresh steps ----

void CGraphFresp::LayoutPlotAreas(int left, int right, int top, int bottom, int) {
    // Rectangles of different views overlap, since a view draws just its own panes. An overlay has
    // the same rectangle as the pane beneath it, which puts the coherence on that plot with a y
    // axis of its own.
    const int h = bottom - top;
    const plat::Rect whole{left, top, right, bottom};
    for (Pane p : {kAmplOnly, kPhaseOnly, kCohOnly, kCohOverAmpl}) panes[p].SetRect(whole, 1, true);
    // Both Nyquist axes carry the same range, so this pane alone gets the proportional rectangle.
    panes[kNyquist].SetRectProportional(whole, 1, true);
    // The upper half is rounded down: at a height of 101 it gets 50 pixels and the lower half 51.
    const int mid = top + h / 2;
    for (Pane p : {kTime1, kSpectrum1, kCohOverTop, kAmpl, kReal}) panes[p].SetRect({left, top, right, mid}, 1, true);
    for (Pane p : {kTime2, kSpectrum2, kCohOverImag, kPhase, kImag})
        panes[p].SetRect({left, mid, right, bottom}, 1, true);
    const int fifth = h / 5;
    if (fifth >= kMinStripHeight) {
        // At a height of 300 the strip takes the last fifth, from 240 to 300. At 150 a fifth would
        // be 30 pixels, too low, so it takes the last third from 100 to 150.
        const int start = top + 2 * ((h - fifth) / 2);
        panes[kCohStrip].SetRect({left, start, right, start + fifth}, 1, true);
    } else {
        const int start = top + 2 * (h / 3);
        panes[kCohStrip].SetRect({left, start, right, start + h / 3}, 1, true);
    }
}

void CGraphFresp::UpdateFromData() {
    // Cleared even without data, so an envelope result never outlives the record it was made for.
    envelopeEvaluated = false;
    if (!HasData()) {
        progressText.clear();
        speedText.clear();
        statusText.clear();
        return;
    }
    UpdateProgressText();
    UpdateSpeedText();
    UpdateStatusText();
}

void CGraphFresp::PrepareData() {
    CGraphDynamic::PrepareData();
    DataBufferFresp* f = Fresp();
    if (!f) return;
    const DataCellTypeParam& cell = buffer->CellParams();
    const double interval = cell.GetSamplePeriod();
    for (Pane p : {kTime1, kTime2}) SetTimeAxisUnit(&panes[p], interval, &timeUnitText);
    const GuiResources& colours = Colours();
    // The low two bits of the channel select one of four colours from index 2 on: a channel value
    // of 5 gives 1 and so index 3. A missing channel uses colour 0. The result points into the
    // colour table and is not a copy.
    const auto pensOf = [&](int i) {
        const uint8_t* channel = cell.GetChannelByIndex(i);
        return channel ? &colours.signalColors[2 + (*channel & 3)] : &colours.signalColors[0];
    };
    inputPens = pensOf(0);
    outputPens = pensOf(1);
    int n = 0;
    Curve(kOpTime1, &n);
    IndexWindow& t = f->secondWindow;
    // The window is rebuilt just when the sample count or the interval changes, so zoom and cursor
    // survive a new record of the same shape. Without samples it returns to its empty default.
    if (n != t.count || t.step != interval) {
        if (n > 0)
            t.Rescale(n, interval, 0);
        else
            t = IndexWindow{};
    }
    panes[kTime1].axisX.SetRange(t.first, t.last);
    panes[kTime2].axisX.SetRange(t.first, t.last);
}

void CGraphFresp::ApplySettings() {
    DataBufferFresp* f = Fresp();
    if (!f) return;
    // The display settings go into the buffer before the code below asks it for its display
    // conversion.
    f->ApplyDisplaySettings(InstrumentGlobals::Global());
    const GraphSettings& settings = buffer->Item().Cell().graph;
    const int view = ViewSetting();
    // The single-pane views are tested first because they also lie inside the wider range of the
    // second test. A setting outside the known views keeps class 3.
    sizeClass = view >= kAmplView && view <= kCohView ? 1 : view >= 0 && view <= kSpectraView ? 2 : 3;
    xUnitText = ui::GetFrequencyUnitName();
    int xScale = static_cast<int>(settings.xAxisKind());
    if (xScale > 1 || xScale < 0) xScale = 0;
    // Converts a line number to the displayed frequency: 0.5 Hz per line with a unit factor of 60
    // makes each line count 30.
    const double factor = ui::GetFrequencyUnitFactor() * View().step;
    for (Pane p : {kAmpl, kPhase, kCohStrip, kReal, kImag, kAmplOnly, kPhaseOnly, kCohOnly, kSpectrum1, kSpectrum2,
                   kCohOverAmpl, kCohOverTop, kCohOverImag}) {
        panes[p].axisX.SetScale(xScale, false);
        panes[p].axisX.SetUnitFactor(factor);
    }
    const int mode = static_cast<int>(settings.yScaleMode());
    // The stored maximum is in the measured unit; the axes show display units.
    double top = settings.yScaleValue();
    // Without a display conversion the stored maximum is used unchanged.
    if (TransformAmplDisplayUnit* display = f->MainDisplayTransform()) top = display->ToDisplay(top);
    for (Pane p : {kAmpl, kAmplOnly, kSpectrum1, kSpectrum2}) {
        Axe& y = panes[p].axisY;
        y.SetScale(static_cast<int>(settings.yAxisKind()), true);
        y.SetMode(mode);
        y.SetDbRange(settings.rangeDb());
        y.SetRange(0, top);
    }
    panes[kPhase].SetPhaseAxis();
    panes[kPhaseOnly].SetPhaseAxis();
    // Real and imaginary parts can be negative but are never larger than the amplitude, so the
    // amplitude's maximum serves on both sides of zero.
    for (Axe* a : {&panes[kReal].axisY, &panes[kImag].axisY, &PolarX(), &PolarY()}) {
        a->SetMode(mode);
        a->SetRange(-top, top);
    }
    // The manual maximum belongs to the response amplitude and says nothing about the time
    // signals. No manual range is set for them here, so manual mode becomes the current-value
    // mode.
    for (Pane p : {kTime1, kTime2}) panes[p].axisY.SetMode(mode == Axe::kManual ? Axe::kCurrent : mode);

    // The mouse view is built anew with the panes of the chosen view. Because rectangles of other
    // views overlap, adding a pane that is not drawn would let it compete for the same mouse
    // position.
    auto mouse = std::make_unique<ViewDynamics>(*buffer);
    switch (view) {
    case kAmplPhase: for (Pane p : {kAmpl, kPhase, kCohOverTop}) mouse->AddPlotArea(&panes[p]); break;
    case kRealImag: for (Pane p : {kReal, kImag, kCohOverTop}) mouse->AddPlotArea(&panes[p]); break;
    case kNyquistView: mouse->AddPlotArea(&panes[kNyquist]); break;
    case kAmplView: for (Pane p : {kAmplOnly, kCohOverAmpl}) mouse->AddPlotArea(&panes[p]); break;
    case kPhaseView: mouse->AddPlotArea(&panes[kPhaseOnly]); break;
    case kCohView: mouse->AddPlotArea(&panes[kCohOnly]); break;
    case kTimeView: for (Pane p : {kTime1, kTime2}) mouse->AddPlotArea(&panes[p]); break;
    case kSpectraView: for (Pane p : {kSpectrum1, kSpectrum2}) mouse->AddPlotArea(&panes[p]); break;
    default: break;
    }
    SetMouseView(std::move(mouse));

    // The frequency axes are tied to one window, hidden ones included, so that a range chosen in
    // one pane also holds in the other panes and views.
    frequencyFeedback.SetWindow(&View(), false);
    frequencyFeedback.SetAxes({&panes[kSpectrum1].axisX, &panes[kSpectrum2].axisX, &panes[kAmplOnly].axisX,
                               &panes[kPhaseOnly].axisX, &panes[kCohOnly].axisX, &panes[kAmpl].axisX,
                               &panes[kPhase].axisX, &panes[kCohStrip].axisX, &panes[kReal].axisX,
                               &panes[kImag].axisX, &panes[kCohOverAmpl].axisX, &panes[kCohOverTop].axisX,
                               &panes[kCohOverImag].axisX});
    timeFeedback.SetWindow(GetTimeSampleWindow(), false);
    timeFeedback.SetAxes({&panes[kTime1].axisX, &panes[kTime2].axisX});
    // The real part is the y axis of its own pane but the x axis of the Nyquist plot, so these two
    // are coupled; the imaginary part pairs the two y axes.
    ordinateFeedbacks[kOrdReal].SetAxes({&panes[kReal].axisY, &PolarX()});
    ordinateFeedbacks[kOrdImag].SetAxes({&panes[kImag].axisY, &PolarY()});
    ordinateFeedbacks[kOrdSpec1].SetAxes({&panes[kSpectrum1].axisY});
    ordinateFeedbacks[kOrdSpec2].SetAxes({&panes[kSpectrum2].axisY});
    ordinateFeedbacks[kOrdTime1].SetAxes({&panes[kTime1].axisY});
    ordinateFeedbacks[kOrdTime2].SetAxes({&panes[kTime2].axisY});
    ordinateFeedbacks[kOrdAmpl].SetAxes({&panes[kAmplOnly].axisY, &panes[kAmpl].axisY});
    ordinateFeedbacks[kOrdPhase].SetAxes({&panes[kPhaseOnly].axisY, &panes[kPhase].axisY});
    ordinateFeedbacks[kOrdCoh].SetAxes({&panes[kCohOnly].axisY, &panes[kCohStrip].axisY, &panes[kCohOverAmpl].axisY,
                                        &panes[kCohOverTop].axisY, &panes[kCohOverImag].axisY});
}

// ---- drawing ----

void CGraphFresp::BeginPane(SignalWindowProporcional& pane) {
    // Axes and grid are drawn before the clip is set, because the axis labels lie outside the
    // plot. The clip stays active for the curves and must be released afterwards, by EndPane or by
    // the view itself. Set the axis ranges before this call.
    plat::Dc& dc = MemDc();
    const plat::Rect plot = pane.PlotRect();
    pane.DrawXAxis(dc, plot);
    pane.DrawYAxis(dc, plot);
    const bool minor = InstrumentGlobals::Global().graphGrid;
    pane.DrawGridX(dc, plot, minor);
    pane.DrawGridY(dc, plot, minor);
    pane.SelectClip(dc);
}

void CGraphFresp::DrawCursorOn(SignalWindowProporcional& pane, const double* values, int count) {
    const int c = View().cursor;
    // The cursor may lie beyond the end of a short curve, so it is checked against the count
    // before the value is read.
    if (!cursorShown || !values || c < 0 || c >= count) return;
    const bool show = InstrumentGlobals::Global().showCursorValues;
    pane.DrawCrossCursor(MemDc(), CursorPen(), c, values[c], show, show);
}

void CGraphFresp::EndPane(SignalWindowProporcional& pane, const std::string& yTitle, int op, bool table) {
    plat::Dc& dc = MemDc();
    // The clip goes first so that the texts, readout and marker table are not cut at the plot's
    // edge. The operation number matters just for the table.
    pane.ReleaseClip(dc);
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    dc.SetBkMode(plat::BkMode::Transparent);
    pane.DrawCornerTextRight(dc, xUnitText, pane.PlotRect());
    if (!yTitle.empty()) pane.DrawCornerTextLeft(dc, yTitle, pane.PlotRect());
    DrawReadoutBox(pane);
    if (SignalView* series = table ? Signal(op) : nullptr) DrawMarkerTable(pane, *series);
}

void CGraphFresp::DrawAmplitudeCurve(SignalWindowProporcional& pane, const double* values, int count) {
    const IndexWindow& w = View();
    const int last = std::min(w.last, count - 1);
    if (!values || last < w.first) return;
    const GuiResources& colours = Colours();
    // Continuous draws the curve alone and Discrete the stems alone; another setting draws both,
    // with the curve on top of the stems.
    const GraphLines lines = buffer->Item().Cell().graph.graphLines;
    if (lines != GraphLines::Continuous)
        pane.DrawStems(MemDc(), colours.signalColors[0].pen, values, w.first, last);
    if (lines != GraphLines::Discrete) pane.DrawPeakCurve(MemDc(), colours.signalColors[1].pen, values, w.first, last);
}

void CGraphFresp::DrawShown(SignalWindowProporcional& pane, const plat::Pen& pen, const double* values, int count) {
    const IndexWindow& w = View();
    const int last = std::min(w.last, count - 1);
    if (values && last >= w.first) pane.DrawCurve(MemDc(), pen, values, w.first, last);
}

// Uses the overlay's own axes but the clip of the pane beneath it, so it has to run between
// BeginPane and EndPane of that pane.
void CGraphFresp::DrawCoherenceOver(SignalWindowProporcional& over, const double* coh, int count) {
    DrawShown(over, Colours().signalColors[0].contrastPen, coh, count);
}

void CGraphFresp::DrawGraph() {
    // The zoom commands read these pointers between drawings. Clearing them first keeps a view
    // from leaving curves behind that the next view does not draw.
    amplitudeCurve = phaseCurve = coherenceCurve = realCurve = imagCurve = time1Curve = nullptr;
    amplitudeCount = phaseCount = coherenceCount = realCount = imagCount = time1Count = 0;
    if (!Fresp()) return;
    switch (ViewSetting()) {
    case kAmplPhase: DrawAmplPhaseView(); break;
    case kRealImag: DrawRealImagView(); break;
    case kNyquistView: DrawNyquistView(); break;
    case kAmplView: DrawAmplitudePane(panes[kAmplOnly], panes[kCohOverAmpl]); break;
    case kPhaseView: DrawPhasePane(panes[kPhaseOnly]); break;
    case kCohView: DrawCohView(); break;
    case kTimeView: DrawTimeView(); break;
    case kSpectraView: DrawSpectraView(); break;
    default: break;
    }
    // The status line uses the split amplitude pane in each view, so it keeps its place when the
    // view changes.
    DrawStatusLine(panes[kAmpl], 1);
}

void CGraphFresp::DrawAmplitudePane(SignalWindowProporcional& pane, SignalWindowProporcional& over) {
    amplitudeCurve = Curve(kOpAmplitude, &amplitudeCount);
    coherenceCurve = Curve(kOpCoherence, &coherenceCount);
    // The range comes before BeginPane, which draws labels and grid from it. The coherence is
    // drawn before the amplitude, so the main curve stays on top.
    SetRangeOf(pane.axisY, kOpAmplitude, false);
    BeginPane(pane);
    DrawCoherenceOver(over, coherenceCurve, coherenceCount);
    DrawAmplitudeCurve(pane, amplitudeCurve, amplitudeCount);
    DrawEnvelope(pane);
    DrawCursorOn(pane, amplitudeCurve, amplitudeCount);
    // Marks coherence 1.0 on the overlay's scale, whose top is 1.2; the pane's own y axis shows
    // amplitudes.
    over.DrawYAxisMark(MemDc(), Colours().signalColors[0].contrastPen, 1.0);
    const int c = View().cursor;
    // The amplitude alone decides whether there is a readout. A shorter coherence curve gives
    // DBL_MAX there instead of a read past its end.
    if (amplitudeCurve && c >= 0 && c < amplitudeCount)
        ReadoutFrequencyCoherence(pane, over, amplitudeCurve[c], CurveAt(coherenceCurve, coherenceCount, c),
                                  NameOf(kOpAmplitude));
    EndPane(pane, UnitTextOf(kOpAmplitude), kOpAmplitude, true);
}

void CGraphFresp::DrawPhasePane(SignalWindowProporcional& pane) {
    phaseCurve = Curve(kOpPhase, &phaseCount);
    // Sets the phase scale again at each drawing, before the axis is drawn.
    pane.SetPhaseAxis();
    BeginPane(pane);
    DrawShown(pane, Colours().signalColors[0].pen, phaseCurve, phaseCount);
    DrawCursorOn(pane, phaseCurve, phaseCount);
    const int c = View().cursor;
    if (phaseCurve && c >= 0 && c < phaseCount) ReadoutFrequencyPhase(pane, phaseCurve[c], NameOf(kOpPhase));
    EndPane(pane, "deg", kOpPhase, true);
}

void CGraphFresp::DrawAmplPhaseView() {
    DrawAmplitudePane(panes[kAmpl], panes[kCohOverTop]);
    DrawPhasePane(panes[kPhase]);
}

// The view's current and held largest magnitude as the axis's data range,
// from 0 or about 0.
void CGraphFresp::SetRangeOf(Axe& axis, int op, bool symmetric) {
    SignalView* v = Signal(op);
    if (!v) return;
    SignalCharacteristicsPtr c = v->Characteristics(0);
    // With a maximum of 2 and a held one of 5, a symmetric axis gets -2 to 2 and -5 to 5, a plain
    // one 0 to 2 and 0 to 5.
    const double m = c->MaxAbs(), h = c->HeldMax();
    axis.SetDataRange(symmetric ? -m : 0, m, symmetric ? -h : 0, h);
}

// Real and imaginary part share one range from the larger of their maxima.
void CGraphFresp::SetSymmetricRange(std::initializer_list<Axe*> axes) {
    double m = 0, hm = 0;
    for (int op : {kOpReal, kOpImag})
        if (SignalView* v = Signal(op)) {
            SignalCharacteristicsPtr c = v->Characteristics(0);
            // The current and the held maximum are compared separately, as they may come from
            // different parts. Maxima of 3 and 4 give -4 to 4 on both axes, so heights can be
            // compared directly.
            m = std::max(m, c->MaxAbs());
            hm = std::max(hm, c->HeldMax());
        }
    for (Axe* a : axes) a->SetDataRange(-m, m, -hm, hm);
}

void CGraphFresp::DrawRealImagView() {
    realCurve = Curve(kOpReal, &realCount);
    imagCurve = Curve(kOpImag, &imagCount);
    coherenceCurve = Curve(kOpCoherence, &coherenceCount);
    SetSymmetricRange({&panes[kReal].axisY, &panes[kImag].axisY});
    const int c = View().cursor;
    struct Part {
        Pane pane, over;
        const double* values;
        int count, op;
    };
    // Both halves run through the same steps. The coherence is drawn into each of them, with the
    // overlay that has that half's rectangle.
    for (const Part& part : {Part{kReal, kCohOverTop, realCurve, realCount, kOpReal},
                             Part{kImag, kCohOverImag, imagCurve, imagCount, kOpImag}}) {
        SignalWindowProporcional& pane = panes[part.pane];
        SignalWindowProporcional& over = panes[part.over];
        BeginPane(pane);
        DrawCoherenceOver(over, coherenceCurve, coherenceCount);
        DrawShown(pane, Colours().signalColors[0].pen, part.values, part.count);
        DrawCursorOn(pane, part.values, part.count);
        over.DrawYAxisMark(MemDc(), Colours().signalColors[0].contrastPen, 1.0);
        if (part.values && c >= 0 && c < part.count)
            ReadoutFrequencyCoherence(pane, over, part.values[c], CurveAt(coherenceCurve, coherenceCount, c),
                                      NameOf(part.op));
        EndPane(pane, UnitTextOf(part.op), part.op, true);
    }
}

void CGraphFresp::DrawNyquistView() {
    SignalWindowProporcional& pane = panes[kNyquist];
    realCurve = Curve(kOpReal, &realCount);
    imagCurve = Curve(kOpImag, &imagCount);
    coherenceCurve = Curve(kOpCoherence, &coherenceCount);
    // One shared range on both axes, in a proportional rectangle, keeps the shape of the curve
    // true.
    SetSymmetricRange({&PolarX(), &PolarY()});
    BeginPane(pane);
    plat::Dc& dc = MemDc();
    const plat::Rect plot = pane.PlotRect();
    const IndexWindow& w = View();
    // Each point needs a real and an imaginary value, so the shorter of the two curves sets the
    // end.
    const int last = std::min({w.last, realCount - 1, imagCount - 1});
    if (realCurve && imagCurve && last >= w.first)
        pane.DrawXYCurve(dc, Colours().signalColors[0].pen, realCurve, imagCurve, w.first, last);
    const int c = w.cursor;
    const bool atCursor = realCurve && imagCurve && c >= 0 && c < realCount && c < imagCount;
    if (cursorShown && atCursor) pane.DrawVector(dc, CursorPen(), realCurve[c], imagCurve[c]);
    pane.ReleaseClip(dc);
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    // EndPane is not used here, because it would write the frequency unit at an x axis that shows
    // real parts.
    pane.DrawCornerTextLeft(dc, UnitTextOf(kOpImag), plot);
    if (atCursor) ReadoutXY(pane, realCurve[c], imagCurve[c], NameOf(kOpReal), NameOf(kOpImag));
    DrawReadoutBox(pane);
    SignalView* re = Signal(kOpReal);
    SignalView* im = Signal(kOpImag);
    // The single amplitude pane goes along though it is not drawn: its x axis is scaled in
    // frequency lines, which the Nyquist pane lacks.
    if (re && im) DrawMarkerTable2(pane, panes[kAmplOnly], *re, *im);
}

void CGraphFresp::DrawCohView() {
    SignalWindowProporcional& pane = panes[kCohOnly];
    // No range is taken from the data, as the axis stays fixed at 0 to 1.2. The corner title is
    // empty because coherence has no unit.
    coherenceCurve = Curve(kOpCoherence, &coherenceCount);
    BeginPane(pane);
    DrawShown(pane, Colours().signalColors[0].contrastPen, coherenceCurve, coherenceCount);
    DrawCursorOn(pane, coherenceCurve, coherenceCount);
    const int c = View().cursor;
    if (coherenceCurve && c >= 0 && c < coherenceCount)
        ReadoutFrequency2(pane, coherenceCurve[c], NameOf(kOpCoherence));
    EndPane(pane, {}, kOpCoherence, true);
}

void CGraphFresp::DrawTimeView() {
    IndexWindow* t = GetTimeSampleWindow();
    if (!t) return;
    int n2 = 0;
    time1Curve = Curve(kOpTime1, &time1Count);
    const double* time2 = Curve(kOpTime2, &n2);
    // Setting the window to its own values looks idle, but it clamps it to the data again and
    // passes it to both x axes before they are drawn.
    SetTimeWindow(t->first, t->last);
    const bool show = InstrumentGlobals::Global().showCursorValues;
    struct Part {
        Pane pane;
        int op;
        const double* values;
        int count;
        const SignalColor* pens;
    };
    for (const Part& part : {Part{kTime1, kOpTime1, time1Curve, time1Count, inputPens},
                             Part{kTime2, kOpTime2, time2, n2, outputPens}}) {
        SignalWindowProporcional& pane = panes[part.pane];
        // Time signals swing around zero, so the range is symmetric. Each pane has its own, since
        // input and output can differ in unit and size.
        SetRangeOf(pane.axisY, part.op, true);
        // Comes before BeginPane so that the axis labels are drawn with the trigger position
        // already applied.
        ApplyTriggerPosition(&pane, t, t->min, t->max);
        BeginPane(pane);
        plat::Dc& dc = MemDc();
        const plat::Rect plot = pane.PlotRect();
        const int last = std::min(t->last, part.count - 1);
        // The colour pointers are set by PrepareData; until then the first signal colour stands
        // in.
        const plat::Pen pen = part.pens ? part.pens->pen : Colours().signalColors[0].pen;
        if (part.values && last >= t->first) pane.DrawCurve(dc, pen, part.values, t->first, last);
        DrawTriggerMark(&pane);
        // The impact-test windows: the force window over the input, the
        // response window over the output.
        const DataCellTypeParam& cell = buffer->CellParams();
        DrawTimeWindowShape(&pane, part.pane == kTime1 ? cell.GetWindow() : cell.GetSecondWindow(), t->last);
        const int c = t->cursor;
        if (cursorShown && part.values && c >= 0 && c < part.count)
            pane.DrawCrossCursor(dc, CursorPen(), c, part.values[c], show, show);
        // The closing steps are written out instead of calling EndPane: the x unit here is time
        // and there is no marker table.
        pane.ReleaseClip(dc);
        dc.SelectFont(style->axisFont);
        dc.SetTextColor(textColour);
        pane.DrawCornerTextRight(dc, timeUnitText, plot);
        pane.DrawCornerTextLeft(dc, UnitTextOf(part.op), plot);
        if (part.values && c >= 0 && c < part.count) ReadoutTime(pane, c, part.values[c], NameOf(part.op));
        DrawReadoutBox(pane);
    }
}

void CGraphFresp::DrawSpectraView() {
    // Stems or a curve, never both: each setting other than Discrete gives the curve, unlike in
    // the amplitude pane.
    const bool stems = buffer->Item().Cell().graph.graphLines == GraphLines::Discrete;
    const IndexWindow& w = View();
    const int c = w.cursor;
    struct Part {
        Pane pane;
        int op;
        const SignalColor* pens;
    };
    for (const Part& part : {Part{kSpectrum1, kOpSpectrum1, inputPens}, Part{kSpectrum2, kOpSpectrum2, outputPens}}) {
        SignalWindowProporcional& pane = panes[part.pane];
        int n = 0;
        const double* values = Curve(part.op, &n);
        // Each spectrum has its own range from 0, so a weak input remains readable next to a
        // strong output.
        SetRangeOf(pane.axisY, part.op, false);
        BeginPane(pane);
        const int last = std::min(w.last, n - 1);
        // The pens match those of the time view, so a channel keeps its colour in both views.
        const plat::Pen pen = part.pens ? part.pens->pen : Colours().signalColors[0].pen;
        if (values && last >= w.first) {
            if (stems)
                pane.DrawStems(MemDc(), pen, values, w.first, last);
            else
                pane.DrawCurve(MemDc(), pen, values, w.first, last);
        }
        DrawCursorOn(pane, values, n);
        if (values && c >= 0 && c < n) ReadoutFrequency(pane, values[c], NameOf(part.op));
        EndPane(pane, UnitTextOf(part.op), part.op, true);
    }
}

} // namespace k2200
