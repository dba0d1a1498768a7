/*
 * Shows the spectra of stored records along a third axis (Z) as a waterfall or a spectrograph, and
 * hands the plain amplitude and phase faces to the base class. PrepareData settles which part of
 * the history is shown, ApplySettings sets up the axes, and DrawGraph picks the face and has
 * BuildTraces fill the trace set that the drawing reads. In time mode the shown part is held
 * twice, as timeFrom/timeTo and as seconds in traces.zMin/zMax, and both must change together. In
 * the other Z modes just the trace set's values count. While historyBuilt is false, the zoom and
 * shift queries answer no and the next PrepareData starts again from the whole history.
 */
#include "graphs/kinds/GraphFftHistory.h"

#include <algorithm>
#include <cfloat>

#include "core/buffers/DataBuffer.h"
#include "core/scales/Transform.h"
#include "graphs/base/HistoryPosition.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/UnitTexts.h"

namespace k2200 {

namespace {
// A time counts 10,000,000 units per second, so a difference of 25,000,000 gives 2.5 s. AddSeconds
// goes the other way and drops what is below one unit.
double SecondsAfter(plat::FileTime from, plat::FileTime to) { return double(to - from) / 1e7; }
plat::FileTime AddSeconds(plat::FileTime t, double seconds) { return t + plat::FileTime(seconds * 1e7); }

// The "cascade spectra" setting; a negative value counts as 32.
int CascadeSpectra() {
    const int n = InstrumentGlobals::Global().cascadeSpectra;
    // Zero is passed on as zero; the replacement is for negative values alone.
    return n < 0 ? 32 : n;
}
} // namespace

// Starts in the size class of the history faces; ApplySettings lowers it to 1 when another face is
// set.
CGraphSpectrumViews::CGraphSpectrumViews() { sizeClass = 2; }

CGraphSpectrumViews::~CGraphSpectrumViews() { traces.Clear(); }

// Read from the cell's settings on each call and not stored, so a changed setting counts from the
// next call on. Without a buffer the amplitude face is assumed.
int CGraphSpectrumViews::Face() const {
    return buffer ? int(buffer->Item().Cell().graph.storedSpectrumView()) : kAmplitude;
}

int CGraphSpectrumViews::ZMode() const { return buffer ? int(buffer->Item().Cell().graph.zAxisKind()) : 0; }

bool CGraphSpectrumViews::HasRecord() const { return buffer && buffer->hasData; }

// ---- capabilities and navigation ----

bool CGraphSpectrumViews::HasZAxis() { return historyBuilt && Face() == kWaterfall; }

// On the spectrograph the y axis carries Z, so the answer depends on the traces: with fewer than
// two there is no span to zoom into. The phase face never zooms in y.
bool CGraphSpectrumViews::CanZoomInY() {
    if (!historyBuilt) return false;
    if (Face() == kSpectrograph) return traces.traces.size() >= 2;
    return Face() != kPhase && amplitudeArea.axisY.CanZoom();
}

// Zooming out needs something hidden: the shown window must differ from the full range at one end
// or the other.
bool CGraphSpectrumViews::CanZoomOutY() {
    if (!historyBuilt) return false;
    if (Face() == kSpectrograph) return traces.zMin != traces.zFullMin || traces.zMax != traces.zFullMax;
    const Axe& y = amplitudeArea.axisY;
    return Face() != kPhase && y.CanZoom() && (y.FullMax() > y.ViewMax() || y.ViewMin() > y.FullMin());
}

bool CGraphSpectrumViews::CanShiftUp() {
    if (!historyBuilt) return false;
    if (Face() == kSpectrograph) return traces.zFullMax > traces.zMax;
    return Face() != kPhase && amplitudeArea.axisY.FullMax() > amplitudeArea.axisY.ViewMax();
}

bool CGraphSpectrumViews::CanShiftDown() {
    if (!historyBuilt) return false;
    if (Face() == kSpectrograph) return traces.zMin > traces.zFullMin;
    return Face() != kPhase && amplitudeArea.axisY.ViewMin() > amplitudeArea.axisY.FullMin();
}

// The Z commands belong to the waterfall. The spectrograph changes the same Z window through the Y
// commands, so it answers no here.
bool CGraphSpectrumViews::CanZoomInZ() {
    return historyBuilt && Face() == kWaterfall && traces.traces.size() >= 2;
}

bool CGraphSpectrumViews::CanZoomOutZ() {
    return historyBuilt && Face() == kWaterfall &&
           (traces.zMin != traces.zFullMin || traces.zMax != traces.zFullMax);
}

bool CGraphSpectrumViews::CanShiftZBack() {
    return historyBuilt && Face() == kWaterfall && traces.zMin > traces.zFullMin;
}

bool CGraphSpectrumViews::CanShiftZForward() {
    return historyBuilt && Face() == kWaterfall && traces.zFullMax > traces.zMax;
}

// The amplitude and the waterfall axis step together, so that both faces have taken the same steps
// when the user switches between them. Zooming at 0 refers the step to the foot of the spectrum,
// not to the cursor's value.
void CGraphSpectrumViews::ZoomInY() {
    if (Face() == kSpectrograph) return ZoomInZ();
    amplitudeArea.axisY.ZoomInAt(0);
    cascadeArea.axisY.ZoomInAt(0);
}

void CGraphSpectrumViews::ZoomOutY() {
    if (Face() == kSpectrograph) return ZoomOutZ();
    amplitudeArea.axisY.ZoomOutAt(0);
    cascadeArea.axisY.ZoomOutAt(0);
}

void CGraphSpectrumViews::ShiftUp(int) {
    if (Face() == kSpectrograph) return ShiftZForward();
    amplitudeArea.axisY.ShiftUp();
    cascadeArea.axisY.ShiftUp();
}

void CGraphSpectrumViews::ShiftDown(int) {
    if (Face() == kSpectrograph) return ShiftZBack();
    amplitudeArea.axisY.ShiftDown();
    cascadeArea.axisY.ShiftDown();
}

// Turns the absolute time window into the seconds the traces use, counted from the start of the
// history. A window that begins 10 s after the first record gives zMin = 10.
void CGraphSpectrumViews::ZSeconds() {
    const plat::FileTime first = HistoryPosition::Global().first;
    traces.zMin = SecondsAfter(first, timeFrom);
    traces.zMax = SecondsAfter(first, timeTo);
}

void CGraphSpectrumViews::StepZ(void (*timeStep)(plat::FileTime&, plat::FileTime&), void (*zStep)(SpectrumTraceSet&, double),
                                double z) {
    // In time mode the absolute window is changed and Z follows from it, because BuildTraces
    // passes timeFrom and timeTo on in its key. Stepping zMin and zMax alone would leave the
    // traces chosen for the old window.
    if (ZMode() == SpectrumTraceSet::kZTime) {
        timeStep(timeFrom, timeTo);
        ZSeconds();
    } else {
        zStep(traces, z);
    }
}

void CGraphSpectrumViews::ZoomInZ() {
    // The current Z is handed over for the speed and order modes; the time step receives just the
    // two window ends.
    StepZ(ZoomInTime, [](SpectrumTraceSet& t, double z) { t.ZoomInZ(z); }, CurrentZ());
}

void CGraphSpectrumViews::ZoomOutZ() {
    StepZ(ZoomOutTime, [](SpectrumTraceSet& t, double z) { t.ZoomOutZ(z); }, CurrentZ());
}

void CGraphSpectrumViews::ShiftZBack() {
    StepZ(ShiftTimeLeft, [](SpectrumTraceSet& t, double) { t.ShiftZ(false); }, 0);
}

void CGraphSpectrumViews::ShiftZForward() {
    StepZ(ShiftTimeRight, [](SpectrumTraceSet& t, double) { t.ShiftZ(true); }, 0);
}

// Gives the position in the unit of the chosen Z mode: a speed, a record's place in the history,
// or seconds since the history began. Without a record, a window of 10 to 30 gives 20.
double CGraphSpectrumViews::CurrentZ() {
    if (!HasRecord()) return traces.zMin + (traces.zMax - traces.zMin) * 0.5;
    const HistoryPosition& history = HistoryPosition::Global();
    switch (ZMode()) {
    case SpectrumTraceSet::kZSpeed: return buffer->CurrentHeader().speed;
    case SpectrumTraceSet::kZRegular: {
        int exact = -1, before = -1, after = -1;
        buffer->GetHistoryCursor(history.current, exact, before, after);
        // Between two records the one before the cursor counts.
        return exact >= 0 ? exact : before;
    }
    default: return SecondsAfter(history.first, buffer->CurrentHeader().timeStamp);
    }
}

void CGraphSpectrumViews::SetTimeWindow(double from, double to) {
    if (from > to) std::swap(from, to);
    const Transform& chain = flatArea.axisY.DisplayChain();
    // The mouse gives displayed values, for example a speed in the display unit, so they go back
    // through the axis's display chain before they are used as Z.
    traces.SetZWindow(chain.ApplyInverse(from), chain.ApplyInverse(to));
    if (ZMode() == SpectrumTraceSet::kZTime) {
        const plat::FileTime first = HistoryPosition::Global().first;
        // The times are taken from the trace set after SetZWindow and not from the arguments, so
        // both forms of the window agree on whatever range the trace set holds.
        timeFrom = AddSeconds(first, traces.zMin);
        timeTo = AddSeconds(first, traces.zMax);
    }
    RedrawIfPlaced(true, true);
}

// Clearing historyBuilt makes the next PrepareData show the whole new history. A window kept from
// the old range could lie outside the new one.
void CGraphSpectrumViews::OnHistoryRangeChanged() {
    traces.Invalidate();
    historyBuilt = false;
}

// ---- preparation ----

void CGraphSpectrumViews::LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) {
    // The base class goes first, since both history areas copy the rectangle it gives the
    // amplitude area. The faces share one place and are drawn one at a time.
    CGraphSpectrum::LayoutPlotAreas(left, right, top, bottom, titleHeight);
    cascadeArea.SetRect(amplitudeArea.OuterRect(), 1, true);
    flatArea.SetRect(amplitudeArea.OuterRect(), 1, true);
}

