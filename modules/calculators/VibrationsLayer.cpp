/*
 * Keeps fourteen amplitude rows and two speed rows in step, whichever of them is edited. An edited
 * amplitude row becomes the active one and is converted into the other thirteen at the frequency
 * in the Hz row. An edited speed first updates the other speed row and then re-converts from the
 * active amplitude row. The Hz row is the only place the amplitudes take their frequency from, so
 * it must be current before they are recomputed.
 */
#include "modules/calculators/VibrationsLayer.h"

#include <utility>

#include "core/texts/CalculatorSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/units/UnitTable.h"
#include "modules/calculators/ValueRows.h"
#include "ui/widgets/PercentGrid.h"

namespace {

constexpr uint32_t kMilli = 5, kMicro = 6, kPlain = k2200::kNoPrefix;

// The fourteen rows: quantity (0 acceleration, 1 velocity, 2 displacement)
// and unit; 0-6 the metric column, 7-13 the imperial one.
struct AmplitudeRow {
    // Index into quantityNames in OnCreate, which gives the row its name.
    int quantity;
    k2200::Unit unit;
};
// The order fixes a row's place and command number: entry i becomes amplitudes[i]. Both halves
// must keep the same pattern of three accelerations, two velocities and two displacements, because
// they share the row bands and the quantity headers.
const AmplitudeRow kRows[VibrationsLayer::kAmplitudeRows] = {
    {0, {8, kPlain}},  {0, {7, kPlain}}, {0, {7, kMilli}}, {1, {5, kMilli}},  {1, {5, kPlain}},
    {2, {2, kMicro}},  {2, {2, kMilli}}, {0, {8, kPlain}}, {0, {9, kPlain}},  {0, {38, kPlain}},
    {1, {6, kPlain}},  {1, {37, kPlain}}, {2, {4, kPlain}}, {2, {3, kPlain}},
};

// The row band of each row within its column.
constexpr int kRowBands[7] = {7, 8, 9, 11, 12, 14, 15};

} // namespace

VibrationsLayer::VibrationsLayer()
    : rpmCommand_(this, &VibrationsLayer::OnRpmEdited, false), hzCommand_(this, &VibrationsLayer::OnHzEdited, false),
      amplitudeCommands_(MakeIndexedCommands<VibrationsLayer, kAmplitudeRows>(
          this, [](auto i) { return &VibrationsLayer::OnAmplitudeEdited<decltype(i)::value>; })) {}

VibrationsLayer::~VibrationsLayer() = default;

void VibrationsLayer::OnCreate() {
    using k2200::texts::Calculator;
    using k2200::texts::Common;
    using k2200::texts::GlobalDlg;
    active = -1;
    CalculatorLayer::OnCreate();
    const smart::DisplayStyle label = LabelStyle(), value = ValueStyle(), unit = UnitStyle();
    PercentGrid grid(PercentGrid::FromWeights({2, 1, 2, 1, 2, 1}, 3, 97), PercentGrid::Linspace(16, 0, 97));

    AddText(title, TitleStyle(), Calculator.VibrationUnitsConverter);
    Place(title, grid.Range(0, 0, 6, 1));
    AddText(speedLabel, label, Common.Speed);
    Place(speedLabel, grid.Range(0, 1, 2, 2));
    rpmRow.Create(this, {}, {}, value, unit, k2200::kRPM, Common.Speed, &rpmCommand_, nullptr);
    Place(rpmRow.number, grid.Cell(0, 2));
    Place(rpmRow.unit, grid.Cell(1, 2));
    AddText(orText, label, Common.Or);
    Place(orText, grid.Cell(0, 3));
    hzRow.Create(this, {}, {}, value, unit, k2200::kHz, Common.Speed, &hzCommand_, nullptr);
    Place(hzRow.number, grid.Cell(0, 4));
    Place(hzRow.unit, grid.Cell(1, 4));

    const std::string* quantityNames[3] = {&Common.Acceleration, &Common.Velocity, &Common.Displacement};
    AddText(headers[3], TitleStyle(), GlobalDlg.UnitsMetric);
    Place(headers[3], grid.Range(2, 6, 4, 7));
    AddText(headers[4], TitleStyle(), GlobalDlg.UnitsImperial);
    Place(headers[4], grid.Range(4, 6, 6, 7));
    // The first band of each quantity in kRowBands. Bands 10 and 13 stay free as gaps between the
    // groups.
    const int headerBands[3] = {7, 11, 14};
    for (int q = 0; q < 3; ++q) {
        AddText(headers[static_cast<size_t>(q)], label, *quantityNames[q]);
        Place(headers[static_cast<size_t>(q)], grid.Range(0, headerBands[q], 2, headerBands[q] + 1));
    }
    for (int i = 0; i < kAmplitudeRows; ++i) {
        smart::ValueEntry<double>& row = amplitudes[static_cast<size_t>(i)];
        row.Create(this, {}, {}, value, unit, kRows[i].unit, *quantityNames[kRows[i].quantity],
                   amplitudeCommands_[static_cast<size_t>(i)].get(), nullptr);
        // Row 10, for example, goes to column 4 and, as 10 % 7 is 3, to band 11, with its unit in
        // column 5.
        const int column = i < 7 ? 2 : 4, band = kRowBands[i % 7];
        Place(row.number, grid.Cell(column, band));
        Place(row.unit, grid.Cell(column + 1, band));
    }
    // Checked reads refuse a speed of zero or less. The speed rows are then cleared, and
    // amplitudes convert only within their own quantity.
    rpmRow.number.checker.Add(std::make_unique<ValueCheckerLowLimitExcl<double>>(0.0));
    hzRow.number.checker.Add(std::make_unique<ValueCheckerLowLimitExcl<double>>(0.0));
}

void VibrationsLayer::RefreshSpeedFrom(int speedIndex) {
    if (speedIndex == 0)
        ConvertEntryToEntry(rpmRow, hzRow);
    else if (speedIndex == 1)
        ConvertEntryToEntry(hzRow, rpmRow);
}

void VibrationsLayer::RefreshFrom(int index) {
    // Also catches the -1 that active holds until an amplitude is edited, so a speed entered first
    // leaves the amplitude rows alone.
    if (index < 0 || index >= kAmplitudeRows) return;
    active = index;
    smart::ValueEntry<double>& from = amplitudes[static_cast<size_t>(index)];
    // The source row is skipped so that its typed text stays. If it cannot be read,
    // ConvertAmplitude clears it and the whole table goes blank.
    for (int i = 0; i < kAmplitudeRows; ++i)
        if (i != index) ConvertAmplitude(from, hzRow, amplitudes[static_cast<size_t>(i)]);
}

void VibrationsLayer::OnRpmEdited() {
    // Must come first: RefreshFrom takes the frequency from the Hz row and would otherwise convert
    // at the former speed.
    RefreshSpeedFrom(0);
    RefreshFrom(active);
}

void VibrationsLayer::OnHzEdited() {
    // The Hz row already holds the new value here; this brings the RPM row into line, or clears
    // both if the entry is unreadable.
    RefreshSpeedFrom(1);
    RefreshFrom(active);
}
