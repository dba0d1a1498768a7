/*
 * Shows one motor current reading as a dashboard of level bars, motor values, phasors, phase
 * currents and an optional diagnosis. PrepareData settles the number of phases and their colours,
 * ApplySettings the units, LayoutPlotAreas the rectangles and fonts, and DrawGraph fills them from
 * the current record. PreferredHeight repeats the vertical sums of the layout, so the two have to
 * change together. The assessment levels, bars, titles and diagnosis texts share one order: rotor,
 * stator, eccentricity, power quality.
 */
#include "graphs/kinds/GraphMca.h"

#include <algorithm>
#include <cfloat>

#include "core/buffers/ResultBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/texts/MCASection.h"
#include "core/texts/MeasDlgSection.h"
#include "graphs/kinds/CellGrid.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"

namespace k2200 {

namespace {

constexpr int kMcaWarning = 85;
constexpr int kMcaDanger = 170;

// NaN, infinity and FLT_MAX give the dash too, because NaN fails the first comparison and the
// others the second.
std::string PositiveTwoDecimals(double x) { return x > 0 && x < FLT_MAX ? ui::FixedToText(x, 2) : "-"; }

} // namespace

// Danger is tested first, since a danger level also passes the warning limit. Levels 90, 40 and
// 200 in a row leave the first warning, a line feed and the third danger text; the 40 adds neither
// text nor line feed.
void AppendConditionText(std::string& text, int level, const std::string& warning, const std::string& danger) {
    const std::string* add = level >= kMcaDanger ? &danger : level >= kMcaWarning ? &warning : nullptr;
    if (!add) return;
    if (!text.empty()) text += "\n";
    text += *add;
}

// Entry i of values, units and the labels in DrawGraph make up one row, so a new row needs all
// three. The slip is a speed: 45 at a synchronous speed of 1500 gives 3 percent in row 4.
McaValueTexts MakeMcaValueTexts(float lineFrequency, float syncSpeed, float rotorSpeed, float slip,
                                double maxDistortion) {
    McaValueTexts t;
    t.values[0] = ui::FrequencyRoundToText(&lineFrequency);
    t.values[1] = ui::SpeedRoundToText(&syncSpeed);
    t.values[2] = ui::SpeedRoundToText(&rotorSpeed);
    t.values[3] = ui::SpeedRoundOrDashText(&slip);
    // A synchronous speed of 0 gives no slip in percent rather than a
    // division by zero.
    t.values[4] = syncSpeed > 0 ? PositiveTwoDecimals(100.0 * slip / syncSpeed) : "-";
    // The distortion arrives as a fraction, so 0.034 is shown as 3.4 percent. With 0.0 as the
    // first argument, std::max also turns NaN into 0, which ends as a dash.
    t.values[5] = PositiveTwoDecimals(100.0 * std::max(0.0, maxDistortion));
    const std::string speed = ui::GetSpeedUnitName();
    t.units = {ui::GetFrequencyUnitName(), speed, speed, speed, "%", "%"};
    return t;
}

CGraphMca::CGraphMca() {
    for (DisplayIconBars* b : bars) b->SetFramed(true);
    phasors.SetFramed(true);
    for (DisplayValue& v : phaseValues) v.SetFramed(true);
    diagnosis.SetFramed(true);
    diagnosis.SetFont(GuiResources::Global().fontSmall);
    for (int i = 0; i < 3; ++i)
        phaseValues[size_t(i)].SetCaptions("I", std::to_string(i + 1) + texts::MeasDlg.DetectRMS);
}

// Null without a buffer or with one of another kind, so callers check the result before they read
// the record.
const DataBufferMca* CGraphMca::Mca() const { return dynamic_cast<const DataBufferMca*>(buffer); }

int CGraphMca::MinimumHeightForDiagnosis() const {
    const int row = GraphValueRowHeight();
    // The phase row and the bars need three rows in display mode 2 and three and a half otherwise:
    // a row of 40 asks for 120 or 140. Multiplying before dividing keeps the half row.
    const int rows = DisplaySettings::Global().displayMode == 2 ? 3 * row : row * 7 / 2;
    return diagnosis.GetHeight(4) + rows;
}

int CGraphMca::PreferredHeight() {
    // The plot holds the diagnosis, the phase row and the six motor-value
    // rows in the smallest value font below the readout row.
    const GuiResources& g = GuiResources::Global();
    const int rows = kValueRows * utils::GetTextExtentFont(g.fontRangeBold.Get(0), kCellSample).cy;
    // Follows the layout from bottom to top: diagnosis, one pixel, phase row, readout row with its
    // gap of 5, the value rows and 5 to spare.
    const int plot = diagnosis.GetHeight(4) + 1 + GraphValueRowHeight() + utils::GetFontHeight(style->textFont) +
                     5 + rows + 5;
    // The layout takes one more row of the frame off the plot.
    return std::max(MinimumHeightForDiagnosis(), plot) + HeightForTitle() + (frameShown ? 1 : 0);
}

void CGraphMca::PrepareData() {
    CGraph::PrepareData();
    const GuiResources& g = GuiResources::Global();
    // Three phases are assumed unless the cell's parameters can be read and say otherwise, so a
    // missing buffer still gives the three-phase picture.
    phaseCount = 3;
    if (buffer) {
        McsaParams params;
        if (buffer->CellParams().GetMcsaParams(params) && !params.threephase) phaseCount = 1;
    }
    for (int i = 0; i < 3; ++i) {
        // Unused phases are greyed out. A used phase takes the colour of its channel from the low
        // two bits, so channel byte 6 gives 6 & 3 = 2 and signal colour 4; without a channel it
        // falls back to signal colour 0.
        plat::Color c = g.colTextNotSelected;
        if (i < phaseCount) {
            const std::uint8_t* channel = buffer ? buffer->CellParams().GetChannelByIndex(i) : nullptr;
            c = channel ? g.signalColors[2 + (*channel & 3)].color : g.signalColors[0].color;
        }
        phaseColours[size_t(i)] = c;
        phasors.SetPhasorColour(i, c);
        phaseValues[size_t(i)].SetTextColor(c);
    }
    diagnosis.SetTextColor(schemeTextColour);
}

// Phase i reads the buffer's unit 4 + i, so the third phase uses unit 6. Without a buffer the unit
// text is empty.
void CGraphMca::ApplySettings() {
    for (int i = 0; i < 3; ++i)
        phaseValues[size_t(i)].SetUnitTexts(buffer ? ui::UnitToText(buffer->GetUnit(4 + i)) : std::string());
}

void CGraphMca::LayoutPlotAreas(int L, int R, int T, int B, int titleHeight) {
    (void)titleHeight;
    if (frameShown) {
        L += 1;
        R -= 1;
        B -= 1;
    }
    // The plot is filled from the bottom. When the diagnosis does not fit, its height becomes 0
    // and the phase row moves down into the space.
    showDiagnosis = B - T >= MinimumHeightForDiagnosis();
    const int d = showDiagnosis ? diagnosis.GetHeight(4) : 0;
    diagnosis.SetArea({L, B - d, R, B});
    const int r = GraphValueRowHeight(), o = B - d - 1;
    CellGrid strip({L, o - r, R, o});
    strip.Build(1, 3, 1, 1);
    for (int i = 0; i < 3; ++i) phaseValues[size_t(i)].SetArea(strip.GetCell(0, i));
    const int w = strip.GetCell(0, 2).Width(), u = 4 * w / 5;
    const int A = T + utils::GetFontHeight(style->textFont) + 5, C = o - r;
    // The limit of half the free height less 10 keeps the upper and lower bars apart. With 120
    // pixels between A and C and a row of 60, E is 50 and a gap of 120 - 2 * 50 - 5 = 15 remains.
    const int E = std::min((C - A) / 2 - 10, r);
    rotorBars.SetLayout({L + 5, A, L + 5 + u, A + E}, true, true, nullptr);
    statorBars.SetLayout({L + 5, C - E - 5, L + 5 + u, C - 5}, true, true, nullptr);
    eccentricityBars.SetLayout({R - u - 5, C - E - 5, R - 5, C - 5}, true, true, nullptr);
    powerQualityBars.SetLayout({R - u - 5, A, R - 5, A + E}, true, true, nullptr);

    const GuiResources& g = GuiResources::Global();
    plat::Dc& dc = MemDc();
    // The value cell may take a third of the width between the two bar columns; units and phasors
    // share the rest.
    const int blockWidth = ((R - u - 5) - (L + 5 + u)) / 3;
    // Six rows of values fit between the top and the phase displays.
    const int index =
        std::max(0, g.fontRangeBold.FindFitIndex(dc, blockWidth, (C - A) / kValueRows, "NR: 888.88 RPM", 4));
    // One index serves both ranges, so the regular and the bold font keep the same step. The
    // std::max above replaces a negative result with the first font.
    valueFont = g.fontRange.Get(index);
    valueFontB = g.fontRangeBold.Get(index);
    const plat::Size cell = utils::GetTextExtentFont(valueFontB, kCellSample);
    const plat::Size space = utils::GetTextExtentFont(valueFontB, " ");
    cellWidth = cell.cx;
    cellHeight = cell.cy;
    spaceWidth = space.cx;
    spaceHeight = space.cy;
    valuesLeft = (L + 5 + u) + 6 * spaceWidth;
    valuesTop = A;
    const int rpm = utils::GetTextExtentFont(valueFont, "RPM").cx;
    // The phasors start behind the value cell, a space and the width of "RPM", so that the units
    // column stays free.
    phasors.SetArea({valuesLeft + cellWidth + spaceWidth + rpm, T, R - u - 5, C});
}

// An empty result means there is no record, whereas a record without raised levels gives the
// good-condition text.
std::string CGraphMca::DiagnosisText() const {
    const DataBufferMca* mca = Mca();
    if (!mca || !mca->hasData) return {};
    const texts::MCASection& t = texts::MCA;
    const auto& level = mca->mcaRecord.assessment;
    std::string text;
    AppendConditionText(text, level[0], t.RotorWarning, t.RotorDanger);
    AppendConditionText(text, level[1], t.StatorWarning, t.StatorDanger);
    AppendConditionText(text, level[2], t.EccentricityWarning, t.EccentricityDanger);
    AppendConditionText(text, level[3], t.PowerQualityWarning, t.PowerQualityDanger);
    return text.empty() ? t.MotorOk : text;
}

void CGraphMca::DrawGraph() {
    plat::Dc& dc = MemDc();
    dc.SetTextColor(schemeTextColour);
    dc.SetBkMode(plat::BkMode::Transparent);
    const DataBufferMca* mca = Mca();
    const bool data = mca && mca->hasData;
    const texts::MCASection& t = texts::MCA;
    const std::string* titles[4] = {&t.Rotor, &t.Stator, &t.Eccentricity, &t.PowerQuality};
    // Without data the bars are still drawn with their titles, at level 0, so the dashboard keeps
    // its shape.
    for (size_t i = 0; i < bars.size(); ++i) {
        if (data)
            bars[i]->DrawLevel(dc, *titles[i], mca->mcaRecord.assessment[i]);
        else
            bars[i]->DrawBars(dc, *titles[i], 0);
    }
    if (data) {
        const McsaRecord& rec = mca->mcaRecord;
        shownValues = MakeMcaValueTexts(rec.supplyFrequency, rec.syncSpeed, rec.speed, rec.slipSpeed,
                                        rec.MaxDistortion());
        static const char* const kLabels[6] = {"L:", "NS:", "NR:", "s:", "", "thd:"};
        // Selected before the loop because the label and value widths are measured on this context
        // and have to match the font that is drawn.
        dc.SelectFont(valueFont);
        for (int row = 0; row < 6; ++row) {
            const int y = valuesTop + row * cellHeight;
            const unsigned line = plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_NOPREFIX;
            const std::string& value = shownValues.values[size_t(row)];
            // A value wider than its cell keeps clear of the label: it and its
            // unit move right instead.
            const int labelWidth = kLabels[row][0] ? utils::GetTextExtentDc(dc, kLabels[row]).cx + spaceWidth : 0;
            const int left = valuesLeft + labelWidth;
            // With a cell of 80, a label of 30 and a value of 60, the right edge moves from 80 to
            // 90 and the unit follows. A shorter value keeps the edge at 80, so the rows line up
            // on the right.
            const int right = std::max(valuesLeft + cellWidth, left + utils::GetTextExtentDc(dc, value).cx);
            labelRects[size_t(row)] = {valuesLeft, y, left, y + cellHeight};
            valueRects[size_t(row)] = {left, y, right, y + cellHeight};
            dc.DrawText(kLabels[row], {valuesLeft, y, valuesLeft + cellWidth, y + cellHeight}, plat::DT_LEFT | line);
            dc.DrawText(value, valueRects[size_t(row)], plat::DT_RIGHT | line);
            const int ux = right + spaceWidth;
            dc.DrawText(shownValues.units[size_t(row)], {ux, y, ux + 4 * cellWidth, y + cellHeight},
                        plat::DT_LEFT | line);
        }
        // A single-phase reading has no angles to compare, so the diagram is left out.
        if (phaseCount == 3)
            phasors.Draw(dc, rec.phaseAngle[0], rec.phaseAngle[1], rec.phaseAngle[2],
                         mca->CurrentHeader().IsPhaseAgainstRotation());
    }
    for (int i = 0; i < 3; ++i) {
        // FLT_MAX stands in for a current that does not exist, either without data or for a phase
        // beyond phaseCount.
        const double value = data && i < phaseCount ? double(mca->mcaRecord.current[size_t(i)]) : double(FLT_MAX);
        phaseValues[size_t(i)].Draw(dc, value);
    }
    if (showDiagnosis) diagnosis.Draw(dc, data ? DiagnosisText() : t.MotorOk, false);
    if (data) DrawStatusLine(plotArea, 0);
}

} // namespace k2200