void CGraphSpectrumViews::PrepareData() {
    const HistoryPosition& history = HistoryPosition::Global();
    // Until the index holds a record this branch runs on each call, so the window keeps following
    // the ends of the history. After that the user's zoom is kept.
    if (!historyBuilt) {
        timeFrom = history.first;
        timeTo = history.last;
        if (buffer && buffer->Index().Count() > 0) historyBuilt = true;
    } else if (HasRecord() && traces.sorted) {
        // The window follows the history time cursor.
        if (ZMode() == SpectrumTraceSet::kZTime) {
            if (FollowTimeCursor(timeFrom, timeTo)) ZSeconds();
        } else {
            // Outside time mode a window that lost the cursor is centred on it again with its
            // width kept. For 10 to 30 and a cursor at 5 it becomes -5 to 15, and for a cursor at
            // 35 it becomes 25 to 45; ClampZ then gets that width to hold on to. A cursor inside
            // the window moves nothing.
            const double z = CurrentZ(), w = traces.zMax - traces.zMin;
            if (z < traces.zMin) {
                traces.zMin = z - w / 2;
                traces.zMax = traces.zMin + w;
                traces.ClampZ(w);
            } else if (z > traces.zMax) {
                traces.zMax = z + w / 2;
                traces.zMin = traces.zMax - w;
                traces.ClampZ(w);
            }
        }
    }
    CGraphSpectrum::PrepareData();
    if (!buffer) return;
    const double step = View().step;
    // The axes count in spectrum lines, so the frequency shift is divided by the line spacing: 100
    // Hz at 0.5 Hz per line is an offset of 200 lines. A zero spacing gives no offset instead of a
    // division by zero.
    const double offset = step != 0 ? buffer->CellParams().GetFrequencyShift() / step : 0.0;
    cascadeArea.axisX.SetUnitOffset(offset);
    flatArea.axisX.SetUnitOffset(offset);
}

