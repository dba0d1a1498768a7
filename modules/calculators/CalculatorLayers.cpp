// The page of each calculator menu item.
#include "modules/calculators/BearingsLayer.h"
#include "modules/calculators/BeltLayer.h"
#include "modules/calculators/CalculatorLayer.h"
#include "modules/calculators/GearLayer.h"
#include "modules/calculators/ScienCalculatorLayer.h"
#include "modules/calculators/StdCalculatorLayer.h"
#include "modules/calculators/UnitsLayer.h"
#include "modules/calculators/VibrationsLayer.h"

// Turns a menu id into a newly built page owned by the caller; its window follows later, in
// CalculatorDialog::OnCreate. The cases must match the CalculatorId values stored in the menu
// cells. Any other id, such as the unused 4, gives null, which CalculatorMenuDialog::OnChoose
// takes as nothing to open.
std::unique_ptr<CalculatorLayer> MakeCalculatorLayer(int id) {
    switch (id) {
    case kStandardCalculator: return std::make_unique<StdCalculatorLayer>();
    case kScientificCalculator: return std::make_unique<ScienCalculatorLayer>();
    case kUnitsConverter: return std::make_unique<UnitsLayer>();
    case kVibrationUnitsConverter: return std::make_unique<VibrationsLayer>();
    case kBearingsCalculator: return std::make_unique<BearingsLayer>();
    case kBeltFrequencyCalculator: return std::make_unique<BeltLayer>();
    case kGearboxCalculator: return std::make_unique<GearLayer>();
    default: return nullptr;
    }
}
