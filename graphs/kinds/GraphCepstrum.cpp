// The cepstrum graph: the delta step of the harmonic and difference cursors,
// the y axis from the record's extremes and the three read-outs.
#include "graphs/kinds/GraphCepstrum.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/SignalBuffers.h"
#include "core/scales/Transform.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"

namespace k2200 {

CGraphCepstrum::CGraphCepstrum() {
    sizeClass = 1;
    area.axisX.SetEndExtension(1.0);
}

CGraphCepstrum::~CGraphCepstrum() = default;

// Null without a buffer or when it is of another type, so callers test the result before use.
DataBufferCeps* CGraphCepstrum::Ceps() const { return dynamic_cast<DataBufferCeps*>(buffer); }

// The cell's cursor setting; the time cursor's three kinds serve the
// cepstrum's single, harmonic and difference cursor.
int CGraphCepstrum::CursorMode() const {
    // The cast relies on the setting's enumerators having the same numbers as kSingle, kHarmonic
    // and kDifference.
    return buffer ? static_cast<int>(buffer->Item().Cell().graph.timeCursorType()) : kSingle;
}

// The view's width serves as the delta step in index lines, not as the visible span. It stops at 1
// because a step of 0 would put the delta cursor on the main one.
bool CGraphCepstrum::CanDecreaseDeltaX() {
    const int mode = CursorMode();
    return HasData() && (mode == kHarmonic || mode == kDifference) && View().width > 1;
}

bool CGraphCepstrum::CanIncreaseDeltaX() {
    const int mode = CursorMode();
    return HasData() && (mode == kHarmonic || mode == kDifference) && View().width < View().max;
}

bool CGraphCepstrum::CanZoomInY() { return HasData() && area.axisY.CanZoom(); }

// There is something to zoom out to as soon as either end of the view lies inside the full range.
bool CGraphCepstrum::CanZoomOutY() {
    const Axe& y = area.axisY;
    return HasData() && y.CanZoom() && (y.ViewMax() < y.FullMax() || y.ViewMin() > y.FullMin());
}

bool CGraphCepstrum::CanShiftUp() { return HasData() && area.axisY.ViewMax() < area.axisY.FullMax(); }
bool CGraphCepstrum::CanShiftDown() { return HasData() && area.axisY.ViewMin() > area.axisY.FullMin(); }

void CGraphCepstrum::DecreaseDeltaX(int count) {
    const int mode = CursorMode();
    if (mode != kHarmonic && mode != kDifference) return;
    IndexWindow& w = View();
    w.width = std::max(1, w.width - KeyStep(count));
}

// A negative width counts as 0, so a key step of 2 then gives 2, and the result is capped at the
// window's max.
void CGraphCepstrum::IncreaseDeltaX(int count) {
    const int mode = CursorMode();
    if (mode != kHarmonic && mode != kDifference) return;
    IndexWindow& w = View();
    w.width = std::min(w.max, std::max(w.width, 0) + KeyStep(count));
}

void CGraphCepstrum::SetXRangeFromView() {
    if (buffer) area.axisX.SetRange(View().first, View().last);
}

void CGraphCepstrum::LayoutPlotAreas(int left, int right, int top, int bottom, int) {
    area.SetRect({left, top, right, bottom}, 1, true);
}

void CGraphCepstrum::UpdateFromData() {
    if (!HasData()) {
        ResetSampleCount();
        progressText.clear();
        speedText.clear();
        statusText.clear();
        area.axisY.ResetHeldRange();
        return;
    }
    SyncSampleCount();
    UpdateProgressText();
    UpdateSpeedText();
    UpdateStatusText();
    const DataBufferCeps* ceps = Ceps();
    // The extremes are passed on only when the view holds lines, so an empty record leaves the
    // axis range alone.
    if (ceps && View().count > 0) area.axisY.SetDataRange(ceps->Minimum(), ceps->Maximum());
}

void CGraphCepstrum::PrepareData() {
    CGraphDynamic::PrepareData();
    SetTimeAxisUnit(&area);
}

void CGraphCepstrum::ApplySettings() {
    if (!buffer) return;
    const GraphSettings& settings = buffer->Item().Cell().graph;
    area.axisY.SetMode(static_cast<int>(settings.yScaleMode()));
    area.axisY.SetRange(0, settings.yScaleValue());
    // The plot area is added before the move, because the local pointer is empty once SetMouseView
    // has taken ownership.
    auto view = std::make_unique<ViewDynamics>(*buffer);
    view->AddPlotArea(&area);
    SetMouseView(std::move(view));
    abscissaFeedback.SetWindow(&View(), false);
    abscissaFeedback.SetAxes({&area.axisX});
    ordinateFeedback.SetAxes({&area.axisY});
}

void CGraphCepstrum::DrawGraph() {
    DataBufferCeps* ceps = Ceps();
    const IndexWindow& w = View();
    // A buffer holding fewer values than the view counts is not drawn: the curve and the cursor
    // index straight into its array.
    if (!ceps || w.count <= 0 || int(ceps->Allocated()) < w.count) return;
    const double* values = ceps->GetData();
    plat::Dc& dc = MemDc();
    const plat::Rect plot = area.PlotRect();
    area.DrawXAxis(dc, plot);
    area.DrawYAxis(dc, plot);
    const bool minor = InstrumentGlobals::Global().graphGrid && CursorMode() == kSingle;
    area.DrawGridX(dc, plot, minor);
    area.DrawGridY(dc, plot, minor);
    // Curve, period lines and cursors are drawn inside the clip so none spills over the axes; the
    // corner texts and the read-out box wait until it is released.
    area.SelectClip(dc);
    const SignalColor& pens = curvePens.empty() ? Colours().signalColors[0] : *curvePens.front();
    // The view's last index may lie beyond the record, so the curve ends at the last value
    // present.
    area.DrawCurve(dc, pens.pen, values, w.first, std::min(w.last, w.count - 1));
    DrawSpeedPeriodLines(&area);
    DrawBearingPeriodLines(&area);
    DrawCursorAndReadout(values);
    area.ReleaseClip(dc);
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    area.DrawCornerTextRight(dc, xUnitText, plot);
    if (!yUnitText.empty()) area.DrawCornerTextLeft(dc, yUnitText, plot);
    DrawReadoutBox(area);
    DrawStatusLine(area, 1);
}

// The line positions are cleared before the range test, so a cursor outside the window leaves none
// from the previous drawing.
void CGraphCepstrum::DrawCursorAndReadout(const double* values) {
    cursorLines.clear();
    const IndexWindow& w = View();
    const int c = w.cursor;
    if (c < w.min || c > w.max || c >= w.count) return;
    plat::Dc& dc = MemDc();
    const double dq = w.step;
    const std::string q = ui::DecimalToText(area.IndexToX(c));
    // Only the text goes through the display chain; the cross cursor below gets the unconverted
    // value, as the curve does.
    const std::string a = ui::GraphNumberToText(area.axisY.DisplayChain().Apply(values[c]));
    const std::string unit = ui::GetFrequencyUnitName();
    const int digits = InstrumentGlobals::Global().precisionStatus;
    const bool show = InstrumentGlobals::Global().showCursorValues;
    const int mode = CursorMode();
    // Each line's index is also kept in cursorLines, which therefore lists just the lines drawn.
    const auto dotted = [&](int x) {
        area.DrawCursorLine(dc, CursorDotPen(), x);
        cursorLines.push_back(x);
    };
    if (mode == kHarmonic || mode == kDifference) {
        // InitDelta comes before the width is read, so that step is the delta it has settled.
        InitDelta();
        const int step = View().width;
        const std::string d = ui::GraphNumberToText(step * area.axisX.UnitFactor());
        // The frequency is the inverse of the delta in time: 10 lines of 0.0001 s make 0.001 s,
        // hence 1000 Hz. A step of 0 has no inverse and shows a dash.
        const std::string f = step > 0 ? ui::FrequencyToText(1.0 / (step * dq), digits, true) : "-";
        if (mode == kHarmonic && step > 0) {
            // Each side gets up to periodicLines lines and stops at the window's edge. With the
            // cursor at 100, a step of 20 and a window of 50 to 150, lines fall at 120, 140, 80
            // and 60.
            const int lines = int(InstrumentGlobalGraphProperties::Global().periodicLines);
            for (int i = 1; i <= lines && c + i * step <= w.last; ++i) dotted(c + i * step);
            for (int i = 1; i <= lines && c - i * step >= w.first; ++i) dotted(c - i * step);
        } else if (mode == kDifference && c + step <= w.last) {
            dotted(c + step);
        }
        area.DrawCrossCursor(dc, CursorPen(), c, values[c], show, show);
        readoutText = mode == kHarmonic ? "q=" + q + ";d=" + d + ";f=" + f + unit + ";A=" + a
                                        : "q=" + q + ";A=" + a + ";d=" + d + ";f=" + f + unit;
        return;
    }
    area.DrawCrossCursor(dc, CursorPen(), c, values[c], show, show);
    // Here the inverse is taken of the cursor's own position: index 50 at 0.0001 s is 0.005 s, or
    // 200 Hz.
    const std::string f = ui::FrequencyToText(1.0 / (c * dq), digits, true);
    readoutText = "q=" + q + " (f=" + f + unit + ");A=" + a;
}

} // namespace k2200
