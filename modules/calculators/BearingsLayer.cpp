/*
 * Calculates bearing defect frequencies from a shaft speed and a bearing. The bearing comes either
 * from the search dialog or from geometry typed into the rows, and both ways fill the shared
 * bearing object before Recompute multiplies its factors by the speed. Typing geometry discards
 * the chosen bearing, while choosing one overwrites or clears the rows. The race decides which
 * ring rotates and is needed unless the bearing brings its own factors.
 */
#include "modules/calculators/BearingsLayer.h"

#include <exception>

#include "core/texts/BearingSettingsDlgSection.h"
#include "core/texts/BearingsCalculatorSection.h"
#include "core/texts/CalculatorSection.h"
#include "core/texts/CommonSection.h"
#include "core/units/Unit.h"
#include "modules/calculators/ValueRows.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/UnitTexts.h"
#include "ui/widgets/PercentGrid.h"

namespace {

// The chosen value is assigned straight to bearing.outerRingRotates, so 1 means that the outer
// ring rotates and 0 that it does not.
const unsigned char kRaces[] = {0, 1};

} // namespace

BearingsLayer::BearingsLayer()
    : recomputeCommand_(this, &BearingsLayer::Recompute, false),
      geometryCommand_(this, &BearingsLayer::OnGeometryEdited, false),
      bearingChosenCommand_(this, &BearingsLayer::OnBearingChosen, false),
      raceCommand_(this, &BearingsLayer::OnRaceChosen, false) {}

BearingsLayer::~BearingsLayer() = default;