void CGraphSpectrumViews::ApplySettings() {
    CGraphSpectrum::ApplySettings();
    if (!buffer) return;
    const int face = Face();
    sizeClass = face == kWaterfall || face == kSpectrograph ? 2 : 1;
    const DataCellTypeParam& cell = buffer->CellParams();
    const GraphSettings& settings = buffer->Item().Cell().graph;
    const int detect = InstrumentGlobalGraphProperties::Global().DetectionForNewCell();
    cascadeArea.axisY.SetupFromCellSpectrum(cell, settings, detect);
    // Dual-channel cells and scale kinds other than 0 and 1 use scale 0.
    int xScale = cell.IsDualChannel() ? 0 : static_cast<int>(settings.xAxisKind());
    if (xScale > 1 || xScale < 0) xScale = 0;
    const double step = View().step;
    // Converts a line number to the shown x value. Orders need just the spacing; frequencies also
    // take the display unit, so 0.5 per line with a unit factor of 60 gives 30 per line.
    const double factor = isOrderSpectrum ? step : ui::GetFrequencyUnitFactor() * step;
    for (SignalWindowDynamic* area : {static_cast<SignalWindowDynamic*>(&cascadeArea),
                                      static_cast<SignalWindowDynamic*>(&flatArea)}) {
        area->axisX.SetScale(xScale);
        area->axisX.SetUnitFactor(factor);
        area->axisX.SetFeedback(&frequencyFeedback);
    }
    cascadeArea.axisY.SetFeedback(&amplitudeYFeedback);
    // The spectrograph's y axis shows Z and not an amplitude, so it gets a feedback bound to this
    // graph instead of the amplitude feedback used by the waterfall.
    trendFeedback.SetGraph(this);
    flatArea.axisY.SetFeedback(&trendFeedback);
}

