// The dynamic graph bases: capabilities from the buffer's index window, the
// count kept in step with the record, the time unit, the trigger position,
// period lines, the impact-test window shape and the time cursors.
#include "graphs/base/GraphDynamic.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/buffers/DataBuffer.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/records/BearingParams.h"
#include "core/scales/Transform.h"
#include "processing/tools/BlockStatistics.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"

namespace k2200 {

namespace {

// Spectral window kinds that cut the time signal for impact tests.
constexpr int kRectangularWindow = 2;
constexpr int kExponentialWindow = 3;

int PeriodicLineCount() { return static_cast<int>(InstrumentGlobalGraphProperties::Global().periodicLines); }

double ThroughY(const SignalWindowDynamic& area, double y) { return area.axisY.DisplayChain().Apply(y); }

} // namespace

// ---- CGraphDynamic ----

bool CGraphDynamic::CanMoveCursorRight() {
    return cursorShown && HasData() && View().cursor < GetCursorMax();
}

bool CGraphDynamic::CanMoveCursorLeft() {
    return cursorShown && HasData() && GetCursorMin() < View().cursor;
}

bool CGraphDynamic::CanZoomInX() {
    return HasData() && minViewPoints < View().last - View().first;
}

bool CGraphDynamic::CanZoomOutX() {
    if (!HasData()) return false;
    const IndexWindow& w = View();
    return w.min < w.first || w.last < w.max;
}

bool CGraphDynamic::CanShiftLeft() { return HasData() && View().min < View().first; }
bool CGraphDynamic::CanShiftRight() { return HasData() && View().last < View().max; }

void CGraphDynamic::PrepareData() {
    CGraph::PrepareData();
    SyncSampleCount();
}

void CGraphDynamic::SyncSampleCount() {
    if (!buffer) return;
    IndexWindow& w = View();
    const int64_t n = buffer->CurrentHeader().valueCount;
    if (n == w.count) return;
    if (n <= 0 || n > INT32_MAX) {
        w.count = 0;
        return;
    }
    const DataCellTypeParam& cell = buffer->CellParams();
    w.Rescale(static_cast<int32_t>(n), cell.GetAbscissaStep(), cell.GetFrequencyShift());
    ClampView();
}

void CGraphDynamic::ResetSampleCount() {
    if (buffer) View().count = 0;
}

void CGraphDynamic::SetTimeAxisUnit(SignalWindowDynamic* area) {
    if (!buffer) return;
    SetTimeAxisUnit(area, View().step, &xUnitText);
}

void CGraphDynamic::SetTimeAxisUnit(SignalWindowDynamic* area, double step, std::string* unitText) {
    if (!buffer || !area) return;
    const double d = buffer->CellParams().GetRecordDuration();
    std::string unit;
    if (d == 0) {
        area->axisX.SetUnitFactor(step);
    } else if (d <= 5.0) {
        area->axisX.SetUnitFactor(step * 1000.0);
        unit = "ms";
    } else {
        area->axisX.SetUnitFactor(step);
        unit = "s";
    }
    if (unitText) *unitText = unit;
}

int CGraphDynamic::TriggerSample() const {
    if (!buffer) return 0;
    const MeasHeader& h = buffer->CurrentHeader();
    if (is_no_trigger(h.status) || h.triggerOffset <= 0) return 0;
    return h.triggerOffset;
}

int CGraphDynamic::ApplyTriggerPosition(SignalWindowDynamic* area, IndexWindow* window, int low, int high) {
    const int t = TriggerSample();
    if (area) area->axisX.SetUnitOffset(-static_cast<double>(t));
    if (window && t != window->reserved) {
        window->reserved = t;
        window->cursor = std::clamp(t, std::min(low, high), std::max(low, high));
    }
    return t;
}

void CGraphDynamic::DrawTriggerMark(SignalWindowDynamic* area) {
    const int t = TriggerSample();
    if (!area || t <= 0) return;
    const IndexWindow& w = View();
    if (t < w.first || t > w.last) return;
    area->DrawCursorTick(MemDc(), CursorPen(), t);
}

void CGraphDynamic::DrawPeriodLines(SignalWindowDynamic* area, double order) {
    if (!area || !buffer) return;
    const double s = GetSpeed();
    const IndexWindow& w = View();
    const double spacing = s * order * w.step;
    if (!(s > 0) || !(spacing > 0) || !std::isfinite(spacing)) return;
    area->DrawHarmonicLines(MemDc(), FaultDotPen(), w.cursor, 1.0 / spacing, PeriodicLineCount());
}

void CGraphDynamic::DrawSpeedPeriodLines(SignalWindowDynamic* area) {
    if (!buffer || !buffer->Item().Cell().graph.periodOption(0)) return;
    DrawPeriodLines(area, 1.0);
}

void CGraphDynamic::DrawBearingPeriodLines(SignalWindowDynamic* area) {
    if (!buffer || curveChannels.empty()) return;
    const BearingParams* bearing = Instrument::Global().GetAcPoint(curveChannels.front());
    if (!bearing) return;
    const GraphSettings& options = buffer->Item().Cell().graph;
    double order = 0;
    if (options.periodOption(1)) order = bearing->GetFtf();
    else if (options.periodOption(2)) order = 2 * bearing->GetBsf();
    else if (options.periodOption(3)) order = bearing->GetBpfo();
    else if (options.periodOption(4)) order = bearing->GetBpfi();
    else return;
    DrawPeriodLines(area, order);
}

void CGraphDynamic::DrawTimeWindowShape(SignalWindowDynamic* area, const SpecWindowSettings* window, int lastIndex) {
    if (!area || !window || !buffer) return;
    const int kind = static_cast<int>(window->kind);
    if (kind != kRectangularWindow && kind != kExponentialWindow) return;
    const double step = buffer->CellParams().GetSamplePeriod();
    if (!(step > 0)) return;
    const double perMs = 1.0 / (1000.0 * step);
    const int t = TriggerSample();
    const int b = t + static_cast<int>(std::trunc(window->shift * perMs));
    const int e = b + static_cast<int>(std::trunc(window->length * perMs));
    const plat::Rect& plot = area->PlotRect();
    const Transform& mx = area->axisX.BasePixelMap();
    const int zero = std::min(area->axisY.BasePixelMap().ApplyToPixel(0.0), plot.bottom);
    const int h = static_cast<int>((zero - plot.top) * 0.8);
    const int xb = mx.ApplyToPixel(b), xe = mx.ApplyToPixel(e);
    plat::Dc& dc = MemDc();
    const plat::Pen saved = dc.GetPen();
    dc.SelectPen(CursorPen());
    if (kind == kRectangularWindow) {
        dc.Polyline({{xb, zero}, {xb, zero - h}, {xe, zero - h}, {xe, zero}, {xb, zero}});
    } else {
        dc.MoveTo(xb, zero);
        dc.LineTo(xb, zero - h);
        if (zero - h < zero && zero - h > 0) {
            const int n = std::max(1, std::abs(xe - xb));
            const double r = std::exp(std::log(0.05) / n);
            const int xl = mx.ApplyToPixel(lastIndex);
            double height = h;
            std::vector<plat::Point> curve{{xb, zero - h}};
            for (int x = xb + 1; x <= xl; ++x) {
                height *= r;
                curve.push_back({x, zero - static_cast<int>(std::lround(height))});
            }
            if (curve.size() >= 2) dc.Polyline(curve);
        }
    }
    dc.SelectPen(saved);
}

plat::Pen CGraphDynamic::FaultDotPen() const { return {plat::PenStyle::Dot, 1, Colours().colFaultFreqs}; }

// ---- CGraphDynamicTimeOrbit ----

int CGraphDynamicTimeOrbit::TimeCursorType() const {
    return buffer ? static_cast<int>(buffer->Item().Cell().graph.timeCursorType()) : 0;
}

bool CGraphDynamicTimeOrbit::CanDecreaseDeltaX() {
    const int type = TimeCursorType();
    return HasData() && UsesDeltaX() && (type == 1 || type == 2) && View().width > 1;
}

bool CGraphDynamicTimeOrbit::CanIncreaseDeltaX() {
    if (!HasData() || !UsesDeltaX()) return false;
    const IndexWindow& w = View();
    switch (TimeCursorType()) {
    case 1: return w.width < w.max;
    case 2: return w.cursor + w.width < w.max;
    default: return false;
    }
}

void CGraphDynamicTimeOrbit::DecreaseDeltaX(int count) {
    const int type = TimeCursorType();
    if (type != 1 && type != 2) return;
    IndexWindow& w = View();
    w.width = std::max(1, w.width - KeyStep(count));
}

void CGraphDynamicTimeOrbit::IncreaseDeltaX(int count) {
    IndexWindow& w = View();
    const int type = TimeCursorType();
    if (type == 1)
        w.width = std::min(w.width + KeyStep(count), w.max);
    else if (type == 2)
        w.width = std::min(w.width + KeyStep(count), w.max - w.cursor);
}

void CGraphDynamicTimeOrbit::DrawTimeCursor(SignalWindowDynamic* area, const double* values, double totalRms,
                                            double totalPeak, const std::string& yName) {
    if (!area || !values || !buffer) return;
    IndexWindow& w = View();
    if (w.cursor < w.min || w.cursor > w.max || w.cursor >= w.count) return;
    plat::Dc& dc = MemDc();
    const bool showValues = InstrumentGlobals::Global().showCursorValues;
    const double y = values[w.cursor];
    const int type = TimeCursorType();
    if (type != 1 && type != 2) {
        area->DrawCrossCursor(dc, CursorPen(), w.cursor, y, showValues, showValues);
        ReadoutTimeTotals(*area, w.cursor, y, yName, totalRms, totalPeak);
        return;
    }
    if (w.width < 1) w.width = std::max(1, buffer->GetSpeedLineIndex());
    const auto value = [&](double v) { return ui::GraphNumberToText(ThroughY(*area, v)); };
    const std::string x = ui::DecimalToText(area->IndexToX(w.cursor));
    const std::string d = ui::DecimalToText(w.width * area->axisX.UnitFactor());
    const std::string f = ui::FrequencyToText(1.0 / (w.width * w.step), InstrumentGlobals::Global().precisionGraph,
                                              true) + ui::GetFrequencyUnitName();
    std::string head = "t=" + x + "; d=" + d + "; f=" + f + "; " + yName + "=" + value(y);
    if (type == 1) {
        area->DrawHarmonicLines(dc, CursorDotPen(), w.cursor, w.width, PeriodicLineCount());
        area->DrawCrossCursor(dc, CursorPen(), w.cursor, y, showValues, showValues);
        readoutText = head + "; totRMS=" + value(totalRms) + "; tot0P=" + value(totalPeak);
        return;
    }
    const int e = w.cursor + w.width;
    const double rms = SignalAnalysis::RmsInRange(values, w.cursor, e, w.count, 0);
    const double peak = SignalAnalysis::MaxAbsInRange(values, w.cursor, e, w.count, 0);
    area->DrawHLine(dc, CursorDotPen(), rms);
    if (e <= w.last) area->DrawCursorLine(dc, CursorDotPen(), e);
    area->DrawCrossCursor(dc, CursorPen(), w.cursor, y, showValues, showValues);
    readoutText = head + "; RMS=" + value(rms) + "; 0P=" + value(peak);
}

} // namespace k2200
