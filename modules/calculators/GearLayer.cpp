/*
 * Lays out a multi-stage gear calculation and keeps its results in step with the entries. OnCreate
 * ties the editable fields to the commands made in the constructor. An edit runs its command,
 * which calls ComputeFrom, and that runs ComputeStage for the edited stage and the later ones in
 * ascending order. Stages hand their speeds on through stageOutput, so a stage can only be worked
 * out after the one before it.
 */
#include "modules/calculators/GearLayer.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/texts/CalculatorSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/GearboxCalculatorSection.h"
#include "modules/calculators/ValueRows.h"
#include "system/text/TextLines.h"
#include "ui/text/ValueTexts.h"
#include "ui/text/UnitTexts.h"
#include "ui/widgets/PercentGrid.h"

namespace {

constexpr int kMinimumDigits = 3;

} // namespace

// A command calls a method without arguments, so the stage number is a template argument: the
// index given to the lambda carries its value in its type, which picks the matching instance of
// the handler.
GearLayer::GearLayer()
    : inputSpeedCommand_(this, &GearLayer::OnInputSpeed, false),
      firstCommands_(MakeIndexedCommands<GearLayer, kStages>(
          this, [](auto i) { return &GearLayer::OnFirstTeeth<decltype(i)::value>; })),
      secondCommands_(MakeIndexedCommands<GearLayer, kStages>(
          this, [](auto i) { return &GearLayer::OnSecondTeeth<decltype(i)::value>; })) {}

GearLayer::~GearLayer() = default;

void GearLayer::OnCreate() {
    using k2200::texts::Calculator;
    using k2200::texts::Common;
    using k2200::texts::GearboxCalculator;
    CalculatorLayer::OnCreate();
    const smart::DisplayStyle label = LabelStyle(), value = ValueStyle(), unit = UnitStyle(),
                              output = OutputStyle();
    const std::vector<float> rows = PercentGrid::Linspace(16, 0, 97);
    const PercentGrid upper(PercentGrid::FromWeights({2, 1, 2, 1, 2, 1}, 3, 97), rows);
    // Columns: stage label, first count, slash, second count, an empty spacer (index 4), then
    // number and unit of the mesh frequency and of the output speed. The header columns below use
    // these indices with an exclusive end.
    const PercentGrid stage(PercentGrid::FromWeights({12, 12, 3, 12, 10, 20, 10, 20, 10}, 3, 97), rows);

    AddText(title, TitleStyle(), Calculator.GearboxCalculator);
    Place(title, upper.Range(0, 0, 6, 1));
    inputSpeed.Create(this, {}, {}, value, unit, ui::GetSpeedUnit(), Common.Speed, &inputSpeedCommand_,
                      &inputSpeedCommand_);
    inputSpeed.unit.SetOptions(SpeedUnits(), kSpeedUnitCount);
    inputSpeed.number.checker.Add(std::make_unique<ValueCheckerLowLimitExcl<double>>(0.0));
    AddText(inputSpeedLabel, label, Common.Speed);
    Place(inputSpeedLabel, upper.Range(0, 1, 2, 2));
    Place(inputSpeed.number, upper.Cell(0, 2));
    Place(inputSpeed.unit, upper.Cell(1, 2));

    const std::string* headerTexts[3] = {&GearboxCalculator.NmbOfTeeth, &GearboxCalculator.GearmeshFreq,
                                         &GearboxCalculator.OutputSpeed};
    const int headerColumns[3][2] = {{1, 4}, {5, 7}, {7, 9}};
    for (size_t h = 0; h < headers.size(); ++h) {
        AddText(headers[h], TitleStyle(), *headerTexts[h]);
        Place(headers[h], stage.Range(headerColumns[h][0], 7, headerColumns[h][1], 8));
    }
    for (int n = 0; n < kStages; ++n) {
        const size_t i = static_cast<size_t>(n);
        // The stages land in bands 8, 10, 12 and 14, with a free band between them; band 7 holds
        // the headers.
        const int band = 2 * (n + 1) + 6;
        const std::string stageText = GearboxCalculator.Stage + " " + ui::IntToText(n + 1);
        AddText(stageLabels[i], label, stageText);
        Place(stageLabels[i], stage.Cell(0, band));
        firstTeeth[i].Create(this, {}, {}, value, unit, k2200::Unit(),
                             stageText + ": " + GearboxCalculator.NmbOfTeeth + " 1", firstCommands_[i].get(), nullptr);
        firstTeeth[i].number.checker.Add(std::make_unique<ValueCheckerLowLimitExcl<int>>(0));
        Place(firstTeeth[i].number, stage.Cell(1, band));
        AddText(slashes[i], TitleStyle(), "/");
        Place(slashes[i], stage.Cell(2, band));
        secondTeeth[i].Create(this, {}, {}, value, unit, k2200::Unit(),
                              stageText + ": " + GearboxCalculator.NmbOfTeeth + " 2", secondCommands_[i].get(),
                              nullptr);
        secondTeeth[i].number.checker.Add(std::make_unique<ValueCheckerLowLimitExcl<int>>(0));
        Place(secondTeeth[i].number, stage.Cell(3, band));
        gearMesh[i].Create(this, {}, {}, output, unit, ui::GetFrequencyUnit(), std::string(), nullptr, nullptr);
        gearMesh[i].EnableEdit(false);
        Place(gearMesh[i].number, stage.Cell(5, band));
        Place(gearMesh[i].unit, stage.Cell(6, band));
        outputSpeed[i].Create(this, {}, {}, output, unit, ui::GetSpeedUnit(), std::string(), nullptr, nullptr);
        outputSpeed[i].EnableEdit(false);
        Place(outputSpeed[i].number, stage.Cell(7, band));
        Place(outputSpeed[i].unit, stage.Cell(8, band));
    }

    picture = LoadPicture("gearbox.png");
    imageBox.Create(this, {}, &picture, false);
    Place(imageBox, upper.Range(2, 1, 6, 6));
}

