// The parts every graph paints: the title row with its progress and speed,
// the temporary message, the status and no-data texts, the value table, the
// text lines the kinds draw into their plot areas, and the overlays (alarm
// levels, frequency markers, marker tables, the tolerance envelope). The
// caller holds the buffer's lock.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "core/buffers/DataBuffer.h"
#include "core/envelope/SignalFileReader.h"
#include "core/signals/SignalView.h"
#include "core/texts/ErrorSection.h"
#include "graphs/base/Graph.h"
#include "graphs/plot/SignalWindow.h"
#include "ui/widgets/GuiResources.h"
#include "platform/gui/Dc.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/DateTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/utils/Table.h"
#include "ui/widgets/TextBar.h"

namespace k2200 {

namespace {
constexpr unsigned kTitleTextFormat = plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX;

// Names of the bearing and belt fault frequencies a marker may carry.
constexpr std::array<const char*, 9> kMarkerNames = {
    "", "fL", "fL-fPP", "fL+fPP", "fRBPF-3*fL", "fRBPF-fL", "fRBPF", "fRBPF+fL", "fRBPF+3*fL"};

// The widest number a marker table shows.
constexpr const char* kWidestTableNumber = "+8888.88e+888";

// The unit text of a series' values.
std::string SeriesUnitText(const SignalView& series) {
    const SignalUnitPtr& unit = series.Unit();
    if (!unit) return {};
    const Unit u = unit->GetUnit();
    return ui::UnitToText(&u);
}

// The value of channel 0 at index through the axis, or the placeholder.
std::string SeriesValueText(const SignalView& series, const Axe& axis, std::uint32_t index) {
    const std::vector<double>& values = series.Samples(0);
    if (index >= values.size()) return ui::GraphNumberToText(DBL_MAX);
    return ui::GraphNumberToText(axis.DisplayChain().Apply(values[index]));
}
} // namespace

bool CGraph::IgnoresStatus() {
    return buffer && buffer->CurrentHeader().HoldsProgress();
}

void CGraph::UpdateStatusText() {
    const MeasStatus status = buffer ? buffer->CurrentHeader().status : 0;
    if (status != 0) {
        statusColour = warningColour;
        statusText = ui::StatusFlagsToText(int32_t(status), curveChannels);
    } else {
        statusText.clear();
    }
}

void CGraph::UpdateProgressText() {
    if (!titleShown || !showAveraging) {
        progressText.clear();
        return;
    }
    if (!buffer) return;
    const MeasHeader& h = buffer->CurrentHeader();
    if (!averagingTimeText.empty())
        progressText = GraphDurationText(h.elapsedSeconds) + " / " + averagingTimeText;
    else if (!averagesTotalText.empty())
        progressText = std::to_string(h.avgCount) + "/" + averagesTotalText;
}

void CGraph::UpdateSpeedText() {
    if (!titleShown) return;
    const DataCellTypeParam* cell = buffer ? &buffer->CellParams() : nullptr;
    if (!showSpeed || !cell || cell->IsSpeed() || cell->IsBinaryInput() || cell->IsManualEntry()) {
        speedText.clear();
        return;
    }
    const double s = GetSpeed();
    if (s != 0)
        speedText = ui::SpeedToText(s, InstrumentGlobals::Global().precisionStatus, true) + ui::GetSpeedUnitName();
    else
        speedText = "-" + ui::GetSpeedUnitName();
}

void CGraph::RepaintTitleRow() {
    if (!placed || titleRect.IsEmpty()) return;
    MemDc().FillRect(titleRect, backgroundColour);
    DrawTitle();
    Invalidate();
}

void CGraph::DrawTitle() {
    plat::Dc& dc = MemDc();
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.SelectFont(style->titleFont);
    dc.SetTextColor(textColour);
    dc.SetBkMode(plat::BkMode::Transparent);
    plat::Rect r = titleRect;
    r.left += 2;
    if (titleShown) {
        std::string title = titleWithPosition ? positionText : std::string();
        title += titlePrefix + measurementTitle;
        if (titleWithDuration) title += timeText.ShownText();
        std::string right;
        if (HasData()) {
            right = progressText;
            if (!right.empty() && !speedText.empty()) right += ";";
            right += speedText;
        }
        // Both share the row: the title gives way, cut so that it and its
        // ellipsis end a blank short of the right text.
        int room = r.Width();
        if (!right.empty()) room -= utils::GetTextExtentDc(dc, right + " ").cx;
        if (utils::GetTextExtentDc(dc, title).cx >= room)
            utils::TruncateWithEllipsis(dc, title, room - utils::GetTextExtentDc(dc, "...").cx);
        dc.DrawText(title, r, plat::DT_LEFT | kTitleTextFormat);
        if (!right.empty()) dc.DrawText(right, r, plat::DT_RIGHT | kTitleTextFormat);
    }
    if (!temporaryMessage.empty()) {
        // Over the right text, on the background, in the warning colour.
        dc.SetBkMode(plat::BkMode::Opaque);
        dc.SetBkColor(backgroundColour);
        dc.SetTextColor(warningColour);
        dc.DrawText(temporaryMessage, r, plat::DT_RIGHT | kTitleTextFormat);
        dc.SetBkMode(plat::BkMode::Transparent);
        dc.SetTextColor(textColour);
    }
}

void CGraph::DrawUnitLine() {
    if (valueTable && !valueTable->IsEmpty()) {
        valueTable->Layout();
        const plat::Rect& r = plotArea.OuterRect();
        valueTable->Draw(MemDc(), r.left, r.top, r.right, r.bottom);
        return;
    }
    if (yUnitText.empty()) return;
    plat::Dc& dc = MemDc();
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    plotArea.DrawTextLine(dc, "U:" + yUnitText, 0);
}

void CGraph::DrawCentredText(const std::string& text, plat::Color colour) {
    plat::Dc& dc = MemDc();
    dc.SelectFont(style->titleFont);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(colour);
    dc.DrawText(text, plotArea.OuterRect(), plat::DT_CENTER | kTitleTextFormat);
    dc.SetTextColor(textColour);
}

void CGraph::DrawStatus() {
    DrawCentredText(statusText, statusColour);
    DrawUnitLine();
}

void CGraph::DrawNoData() {
    OnNoData();
    std::string text = texts::Error.NoData;
    if (!noDataDetail.empty()) text += " - " + noDataDetail;
    DrawCentredText(text, textColour);
    DrawUnitLine();
}

bool CGraph::DrawDataOrStatus() {
    if (!HasData()) {
        DrawNoData();
        return false;
    }
    if (IgnoresStatus()) return true;
    if (statusText.empty()) {
        UpdateStatusText();
        if (statusText.empty()) return true;
    }
    DrawStatus();
    return false;
}

void CGraph::DrawStatusLine(const SignalWindow& area, int line) {
    if (statusText.empty()) return;
    plat::Dc& dc = MemDc();
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(statusColour);
    area.DrawTextLineRight(dc, statusText, line);
    dc.SetTextColor(textColour);
}

void CGraph::DrawReadoutBox(const SignalWindow& area, int leftLimit) {
    if (!cursorShown) return;
    plat::Dc& dc = MemDc();
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    // A read-out wider than its room is drawn in a smaller font of the
    // range, and below the smallest cut with an ellipsis: never over the
    // axis labels or a text on its line, and two pixels off them.
    std::string text = readoutText;
    const plat::Rect& line = area.TextRect();
    const int room = line.right - std::max({line.left, area.PlotRect().left, leftLimit}) - 2;
    const plat::Size size = utils::GetTextExtentDc(dc, text);
    if (size.cx >= room) {
        const FontRange& range = GuiResources::Global().fontRange;
        const int index = range.FindFitIndexRaw(dc, room - 1, size.cy, text, FontRange::kCount - 1);
        dc.SelectFont(range.Get(std::max(index, 0)));
        if (index < 0) utils::TruncateWithEllipsis(dc, text, room - utils::GetTextExtentDc(dc, "...").cx);
    }
    area.DrawTextLineRight(dc, text, 0);
    dc.SelectFont(style->axisFont);
}

void CGraph::DrawTimeRangeTexts(const SignalWindow& area, int y, plat::FileTime from, plat::FileTime to) {
    plat::Dc& dc = MemDc();
    const unsigned align = dc.GetTextAlign();
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.TextOut(area.PlotRect().left, y, ui::FileTimeToText(from));
    dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
    dc.TextOut(area.PlotRect().right, y, ui::FileTimeToText(to));
    dc.SetTextAlign(align);
}

void CGraph::DrawStatusAt(int x, int y) {
    if (statusText.empty()) return;
    plat::Dc& dc = MemDc();
    const unsigned align = dc.GetTextAlign();
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(statusColour);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextAlign(plat::TA_RIGHT | plat::TA_TOP);
    dc.TextOut(x, y, statusText);
    dc.SetTextAlign(align);
    dc.SetTextColor(textColour);
}

// ---- the value table ----

void CGraph::AddValueRow(const std::string& label, const std::string& valueText, const std::string& unitText,
                         int statusFlags) {
    if (!valueTable) valueTable = std::make_shared<Tools::Table>();
    const plat::Font* font = &style->titleFont;
    const unsigned format = plat::DT_LEFT | plat::DT_SINGLELINE | plat::DT_NOPREFIX;
    valueTable->Add(std::make_shared<Tools::TableStrCell>(label + ": ", font, format, tableTextColour));
    valueTable->Add(std::make_shared<Tools::TableStrCell>(valueText, font, format, tableTextColour));
    valueTable->Add(std::make_shared<Tools::TableStrCell>(" " + unitText, font, format, tableTextColour));
    if (statusFlags != 0)
        valueTable->Add(std::make_shared<Tools::TableStrCell>(" " + ui::StatusFlagsToText(statusFlags), font,
                                                              format, warningColour));
    valueTable->NewRow();
}

void CGraph::ClearValueTable() {
    if (valueTable) valueTable->Clear();
}

// ---- overlays ----

plat::Color CGraph::AlarmLevelColour(int index) const {
    if (index >= 0 && index < int(alarmLevelColours.size())) return alarmLevelColours[size_t(index)];
    return envelopeColour;
}

std::string CGraph::MarkerName(int index) {
    if (index <= 0 || index >= int(kMarkerNames.size())) return {};
    return kMarkerNames[size_t(index)];
}

void CGraph::DrawLimitLines(const SignalWindowDynamic& area) {
    if (!buffer) return;
    plat::Dc& dc = MemDc();
    for (const AlarmLevelGroup& group : buffer->Overlays().alarmLevels) {
        if (!group.active) continue;
        for (const AlarmLevelLine& level : group.levels)
            area.DrawLevelLineXor(dc, AlarmLevelColour(level.levelIndex), backgroundColour, level.value);
    }
}

void CGraph::DrawFrequencyMarkers(const SignalWindowDynamic& area) {
    if (!buffer) return;
    const IndexWindow& window = buffer->Window();
    // A window without a usable step places no marker.
    if (!(window.step != 0) || !std::isfinite(window.step)) return;
    plat::Dc& dc = MemDc();
    const plat::Color colour = scheme ? scheme->colFaultFreqs : plat::RGB(255, 0, 0);
    for (const FrequencyMarkerGroup& group : buffer->Overlays().frequencyMarkers) {
        if (!group.active) continue;
        for (const FrequencyMarker& marker : group.markers) {
            const std::string name = marker.nameIndex == 0 ? marker.name : MarkerName(marker.nameIndex);
            const double index = (marker.frequency - window.offset) / window.step;
            area.DrawCursorLabel(dc, colour, index, name, marker.showValue, false);
        }
    }
}

void CGraph::DrawMarkerTable(const SignalWindowDynamic& area, SignalView& series) {
    SignalView* list[] = {&series};
    DrawMarkerTableRows(area, area, list, 1);
}

void CGraph::DrawMarkerTable2(const SignalWindowDynamic& area, const SignalWindowDynamic& xArea, SignalView& series,
                              SignalView& series2) {
    SignalView* list[] = {&series, &series2};
    DrawMarkerTableRows(area, xArea, list, 2);
}

void CGraph::DrawMarkerTableRows(const SignalWindowDynamic& area, const SignalWindowDynamic& xArea,
                                 SignalView* const* series, int seriesCount) {
    if (!buffer) return;
    const std::vector<std::uint32_t>& marked = buffer->Item().Cell().graph.list;
    if (marked.empty()) return;
    const int rows = int(marked.size()) + 1;
    const plat::Font& font = style->axisFont;
    TextTable table;
    table.Create(rows, seriesCount + 1, &font);
    table.SetAllColumnWidths(utils::GetTextExtentFont(&font, kWidestTableNumber).cx + 5);
    table.SetCell(xUnitText, 0, 0, false);
    for (int s = 0; s < seriesCount; ++s) table.SetCell(SeriesUnitText(*series[s]), 0, s + 1, false);
    for (int row = 1; row < rows; ++row) {
        const std::uint32_t k = marked[size_t(row - 1)];
        table.SetCell(ui::GraphNumberToText(xArea.axisX.DisplayChain().Apply(double(k))), row, 0, false);
        for (int s = 0; s < seriesCount; ++s)
            table.SetCell(SeriesValueText(*series[s], area.axisY, k), row, s + 1, false);
    }
    plat::Rect r = area.PlotRect();
    r.top = area.TextRect().top + area.LineHeight() + 1;
    r.bottom -= style->metrics.labelHeight;
    plat::Dc& dc = MemDc();
    dc.Save();
    dc.SelectPen(plat::SolidPen(frameColour));
    dc.SelectBrush(plat::SolidBrush(backgroundColour));
    dc.SetTextColor(tableTextColour);
    table.Draw(dc, r);
    dc.Restore();
}

void CGraph::DrawEnvelope(SignalWindow2D& area) {
    SignalFileReader* reader = buffer ? buffer->ReferenceReader() : nullptr;
    if (!reader || !reader->IsLoaded() || !reader->View()) return;
    SignalView& view = *reader->View();
    if (!envelopeEvaluated) {
        envelopeEvaluated = true;
        std::vector<bool> inside;
        envelopeViolated = !reader->Check(inside);
        envelopeBits.assign((inside.size() + 31) / 32, 0u);
        for (size_t i = 0; i < inside.size(); ++i)
            if (inside[i]) envelopeBits[i / 32] |= 1u << (i % 32);
        if (envelopeViolated) {
            statusColour = warningColour;
            if (!statusText.empty()) statusText += " & ";
            statusText += texts::Error.BordersCrossed;
        }
    }
    plat::Dc& dc = MemDc();
    const IndexWindow& window = buffer->Window();
    const std::vector<double>& values = view.Samples(0);
    // The bits cover the points tested; a point beyond them has no bit.
    const int tested = int(std::min(values.size(), envelopeBits.size() * 32));
    if (envelopeViolated && tested > 0)
        area.DrawStemsAA(dc, plat::AaPen{warningColour, 1.0, 255}, values.data(), envelopeBits.data(),
                         std::max(0, window.first), std::min(window.last, tested - 1));
    const plat::AaPen limits{envelopeColour, 2.0, 125};
    for (int channel = 1; channel <= 2; ++channel) {
        const std::vector<double>& curve = view.Samples(channel);
        if (curve.empty()) continue;
        area.DrawCurveAA(dc, limits, curve.data(), std::max(0, window.first),
                         std::min(window.last, int(curve.size()) - 1));
    }
}

const GuiResources& CGraph::Colours() const { return scheme ? *scheme : GuiResources::Global(); }
plat::Pen CGraph::CursorPen() const { return plat::SolidPen(Colours().colCursor); }
plat::Pen CGraph::CursorDotPen() const { return {plat::PenStyle::Dot, 1, Colours().colCursor}; }

} // namespace k2200