// ---- the traces ----

void CGraphSpectrumViews::BuildTraces() {
    const IndexWindow& w = View();
    // The key names what the trace values are built from: the amplitude conversion, the line grid
    // and the time window. Something new that changes those values has to go into it as well.
    const SpectrumTraceKey key{amplitudeArea.axisY.ConversionKind(), w.offset, w.step, timeFrom, timeTo};
    const HistoryPosition& history = HistoryPosition::Global();
    traces.Build(*buffer, key, history.first, CascadeSpectra(), skipLines);
    traces.Sort(ZMode(), history.first, history.last);
    // Drawing and the cursor read [first, last] and the cursor line of every
    // trace: a shorter record shows no values there.
    traces.PadTo(std::max({w.last, w.cursor, 0}) + 1);
}

// The pointers lead into the trace set's own storage, in the same order as zValues. Building or
// padding the traces again can invalidate them, so fetch them after BuildTraces.
std::vector<const double*> CGraphSpectrumViews::Rows() const {
    std::vector<const double*> rows;
    rows.reserve(traces.traces.size());
    for (const SpectrumTrace& t : traces.traces) rows.push_back(t.values.data());
    return rows;
}

void CGraphSpectrumViews::UseHistoryView(SignalWindow* area) {
    auto view = std::make_unique<ViewCombined>(*buffer, *this);
    view->AddPlotArea(area);
    SetMouseView(std::move(view));
}

// Reads amplitudeCurve, which StartHistoryFace has prepared for the shown record; the drawing must
// go through that method first.
void CGraphSpectrumViews::DrawHistoryReadout(SignalWindow& area) {
    if (!HasRecord()) return;
    BuildReadout(amplitudeCurve.Data(), "Y", total, false, false);
    DrawReadoutBox(area);
    DrawStatusLine(area, 1);
}

// ---- drawing ----

void CGraphSpectrumViews::DrawGraph() {
    // Drops the mouse view of the previous drawing first, so that the early exits below leave none
    // behind for an area that is no longer shown.
    SetMouseView(nullptr);
    if (!buffer || !Spec()) return;
    const HistoryPosition& history = HistoryPosition::Global();
    const int face = Face();
    // A history whose two ends are equal has no length along Z. Both history faces then fall
    // through to the amplitude face.
    const bool history2d = history.first != history.last && (face == kWaterfall || face == kSpectrograph);
    if (history2d && face == kSpectrograph) return DrawSpectrogramFace();
    if (history2d) return DrawWaterfallFace();
    if (!HasRecord()) {
        DrawNoData();
        return;
    }
    if (face == kPhase)
        DrawPhaseFace();
    else
        DrawAmplitudeFace();
}

