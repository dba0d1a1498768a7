/*
 * Draws the ultrasound level and the shock factor as two trends over a common time window, or as
 * one line of text. PrepareData looks up the alarm limit, which ApplySettings lists in the value
 * table and DrawGraph passes on as the level line, so it has to run before them. DrawGraph also
 * stores the cursor values around which the y keys zoom both trends together.
 */
#include "graphs/kinds/GraphStaticUltrasound.h"

#include <cfloat>
#include <cmath>

#include "core/buffers/TrendBuffers.h"
#include "core/cells/TrendHistory.h"
#include "core/records/MeasHeader.h"
#include "core/scales/Transform.h"
#include "core/texts/UltrasoundSection.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {

namespace {

// Takes the test as a function pointer so that the four key queries share one rule: a key is
// offered as soon as one of the two value axes can respond.
bool EitherAxis(const SignalWindowDynamic& a, const SignalWindowDynamic& b, bool (*test)(const Axe&)) {
    return test(a.axisY) || test(b.axisY);
}
} // namespace

CGraphStaticUltrasound::CGraphStaticUltrasound() {
    levelTrend.axisY.SetRounding(true);
    shockTrend.axisY.SetRounding(true);
    sizeClass = 0;
}

CGraphStaticUltrasound::~CGraphStaticUltrasound() = default;

bool CGraphStaticUltrasound::CanZoomInY() { return laidOut && EitherAxis(levelTrend, shockTrend, AxisCanZoomIn); }
bool CGraphStaticUltrasound::CanZoomOutY() { return laidOut && EitherAxis(levelTrend, shockTrend, AxisCanZoomOut); }
bool CGraphStaticUltrasound::CanShiftUp() { return laidOut && EitherAxis(levelTrend, shockTrend, AxisCanShiftUp); }
bool CGraphStaticUltrasound::CanShiftDown() { return laidOut && EitherAxis(levelTrend, shockTrend, AxisCanShiftDown); }

// Both axes get the command, even if just one made the key available. Each zooms around its own
// cursor value from the last drawing, because level and shock factor have different scales.
void CGraphStaticUltrasound::ZoomInY() {
    levelTrend.axisY.ZoomInAt(levelReadout);
    shockTrend.axisY.ZoomInAt(shockReadout);
}
void CGraphStaticUltrasound::ZoomOutY() {
    levelTrend.axisY.ZoomOutAt(levelReadout);
    shockTrend.axisY.ZoomOutAt(shockReadout);
}
void CGraphStaticUltrasound::ShiftUp(int) {
    levelTrend.axisY.ShiftUp();
    shockTrend.axisY.ShiftUp();
}
void CGraphStaticUltrasound::ShiftDown(int) {
    levelTrend.axisY.ShiftDown();
    shockTrend.axisY.ShiftDown();
}

void CGraphStaticUltrasound::LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) {
    CGraphStatic::LayoutPlotAreas(left, right, top, bottom, titleHeight);
    // Two equal rows, level above shock factor; DrawGraph relies on this order when it puts the
    // time texts under the lower one.
    const std::vector<plat::Rect> rows = EqualRows({left, top, right, plotsBottom}, 2);
    levelTrend.SetRect(rows[0], 1, true);
    shockTrend.SetRect(rows[1], 1, true);
}

void CGraphStaticUltrasound::PrepareData() {
    CGraphStatic::PrepareData();
    // The cell's alarm limit of the level: the lowest line of the first
    // active alarm-level group.
    hasAlarm = false;
    // With no buffer the flag stays false, so a limit from an earlier buffer is not shown;
    // alarmLevel itself may still hold the old number and counts only while hasAlarm is true.
    if (!buffer) return;
    for (const AlarmLevelGroup& g : buffer->Overlays().alarmLevels) {
        // Inactive groups and groups without lines are passed over; the empty test also protects
        // the front() call below.
        if (!g.active || g.levels.empty()) continue;
        alarmLevel = g.levels.front().value;
        // Lines at 45, 38 and 50 give 38, whatever their order in the group.
        for (const AlarmLevelLine& l : g.levels) alarmLevel = std::min(alarmLevel, l.value);
        hasAlarm = IsDrawableValue(alarmLevel);
        // The first usable group decides alone: if its lowest line is not drawable, later groups
        // are not tried and there is no alarm.
        break;
    }
}

