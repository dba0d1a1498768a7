/*
 * Shows a single overall value per reading, as a large number with its deviations or as a trend
 * with reference line, limit colours and statistics. PrepareData classifies the data type and
 * builds the limits checker. ApplySettings then sets up the y axis and converts the level and
 * reference values through it, UpdateFromData evaluates the limits, and UpdateValueText or
 * DrawGraph produces the output. That order matters because the later steps reuse the type flags,
 * the axis's display chain and the converted values.
 */
#include "graphs/kinds/GraphStaticWideband.h"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/buffers/TrendBuffers.h"
#include "core/cells/CellLimitsInput.h"
#include "core/cells/TrendHistory.h"
#include "core/limits/AlarmLevel.h"
#include "core/limits/LimitsChecker.h"
#include "core/records/DataCell.h"
#include "core/records/MeasHeader.h"
#include "core/records/Reference.h"
#include "core/scales/Transform.h"
#include "core/units/DbReference.h"
#include "core/text/StringUtils.h"
#include "core/units/UnitConversion.h"
#include "graphs/plot/TextColumns.h"
#include "graphs/window/GraphWnd.h"
#include "settings/instrument/Instrument.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {

namespace {

// The route module compares each reading with the level its point keeps.
constexpr uint32_t kRouteModule = 2;

} // namespace

// Starting with a checker that has no limits means the graph needs no special case before
// PrepareData has run.
CGraphStaticWideband::CGraphStaticWideband() : limitChecker(std::make_unique<LimitsCheckerNone>()) { sizeClass = 0; }
// Defaulted here and not in the header, where LimitsChecker is just a forward declaration:
// unique_ptr needs the complete type to delete it.
CGraphStaticWideband::~CGraphStaticWideband() = default;

// ---- value axis ----

bool CGraphStaticWideband::CanZoomInY() { return laidOut && trendArea.axisY.CanZoom(); }

// Zooming out needs a zoomable axis with something hidden on at least one side: a view of 2 to 10
// in a full range of 0 to 10 qualifies, a view of 0 to 10 does not.
bool CGraphStaticWideband::CanZoomOutY() {
    const Axe& y = trendArea.axisY;
    return laidOut && y.CanZoom() && (y.FullMax() > y.ViewMax() || y.ViewMin() > y.FullMin());
}

bool CGraphStaticWideband::CanShiftUp() { return laidOut && trendArea.axisY.FullMax() > trendArea.axisY.ViewMax(); }
bool CGraphStaticWideband::CanShiftDown() {
    return laidOut && trendArea.axisY.ViewMin() > trendArea.axisY.FullMin();
}
// The centre is the value at the cursor line as of the last drawing, and 0 before the first.
void CGraphStaticWideband::ZoomInY() { trendArea.axisY.ZoomInAt(cursorLineValue); }
void CGraphStaticWideband::ZoomOutY() { trendArea.axisY.ZoomOutAt(cursorLineValue); }
// Once, whatever the key's repeat count.
void CGraphStaticWideband::ShiftUp(int) { trendArea.axisY.ShiftUp(); }
void CGraphStaticWideband::ShiftDown(int) { trendArea.axisY.ShiftDown(); }

// ---- preparation ----

void CGraphStaticWideband::LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) {
    CGraphStatic::LayoutPlotAreas(left, right, top, bottom, titleHeight);
    // The single plot ends at plotsBottom, leaving the strip below it for the time texts.
    trendArea.SetRect({left, top, right, plotsBottom}, 1, true);
}