void BearingsLayer::OnCreate() {
    using k2200::texts::BearingsCalculator;
    using k2200::texts::BearingSettingsDlg;
    using k2200::texts::Calculator;
    using k2200::texts::Common;
    CalculatorLayer::OnCreate();
    bearing = k2200::BearingParams();
    const smart::DisplayStyle label = LabelStyle(), value = ValueStyle(), unit = UnitStyle(),
                              output = OutputStyle();
    // Six columns in three pairs of number and unit, the number twice as wide. Range takes left,
    // top, right and bottom with the ends excluded, so columns 0 to 6 span the full width.
    const PercentGrid grid(PercentGrid::FromWeights({2, 1, 2, 1, 2, 1}, 3, 97), PercentGrid::Linspace(16, 0, 97));

    AddText(title, TitleStyle(), Calculator.BearingsCalculator);
    Place(title, grid.Range(0, 0, 6, 1));

    // A new number and a new unit both lead to Recompute. The geometry rows below pass a command
    // for the first only.
    speed.Create(this, {}, {}, value, unit, ui::GetSpeedUnit(), Common.Speed, &recomputeCommand_, &recomputeCommand_);
    speed.unit.SetOptions(SpeedUnits(), kSpeedUnitCount);
    speed.number.checker.Add(std::make_unique<ValueCheckerLowLimitExcl<double>>(0.0));
    AddText(speedLabel, label, Common.Speed);
    Place(speedLabel, grid.Range(0, 1, 2, 2));
    Place(speed.number, grid.Cell(0, 2));
    Place(speed.unit, grid.Cell(1, 2));

    AddText(designationLabel, label, BearingsCalculator.Designation);
    Place(designationLabel, grid.Range(3, 1, 5, 2));
    designation.Create(this, {}, value, std::string());
    designation.SetCaption(BearingsCalculator.Designation);
    // Returning true from the action reports a new choice; the change command then leads to
    // OnBearingChosen, which fills the rows.
    designation.SetAction([this] { return OnFindBearing(); });
    designation.SetChangeCommand(&bearingChosenCommand_);
    Place(designation, grid.Range(3, 2, 5, 3));

    AddText(raceLabel, label, BearingSettingsDlg.BearingRotationRace);
    Place(raceLabel, grid.Range(0, 6, 2, 7));
    race.Create(this, {}, value, std::string());
    race.SetCaption(BearingSettingsDlg.BearingRotationRace);
    race.SetOptions(kRaces, std::size(kRaces));
    race.showMark = true;
    race.displayText = [](const unsigned char& r) { return ui::RaceToText(r); };
    race.SetChangeCommand(&raceCommand_);
    Place(race, grid.Cell(0, 7));

    // Left rows: label on band r, value and unit on band r + 1.
    auto left = [&](auto& row, smart::Display& rowLabel, const std::string& text, const k2200::Unit& u, int r) {
        row.Create(this, {}, {}, value, unit, u, text, &geometryCommand_, nullptr);
        AddText(rowLabel, label, text);
        Place(rowLabel, grid.Range(0, r, 2, r + 1));
        Place(row.number, grid.Cell(0, r + 1));
        Place(row.unit, grid.Cell(1, r + 1));
    };
    left(balls, ballsLabel, BearingsCalculator.NmbBalls + " ", k2200::Unit(), 8);
    balls.number.checker.Add(std::make_unique<ValueCheckerLowLimitExcl<int>>(0));

    // Each comparator's message is the label its other row has at that moment:
    // the pitch diameter has none yet when the ball diameter's rule is built.
    left(ballDiameter, ballDiameterLabel, BearingsCalculator.BallDiam + " (Bd)", k2200::Unit(), 10);
    ballDiameter.number.checker.Add(std::make_unique<ValueCheckerLowLimitExcl<double>>(0.0));
    {
        auto below = std::make_unique<ValueCheckerHighLimitExcl<double>>(0.0, pitchDiameter.name);
        ballDiameter.number.checker.Add(
            std::make_unique<smart::ValueEntryComparator>(&ballDiameter, &pitchDiameter, std::move(below)));
    }
    left(pitchDiameter, pitchDiameterLabel, BearingsCalculator.PitchDiam + " (Pd)", k2200::Unit(), 12);
    pitchDiameter.number.checker.Add(std::make_unique<ValueCheckerLowLimitExcl<double>>(0.0));
    {
        auto above = std::make_unique<ValueCheckerLowLimitExcl<double>>(0.0, ballDiameter.name);
        pitchDiameter.number.checker.Add(
            std::make_unique<smart::ValueEntryComparator>(&pitchDiameter, &ballDiameter, std::move(above)));
    }
    left(contactAngle, contactAngleLabel, BearingsCalculator.ContactAngle + " ", k2200::kDegree, 14);

    // outputs, outputTexts and outputLabels are matched by index, so their order has to stay the
    // same.
    smart::ValueEntry<double>* outputs[] = {&bpfo, &bpfi, &bsf, &bsf2, &ftf};
    const std::string* outputTexts[] = {&BearingSettingsDlg.BPFO, &BearingSettingsDlg.BPFI, &BearingSettingsDlg.BSF,
                                        &BearingSettingsDlg.BSF2, &BearingSettingsDlg.FTF};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        // Labels start on band 6 and each row takes two bands: the last one, i = 4, has its label
        // on band 14 and its value on band 15.
        const int r = 6 + 2 * static_cast<int>(i);
        outputs[i]->Create(this, {}, {}, output, unit, ui::GetFrequencyUnit(), *outputTexts[i], nullptr, nullptr);
        outputs[i]->EnableEdit(false);
        AddText(outputLabels[i], label, *outputTexts[i]);
        Place(outputLabels[i], grid.Range(4, r, 6, r + 1));
        Place(outputs[i]->number, grid.Cell(4, r + 1));
        Place(outputs[i]->unit, grid.Cell(5, r + 1));
    }

    picture = LoadPicture("bearing.png");
    imageBox.Create(this, {}, &picture, false);
    Place(imageBox, grid.Range(2, 4, 3, 16));
}

