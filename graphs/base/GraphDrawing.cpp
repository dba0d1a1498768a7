// The parts every graph paints: the title row with its progress and speed,
// the temporary message, the status and no-data texts, and the text lines the
// kinds draw into their plot areas. The caller holds the buffer's lock.
#include "core/buffers/DataBuffer.h"
#include "core/texts/ErrorSection.h"
#include "graphs/base/Graph.h"
#include "platform/gui/Dc.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/DateTexts.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"

namespace k2200 {

namespace {
constexpr unsigned kTitleTextFormat = plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX;
}

bool CGraph::IgnoresStatus() {
    if (!buffer) return false;
    const MeasHeader& h = buffer->CurrentHeader();
    return h.avgCount != 0 || h.elapsedSeconds != 0;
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
        dc.DrawText(title, r, plat::DT_LEFT | kTitleTextFormat);
        if (HasData()) {
            std::string right = progressText;
            if (!right.empty() && !speedText.empty()) right += ";";
            right += speedText;
            dc.DrawText(right, r, plat::DT_RIGHT | kTitleTextFormat);
        }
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

void CGraph::DrawReadoutBox(const SignalWindow& area) {
    if (!cursorShown) return;
    plat::Dc& dc = MemDc();
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    area.DrawTextLineRight(dc, readoutText, 0);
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

} // namespace k2200