void CGraphStaticWideband::PrepareData() {
    CGraphStatic::PrepareData();
    // Without a buffer the type flags and the checker keep their earlier state, so code that uses
    // them also tests the buffer where it needs one.
    if (!buffer) return;
    const DataType t = buffer->CellParams().GetEffectiveType();
    // isDecibelLevel is a subset of isLevel: both sound level types set both flags, a wideband
    // level sets the first alone, and other types clear both. ApplySettings tests the narrower
    // flag first for this reason.
    isLevel = t == DataType::Wideband || t == DataType::SoundLevel || t == DataType::EqSoundLevel;
    isDecibelLevel = t == DataType::SoundLevel || t == DataType::EqSoundLevel;
    // The limits of the point, with the machine class of the cell's first
    // channel; a graph outside a host window, or a host without a limits
    // document, checks nothing.
    CGraphWnd* host = GetHostWindow();
    const Json::Value* document = host ? host->LimitsDocument() : nullptr;
    if (!document) {
        // Replacing the checker, rather than leaving it, drops the limits of an earlier point or
        // host.
        limitChecker = std::make_unique<LimitsCheckerNone>();
        return;
    }
    const DataCellTypeParam& cell = buffer->CellParams();
    limitChecker = LimitsChecker::Create(document, buffer->ItemId(), limits_input_of(cell),
                                         Instrument::Global().GetMachineSettingsForCell(cell),
                                         host->AlarmLevels());
}

void CGraphStaticWideband::ApplySettings() {
    CGraphStatic::ApplySettings();
    // The table holds finished text made with the old axis scaling, so it must be rebuilt after a
    // change of settings.
    statistics.clear();
    sizeClass = trendShown ? 1 : 0;
    const GraphSettings& g = Settings();
    Axe& y = trendArea.axisY;
    y.SetMode(g.yScaleMode() == 2 ? 2 : 1);
    // Back to 1 first, or the detection factor of a sound level would stay on the axis when
    // another type follows.
    y.SetUnitFactor(1.0);
    if (isDecibelLevel) {
        // Sound levels are stored as RMS; the axis shows the detection the
        // settings ask for, and says so in its unit.
        const int32_t detection = DetectionKind();
        const int32_t scale = int32_t(g.yAxisKind());
        if (!noYUnit && buffer)
            yUnitText = ui::AxisUnitToText(buffer->CellParams().GetUnit(), &detection, &scale, false, false, false, {});
        y.SetUnitFactor(DetectionFactor());
    } else if (isLevel && buffer) {
        // A crest factor or a kurtosis is a plain number: no unit.
        const DataCellTypeParam& cell = buffer->CellParams();
        const int32_t scale = int32_t(g.yAxisKind());
        if (noYUnit || cell.HasDetectType3or4())
            yUnitText.clear();
        else
            yUnitText = ui::AxisUnitToText(cell.GetUnit(), nullptr, &scale, false, false, false, {});
    }
    // Levels follow the scale and dB range from the settings; other single values get fixed ones,
    // so a scale chosen for levels does not carry over to them.
    if (isLevel) {
        y.SetDbRange(g.rangeDb());
        y.SetScale(int(g.yAxisKind()), false);
        // Decibels of a level count from its unit's 0-dB reference.
        if (const Unit* unit = buffer ? buffer->CellParams().GetUnit() : nullptr) y.SetReference(db_reference(*unit));
    } else {
        y.SetDbRange(100);
        y.SetScale(0, false);
    }
    ClearValueTable();
    // Reset before the early return below, so that a buffer without level or reference shows no
    // deviations from old values.
    referenceDisplay = levelDisplay = DBL_MAX;
    hasReference = false;
    const auto* reference = buffer ? dynamic_cast<const ReferenceValue*>(buffer->GetReference()) : nullptr;
    const bool withReference = reference && IsDrawableValue(reference->value);
    // Without a usable reference the rows are skipped, except in the route module, where the level
    // row can stand alone. The feedbacks still have to be attached on this path.
    if (!buffer || !(withReference || Instrument::Global().currentModule == kRouteModule)) {
        AttachFeedbacks();
        return;
    }
    // The point's level: the reading summary the buffer shows, when complete.
    const CellReading& level = buffer->GetShownSummary();
    if (level.IsComplete() && IsDrawableValue(level.valueB)) {
        // The display chain is usable here because mode, unit factor, scale and reference were all
        // set above; moving this up would convert with the old axis.
        levelDisplay = y.DisplayChain().Apply(level.valueB);
        AddValueRow("L", ui::GraphValueToTextPlain(levelDisplay), yUnitText, level.count);
    }
    if (withReference) {
        hasReference = true;
        // Works on a copy, as the conversions below change the value in place and the stored
        // reference must stay as it is.
        referenceValue = reference->value;
        // A sound level's reference may have been kept in dB of its own unit
        // (the header's linear word 0).
        const Unit* referenceUnit = reference->params.GetUnit();
        // Undoes the decibels: 40 dB gives 10^(40/20) = 100 times the 0-dB reference of the
        // reference's own unit. This has to come before the unit conversion, which expects a
        // linear value.
        if (isDecibelLevel && reference->header.recordWord127 == 0 && referenceUnit)
            referenceValue = std::pow(10.0, referenceValue / 20) * db_reference(*referenceUnit);
        // From here on referenceValue is in the cell's unit, so the trend can draw it against the
        // readings, while referenceDisplay is the same value as the axis shows it.
        recalc_value_in_place(referenceValue, reference->params.GetUnit(), buffer->CellParams().GetUnit());
        referenceDisplay = y.DisplayChain().Apply(referenceValue);
        AddValueRow("R", ui::GraphValueToTextPlain(referenceDisplay), yUnitText, int(reference->header.status));
    }
    AttachFeedbacks();
}