bool CGraphSpectrumViews::StartHistoryFace() {
    BuildTraces();
    if (traces.traces.empty()) {
        DrawNoData();
        return false;
    }
    if (HasRecord()) PrepareDisplayCurves();
    return true;
}

// Call this after the three axis ranges are set, because it records their views. A drawing input
// missing from the key would let an outdated picture be copied back.
CGraphSpectrumViews::WaterfallKey CGraphSpectrumViews::MakeWaterfallKey() {
    WaterfallKey key;
    key.traces = traces.version;
    key.first = View().first;
    key.last = View().last;
    // Three axes with six numbers each fill the 18 places. Scale and conversion kind share one
    // number: scale 1 with kind 2 gives 17, which is unambiguous while the scale stays within 0 to
    // 7.
    size_t i = 0;
    for (const Axe* a : {&cascadeArea.axisX, &cascadeArea.axisY, &cascadeArea.axisZ})
        for (double v : {a->ViewMin(), a->ViewMax(), a->UnitFactor(), a->UnitOffset(), a->DbRange(),
                         double(a->Scale()) + 8.0 * a->ConversionKind()})
            key.axes[i++] = v;
    key.lastInFront = buffer->Item().Cell().graph.orderZ() == 1;
    key.grid = InstrumentGlobals::Global().graphGrid;
    key.plot = cascadeArea.PlotRect();
    key.size = BackBuffer().GetSize();
    key.colours = {backgroundColour, textColour};
    key.style = style;
    key.settings = buffer->Item().Cell().graph;
    return key;
}

void CGraphSpectrumViews::DrawWaterfallFace() {
    if (!StartHistoryFace()) return;
    const bool record = HasRecord();
    const IndexWindow& w = View();
    const bool lastInFront = buffer->Item().Cell().graph.orderZ() == 1;
    plat::Dc& dc = MemDc();
    cascadeArea.axisX.SetRange(w.first, w.last);
    if (lastInFront)
        cascadeArea.axisZ.SetRange(traces.zMax, traces.zMin);
    else
        cascadeArea.axisZ.SetRange(traces.zMin, traces.zMax);
    // The height covers the stored traces, the shown record and its reference, so none is cut off
    // at the top. If they are all zero, 1.0 keeps the range from being empty.
    double top = traces.traceMax;
    if (record) top = std::max({top, curveMax, referenceMax});
    cascadeArea.axisY.SetDataRange(0, top > 0 ? top : 1.0);
    const int n = int(traces.traces.size());
    for (int k = 0; k < n; ++k) traces.cursorValues[size_t(k)] = traces.ValueAt(size_t(k), w.cursor);
    // The current record is drawn up to w.last and read at the cursor, so it must reach both. With
    // last 400 and cursor 410 it needs at least 411 values; a shorter record is left out.
    const bool withCurrent = record && amplitudeCurve.Count() > std::max(w.last, w.cursor);
    const double z = withCurrent ? CurrentZ() : 0;
    const double* current = withCurrent ? amplitudeCurve.Data() : nullptr;
    const plat::Rect plot = cascadeArea.PlotRect();
    const GuiResources& colours = Colours();
    WaterfallKey key = MakeWaterfallKey();
    if (waterfallKept && key == waterfallKey) {
        // The stored traces are as drawn last: copy them back.
        dc.BitBlt(0, 0, waterfallPicture.Width(), waterfallPicture.Height(), waterfallPicture, 0, 0);
        // The copied picture brings back pixels but no clipping, so the clip is set again for the
        // trace and cursor that follow.
        cascadeArea.SelectClip(dc);
        ++waterfallReuses;
    } else {
        cascadeArea.DrawXAxis(dc, plot);
        cascadeArea.DrawYAxis(dc, plot);
        cascadeArea.SelectClip(dc);
        cascadeArea.DrawGrid3D(dc, InstrumentGlobals::Global().graphGrid);
        // Back to front.
        for (int i = 0; i < n; ++i) {
            // With three traces the order is 0, 1, 2 when the last one stands in front, otherwise
            // 2, 1, 0. The filled traces hide what lies behind them, so the front one must come
            // last.
            const int k = lastInFront ? i : n - 1 - i;
            cascadeArea.DrawCascadeTraceFilled(dc, 0, traces.traces[size_t(k)].values.data(), w.first, w.last,
                                               traces.zValues[size_t(k)]);
        }
        // Taken before the current trace, cursor and texts are drawn. Taken later, the picture
        // would bring an old cursor back with each reuse.
        waterfallPicture = BackBuffer();
        waterfallKey = std::move(key);
        waterfallKept = true;
    }
    // The shown record's trace goes over the kept picture on every drawing,
    // so a new record costs one trace, not all of them again.
    if (current) cascadeArea.DrawCascadeTraceFilled(dc, colours.colCascadeSelected, current, w.first, w.last, z);
    cascadeArea.axisX.SetPixelOffset(0);
    cascadeArea.axisY.SetPixelOffset(0);
    const std::vector<const double*> rows = Rows();
    if (current)
        cascadeArea.DrawCascadeTraceWithCursor(dc, colours.penCascadeCursor, colours.brCascadeCursor, w.cursor,
                                               current[w.cursor], z, traces.cursorValues.data(),
                                               traces.zValues.data(), n);
    else
        cascadeArea.DrawCascadeTrace(dc, colours.penCascadeCursor, colours.brCascadeCursor, w.cursor,
                                     traces.cursorValues.data(), traces.zValues.data(), n);
    cascadeArea.SetCascadeCursor(rows, traces.zValues.data(), current, z, w.first, w.last);
    cascadeArea.ReleaseClip(dc);
    UseHistoryView(&cascadeArea);
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    cascadeArea.DrawCornerTextRight(dc, xUnitText, plot);
    if (!yTitle.empty()) cascadeArea.DrawCornerTextLeft(dc, yTitle, plot);
    cascadeArea.EndDepth(dc);
    DrawHistoryReadout(cascadeArea);
}