void CGraphStaticUltrasound::ApplySettings() {
    CGraphStatic::ApplySettings();
    sizeClass = trendShown ? 2 : 0;
    const GraphSettings& g = Settings();
    levelTrend.axisY.SetMode(g.yScaleMode() == 2 ? 2 : 1);
    levelTrend.axisY.SetRange(-g.yScaleValue(), g.yScaleValue());
    // Clearing first keeps rows from piling up when the settings are applied again.
    ClearValueTable();
    if (hasAlarm) AddValueRow("R", ui::GraphValueToTextPlain(alarmLevel), "dB", 0);
    trendFeedback.SetGraph(this);
    trendFeedback.SetAxes({&levelTrend.axisX, &shockTrend.axisX});
    levelFeedback.SetAxes({&levelTrend.axisY});
    shockFeedback.SetAxes({&shockTrend.axisY});
}

void CGraphStaticUltrasound::UpdateValueText() {
    const auto* u = dynamic_cast<const DataBufferUltrasound*>(buffer);
    if (!u) return;
    // An overloaded reading has no valid numbers, so a dash replaces both values at once.
    if (has_overload(buffer->CurrentHeader().status)) {
        valueReadout = "- " + yUnitText;
        return;
    }
    // Values go through the axis's display chain so that the text agrees with the trend's scale;
    // DBL_MAX marks a missing one and is printed as "-" below.
    const double level = IsDrawableValue(u->level1) ? levelTrend.axisY.DisplayChain().Apply(u->level1) : DBL_MAX;
    const double shock = IsDrawableValue(u->level2) ? shockTrend.axisY.DisplayChain().Apply(u->level2) : DBL_MAX;
    // Below 9.95 the shock factor keeps one decimal ("9.9"), from there none.
    const int decimals = shock < 9.95 ? 1 : 0;
    valueReadout = texts::Ultrasound.Level + ": " + (IsDrawableValue(level) ? ui::FixedToText(level, 0) : "-") + " dB, " +
                   texts::Ultrasound.ShockFactor + ": " + (IsDrawableValue(shock) ? ui::FixedToText(shock, decimals) : "-");
}

void CGraphStaticUltrasound::DrawGraph() {
    CGraphStatic::DrawGraph();
    TrendHistory* series = TrendToDraw();
    if (!series) return DrawValueFace();
    InstallTrendView({&levelTrend, &shockTrend});
    ApplyTimeWindowX(levelTrend);
    ApplyTimeWindowX(shockTrend);
    double lo = 0, hi = 0;
    series->GetRange(0, lo, hi);
    // The alarm limit goes into the range call as well as the curve call, in the same stored scale
    // as the readings. The shock factor has no limit, hence false and 0.
    SetValueRangeY(levelTrend, lo, hi, hasAlarm, alarmLevel);
    series->GetRange(1, lo, hi);
    SetValueRangeY(shockTrend, lo, hi, false, 0);
    const double* level = series->SeriesData(0);
    const double* shock = series->SeriesData(1);
    // Fills the read-out shown in the text and the value at the cursor line; the read-outs are
    // also the centres for ZoomInY and ZoomOutY.
    GetCursorValue(levelReadout, levelLine, series, level);
    GetCursorValue(shockReadout, shockLine, series, shock);
    DrawTrendCurve(levelTrend, *series, level, DefaultPen(), yUnitText, levelLine, hasAlarm, alarmLevel);
    DrawTrendCurve(shockTrend, *series, shock, DefaultPen(), {}, shockLine, false, 0);
    ShowReadoutValue(levelTrend, levelReadout, texts::Ultrasound.Level);
    ShowReadoutValue(shockTrend, shockReadout, texts::Ultrasound.ShockFactor);
    DrawStatusLine(levelTrend, 1);
    DrawTimeRangeTexts(shockTrend, plotsBottom, windowFrom, windowTo);
}

} // namespace k2200
