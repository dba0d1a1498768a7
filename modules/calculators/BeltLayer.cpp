/*
 * Computes a two-sheave belt drive as the user types. Each edit command first records in
 * speedSelector or lengthSelector which row of a pair is the given one, then runs Recalculate,
 * which reads the given rows, clears or fills the dependent ones and ends with the belt frequency.
 * Unit commands pass the new unit through the row's group and recalculate as well. Rows that
 * cannot be read count as missing, so a half-filled page gives fewer outputs and no error message.
 */
#include "modules/calculators/BeltLayer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "core/texts/BeltFreqCalculatorSection.h"
#include "core/texts/CalculatorSection.h"
#include "core/texts/CommonSection.h"
#include "core/units/UnitTable.h"
#include "modules/calculators/ValueRows.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/UnitTexts.h"
#include "ui/widgets/PercentGrid.h"

namespace {



const k2200::Unit kMillimetre{2, 5}, kCentimetre{2, 10}, kMetre{2, k2200::kNoPrefix}, kInch{3, k2200::kNoPrefix},
    kFoot{36, k2200::kNoPrefix};
const k2200::Unit kLengthUnits[] = {kMillimetre, kCentimetre, kMetre, kInch, kFoot};

// The row read with its checks into the unit; none on any failure.
bool TryRead(smart::ValueEntry<double>& row, const k2200::Unit& unit, double& out) {
    // ReadValue reports a bad or missing entry by throwing. The assignment then never happens, so
    // out keeps what the caller put there.
    try {
        out = row.ReadValue(unit, true);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Shows a computed value, or blanks the row when the value cannot be shown, so that no older
// number stays beside the new inputs.
void TryShow(smart::ValueEntry<double>& row, double v, const k2200::Unit& unit) {
    try {
        row.ShowValue(v, unit);
    } catch (const std::exception&) {
        row.Clear();
    }
}

} // namespace

// The groups hold pointers to this object's own rows and the commands hold this, so a layer must
// stay at its address for as long as it lives.
BeltLayer::BeltLayer()
    : speedGroup{&drivingSpeed, &drivenSpeed},
      lengthGroup{&drivingDiameter, &drivenDiameter, &beltLength, &centresDistance},
      drivingSpeedCommand_(this, &BeltLayer::OnDrivingSpeedEdited, false),
      drivenSpeedCommand_(this, &BeltLayer::OnDrivenSpeedEdited, false),
      recalculateCommand_(this, &BeltLayer::Recalculate, false),
      beltLengthCommand_(this, &BeltLayer::OnBeltLengthEdited, false),
      centresDistanceCommand_(this, &BeltLayer::OnCentresDistanceEdited, false),
      drivingSpeedUnitCommand_(this, &BeltLayer::OnDrivingSpeedUnit, false),
      drivenSpeedUnitCommand_(this, &BeltLayer::OnDrivenSpeedUnit, false),
      drivingDiameterUnitCommand_(this, &BeltLayer::OnDrivingDiameterUnit, false),
      drivenDiameterUnitCommand_(this, &BeltLayer::OnDrivenDiameterUnit, false),
      beltLengthUnitCommand_(this, &BeltLayer::OnBeltLengthUnit, false),
      centresDistanceUnitCommand_(this, &BeltLayer::OnCentresDistanceUnit, false) {}

BeltLayer::~BeltLayer() = default;

void BeltLayer::OnCreate() {
    using k2200::texts::BeltFreqCalculator;
    using k2200::texts::Calculator;
    using k2200::texts::Common;
    CalculatorLayer::OnCreate();
    const smart::DisplayStyle label = LabelStyle(), value = ValueStyle(), unit = UnitStyle();
    PercentGrid grid(PercentGrid::FromWeights({2, 1, 1.5, 2, 1, 0.5}, 3, 97), PercentGrid::Linspace(16, 0, 97));
    const k2200::Unit speedUnit = ui::GetSpeedUnit();
    // Inches when unitsType is 1, millimetres for any other value; both are among the units
    // offered to the length rows below.
    const k2200::Unit lengthUnit = InstrumentGlobals::Global().unitsType == 1 ? kInch : kMillimetre;

    AddText(title, TitleStyle(), Calculator.BeltFrequencyCalculator);
    Place(title, grid.Range(0, 0, 6, 1));

    // A row with its label: label cells c0..c1 on band r, value and unit on band r + 1.
    auto row = [&](smart::ValueEntry<double>& entry, smart::Display& rowLabel, const std::string& text,
                   const k2200::Unit& initial, Ftion* valueCommand, Ftion* unitCommand, int c0, int r) {
        entry.Create(this, {}, {}, value, unit, initial, text, valueCommand, unitCommand);
        AddText(rowLabel, label, text);
        Place(rowLabel, grid.Range(c0, r, c0 + 2, r + 1));
        Place(entry.number, grid.Cell(c0, r + 1));
        Place(entry.unit, grid.Cell(c0 + 1, r + 1));
    };
    row(drivingSpeed, drivingSpeedLabel, BeltFreqCalculator.DrivingSheaveSpeed, speedUnit, &drivingSpeedCommand_,
        &drivingSpeedUnitCommand_, 0, 1);
    AddText(speedOr, label, Common.Or);
    Place(speedOr, grid.Cell(2, 1));
    row(drivenSpeed, drivenSpeedLabel, BeltFreqCalculator.DrivenSheaveSpeed, speedUnit, &drivenSpeedCommand_,
        &drivenSpeedUnitCommand_, 3, 1);
    row(drivingDiameter, drivingDiameterLabel, BeltFreqCalculator.DrivingSheaveDiameter, lengthUnit,
        &recalculateCommand_, &drivingDiameterUnitCommand_, 0, 4);
    // The remaining length rows start in the unit of the driving diameter, so that row has to be
    // created before them.
    row(drivenDiameter, drivenDiameterLabel, BeltFreqCalculator.DrivenSheaveDiameter, drivingDiameter.Unit(),
        &recalculateCommand_, &drivenDiameterUnitCommand_, 3, 4);
    row(beltLength, beltLengthLabel, BeltFreqCalculator.BeltLength, drivingDiameter.Unit(), &beltLengthCommand_,
        &beltLengthUnitCommand_, 0, 7);
    AddText(lengthOr, label, Common.Or);
    Place(lengthOr, grid.Cell(0, 9));
    row(centresDistance, centresDistanceLabel, BeltFreqCalculator.SheaveCentersDistance, drivingDiameter.Unit(),
        &centresDistanceCommand_, &centresDistanceUnitCommand_, 0, 10);
    // The frequency is output only: it has no commands and its editing is switched off.
    row(beltFrequency, beltFrequencyLabel, BeltFreqCalculator.BeltFreq, ui::GetFrequencyUnit(), nullptr, nullptr, 0,
        13);
    beltFrequency.EnableEdit(false);

    for (auto* r : speedGroup) r->unit.SetOptions(SpeedUnits(), kSpeedUnitCount);
    for (auto* r : lengthGroup) r->unit.SetOptions(kLengthUnits, std::size(kLengthUnits));

    // Zero is refused as well as negative numbers, because Recalculate divides by a diameter, by
    // twice the centres distance and by the belt length.
    auto positive = [] { return std::make_unique<ValueCheckerLowLimitExcl<double>>(0.0); };
    for (auto* r : speedGroup) r->number.checker.Add(positive());
    drivingDiameter.number.checker.Add(positive());
    drivingDiameter.number.checker.Add(
        std::make_unique<smart::ValueEntryComparatorSub>(&drivingDiameter, &centresDistance, &drivenDiameter));
    drivingDiameter.number.checker.Add(
        std::make_unique<smart::ValueEntryComparatorSub>(&drivingDiameter, &beltLength, &drivenDiameter));
    drivenDiameter.number.checker.Add(positive());
    drivenDiameter.number.checker.Add(
        std::make_unique<smart::ValueEntryComparatorSub>(&drivenDiameter, &centresDistance, &drivingDiameter));
    drivenDiameter.number.checker.Add(
        std::make_unique<smart::ValueEntryComparatorSub>(&drivenDiameter, &beltLength, &drivingDiameter));
    for (auto* r : {&beltLength, &centresDistance}) {
        r->number.checker.Add(positive());
        r->number.checker.Add(std::make_unique<smart::ValueEntryComparatorAdd>(r, &drivingDiameter, &drivenDiameter));
    }

    picture = LoadPicture("belt.png");
    // The box is given the address of picture, which is why the bitmap is a member and not a
    // local. It fills the right-hand columns beside the length rows.
    imageBox.Create(this, {}, &picture, true);
    Place(imageBox, grid.Range(3, 7, 5, 15));
}

void BeltLayer::Recalculate() {
    const bool drivenGiven = speedSelector == 1;
    smart::ValueEntry<double>& outputSpeed = drivenGiven ? drivingSpeed : drivenSpeed;
    // Outputs are cleared before anything is read, so an input that fails below leaves them blank
    // and not with the result of earlier values.
    beltFrequency.Clear();
    outputSpeed.Clear();

    smart::ValueEntry<double>& inputSpeed = drivenGiven ? drivenSpeed : drivingSpeed;
    // The input diameter belongs to the sheave whose speed is given; swapping both together lets
    // one set of formulas serve either direction.
    smart::ValueEntry<double>& inputDiameter = drivenGiven ? drivenDiameter : drivingDiameter;
    smart::ValueEntry<double>& otherDiameter = drivenGiven ? drivingDiameter : drivenDiameter;
    // Other lengths are read in u and speeds are shown in s, so rows set to different units can
    // still be combined.
    const k2200::Unit u = inputDiameter.Unit(), s = inputSpeed.Unit();

    double dIn = 0, dOut = 0;
    // Zero stands for a missing diameter from here on; the tests for dIn > 0 and dOut > 0 rely on
    // it.
    if (!TryRead(inputDiameter, k2200::Unit(), dIn)) dIn = 0;
    if (!TryRead(otherDiameter, u, dOut)) dOut = 0;

    double length = 0;
    if (lengthSelector == 1) {
        double c = 0;
        if (dIn > 0 && dOut > 0) {
            if (TryRead(centresDistance, u, c)) {
                const double big = std::max(dIn, dOut), small = std::min(dIn, dOut);
                // The sine of the angle by which the straight belt runs lean from the line of
                // centres. Diameters 300 and 100 with a centres distance of 500 give 200 / 1000 =
                // 0.2.
                const double x = (big - small) / (2 * c);
                // Beyond 1 there is no such angle and asin would return NaN: diameters 300 and 100
                // at distance 80 give 1.25. Both length rows are blanked, the typed distance
                // included.
                if (std::fabs(x) > 1) {
                    beltLength.Clear();
                    centresDistance.Clear();
                } else {
                    const double phi = std::asin(x);
                    // Two straight runs plus the arcs on both sheaves, the larger one wrapped by
                    // more than half a turn. With 300, 100 and 500: 979.8 + 628.3 + 40.3, about
                    // 1648.4.
                    length = 2 * c * std::cos(phi) + std::numbers::pi / 2 * (big + small) + phi * (big - small);
                    TryShow(beltLength, length, u);
                }
            }
        } else {
            beltLength.Clear();
        }
    } else if (TryRead(beltLength, u, length)) {
        centresDistance.Clear();
    } else {
        length = 0;
    }

    double vIn = 0;
    if (TryRead(inputSpeed, k2200::Unit(), vIn)) {
        // The belt moves equally fast over both sheaves, so speeds are in inverse ratio to
        // diameters: 1500 on a 100 sheave drives a 300 sheave at 500.
        if (dIn > 0 && dOut > 0) TryShow(outputSpeed, vIn * dIn / dOut, s);
    } else {
        vIn = 0;
    }
    // Belt travel per unit of time divided by belt length gives belt turns. A 100 sheave at 1500
    // with a belt of 1648.4 gives about 285.9, in the unit of the input speed.
    if (length > 0 && vIn > 0) TryShow(beltFrequency, std::numbers::pi * dIn * vIn / length, s);
}

void BeltLayer::OnDrivingSpeedEdited() {
    // The selector must change before Recalculate runs; otherwise the row just typed could be
    // taken for the output and cleared.
    speedSelector = 0;
    Recalculate();
}

void BeltLayer::OnDrivenSpeedEdited() {
    speedSelector = 1;
    Recalculate();
}

void BeltLayer::OnBeltLengthEdited() {
    lengthSelector = 0;
    Recalculate();
}

void BeltLayer::OnCentresDistanceEdited() {
    // From now on the belt length is derived from this row, until the user edits the belt length
    // itself.
    lengthSelector = 1;
    Recalculate();
}

void BeltLayer::PropagateSpeedUnit(smart::ValueEntry<double>& from) {
    PropagateUnitToEmptyEntries(from.Unit(), speedGroup.data(), static_cast<int>(speedGroup.size()));
    // A recalculation is needed even if no number was typed, since the results are shown in the
    // unit of the input row.
    Recalculate();
}

void BeltLayer::PropagateLengthUnit(smart::ValueEntry<double>& from) {
    PropagateUnitToEmptyEntries(from.Unit(), lengthGroup.data(), static_cast<int>(lengthGroup.size()));
    Recalculate();
}

void BeltLayer::OnDrivingSpeedUnit() { PropagateSpeedUnit(drivingSpeed); }
void BeltLayer::OnDrivenSpeedUnit() { PropagateSpeedUnit(drivenSpeed); }
void BeltLayer::OnDrivingDiameterUnit() { PropagateLengthUnit(drivingDiameter); }
void BeltLayer::OnDrivenDiameterUnit() { PropagateLengthUnit(drivenDiameter); }
void BeltLayer::OnBeltLengthUnit() { PropagateLengthUnit(beltLength); }
void BeltLayer::OnCentresDistanceUnit() { PropagateLengthUnit(centresDistance); }