// Each frequency is a factor times the speed, with the speed first converted to the output unit.
// For example, 1500 rpm is 25 Hz, and a BPFO factor of 3.5 then gives 87.5 Hz.
void BearingsLayer::Recompute() {
    if (bearing.GetKind() == k2200::BearingParams::kKindNone) return;
    // Given factors already fix the result. Factors derived from geometry depend on which ring
    // rotates, so without a race there is nothing to show yet.
    const bool factorsGiven = (bearing.bearing.flags & k2200::BearingRecord::kFlagFactorsGiven) != 0;
    if (!factorsGiven && !race.HasValue()) return;
    try {
        const k2200::Unit out = ui::GetFrequencyUnit();
        // Read before the first row is shown, so an unreadable speed leaves all five results as
        // they were.
        const double s = speed.ReadValue(out, true);
        bpfo.ShowValue(bearing.GetBpfo() * s, out);
        bpfi.ShowValue(bearing.GetBpfi() * s, out);
        bsf.ShowValue(bearing.GetBsf() * s, out);
        // Twice the ball spin frequency, obtained by doubling the speed rather than from a factor
        // of its own.
        bsf2.ShowValue(bearing.GetBsf() * (2 * s), out);
        ftf.ShowValue(bearing.GetFtf() * s, out);
    } catch (const std::exception&) {
        // An unreadable speed or units that do not convert: rows not yet
        // shown keep their old values.
    }
}

void BearingsLayer::OnGeometryEdited() {
    designation.SetText(std::string(), true);
    // The old bearing is dropped before anything is read. If the user gives no race or a field
    // cannot be read, the early returns leave no bearing, and later speed changes do not calculate
    // with outdated data.
    bearing.SetNone();
    if (!race.HasValue()) race.Click();
    if (!race.HasValue()) return;
    // Collected in a local record, so bearing gets the geometry only after all four values were
    // read.
    k2200::BearingRecord typed;
    try {
        typed.ballCount = ReadIntOrEdit(balls.number, true);
        typed.ballDiameter = ReadDoubleOrEdit(ballDiameter.number, true);
        typed.pitchDiameter = ReadDoubleOrEdit(pitchDiameter.number, true);
        typed.contactAngle = ReadDoubleOrEdit(contactAngle.number, true);
    } catch (const std::exception&) {
        return;
    }
    bearing.outerRingRotates = *race.value;
    bearing.SetGeometry(&typed);
    Recompute();
}

bool BearingsLayer::OnFindBearing() {
    DlgFindBear search(bearing.bearing);
    k2200::BearingRecord found;
    // A cancelled dialog or a failed read leaves the bearing and the designation untouched, and
    // false reports no change.
    if (search.DoModal() != 1 || search.GetBearing(found) < 0) return false;
    // A record without a name is passed as null. The designation is then taken from what bearing
    // holds after the call, not from found.
    bearing.SetFromDatabase(found.name.empty() ? nullptr : &found);
    designation.SetText(bearing.bearing.name, true);
    return true;
}

void BearingsLayer::OnBearingChosen() {
    if (bearing.GetKind() != k2200::BearingParams::kKindDatabase) return;
    const k2200::BearingRecord& r = bearing.bearing;
    // With given factors the race and the geometry play no part, so they are emptied rather than
    // left showing the values of another bearing. Recompute does not ask for a race in this case.
    if (r.flags & k2200::BearingRecord::kFlagFactorsGiven) {
        race.ClearValue();
        for (auto* row : {&ballDiameter, &pitchDiameter, &contactAngle}) row->Clear();
        balls.Clear();
        Recompute();
        return;
    }
    // The count comes from a file: ShowIntValue leaves the field empty for
    // one that is not finite or does not fit an int.
    balls.ShowIntValue(r.ballCount, k2200::Unit());
    ballDiameter.ShowValue(r.ballDiameter, k2200::Unit());
    pitchDiameter.ShowValue(r.pitchDiameter, k2200::Unit());
    contactAngle.ShowValue(r.contactAngle, k2200::Unit());
    // Asks for the race, since the record does not supply it here. If none is chosen and none was
    // set before, Recompute returns without touching the results.
    race.Click();
    Recompute();
}

void BearingsLayer::OnRaceChosen() {
    // With no race selected the previous setting stays; Recompute then goes on only for a bearing
    // with given factors.
    if (race.value) bearing.outerRingRotates = *race.value;
    Recompute();
}