void CGraphSpectrumViews::DrawSpectrogramFace() {
    if (!StartHistoryFace()) return;
    const bool record = HasRecord();
    const IndexWindow& w = View();
    const HistoryPosition& history = HistoryPosition::Global();
    const int mode = ZMode();
    plat::Dc& dc = MemDc();
    flatArea.axisX.SetRange(w.first, w.last);
    flatArea.axisY.SetRange(traces.zMin, traces.zMax);
    // Z speeds are kept in the measured unit and get the display factor here; seconds and record
    // positions are shown as they are.
    flatArea.axisY.SetUnitFactor(mode == SpectrumTraceSet::kZSpeed ? ui::GetSpeedUnitFactor() : 1.0);
    const plat::Rect plot = flatArea.PlotRect();
    flatArea.DrawXAxis(dc, plot);
    // Clock labels make sense just for a time axis with absolute times. Relative time, speed and
    // record order use plain numbers.
    if (history.relativeTime || mode != SpectrumTraceSet::kZTime)
        flatArea.DrawYAxis(dc, plot);
    else
        flatArea.DrawYAxisDateTime(dc, plot, history.first);
    flatArea.SelectClip(dc);
    const std::vector<const double*> rows = Rows();
    flatArea.DrawSpectrogram(dc, rows, traces.zValues.data(), traces.traceMax,
                             buffer->Item().Cell().graph.rangeDb(), w.first, w.last);
    const GuiResources& colours = Colours();
    flatArea.DrawIndexMarker(dc, colours.penCursor, w.cursor);
    // Without a record CurrentZ returns the middle of the window, which would mark a record that
    // is not there.
    if (record) flatArea.DrawValueMarker(dc, colours.penCursor, CurrentZ());
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    flatArea.DrawCornerTextRight(dc, xUnitText, plot);
    if (mode == SpectrumTraceSet::kZSpeed)
        flatArea.DrawCornerTextLeft(dc, ui::GetSpeedUnitName(), plot);
    else if (mode == SpectrumTraceSet::kZTime && history.relativeTime)
        flatArea.DrawCornerTextLeft(dc, "s", plot);
    flatArea.ReleaseClip(dc);
    DrawHistoryReadout(flatArea);
    flatArea.SetFlatCursor(rows, traces.zValues.data(), w.first, w.last);
    UseHistoryView(&flatArea);
}

} // namespace k2200