void GearLayer::ComputeStage(int i, bool promptFirst, bool promptSecond) {
    if (i < 0 || i >= kStages) return;
    const size_t n = static_cast<size_t>(i);
    const k2200::Unit inputUnit = inputSpeed.Unit();
    // Set before the try, so the output follows the input's unit even when the stage ends up
    // cleared.
    outputSpeed[n].SelectUnit(inputUnit);
    try {
        double s = 0;
        if (i == 0) {
            s = inputSpeed.ReadValue(k2200::Unit(), true);
        } else {
            // The value read is dropped; the call matters for the exception that ends this stage
            // when the field before can't be read. stageOutput alone can't tell, as it keeps its
            // last number when a stage fails. It is used for the sum because it is unrounded.
            outputSpeed[n - 1].ReadValue(k2200::Unit(), true);
            s = stageOutput[n - 1];
        }
        const int z1 = promptFirst ? firstTeeth[n].ReadIntValueOrEdit(k2200::Unit())
                                   : firstTeeth[n].ReadIntValue(k2200::Unit(), true);
        const int z2 = promptSecond ? secondTeeth[n].ReadIntValueOrEdit(k2200::Unit())
                                    : secondTeeth[n].ReadIntValue(k2200::Unit(), true);
        if (s > 0 && z1 > 0 && z2 > 0) {
            // Input 1500 with 20 and 40 teeth gives mesh 30000 and out 750; a next stage with 15
            // and 30 teeth then gives 11250 and 375. Multiplying by s first keeps this in double:
            // z1 / z2 alone would turn 20 / 40 into 0.
            const double mesh = z1 * s, out = z1 * s / z2;
            stageOutput[n] = out;
            outputSpeed[n].SetPrecision(std::max(kMinimumDigits, utils::CountLeadingDigits(inputSpeed.number.GetText())));
            outputSpeed[n].ShowValue(out, inputUnit);
            gearMesh[n].ShowValue(mesh, inputUnit);
            return;
        }
    } catch (const std::exception&) {
    }
    // Reached after an exception and also when the speed or a count isn't positive.
    gearMesh[n].Clear();
    outputSpeed[n].Clear();
}

void GearLayer::ComputeFrom(int i, bool promptFirst, bool promptSecond) {
    ComputeStage(i, promptFirst, promptSecond);
    // Later stages run without prompts, so one edit can open at most the other count of its own
    // stage.
    for (int j = i + 1; j < kStages; ++j) ComputeStage(j, false, false);
}
