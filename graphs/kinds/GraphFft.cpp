// The spectrum graph: faces, cursors, read-outs, markers and tables.
#include "graphs/kinds/GraphFft.h"
#include "ui/text/TextExtent.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "core/buffers/LineBuffers.h"
#include "core/records/BearingParams.h"
#include "core/records/Reference.h"
#include "core/scales/Transform.h"
#include "graphs/kinds/SpeedFftMaker.h"
#include "graphs/plot/TextColumns.h"
#include "processing/tools/BlockStatistics.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"

namespace k2200 {

namespace {

// Converts a curve value to the number shown on the area's y axis, so that read-outs and tables
// agree with the axis labels.
double ThroughY(const SignalWindowDynamic& area, double y) { return area.axisY.DisplayChain().Apply(y); }

// Keeps [from, to] inside [lo, hi], keeping its width where it fits.
void KeepInside(int& from, int& to, int lo, int hi) {
    // Slides the range first and cuts it just when it is wider than the limits. Within 0 to 100,
    // the range -10 to 30 becomes 0 to 40, while -10 to 140 becomes 0 to 100.
    const int width = to - from;
    if (from < lo) {
        from = lo;
        to = lo + width;
    }
    if (to > hi) {
        to = hi;
        from = std::max(lo, hi - width);
    }
}

// The largest value from index first on (-DBL_MAX, index -1 for none).
double MaxFrom(const double* values, int count, int first, int* index = nullptr) {
    // A null array ends the loop at once. The strict comparison lets the first of several equal
    // maxima win and passes over NaN.
    double best = -DBL_MAX;
    int at = -1;
    for (int i = std::max(0, first); values && i < count; ++i)
        if (values[i] > best) {
            best = values[i];
            at = i;
        }
    if (index) *index = at;
    return best;
}

// Tells whether a minimum or maximum curve is there to be drawn, which also decides between stems
// and curves.
bool Empty(const SpectrumAmplitudeCache& c) { return !c.Data() || c.Count() <= 0; }

// Replaces the smallest listed peak when the candidate is larger.
void OfferPeak(std::vector<SpectrumPeak>& list, int& filled, int k, int index, double value) {
    // The list must already have k entries, with k at least 1. Once it is full, the candidate
    // competes with the smallest entry: with 5, 9 and 7 listed, an 8 replaces the 5, and a later 6
    // is refused.
    if (filled < k) {
        list[static_cast<size_t>(filled++)] = {index, value};
        return;
    }
    auto smallest = std::min_element(list.begin(), list.end(),
                                      [](const SpectrumPeak& a, const SpectrumPeak& b) { return a.value < b.value; });
    if (value > smallest->value) *smallest = {index, value};
}

} // namespace

std::vector<SpectrumPeak> FindPeaks(const double* values, int n, int k) {
    // A line counts as a peak when neither neighbour is higher, so each line of a flat stretch
    // qualifies. The values 1, 4, 2, 6 with k = 2 give 6 at index 3 and 4 at index 1. The result
    // has k entries even when fewer peaks exist; the rest keep their default values.
    std::vector<SpectrumPeak> list(static_cast<size_t>(std::max(0, k)));
    if (!values || n < 1 || k < 1) return list;
    int filled = 0;
    // A single line has no neighbour, and the reads of values[1] and values[n - 2] below need at
    // least two.
    if (n == 1) {
        OfferPeak(list, filled, k, 0, values[0]);
        return list;
    }
    if (values[0] >= values[1]) OfferPeak(list, filled, k, 0, values[0]);
    for (int j = 1; j + 1 < n; ++j)
        if (values[j] >= values[j - 1] && values[j] >= values[j + 1]) OfferPeak(list, filled, k, j, values[j]);
    // The last line is a candidate against its one neighbour, never read past.
    if (values[n - 1] >= values[n - 2]) OfferPeak(list, filled, k, n - 1, values[n - 1]);
    std::stable_sort(list.begin(), list.end(),
                     [](const SpectrumPeak& a, const SpectrumPeak& b) { return a.value > b.value; });
    return list;
}

CGraphSpectrum::CGraphSpectrum() {
    // The phase range is fixed by SetPhaseAxis, so it neither follows the data nor zooms.
    phaseArea.axisY.SetMode(Axe::kManual);
    phaseArea.axisY.SetZoomable(false);
    timeArea.axisX.SetEndExtension(1.0);
    peakRows.assign(kPeakRows, {});
    synchRows.assign(kSynchRows, {});
}

CGraphSpectrum::~CGraphSpectrum() = default;

// Gives null without a buffer and for a buffer of another kind; DrawGraph tests this once before
// it calls a face.
DataBufferSpec* CGraphSpectrum::Spec() const { return dynamic_cast<DataBufferSpec*>(buffer); }

// DrawCursorAndReadout takes 1 as the harmonic cursor, 2 as the sideband cursor, 3 as the band
// from the cursor over the delta, and other values as the single cursor.
int CGraphSpectrum::CursorType() const {
    return buffer ? static_cast<int>(buffer->Item().Cell().graph.spectrumCursorType()) : 0;
}

// View 1 is the time face and 2 the phase face; other values show the amplitude face.
bool CGraphSpectrum::IsTimeView() const { return buffer && buffer->Item().Cell().graph.spectrumView() == 1; }
bool CGraphSpectrum::IsPhaseView() const { return buffer && buffer->Item().Cell().graph.spectrumView() == 2; }

// While initialView is set, PrepareDisplayCurves moves the cursor to the highest line of each
// newly converted curve. Clearing it leaves the cursor where it is from then on.
void CGraphSpectrum::EndInitialView(bool linkedToo) {
    if (!initialView) return;
    initialView = false;
    if (linkedToo) EndInitialViewOfLinked();
}

// ---- capabilities ----

bool CGraphSpectrum::CanDecreaseDeltaX() {
    // Just the sideband and band cursors have a delta, and it must not fall below one line,
    // because the drawing replaces smaller widths by the speed line's index.
    const int type = CursorType();
    return HasData() && UsesDeltaX() && !IsTimeView() && (type == 2 || type == 3) && View().width > 1;
}

bool CGraphSpectrum::CanIncreaseDeltaX() {
    if (!HasData() || !UsesDeltaX() || IsTimeView()) return false;
    const IndexWindow& w = View();
    switch (CursorType()) {
    // A sideband delta is bounded by the last line alone. A band begins at the cursor and must
    // also end in range: with the cursor at 300 and max at 400, it can grow to 100 lines.
    case 2: return w.width < w.max;
    case 3: return w.cursor + w.width < w.max;
    default: return false;
    }
}

bool CGraphSpectrum::CanMoveCursorRight() {
    // The time face has its own window with separate cursor, view and limits, so this and the next
    // capabilities test that one instead of View().
    if (!IsTimeView()) return CGraphDynamic::CanMoveCursorRight();
    const IndexWindow* t = GetTimeSampleWindow();
    return HasData() && t && t->cursor < t->max;
}

bool CGraphSpectrum::CanMoveCursorLeft() {
    if (!IsTimeView()) return CGraphDynamic::CanMoveCursorLeft();
    const IndexWindow* t = GetTimeSampleWindow();
    return HasData() && t && t->min < t->cursor;
}

bool CGraphSpectrum::CanZoomInX() {
    if (!IsTimeView()) return CGraphDynamic::CanZoomInX();
    const IndexWindow* t = GetTimeSampleWindow();
    // Zooming in ends once the view spans no more than minViewPoints intervals.
    return HasData() && t && minViewPoints < t->last - t->first;
}

bool CGraphSpectrum::CanZoomOutX() {
    if (!IsTimeView()) return CGraphDynamic::CanZoomOutX();
    const IndexWindow* t = GetTimeSampleWindow();
    return HasData() && t && (t->min < t->first || t->last < t->max);
}

bool CGraphSpectrum::CanShiftLeft() {
    if (!IsTimeView()) return CGraphDynamic::CanShiftLeft();
    const IndexWindow* t = GetTimeSampleWindow();
    return HasData() && t && t->min < t->first;
}

bool CGraphSpectrum::CanShiftRight() {
    if (!IsTimeView()) return CGraphDynamic::CanShiftRight();
    const IndexWindow* t = GetTimeSampleWindow();
    return HasData() && t && t->last < t->max;
}

bool CGraphSpectrum::CanZoomInY() {
    if (!HasData() || IsPhaseView()) return false;
    return (IsTimeView() ? timeArea : amplitudeArea).axisY.CanZoom();
}

bool CGraphSpectrum::CanZoomOutY() {
    if (!HasData() || IsPhaseView()) return false;
    const Axe& a = (IsTimeView() ? timeArea : amplitudeArea).axisY;
    // Zooming out makes sense just while the view leaves out part of the full range at either end.
    return a.CanZoom() && (a.ViewMin() > a.FullMin() || a.ViewMax() < a.FullMax());
}

bool CGraphSpectrum::CanShiftUp() {
    if (!HasData() || IsPhaseView()) return false;
    const Axe& a = (IsTimeView() ? timeArea : amplitudeArea).axisY;
    return a.FullMax() > a.ViewMax();
}

bool CGraphSpectrum::CanShiftDown() {
    if (!HasData() || IsPhaseView()) return false;
    const Axe& a = (IsTimeView() ? timeArea : amplitudeArea).axisY;
    return a.ViewMin() > a.FullMin();
}

// ---- the time face's window ----

IndexWindow* CGraphSpectrum::GetTimeSampleWindow() {
    // The time window belongs to the buffer and not to the graph. Callers have to test for null,
    // which stands for a buffer that is no spectrum.
    DataBufferSpec* spec = Spec();
    return spec ? &spec->secondWindow : nullptr;
}

int* CGraphSpectrum::GetTimeCursorRef() {
    IndexWindow* t = GetTimeSampleWindow();
    return t ? &t->cursor : nullptr;
}

int CGraphSpectrum::GetTimeFirst() {
    IndexWindow* t = GetTimeSampleWindow();
    return t ? t->min : 0;
}

int CGraphSpectrum::GetTimeLast() {
    IndexWindow* t = GetTimeSampleWindow();
    return t ? t->max : 0;
}

void CGraphSpectrum::SetTimeView(int from, int to) {
    IndexWindow* t = GetTimeSampleWindow();
    if (!t) return;
    // Callers may pass bounds beyond the block, as zooming and shifting do. They are slid back
    // with their width kept where it fits, and window and axis are then changed together.
    KeepInside(from, to, t->min, t->max);
    t->first = from;
    t->last = to;
    timeArea.axisX.SetRange(t->first, t->last);
}

void CGraphSpectrum::OnTimeCursorChanged() {
    IndexWindow* t = GetTimeSampleWindow();
    if (!t) return;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    t->cursor = std::clamp(t->cursor, t->min, std::max(t->min, t->max));
    if (t->cursor < t->first || t->cursor > t->last) {
        // A cursor outside the view recentres it at the same width: a view of 0 to 100 with the
        // cursor at 150 becomes 100 to 200. Adding the full width back, rather than half of it,
        // keeps an odd width from losing a sample.
        const int width = t->last - t->first;
        SetTimeView(t->cursor - width / 2, t->cursor - width / 2 + width);
    } else {
        timeArea.axisX.SetRange(t->first, t->last);
    }
}

void CGraphSpectrum::MoveTimeCursor(int count, bool right) {
    IndexWindow* t = GetTimeSampleWindow();
    DataBufferSpec* spec = Spec();
    if (!t || !spec) return;
    // The member pointer below picks the direction, so both ways share the same arguments and the
    // same step rule. The result goes through OnTimeCursorChanged, which clamps it and scrolls the
    // view after it.
    const bool byStep = InstrumentGlobals::Global().cursorType == 0;
    const auto move = right ? &SignalWindowDynamic::MoveCursorRight : &SignalWindowDynamic::MoveCursorLeft;
    t->cursor =
        (timeArea.*move)(spec->TimeSignal(), t->min, t->max, t->cursor, t->first, t->last, count, byStep, true);
    OnTimeCursorChanged();
}

void CGraphSpectrum::MoveCursorLeft(int count) {
    if (!IsTimeView()) return CGraph::MoveCursorLeft(count);
    MoveTimeCursor(count, false);
}

void CGraphSpectrum::MoveCursorRight(int count) {
    if (!IsTimeView()) return CGraph::MoveCursorRight(count);
    MoveTimeCursor(count, true);
}

void CGraphSpectrum::DecreaseDeltaX(int count) {
    const int type = CursorType();
    if (type != 2 && type != 3) return;
    IndexWindow& w = View();
    // The floor of 1 matters: with a smaller width the next drawing would jump to the default
    // delta.
    w.width = std::max(1, w.width - KeyStepFor(count, &amplitudeArea, w.last - w.first));
}

void CGraphSpectrum::IncreaseDeltaX(int count) {
    IndexWindow& w = View();
    const int step = KeyStepFor(count, &amplitudeArea, w.last - w.first);
    const int type = CursorType();
    if (type == 2)
        w.width = std::min(w.width + step, w.max);
    else if (type == 3)
        w.width = std::min(w.width + step, w.max - w.cursor);
}

void CGraphSpectrum::ZoomOutX() {
    if (!IsTimeView()) return CGraph::ZoomOutX();
    IndexWindow* t = GetTimeSampleWindow();
    if (!t) return;
    // Doubles the width about the cursor: 400 to 600 with the cursor at 500 becomes 300 to 700.
    // SetTimeView slides or cuts what goes past the block.
    const int w = t->last - t->first;
    SetTimeView(t->cursor - w, t->cursor + w);
}

void CGraphSpectrum::ZoomInX() {
    if (!IsTimeView()) return CGraph::ZoomInX();
    IndexWindow* t = GetTimeSampleWindow();
    if (!t) return;
    // A quarter of the width on each side of the cursor halves the view: 400 to 600 with the
    // cursor at 500 becomes 450 to 550.
    const int q = (t->last - t->first) / 4;
    int from = t->cursor - q, to = t->cursor + q;
    KeepInside(from, to, t->min, t->max);
    // The old width is centred on the cursor and kept inside the block in the same way, so the
    // comparison below sets like against like.
    const int w = t->last - t->first;
    int oldFrom = t->cursor - w / 2, oldTo = oldFrom + w;
    KeepInside(oldFrom, oldTo, t->min, t->max);
    // Nothing could shrink: the old window stays.
    if (to - from >= oldTo - oldFrom) return;
    SetTimeView(from, to);
}

void CGraphSpectrum::ZoomInY() {
    if (IsTimeView())
        timeArea.axisY.ZoomIn();
    else
        amplitudeArea.axisY.ZoomInAt(0);
}

void CGraphSpectrum::ZoomOutY() {
    if (IsTimeView())
        timeArea.axisY.ZoomOut();
    else
        amplitudeArea.axisY.ZoomOutAt(0);
}

void CGraphSpectrum::ShiftLeft(int count) {
    if (!IsTimeView()) return CGraph::ShiftLeft(count);
    IndexWindow* t = GetTimeSampleWindow();
    if (!t) return;
    // The time face shifts by a fifth of its width whatever count says. Close to the start
    // SetTimeView shortens the shift, so the width stays.
    const int s = (t->last - t->first) / 5;
    SetTimeView(t->first - s, t->last - s);
}

void CGraphSpectrum::ShiftRight(int count) {
    if (!IsTimeView()) return CGraph::ShiftRight(count);
    IndexWindow* t = GetTimeSampleWindow();
    if (!t) return;
    const int s = (t->last - t->first) / 5;
    SetTimeView(t->first + s, t->last + s);
}

void CGraphSpectrum::ShiftUp(int) { (IsTimeView() ? timeArea : amplitudeArea).axisY.ShiftUp(); }
void CGraphSpectrum::ShiftDown(int) { (IsTimeView() ? timeArea : amplitudeArea).axisY.ShiftDown(); }

void CGraphSpectrum::SetXRangeFromView() {
    if (!buffer) return;
    const IndexWindow& w = View();
    // Amplitude and phase share one frequency window, so switching between these faces keeps zoom
    // and position.
    amplitudeArea.axisX.SetRange(w.first, w.last);
    phaseArea.axisX.SetRange(w.first, w.last);
}

// ---- refresh steps ----

void CGraphSpectrum::LayoutPlotAreas(int left, int right, int top, int bottom, int) {
    // One face is drawn at a time, so the three areas can take the same rectangle.
    amplitudeArea.SetHasAxisMargin(kindOption3);
    for (SignalWindowProporcional* area : {&amplitudeArea, &phaseArea, &timeArea})
        area->SetRect({left, top, right, bottom}, 1, true);
}

void CGraphSpectrum::UpdateFromData() {
    // A negative total means not computed yet. The drawing works each one out when it finds it
    // negative and then keeps it, so a redraw without new data does not sum the lines again.
    // synchComputed does the same for the table.
    total = -DBL_MAX;
    timeTotalPeak = timeTotalRms = -DBL_MAX;
    synchComputed = false;
    if (!HasData()) {
        progressText.clear();
        speedText.clear();
        statusText.clear();
        // The held ranges and the converted curves belong to the former reading and must not scale
        // or fill the next one.
        amplitudeArea.axisY.ResetHeldRange();
        timeArea.axisY.ResetHeldRange();
        ResetDisplayCurves();
        return;
    }
    UpdateProgressText();
    UpdateSpeedText();
    UpdateStatusText();
    // The lines of an order spectrum are spaced in orders, so their spacing in frequency follows
    // the speed of each record: a step of 0.1 orders at a speed of 25 gives 2.5.
    if (buffer->CellParams().IsOrderSpectrum()) lineSpacing = buffer->CurrentHeader().speed * View().step;
}

void CGraphSpectrum::PrepareData() {
    CGraphDynamic::PrepareData();
    if (!buffer) return;
    const DataCellTypeParam& cell = buffer->CellParams();
    // Demodulated spectra leave their first lines out of the search for the maximum, so these
    // neither scale the y axis nor attract the initial cursor.
    skipLines = cell.IsDemod() ? InstrumentGlobals::Global().zeroEnvLines : 0;
    isOrderSpectrum = cell.IsOrderSpectrum();
    lineSpacing = View().step;
    if (isOrderSpectrum) lineSpacing = buffer->CurrentHeader().speed * View().step;

    const double interval = cell.GetSamplePeriod();
    SetTimeAxisUnit(&timeArea, interval, &timeUnitText);
    if (DataBufferSpec* spec = Spec()) {
        IndexWindow& t = spec->secondWindow;
        // The block length is unsigned; capping it first keeps the cast from turning a large value
        // negative.
        const int n = static_cast<int>(std::min<uint32_t>(spec->BlockLength(), INT32_MAX));
        // The time window is set up anew just when the block length or the sample period changes.
        // An unchanged one keeps the zoom and cursor the user chose.
        if (n != t.count || t.step != interval) {
            if (n > 0)
                t.Rescale(n, interval, 0);
            else
                t = IndexWindow{};
        }
        timeArea.axisX.SetRange(t.first, t.last);
    }

    // Row 0 holds the headings and the first column the names; DrawSynchTable fills in the unit
    // and the numbers.
    synchRows.assign(kSynchRows, {});
    synchRows[1][0] = "SubSynch";
    synchRows[2][0] = "Synch";
    synchRows[3][0] = "NonSynch";
    synchRows[4][0] = "Elect";
    synchRows[0][2] = "%";

    // Becomes null when there is no reference or it is no spectrum, and the drawing then leaves it
    // out.
    reference = dynamic_cast<const ReferenceSpectrum*>(buffer->GetReference());
    const double step = View().step;
    // Expresses the frequency shift in lines, as the axis offset is counted in indexes: a shift of
    // 1000 with a step of 0.5 gives 2000. A step of 0 would divide by zero.
    const double offset = step != 0 ? cell.GetFrequencyShift() / step : 0.0;
    amplitudeArea.axisX.SetUnitOffset(offset);
    phaseArea.axisX.SetUnitOffset(offset);
    peaks.clear();
}

void CGraphSpectrum::ApplySettings() {
    if (!buffer) return;
    const DataCellTypeParam& cell = buffer->CellParams();
    const GraphSettings& settings = buffer->Item().Cell().graph;
    const double step = View().step;
    // isOrderSpectrum comes from PrepareData, which must have seen the same cell before.
    if (isOrderSpectrum) {
        xName = "ord";
        xUnitText = "ord";
        amplitudeArea.axisX.SetUnitFactor(step);
        phaseArea.axisX.SetUnitFactor(step);
        // Orders are linear or logarithmic only: another x-axis kind goes
        // back to linear in the cell's settings as well.
        if (const int kind = int(settings.xAxisKind()); kind != 0 && kind != 1) {
            // settings refers to the cell itself, so the change is made in a copy and handed over
            // through the buffer.
            GraphSettings linear = settings;
            linear.xAxisKind() = AxeMetrics::Lin;
            buffer->SetGraphSettings(linear);
        }
    } else {
        xName = "f";
        xUnitText = ui::GetFrequencyUnitName();
        amplitudeArea.axisX.SetUnitFactor(ui::GetFrequencyUnitFactor() * step);
        phaseArea.axisX.SetUnitFactor(ui::GetFrequencyUnitFactor() * step);
    }
    // Dual channel cells are drawn with a linear x axis whatever the settings say. For the others
    // a kind beyond 0 and 1 falls back to linear here, which for frequency spectra leaves the
    // stored setting as it is.
    int xScale = cell.IsDualChannel() ? 0 : static_cast<int>(settings.xAxisKind());
    if (xScale > 1 || xScale < 0) xScale = 0;
    amplitudeArea.axisX.SetScale(xScale);
    phaseArea.axisX.SetScale(xScale);

    const int detect = InstrumentGlobalGraphProperties::Global().DetectionForNewCell();
    amplitudeArea.axisY.SetupFromCellSpectrum(cell, settings, detect);
    yTitle = noYUnit ? std::string() : amplitudeArea.axisY.AxisUnitText();
    phaseArea.SetPhaseAxis();
    timeArea.axisY.SetupFromCellPlain(cell, settings, detect);
    yUnitText = noYUnit ? std::string() : timeArea.axisY.AxisUnitText();

    // The feedbacks get pointers to the windows, so they have to be set again whenever the buffer
    // behind them may have changed.
    frequencyFeedback.SetWindow(&View(), false);
    amplitudeArea.axisX.SetFeedback(&frequencyFeedback);
    phaseArea.axisX.SetFeedback(&frequencyFeedback);
    timeFeedback.SetWindow(GetTimeSampleWindow(), false);
    timeArea.axisX.SetFeedback(&timeFeedback);
    amplitudeArea.axisY.SetFeedback(&amplitudeYFeedback);
    phaseArea.axisY.SetFeedback(&phaseYFeedback);
    timeArea.axisY.SetFeedback(&timeYFeedback);

    // The settings can change the conversion of the y axis, so the peaks and the converted curves
    // are dropped and made again at the next drawing.
    peaks.clear();
    ResetDisplayCurves();
}

void CGraphSpectrum::ResetDisplayCurves() {
    // Resetting a curve's source key makes its next Update convert again even if the data stand at
    // the same address.
    for (SpectrumAmplitudeCache* c : {&amplitudeCurve, &minCurve, &referenceCurve, &maxCurve})
        ResetSourceKey(c->SourceKey());
    ResetSourceKey(phaseCurve.SourceKey());
}

void CGraphSpectrum::DrawGraph() {
    // Each face installs its own mouse view. Dropping the old one first keeps it from serving a
    // face that is no longer shown when the return below is taken.
    SetMouseView(nullptr);
    if (!buffer || !Spec()) return;
    if (IsTimeView())
        DrawTimeFace();
    else if (IsPhaseView())
        DrawPhaseFace();
    else
        DrawAmplitudeFace();
}

// ---- the amplitude face ----

void CGraphSpectrum::PrepareDisplayCurves() {
    // Converts the raw lines to display curves and derives from them the y range, the overall
    // value and the initial cursor. Update returns true when it has converted, so a redraw of the
    // same record skips the searches.
    DataBufferSpec* spec = Spec();
    if (!spec) return;
    const IndexWindow& w = View();
    const MeasHeader& h = buffer->CurrentHeader();
    // The window may describe more lines than the buffer has allocated; the smaller number keeps
    // the conversion inside the array.
    const int count = std::max(0, std::min<int>(w.count, static_cast<int>(spec->Allocated())));
    const AmplitudeConversion conversion{amplitudeArea.axisY.ConversionKind(), w.offset, w.step};
    // The record's stamp and kind are part of the source: a new record at the
    // same address converts again.
    auto keyOf = [&](const double* data, int n) {
        return SpectrumSourceKey{data, n, static_cast<int32_t>(h.timeStamp & 0xFFFFFFFF),
                                 static_cast<int32_t>(h.timeStamp >> 32), buffer->GetValueKind()};
    };
    // A stored maximum or minimum curve is used just when it covers the whole count, as it is read
    // over the same lines.
    const bool hasMax = static_cast<int>(spec->spectrum4.size()) >= count && count > 0;
    const bool hasMin = static_cast<int>(spec->spectrum3.size()) >= count && count > 0;
    int m = -1;
    if (amplitudeCurve.Update(keyOf(spec->Spectrum(), count), conversion)) {
        // With a maximum curve the y range comes from that curve further down. The measured curve
        // is then searched just to place the initial cursor.
        if (!hasMax || initialView) {
            curveMax = MaxFrom(amplitudeCurve.Data(), amplitudeCurve.Count(), skipLines, &m);
            curveMaxIndex = m;
        }
        referenceMax = 0;
        if (reference && !reference->values.empty()) {
            const int n = static_cast<int>(reference->values.size());
            // The reference raises the range when it is higher than the measured curve, so that it
            // is not cut off at the top.
            if (referenceCurve.Update(keyOf(reference->values.data(), n), conversion))
                referenceMax = std::max(0.0, MaxFrom(referenceCurve.Data(), referenceCurve.Count(), skipLines));
        }
        peaks.clear();
    }
    if (hasMin) minCurve.Update(keyOf(spec->spectrum3.data(), count), conversion);
    if (hasMax && maxCurve.Update(keyOf(spec->spectrum4.data(), count), conversion))
        curveMax = MaxFrom(maxCurve.Data(), maxCurve.Count(), skipLines);
    const double top = std::max(referenceMax, curveMax);
    // A spectrum of zeros would give the axis an empty range, so it gets 0 to 1 instead.
    amplitudeArea.axisY.SetDataRange(0, top > 0 ? top : 1.0);
    if (total < 0) {
        // The overall value is the root of the power summed over the window's lines, corrected by
        // the noise bandwidth of the measuring window. A bandwidth that is not positive counts as
        // 1, which leaves the sum uncorrected.
        const double enbw = buffer->CellParams().GetWindowEnbw();
        total = std::sqrt(SignalAnalysis::SpectrumPower(amplitudeCurve.Data(), w.min, w.max, amplitudeCurve.Count(),
                                                        enbw > 0 ? enbw : 1.0));
    }
    if (initialView && m > 0) {
        const int index = m;  // the search started at skipLines, m counts from 0
        if (auto* view = dynamic_cast<ViewDynamics*>(MouseView()))
            view->SetCursorIndex(index);
        else
            View().cursor = index;
    }
}

void CGraphSpectrum::DrawAmplitudeFace() {
    // The view must be in place before PrepareDisplayCurves, which sets the initial cursor through
    // it.
    auto view = std::make_unique<ViewDynamics>(*buffer);
    view->AddPlotArea(&amplitudeArea);
    SetMouseView(std::move(view));
    PrepareDisplayCurves();
    if (!DrawDataOrStatus()) return;

    plat::Dc& dc = MemDc();
    const IndexWindow& w = View();
    const plat::Rect plot = amplitudeArea.PlotRect();
    amplitudeArea.DrawXAxis(dc, plot);
    if (kindOption3) {
        amplitudeArea.DrawYAxis(dc, plot);
        const bool minor = InstrumentGlobals::Global().graphGrid && CursorType() == 0;
        amplitudeArea.DrawGridX(dc, plot, minor);
        amplitudeArea.DrawGridY(dc, plot, minor);
    }
    const GuiResources& colours = Colours();
    const plat::Pen curvePen = curvePens.empty() ? colours.signalColors[0].pen : curvePens[0]->pen;
    // The view can reach past the converted lines; this bound keeps the drawing from reading
    // beyond them.
    const int last = std::min(w.last, amplitudeCurve.Count() - 1);
    dc.IntersectClipRect(plot);
    const bool discrete = buffer->Item().Cell().graph.graphLines == GraphLines::Discrete;
    auto drawCurves = [&] {
        // Stems are for a single curve. With a minimum or maximum curve present, the curves are
        // drawn as lines, the measured one last and so on top.
        if (discrete && Empty(minCurve) && Empty(maxCurve)) {
            amplitudeArea.DrawStems(dc, curvePen, amplitudeCurve.Data(), w.first, last);
        } else {
            const plat::Pen general = colours.signalColors[0].pen;
            if (!Empty(maxCurve)) amplitudeArea.DrawCurve(dc, general, maxCurve.Data(), w.first, last);
            if (!Empty(minCurve)) amplitudeArea.DrawCurve(dc, general, minCurve.Data(), w.first, last);
            amplitudeArea.DrawCurve(dc, curvePen, amplitudeCurve.Data(), w.first, last);
        }
    };
    drawCurves();
    // The reference is drawn just when it has as many lines as the spectrum, since it is plotted
    // by index and would otherwise stand at the wrong frequencies.
    if (reference && referenceCurve.Count() == w.count)
        amplitudeArea.DrawCurve(dc, plat::SolidPen(colours.colReference), referenceCurve.Data(), w.first,
                                std::min(w.last, referenceCurve.Count() - 1));
    // Has to come before the redrawing below, because it works out mirrorCursor for this drawing.
    DrawCursorAndReadout(amplitudeCurve.Data(), amplitudeCurve.Count(), "Y", total, false);
    // The cursor's line covers the column it stands on, which is the peak's
    // column where a new reading puts it: the curve goes over that column
    // again, so the line shows its full height under the cursor.
    if (cursorShown) {
        for (const int index : {w.cursor, mirrorCursor}) {
            if (index < w.first || index > last) continue;
            const int x = amplitudeArea.axisX.BasePixelMap().ApplyToPixel(index);
            // The clip is narrowed to one pixel column; Save and Restore bring the plot's clip
            // back for the next index and for the markers.
            dc.Save();
            dc.IntersectClipRect({x, plot.top, x + 1, plot.bottom});
            drawCurves();
            dc.Restore();
        }
    }
    DrawFaultMarkers();
    DrawPeakTable();
    DrawSynchTable();
    // The cell's limit levels and frequency marks of the buffer.
    DrawLimitLines(amplitudeArea);
    DrawFrequencyMarkers(amplitudeArea);
    // The corner texts, the read-out and the status line need not lie inside the plot, so the clip
    // ends before them.
    dc.ResetClip();

    // The inner call draws the corner texts and returns the x position after the left one, from
    // which the read-out box is laid out.
    DrawReadoutBox(amplitudeArea,
                   DrawCornerTexts(amplitudeArea, xUnitText, kindOption3 ? yTitle : std::string()));
    DrawStatusLine(amplitudeArea, 1);
}

int CGraphSpectrum::DrawCornerTexts(const SignalWindow& area, const std::string& right, const std::string& left) {
    plat::Dc& dc = MemDc();
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    dc.SetBkMode(plat::BkMode::Transparent);
    // The alignment is saved because the corner texts may change it, and later text output relies
    // on the former one.
    const unsigned align = dc.GetTextAlign();
    area.DrawCornerTextRight(dc, right, area.PlotRect());
    int end = area.PlotRect().left;
    if (!left.empty()) {
        area.DrawCornerTextLeft(dc, left, area.PlotRect());
        // Where DrawCornerTextLeft puts it, and a blank after it.
        end += 2 + utils::GetTextExtentDc(dc, left + " ").cx;
    }
    dc.SetTextAlign(align);
    return end;
}

plat::Pen CGraphSpectrum::MirrorPen(bool dotted) const {
    return {dotted ? plat::PenStyle::Dot : plat::PenStyle::Solid, 1, Colours().colCursorMirrored};
}

std::string CGraphSpectrum::YText(double value, bool density) const {
    // DBL_MAX stands for an overflow and is passed on unscaled, so the text shows it as such.
    if (value >= DBL_MAX) return ui::GraphNumberToText(DBL_MAX);
    double v = ThroughY(amplitudeArea, value);
    // Sums over several lines are no densities, so the axis's density divisor is multiplied back
    // in; the value of a single line is shown without this.
    if (density && v < DBL_MAX) v *= amplitudeArea.axisY.DensityDivisor();
    return ui::GraphNumberToText(v);
}

void CGraphSpectrum::DrawCursorAndReadout(const double* values, int count, const std::string& label,
                                          double withTotal, bool phase) {
    IndexWindow& w = View();
    // values is indexed by the cursor from here on, so a cursor outside the window or the
    // converted lines ends the drawing of both cursor and read-out.
    if (!values || !cursorShown || w.cursor < w.min || w.cursor > w.max || w.cursor >= count) return;
    // A negative header frequency marks a spectrum with two sides about its middle line. With 800
    // lines the centre is 400, and a cursor at 500 is mirrored to 300. Cursor 0 would be mirrored
    // to 800, one past the end, so the mirror falls back to the cursor, which the later code reads
    // as no mirror.
    if (buffer->GetHeaderFrequency() < 0) {
        mirrorCentre = w.count / 2;
        mirrorCursor = 2 * mirrorCentre - w.cursor;
        if (mirrorCursor < 0 || mirrorCursor >= count) mirrorCursor = w.cursor;
    } else {
        mirrorCentre = 0;
        mirrorCursor = w.cursor;
    }
    SignalWindowProporcional& area = phase ? phaseArea : amplitudeArea;
    switch (CursorType()) {
    case 1:
        DrawHarmonicCursor(values);
        BuildReadout(values, label, withTotal, false, true);
        break;
    case 2:
        DrawSidebandCursor(values);
        BuildReadout(values, label, withTotal, true, true);
        break;
    case 3: {
        // A delta that was not set yet starts at the line of the running speed, or at one line if
        // there is none.
        if (w.width < 1) w.width = std::max(1, buffer->GetSpeedLineIndex());
        const int e = w.cursor + w.width;
        plat::Dc& dc = MemDc();
        // The band's end line is drawn just while it is in view; the value below covers the whole
        // band all the same.
        if (e <= w.last) area.DrawCursorLine(dc, CursorDotPen(), e);
        const bool show = InstrumentGlobals::Global().showCursorValues;
        if (phase) {
            area.DrawCrossCursor(dc, CursorPen(), w.cursor, values[w.cursor], show, show);
            ReadoutFrequencyPhase(area, values[w.cursor], label);
            break;
        }
        // The band value is the root of the power from the cursor to the end line, with the ends
        // held inside the window. It is formed like the total, so b and tot can be compared. The
        // cross stands at this height and not on the curve.
        const double enbw = buffer->CellParams().GetWindowEnbw();
        const double b = std::sqrt(SignalAnalysis::SpectrumPower(values, std::max(w.cursor, w.min),
                                                                 std::min(e, w.max), count,
                                                                 enbw > 0 ? enbw : 1.0));
        area.DrawCrossCursor(dc, CursorPen(), w.cursor, b, show, show);
        const double x = area.IndexToX(w.cursor);
        const double speed = Speed();
        readoutText = xName + "=" + ui::DecimalToText(x) + "; ";
        // x is already in the display unit, so the speed is brought to the same unit: with a
        // factor of 60 and a speed of 25, x = 3000 reads as order 2.
        if (speed != 0 && !isOrderSpectrum)
            readoutText += "ord=" + ui::Decimal3ToText(x / (ui::GetFrequencyUnitFactor() * speed)) + "; ";
        // A delta is a distance, so it is scaled by the unit factor alone, without the offset that
        // a position has.
        readoutText += "d=" + ui::DecimalToText(w.width * area.axisX.UnitFactor()) + "; b=" + YText(b, true) +
                       "; tot=" + YText(total, true);
        break;
    }
    default:
        DrawSingleCursor(values);
        BuildReadout(values, label, withTotal, false, true);
        break;
    }
}

void CGraphSpectrum::DrawSingleCursor(const double* values) {
    SignalWindowProporcional& area = IsPhaseView() ? phaseArea : amplitudeArea;
    const int cursor = View().cursor;
    const bool show = InstrumentGlobals::Global().showCursorValues;
    // The mirrored cursor comes first, so the main one stays on top where the two meet.
    if (mirrorCursor != cursor)
        area.DrawCrossCursor(MemDc(), MirrorPen(false), mirrorCursor, values[mirrorCursor], show, show);
    area.DrawCrossCursor(MemDc(), CursorPen(), cursor, values[cursor], show, show);
}

void CGraphSpectrum::DrawHarmonicCursor(const double* values) {
    SignalWindowProporcional& area = IsPhaseView() ? phaseArea : amplitudeArea;
    const int n = static_cast<int>(InstrumentGlobalGraphProperties::Global().harmonicLines);
    const IndexWindow& w = View();
    auto harmonics = [&](int base, const plat::Pen& pen) {
        // The multiples are formed from the displayed value and mapped back to an index.
        // Multiplying the index itself would miss the harmonics when the axis does not begin at 0.
        const double x0 = area.axisX.DisplayChain().Apply(base);
        for (int i = 2; i <= n; ++i) {
            const double index = area.axisX.DisplayChain().ApplyInverse(i * x0);
            // Multiples of a positive value run up to the end of the view and those of a negative
            // one down to index 0. The negated test also stops at a NaN.
            if (!(index >= 0) || index > w.last) break;
            area.DrawCursorLine(MemDc(), pen, index);
        }
    };
    const bool show = InstrumentGlobals::Global().showCursorValues;
    if (mirrorCursor != w.cursor) {
        harmonics(mirrorCursor, MirrorPen(true));
        area.DrawCrossCursor(MemDc(), MirrorPen(false), mirrorCursor, values[mirrorCursor], show, show);
    }
    harmonics(w.cursor, CursorDotPen());
    area.DrawCrossCursor(MemDc(), CursorPen(), w.cursor, values[w.cursor], show, show);
}

void CGraphSpectrum::DrawSidebandCursor(const double* values) {
    SignalWindowProporcional& area = IsPhaseView() ? phaseArea : amplitudeArea;
    IndexWindow& w = View();
    // The same default delta as for the band cursor. The loops below need at least 1, or the lines
    // would all fall on the base.
    if (w.width < 1) w.width = std::max(1, buffer->GetSpeedLineIndex());
    const int n = static_cast<int>(InstrumentGlobalGraphProperties::Global().sidebandLines);
    auto sidebands = [&](int base, int lo, int hi, const plat::Pen& pen) {
        // With a base of 120, a width of 30 and three lines, the marks stand at 150, 180, 210 and
        // at 90, 60, 30. Each direction stops at its own limit.
        for (int i = 1; i <= n && base + i * w.width <= hi; ++i) area.DrawCursorLine(MemDc(), pen, base + i * w.width);
        for (int i = 1; i <= n && base - i * w.width >= lo; ++i) area.DrawCursorLine(MemDc(), pen, base - i * w.width);
    };
    const bool show = InstrumentGlobals::Global().showCursorValues;
    // With a mirrored cursor the middle line limits both sets, so the sidebands of one half do not
    // run into the other.
    if (mirrorCentre > 0) {
        if (mirrorCentre < mirrorCursor)
            sidebands(mirrorCursor, mirrorCentre, w.last, MirrorPen(true));
        else
            sidebands(mirrorCursor, 0, mirrorCentre, MirrorPen(true));
        area.DrawCrossCursor(MemDc(), MirrorPen(false), mirrorCursor, values[mirrorCursor], show, show);
    }
    if (w.cursor < mirrorCentre)
        sidebands(w.cursor, 0, mirrorCentre, CursorDotPen());
    else
        sidebands(w.cursor, mirrorCentre, w.last, CursorDotPen());
    area.DrawCrossCursor(MemDc(), CursorPen(), w.cursor, values[w.cursor], show, show);
}

void CGraphSpectrum::BuildReadout(const double* values, const std::string& label, double withTotal, bool showDelta,
                                  bool showMirror) {
    const SignalWindowProporcional& area = IsPhaseView() ? phaseArea : amplitudeArea;
    const IndexWindow& w = View();
    // The parts appear in a fixed order: position, then delta or order, value and total. Where
    // there is a mirrored cursor, its number follows after a slash.
    const double x = area.IndexToX(w.cursor);
    const double xm = area.IndexToX(mirrorCursor);
    const bool mirror = showMirror && mirrorCursor != w.cursor;
    readoutText = xName + "=" + ui::DecimalToText(x);
    if (mirror) readoutText += "/" + ui::DecimalToText(xm);
    readoutText += "; ";
    const double speed = Speed();
    // The delta takes the place of the order. Without a speed there is no order to give, and in an
    // order spectrum x is one already.
    if (showDelta) {
        readoutText += "d=" + ui::DecimalToText(w.width * area.axisX.UnitFactor()) + "; ";
    } else if (speed != 0 && !isOrderSpectrum) {
        const double f = ui::GetFrequencyUnitFactor() * speed;
        readoutText += "ord=" + ui::Decimal3ToText(x / f);
        if (mirror) readoutText += "/" + ui::Decimal3ToText(xm / f);
        readoutText += "; ";
    }
    auto value = [&](int i) { return ui::GraphNumberToText(ThroughY(area, values[i])); };
    readoutText += label + "=" + value(w.cursor);
    if (mirror) readoutText += "/" + value(mirrorCursor);
    // The phase face passes 0, which leaves the total out.
    if (withTotal > 0) readoutText += "; tot=" + YText(withTotal, true);
}

void CGraphSpectrum::DrawFaultMarkers() {
    const GraphSettings& settings = buffer->Item().Cell().graph;
    if (buffer->CellParams().IsDualChannel() || standalone || !settings.faultFrequencyMarkers()) return;
    // The markers are placed by dividing by lineSpacing, so it must be positive; the negated test
    // also refuses NaN.
    if (curveChannels.empty() || !(lineSpacing > 0)) return;
    const BearingParams* point = Instrument::Global().GetAcPoint(curveChannels.front());
    if (!point) return;
    double s = Speed();
    bool speedText = true;
    // Without a measured speed the cursor's position serves as the speed, so the user can find it
    // by moving the cursor until the markers meet the peaks. The SPEED mark then goes without its
    // value, as it would just repeat the cursor.
    if (s <= 0) {
        s = View().cursor * lineSpacing;
        speedText = false;
    }
    struct Marker {
        const char* name;
        double f;
        bool withValue;
    };
    // The bearing factors are multiples of the speed: a BPFO factor of 3.5 at a speed of 25 gives
    // 87.5, which at a line spacing of 0.5 is drawn at index 175.
    const Marker markers[] = {
        {"FTF", point->GetFtf() * s, true},   {"SPEED", s, speedText}, {"BSF2", 2 * point->GetBsf() * s, true},
        {"BPFO", point->GetBpfo() * s, true}, {"BPFI", point->GetBpfi() * s, true},
    };
    for (const Marker& m : markers) {
        // Skips frequencies that are not finite or too large to be placed.
        if (!std::isfinite(m.f) || std::fabs(m.f) >= FLT_MAX) continue;
        amplitudeArea.DrawCursorLabel(MemDc(), Colours().colFaultFreqs, m.f / lineSpacing, m.name, m.withValue, true);
    }
}

void CGraphSpectrum::DrawPeakTable() {
    if (standalone || !buffer->Item().Cell().graph.usePeaksList) return;
    // An empty list means the curve or the settings have changed since the last table; otherwise
    // the prepared rows are drawn again.
    if (peaks.empty()) {
        peakRows.assign(kPeakRows, {});
        peakRows[0][0] = xUnitText;
        peakRows[0][1] = yTitle;
        // One peak fewer than there are rows, since row 0 holds the units and peak i goes to row i
        // + 1.
        peaks = FindPeaks(amplitudeCurve.Data(), amplitudeCurve.Count(), kPeakRows - 1);
        for (size_t i = 0; i < peaks.size(); ++i) {
            peakRows[i + 1][0] = ui::DecimalToText(amplitudeArea.IndexToX(peaks[i].index));
            peakRows[i + 1][1] = ui::GraphNumberToText(ThroughY(amplitudeArea, peaks[i].value));
        }
    }
    // The leader lines are drawn with the single cursor just so they do not mix with the dotted
    // lines of the other cursors.
    DrawTable(peakRows, CursorType() == 0);
}

void CGraphSpectrum::DrawSynchTable() {
    const DataCellTypeParam& cell = buffer->CellParams();
    if (cell.IsDualChannel() || cell.IsDemod() || cell.GetTolmFs() || standalone ||
        !buffer->Item().Cell().graph.synchTable())
        return;
    // Computed once per reading. It uses the total and the amplitude curve, so
    // PrepareDisplayCurves has to run before it.
    if (!synchComputed) {
        const InstrumentGlobals& g = InstrumentGlobals::Global();
        // Turns the band from a frequency into lines and takes the wider of this and the fixed
        // number. With bandHz at 2 and a spacing of 0.5 the band is 4 + 1 = 5 lines; against
        // bandLines of 3 it stays 5, and b / 2 gives 2 lines to each side.
        const int band = lineSpacing > 0 ? static_cast<int>(std::lround(g.bandHz / lineSpacing)) + 1 : 1;
        const int b = std::max(g.bandLines, band);
        const double enbw = cell.GetWindowEnbw();
        synch.Compute(amplitudeCurve.Data(), amplitudeCurve.Count(), total, View().offset, lineSpacing, Speed(),
                      g.utilityFreq, enbw > 0 ? enbw : 1.0, b / 2);
        synchComputed = true;
        synchRows[0][1] = yTitle;
        for (int r = 0; r < SignalAnalysis::SpectrumEnergyTable::kRows; ++r) {
            const double rms = synch.Rms(r), pct = synch.Percent(r);
            // DBL_MAX is passed on as it is, since scaling an overflowed value would no longer
            // read as one.
            synchRows[r + 1][1] = rms >= DBL_MAX ? ui::GraphNumberToText(DBL_MAX)
                                                 : ui::GraphNumberToText(ThroughY(amplitudeArea, rms));
            synchRows[r + 1][2] = ui::TwoDecimalsToText(pct);
        }
    }
    DrawTable(synchRows, false);
}

void CGraphSpectrum::DrawTable(const TableRows& rows, bool leaders) {
    plat::Dc& dc = MemDc();
    dc.SelectFont(style->axisFont);
    const plat::Rect plot = amplitudeArea.PlotRect();
    const int lineHeight = amplitudeArea.LineHeight();
    // First the room available below the first text line; once the size is known, tableRect
    // becomes the box really drawn.
    tableRect = {plot.left, amplitudeArea.TextRect().top + lineHeight + 1, plot.right - 4, plot.bottom - 4};
    TextColumns table;
    // A space before the later columns keeps them apart.
    auto spaced = [](const std::string& t) { return t.empty() ? t : " " + t; };
    for (const auto& row : rows) table.AddRow(row[0], spaced(row[1]), spaced(row[2]));
    table.SetAlignments(plat::DT_RIGHT, plat::DT_RIGHT, plat::DT_RIGHT);
    const std::vector<int> widths = table.ColumnWidths(dc);
    // 8 pixels of border plus 4 for each column in use: widths of 40, 50 and 0 give 8 + 44 + 54 =
    // 106.
    int width = 8;
    for (int cw : widths) width += cw + (cw > 0 ? 4 : 0);
    const int rowHeight = dc.GetTextExtent("M").cy;
    // Rows that do not fit the height are left out, and a text height of 0 must not be divided by.
    // With no row left, nothing is drawn.
    const int drawn = std::min(static_cast<int>(rows.size()),
                               rowHeight > 0 ? (tableRect.bottom - tableRect.top) / rowHeight : 0);
    if (drawn <= 0) return;
    const plat::Rect box{tableRect.right - width, tableRect.top, tableRect.right,
                         tableRect.top + drawn * rowHeight + 2};
    // The box is filled first, as it lies over the curves.
    dc.FillRect(box, backgroundColour);
    dc.FrameRect(box, style->axisPen.color);
    dc.SetTextColor(textColour);
    dc.SetBkMode(plat::BkMode::Transparent);
    table.Draw(dc, {box.left, box.top + 1, box.right - 4, box.bottom});
    tableRect = box;
    if (!leaders || drawn < 2) return;
    const plat::Pen saved = dc.GetPen();
    dc.SelectPen(CursorDotPen());
    // Row 0 is the heading, so peak i belongs to row i + 1 and gets a leader just if that row was
    // drawn.
    for (size_t i = 0; i < peaks.size() && static_cast<int>(i) + 1 < drawn; ++i) {
        // Zero at index 0 is taken as an entry that FindPeaks did not fill.
        if (peaks[i].value == 0 && peaks[i].index == 0) continue;
        const plat::Point p = amplitudeArea.MapPoint(peaks[i].index, peaks[i].value);
        // A peak beneath the box or to its right cannot be reached from the left edge.
        if (p.x >= box.left) continue;
        // The leader starts halfway up the row and runs left to the peak's column. It then turns
        // down to the peak; a peak above the row gets the horizontal part alone.
        const int y = box.top + 1 + rowHeight * static_cast<int>(i + 1) + rowHeight / 2;
        dc.MoveTo(box.left, y);
        dc.LineTo(p.x, y);
        if (p.y > y) dc.LineTo(p.x, p.y);
    }
    dc.SelectPen(saved);
}

// ---- the phase face ----

void CGraphSpectrum::DrawPhaseFace() {
    // spec is not tested again, because DrawGraph calls the faces just with a spectrum buffer.
    DataBufferSpec* spec = Spec();
    const IndexWindow& w = View();
    const MeasHeader& h = buffer->CurrentHeader();
    const int count = std::max(0, std::min<int>(w.count, static_cast<int>(spec->Allocated())));
    const PhaseConversion conversion{amplitudeArea.axisY.ConversionKind(), (h.flags & 1) != 0};
    // The source key has the same parts as for the amplitude curves, so a new record at the same
    // address is converted again.
    phaseCurve.Update({spec->Spectrum2(), count, static_cast<int32_t>(h.timeStamp & 0xFFFFFFFF),
                       static_cast<int32_t>(h.timeStamp >> 32), buffer->GetValueKind()},
                      conversion);
    auto view = std::make_unique<ViewDynamics>(*buffer);
    view->AddPlotArea(&phaseArea);
    SetMouseView(std::move(view));
    if (!DrawDataOrStatus()) return;
    plat::Dc& dc = MemDc();
    const plat::Rect plot = phaseArea.PlotRect();
    // Sets the phase range again before drawing, so the axis does not depend on what ran in
    // between.
    phaseArea.SetPhaseAxis();
    phaseArea.DrawAxesAndGrid(dc, plot, InstrumentGlobals::Global().graphGrid && CursorType() == 0);
    dc.IntersectClipRect(plot);
    const plat::Pen pen = curvePens.empty() ? Colours().signalColors[0].pen : curvePens[0]->pen;
    phaseArea.DrawCurve(dc, pen, phaseCurve.Data(), w.first, std::min(w.last, phaseCurve.Count() - 1));
    // The total of 0 keeps a sum out of the phase read-out, where it would have no meaning.
    DrawCursorAndReadout(phaseCurve.Data(), phaseCurve.Count(), "P", 0, true);
    dc.ResetClip();
    DrawReadoutBox(phaseArea, DrawCornerTexts(phaseArea, xUnitText, "deg"));
    DrawStatusLine(phaseArea, 1);
}

// ---- the time face ----

void CGraphSpectrum::DrawTimeFace() {
    DataBufferSpec* spec = Spec();
    IndexWindow& t = spec->secondWindow;
    const double* signal = spec->TimeSignal();
    // Without a signal n is 0, which skips the range, the curve and the cursor below.
    const int n = signal ? static_cast<int>(std::min<uint32_t>(spec->BlockLength(), INT32_MAX)) : 0;
    if (n > 0) {
        // The extremes are taken over the whole block and not just the view, so scrolling and
        // zooming in x do not change the data range of the y axis.
        double lo = signal[0], hi = signal[0];
        for (int i = 1; i < n; ++i) {
            lo = std::min(lo, signal[i]);
            hi = std::max(hi, signal[i]);
        }
        timeArea.axisY.SetDataRange(lo, hi);
    }
    ApplyTriggerPosition(&timeArea, &t, t.min, t.max);
    // Follows the trigger step, which is handed the window, so the axis shows the view as it
    // stands afterwards.
    timeArea.axisX.SetRange(t.first, t.last);
    auto view = std::make_unique<ViewDynamics>(*buffer);
    view->AddPlotArea(&timeArea);
    SetMouseView(std::move(view));
    // Both totals cover the whole window and not the visible part. They are kept until
    // UpdateFromData makes them negative again.
    if (timeTotalRms < 0) timeTotalRms = SignalAnalysis::RmsInRange(signal, t.min, t.max, n, 0);
    if (timeTotalPeak < 0) timeTotalPeak = SignalAnalysis::MaxAbsInRange(signal, t.min, t.max, n, 0);
    if (!DrawDataOrStatus()) return;
    plat::Dc& dc = MemDc();
    const plat::Rect plot = timeArea.PlotRect();
    timeArea.DrawAxesAndGrid(dc, plot, InstrumentGlobals::Global().graphGrid);
    dc.IntersectClipRect(plot);
    const plat::Pen pen = curvePens.empty() ? Colours().signalColors[0].pen : curvePens[0]->pen;
    // The view's end is held to the last sample.
    if (n > 0) timeArea.DrawCurve(dc, pen, signal, t.first, std::min(t.last, n - 1));
    DrawTriggerMark(&timeArea);
    const SpecWindowSettings* window = buffer->CellParams().GetWindow();
    DrawTimeWindowShape(&timeArea, window, t.last);
    const bool show = InstrumentGlobals::Global().showCursorValues;
    // The cursor is checked against the block itself, as it indexes the signal directly.
    if (n > 0 && t.cursor >= 0 && t.cursor < n) {
        timeArea.DrawCrossCursor(dc, CursorPen(), t.cursor, signal[t.cursor], show, show);
        ReadoutTimeTotals(timeArea, t.cursor, signal[t.cursor], "Y", timeTotalRms, timeTotalPeak);
    }
    dc.ResetClip();
    DrawReadoutBox(timeArea, DrawCornerTexts(timeArea, timeUnitText, yUnitText));
    DrawStatusLine(timeArea, 1);
}

// ---- the speed dialog's spectrum ----

namespace {

// A standalone spectrum graph of the cell's buffer: amplitude face, no tables.
class SpeedDialogSpectrum : public SpeedSpectrumView {
public:
    // The view does not own the buffer, which therefore has to outlive it.
    explicit SpeedDialogSpectrum(DataBuffer* buffer) : buffer_(buffer) {}
    bool Create(plat::Window* parent, const plat::Rect& rect) override {
        // A null buffer or one of another kind is refused here, so the dialog gets false instead
        // of an empty graph.
        if (!buffer_ || !dynamic_cast<DataBufferSpec*>(buffer_)) return false;
        // Set before the first refresh, as it suppresses the fault markers and both tables.
        graph_.standalone = true;
        graph_.titleShown = false;
        if (!graph_.Create(parent, buffer_)) return false;
        graph_.Place(rect, 0);
        graph_.Refresh();
        return true;
    }
    CGraphSpectrum& Graph() { return graph_; }

private:
    DataBuffer* buffer_;
    CGraphSpectrum graph_;
};

} // namespace

void InstallSpeedSpectrumMaker() {
    // The pointer comes back from void, so it must have been passed as a DataBuffer pointer; a
    // pointer to a derived class could have another address. The constness is dropped because the
    // graph works on the buffer's windows.
    speed_spectrum_maker().Set(std::make_shared<SpeedSpectrumMaker>([](const void* data) {
        // The dialog is handed the spectrum cell's buffer.
        auto* buffer = const_cast<DataBuffer*>(static_cast<const DataBuffer*>(data));
        return std::unique_ptr<SpeedSpectrumView>(std::make_unique<SpeedDialogSpectrum>(buffer));
    }));
}

} // namespace k2200