void CGraphStaticWideband::AttachFeedbacks() {
    trendFeedback.SetGraph(this);
    trendFeedback.SetAxes({&trendArea.axisX});
    valueFeedback.SetAxes({&trendArea.axisY});
}

void CGraphStaticWideband::UpdateFromData() {
    CGraphStatic::UpdateFromData();
    // Cleared first, so that no zone from an earlier reading survives when there is no data or the
    // buffer is of another type.
    limitResult = {};
    if (!BufferHasData()) {
        deviationText.clear();
        return;
    }
    // The speed goes in with the value because the limits can depend on it.
    if (const auto* values = dynamic_cast<const DataBufferStatic*>(buffer); values && limitChecker)
        limitResult = limitChecker->Evaluate(values->value, buffer->CurrentHeader().speed);
}

// Both ends are set in all cases, to DBL_MAX when the buffer is not a static one.
void CGraphStaticWideband::ValueMinMax(double& lo, double& hi) const {
    const auto* values = dynamic_cast<const DataBufferStatic*>(buffer);
    lo = values ? AxisDisplay(trendArea.axisY, values->averageMinimum) : DBL_MAX;
    hi = values ? AxisDisplay(trendArea.axisY, values->averageMaximum) : DBL_MAX;
}

void CGraphStaticWideband::UpdateValueText() {
    if (!buffer) return;
    // On overload the deviations go too, since they would compare against a number that is not
    // valid.
    if (has_overload(buffer->CurrentHeader().status)) {
        valueReadout = "- " + yUnitText;
        deviationText.clear();
        return;
    }
    const auto* values = dynamic_cast<const DataBufferStatic*>(buffer);
    const double v = values && IsDrawableValue(values->value) ? trendArea.axisY.DisplayChain().Apply(values->value) : DBL_MAX;
    // All three arguments are display values, so the deviations come out in the scale the reader
    // sees; DBL_MAX stands for a missing one.
    deviationText = DeviationText(v, referenceDisplay, levelDisplay);
    valueReadout = ui::GraphValueToTextPlain(v) + (yUnitText.empty() ? "" : " " + yUnitText);
}

// ---- drawing ----

void CGraphStaticWideband::DrawGraph() {
    CGraphStatic::DrawGraph();
    TrendHistory* series = TrendToDraw();
    if (!series) return DrawValueFace();
    DrawTrendFace(*series);
}

