/*
 * Shows one time record either as a curve over the sample index or wrapped round a circle, and
 * answers the zoom and shift questions for both faces. UpdateFromData takes the tacho marks, Y
 * ranges and offset of a new record and marks the angles and totals as stale. DrawGraph works
 * those out when they are next needed and hands the samples to the face that IsCircular picks. The
 * index window from View() is shared: navigation compares its first and last with min and max, and
 * drawing clips to it. ApplySettings ties the mouse view, axis feedback and label creator to the
 * buffer of that moment.
 */
#include "graphs/kinds/GraphTime.h"

#include <algorithm>
#include <mutex>

#include "core/buffers/SignalBuffers.h"
#include "graphs/axes/AxeValuesCreatorDegrees.h"
#include "graphs/kinds/RevolutionAngles.h"
#include "processing/tools/BlockStatistics.h"
#include "settings/store/InstrumentGlobals.h"

namespace k2200 {

namespace {
// A time record taken over a number of revolutions (trigger control).
bool RecordByRevolutions(const DataBuffer* buffer) {
    if (!buffer) return false;
    const DataCellTypeParam& cell = buffer->CellParams();
    const DataType t = cell.GetEffectiveType();
    // Both tests are needed: trigger control with another effective type does not count, while an
    // orbit record counts like a time record.
    return cell.IsTrigControl() && (t == DataType::Time || t == DataType::Orbit);
}
} // namespace

CGraphTime::CGraphTime() { linearArea.axisX.SetEndExtension(1.0); }

CGraphTime::~CGraphTime() = default;

DataBufferTime* CGraphTime::Time() const { return dynamic_cast<DataBufferTime*>(buffer); }

// Without a buffer the answer is false, so callers fall back to the linear face.
bool CGraphTime::IsCircular() const { return buffer && buffer->Item().Cell().graph.timeView() == 1; }

// ---- capabilities and navigation ----

bool CGraphTime::CanZoomInX() { return HasData() && minViewPoints < View().last - View().first; }

bool CGraphTime::CanZoomOutX() {
    // One cut end is enough: with min 0 and max 999, a window of 0..499 can zoom out because last
    // is below max, though first is already at min.
    return HasData() && (View().min < View().first || View().last < View().max);
}

bool CGraphTime::CanShiftLeft() { return HasData() && View().min < View().first; }
bool CGraphTime::CanShiftRight() { return HasData() && View().last < View().max; }

bool CGraphTime::CanZoomInY() { return HasData() && !IsCircular() && linearArea.axisY.CanZoom(); }

bool CGraphTime::CanZoomOutY() {
    const Axe& y = linearArea.axisY;
    // The circular face is refused because the zoom and shift methods act on the linear area's Y
    // axis only, which that face does not draw.
    return !IsCircular() && y.CanZoom() && (y.ViewMax() < y.FullMax() || y.ViewMin() > y.FullMin());
}

bool CGraphTime::CanShiftUp() { return !IsCircular() && linearArea.axisY.FullMax() > linearArea.axisY.ViewMax(); }

bool CGraphTime::CanShiftDown() {
    return !IsCircular() && linearArea.axisY.ViewMin() > linearArea.axisY.FullMin();
}

void CGraphTime::ZoomInY() {
    const DataBufferTime* t = Time();
    // The cursor indexes the samples in the next step, so a cursor outside 0..count-1 must leave
    // here.
    if (IsCircular() || !t || View().cursor < 0 || View().cursor >= View().count) return;
    linearArea.axisY.ZoomInAt(t->Samples()[View().cursor]);
}

void CGraphTime::ZoomOutY() {
    const DataBufferTime* t = Time();
    if (IsCircular() || !t || View().cursor < 0 || View().cursor >= View().count) return;
    linearArea.axisY.ZoomOutAt(t->Samples()[View().cursor]);
}

void CGraphTime::ShiftUp(int) {
    if (!IsCircular()) linearArea.axisY.ShiftUp();
}

void CGraphTime::ShiftDown(int) {
    if (!IsCircular()) linearArea.axisY.ShiftDown();
}

void CGraphTime::SetXRangeFromView() {
    const IndexWindow& w = View();
    const bool byRevolutions = RecordByRevolutions(buffer);
    // Rounding applies only while the whole record is in view. With min 0 and max 1023, a window
    // of 100..300 turns it off and is set as it stands.
    linearArea.axisX.SetRoundWholeRange(byRevolutions && w.first == w.min && w.last == w.max);
    linearArea.axisX.SetRange(w.first, w.last);
}

void CGraphTime::ResetHeldRangeY() { linearArea.axisY.ResetHeldRange(); }

// ---- preparation ----

void CGraphTime::LayoutPlotAreas(int left, int right, int top, int bottom, int) {
    // The margin follows the same flag that DrawLinearFace tests before it draws the Y axis and
    // grid, so the two must stay in step.
    linearArea.SetHasAxisMargin(kindOption3);
    linearArea.SetRect({left, top, right, bottom}, 1, true);
    circularArea.SetRect({left, top, right, bottom}, 1, true);
}

void CGraphTime::UpdateFromData() {
    anglesDirty = true;
    // A negative total means not yet computed; DrawGraph tests for that and fills both from the
    // new samples.
    totalRms = totalPeak = -DBL_MAX;
    if (!HasData()) {
        ResetSampleCount();
        progressText.clear();
        speedText.clear();
        statusText.clear();
        linearArea.axisY.ResetHeldRange();
        return;
    }
    // The degrees labels follow the record's tacho marks.
    DataBufferTime* t = Time();
    // The smaller of the two counts limits the copy: 2048 values with 1024 allocated give 1024
    // marks. Without a time buffer the count is 0 and the marks end up empty.
    TakeRevolutionMarks(t ? t->Flags() : nullptr, t ? int(std::min(buffer->ValueCount(), t->Allocated())) : 0,
                        tachoMarks);
    // The creator holds a pointer to tachoMarks, whose contents have just been replaced, so what
    // it derived from the old marks no longer holds.
    if (degreesCreator) degreesCreator->Invalidate();
    SyncSampleCount();
    UpdateProgressText();
    UpdateSpeedText();
    UpdateStatusText();
    IndexWindow& w = View();
    if (w.count <= 0 || !t) return;
    const double lo = t->GetMin(), hi = t->GetMax();
    const double m = buffer->Item().Cell().graph.yScaleValue();
    // Both faces get the range, whichever is on show.
    for (SignalWindowDynamic* area : {static_cast<SignalWindowDynamic*>(&linearArea),
                                      static_cast<SignalWindowDynamic*>(&circularArea)}) {
        area->axisY.SetDataRange(lo, hi);
        // The scale goes below zero only when the data does: with m = 10, a minimum of -2 gives
        // -10..10 and a minimum of 0.5 gives 0..10.
        area->axisY.SetRange(lo < 0 ? -m : 0, m);
    }
    ApplyTriggerPosition(&linearArea, &w, w.min, w.max);
    offset = buffer->CurrentHeader().auxValue1;
    linearArea.axisY.SetUnitOffset(offset);
}

void CGraphTime::PrepareData() {
    // This looks only at the kind of record; SetXRangeFromView also requires the full window to be
    // in view.
    linearArea.axisX.SetRoundWholeRange(RecordByRevolutions(buffer));
    CGraphDynamic::PrepareData();
    SetTimeAxisUnit(&linearArea);
}

void CGraphTime::ApplySettings() {
    // New settings may switch to the circular face, which needs angles that a linear drawing never
    // computes.
    anglesDirty = true;
    CGraphDynamicTimeOrbit::ApplySettings();
    if (!buffer) return;
    const GraphSettings& settings = buffer->Item().Cell().graph;
    linearArea.axisY.SetMode(int(settings.yScaleMode()));
    circularArea.axisY.SetMode(int(settings.yScaleMode()));
    auto view = std::make_unique<ViewDynamics>(*buffer);
    view->AddPlotArea(IsCircular() ? static_cast<SignalWindow*>(&circularArea) : &linearArea);
    SetMouseView(std::move(view));
    // This pointer does not own the creator, the axis labels do. It is cleared before SetCreator
    // replaces the object it pointed to, so UpdateFromData cannot reach the old one.
    degreesCreator = nullptr;
    if (settings.timeAxisUnit() == 1) {
        DataBuffer* b = buffer;
        // The creator keeps the addresses of tachoMarks and the view and a copy of the buffer
        // pointer, so a change of buffer has to come through here again.
        auto creator = std::make_unique<AxeValuesCreatorDegrees>(
            &tachoMarks, &View(), [b] { return b->CurrentHeader().IsPhaseAgainstRotation(); });
        degreesCreator = creator.get();
        linearArea.axisX.Labels().SetCreator(std::move(creator));
    } else {
        linearArea.axisX.Labels().SetCreator(nullptr);
    }
    abscissaFeedback.SetWindow(&View(), RecordByRevolutions(buffer));
    abscissaFeedback.SetAxes({&linearArea.axisX});
    ordinateFeedback.SetAxes({&linearArea.axisY});
}

// ---- drawing ----

void CGraphTime::DrawGraph() {
    DataBufferTime* t = Time();
    const IndexWindow& w = View();
    // Both faces index up to count - 1, so a buffer with less room than that is not drawn at all.
    if (!t || w.count <= 0 || int(t->Allocated()) < w.count) return;
    const double* samples = t->Samples();
    // The offset goes into the calculation and is taken off the result, so the stored totals
    // exclude it.
    if (totalRms < 0) totalRms = SignalAnalysis::RmsInRange(samples, w.min, w.max, w.count, offset) - offset;
    if (totalPeak < 0) totalPeak = SignalAnalysis::MaxAbsInRange(samples, w.min, w.max, w.count, offset) - offset;
    if (IsCircular()) {
        if (anglesDirty) ComputeRevolutionAngles(w.count, buffer->CurrentHeader().speed, w.step, t->Flags(), angles);
        DrawCircularFace(samples);
    } else {
        DrawLinearFace(samples);
    }
    // Cleared after a linear drawing too, although no angles were computed. A change of face must
    // therefore pass through ApplySettings, which sets the flag again.
    anglesDirty = false;
}

void CGraphTime::DrawTachoMarks(const double* samples) {
    (void)samples;
    const IndexWindow& w = View();
    if (tachoMarks.empty()) return;
    // The marks may be fewer than the view expects, so the last index is held to the marks
    // present.
    const int last = std::min(w.last, int(tachoMarks.size()) - 1);
    linearArea.DrawEventMarks(MemDc(), Colours().penTacho, reinterpret_cast<const char*>(tachoMarks.data()),
                              w.first, last);
}

void CGraphTime::DrawLinearFace(const double* samples) {
    plat::Dc& dc = MemDc();
    const IndexWindow& w = View();
    const plat::Rect plot = linearArea.PlotRect();
    linearArea.DrawXAxis(dc, plot);
    if (kindOption3) {
        linearArea.DrawYAxis(dc, plot);
        const bool minor = InstrumentGlobals::Global().graphGrid && buffer->Item().Cell().graph.timeCursorType() == 0;
        linearArea.DrawGridX(dc, plot, minor);
        linearArea.DrawGridY(dc, plot, minor);
    }
    // The clip covers the curve, marks and cursor lines; it is released before the corner texts
    // and readouts are drawn.
    linearArea.SelectClip(dc);
    linearArea.DrawCurve(dc, curvePens.front()->pen, samples, w.first, std::min(w.last, w.count - 1));
    DrawTriggerMark(&linearArea);
    DrawTachoMarks(samples);
    if (cursorShown) {
        DrawSpeedPeriodLines(&linearArea);
        DrawBearingPeriodLines(&linearArea);
        DrawTimeCursor(&linearArea, samples, totalRms, totalPeak, "Y");
    }
    linearArea.ReleaseClip(dc);
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    linearArea.DrawCornerTextRight(dc, xUnitText, plot);
    if (kindOption3 && !yUnitText.empty()) linearArea.DrawCornerTextLeft(dc, yUnitText, plot);
    DrawReadoutBox(linearArea);
    DrawStatusLine(linearArea, 1);
}

void CGraphTime::DrawCircularFace(const double* samples) {
    plat::Dc& dc = MemDc();
    const IndexWindow& w = View();
    const GuiResources& colours = Colours();
    // The curve needs a sample and an angle at each index, so the shortest of the three limits
    // wins. An empty angle vector gives -1 and thus an empty range.
    const int last = std::min({w.last, w.count - 1, int(angles.size()) - 1});
    circularArea.SelectClip(dc);
    circularArea.DrawPolarGrid(dc);
    circularArea.DrawPolarCurve(dc, curvePens.front()->pen, samples, angles.data(), w.first, last);
    if (!tachoMarks.empty())
        circularArea.DrawPolarTicks(dc, colours.penTacho, tachoMarks.data(), angles.data(), w.first,
                                    std::min(last, int(tachoMarks.size()) - 1));
    // Guards both arrays at once, for the cursor line here and for the readout after the clip is
    // released.
    const bool atSample = w.cursor >= 0 && w.cursor < w.count && w.cursor < int(angles.size());
    if (atSample) circularArea.DrawPolarLine(dc, CursorPen(), samples[w.cursor], angles[size_t(w.cursor)]);
    circularArea.ReleaseClip(dc);
    if (atSample) ReadoutTimeTotals(linearArea, w.cursor, samples[w.cursor], "Y", totalRms, totalPeak);
    DrawReadoutBox(circularArea);
    DrawStatusLine(circularArea, 1);
}

} // namespace k2200