void CGraphStaticWideband::DrawTrendFace(TrendHistory& trend) {
    TrendHistory* series = &trend;
    InstallTrendView({&trendArea});
    const double* values = series->SeriesData(0);
    GetCursorValue(cursorReadoutValue, cursorLineValue, series, values);
    ApplyTimeWindowX(trendArea);
    double lo = 0, hi = 0;
    series->GetRange(0, lo, hi);
    SetValueRangeY(trendArea, lo, hi, hasReference, referenceValue);
    // The point's limits: their borders, and each reading's marker in the
    // colour of its zone at its speed (none without limits).
    std::optional<LimitColours> colours;
    // The colours live in this function's scope because the curve call gets just a pointer to
    // them; they must outlast that call.
    if (limitChecker) colours.emplace(*limitChecker);
    DrawTrendCurve(trendArea, *series, values, DefaultPen(), yUnitText, cursorLineValue, hasReference,
                   referenceValue, colours ? &*colours : nullptr, series->SpeedData());
    ShowReadoutValue(trendArea, cursorReadoutValue, "Y");
    if (Settings().statisticsTable() && HasPropertyOption()) {
        // Built once and kept until ApplySettings clears it, which saves going through all
        // readings at each redraw. An empty result is tried again next time.
        if (statistics.empty()) statistics = BuildStatistics(values, int(series->Count()), trendArea);
        if (!statistics.empty()) {
            plat::Dc& dc = MemDc();
            TextColumns table;
            for (const StatisticsRow& row : statistics) table.AddRow(row[0], row[1], row[2]);
            table.SetAlignments(plat::DT_LEFT, plat::DT_RIGHT, plat::DT_RIGHT);
            table.SetMinWidths(0, 0, 4);
            dc.SelectFont(style->axisFont);
            dc.SetTextColor(tableTextColour);
            const plat::Rect plot = trendArea.PlotRect();
            const plat::Rect text = trendArea.TextRect();
            // The table starts one text line and one pixel below the top of the text area, leaving
            // that first line to the read-out, and stops above the axis labels.
            table.Draw(dc, {plot.left, text.top + trendArea.LineHeight() + 1, plot.right - 2,
                            plot.bottom - style->metrics.labelHeight});
        }
    }
    DrawStatusLine(trendArea, 1);
    DrawTimeRangeTexts(trendArea, plotsBottom, windowFrom, windowTo);
}

// Works in stored units and converts on output. Readings of 2, 4 and 9 give n = 3, mean 5, mean
// absolute deviation (3 + 1 + 4) / 3 = 2.67 and span 7.
std::vector<CGraphStaticWideband::StatisticsRow>
CGraphStaticWideband::BuildStatistics(const double* values, int n, const SignalWindowDynamic& area) {
    std::vector<StatisticsRow> rows;
    if (!values || n < 1) return rows;
    // Readings without a value take no part (their mark would swamp the mean).
    std::vector<double> x;
    for (int i = 0; i < n; ++i)
        if (IsDrawableValue(values[i])) x.push_back(values[i]);
    if (x.empty()) return rows;
    // From here n counts the usable readings, so the divisions below match what was summed; the
    // empty test above rules out dividing by zero.
    n = int(x.size());
    double sum = 0, lo = x[0], hi = x[0];
    for (double v : x) {
        sum += v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const double mean = sum / n;
    // Needs a second pass because the deviations are taken from the finished mean.
    double mad = 0;
    for (double v : x) mad += std::fabs(v - mean);
    mad /= n;
    const double span = std::fabs(hi - lo);
    const Transform& display = area.axisY.DisplayChain();
    const auto value = [&](double x) { return ui::GraphNumberToText(display.Apply(x)); };
    // A zero mean has no percentage: the no-value mark, never an infinity.
    const auto percent = [&](double x) {
        // The percentage is taken from stored values, not displayed ones, so it does not change
        // with the axis scale. The absolute mean keeps the sign of x: with a mean of 5, a maximum
        // of 9 gives 180% and a minimum of 2 gives 40%.
        const double base = std::fabs(mean);
        return ui::GraphNumberToText(base == 0 ? DBL_MAX : x / base * 100) + "%";
    };
    // Cells are left empty, not omitted, where a percentage makes no sense, since a row has three
    // columns.
    rows.push_back({"n", ui::IntToText(n), ""});
    rows.push_back({"EX", value(mean), ""});
    rows.push_back({"\xCF\x83", value(mad), ""});
    rows.push_back({"Xmax", value(hi), percent(hi)});
    rows.push_back({"Xmin", value(lo), percent(lo)});
    rows.push_back({"Xmax-Xmin", value(span), percent(span)});
    return rows;
}

} // namespace k2200
