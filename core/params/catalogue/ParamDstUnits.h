#pragma once
// The unit of a measurement: chosen from a fixed list of units (by list key),
// narrowed to those that the measured signals can be converted to.
#include <cstdint>
#include <string>
#include <vector>

#include "core/params/ParamDstTemplate.h"
#include "core/units/Unit.h"

namespace k2200 {

struct UnitParamSpec {
    int32_t unitsType = 0;                 // key of the list of selectable units (0-12)
    std::vector<const Unit*> sourceUnits;  // units of the measured signals; not owned, null entries allowed
    bool allowDerivative = false;
    bool allowIntegral = false;
    bool allowVoltage = false;  // also units compatible with millivolt
    bool allowCurrent = false;  // also units compatible with milliampere
    uint8_t system = 2;         // 0 metric, 1 imperial, 2 any
    Unit defaultUnit;           // the none unit: the first suitable unit of the list
};

// What the unit parameter of a cell may offer, as the cell's list builder
// describes it from the instrument's inputs.
struct UnitConditions {
    int32_t kind = 0;  // 0 manual entry, 1 vibration input, 2 DC input, 3 speed, 4 sound, 5 envelope
    std::vector<const Unit*> inputUnits;  // the units of the inputs the cell uses, in channel order; not owned
    bool withTrigger = true;  // the cell's type uses a trigger
    bool tachoType = false;   // the cell's type is measured synchronously with the speed
    bool ownSensors = true;   // no used input has a unit fixed by its signal source
    int32_t unitSystem = 2;   // 0 metric, 1 imperial, 2 any
    Unit defaultUnit;         // offered when the inputs give none; the none unit: the list's first
};

// The unit parameter's settings for the conditions of a cell:
// - kind picks the list of selectable units: 0 manual entry -> 0 (every unit,
//   speed first), 1 vibration -> 1, 2 DC -> 2 (also temperatures, power and
//   percent), 3 speed -> 3, 4 sound -> 4 (pressure), 5 envelope -> 5
//   (acceleration and voltage); another kind -> 0;
// - the sources are the input units;
// - integrals of the inputs' quantities are allowed where the type has a
//   trigger (the vibration types that integrate: acceleration to velocity to
//   displacement), derivatives where it is measured with the speed (order
//   types);
// - voltage units are allowed while the inputs' units are the instrument's own
//   (a sensor fixed by its source cannot be shown as raw volts), but never for
//   a speed; current units only for DC inputs;
// - the unit system filters the list (2 or any other value: every unit);
// - the default unit is the conditions' one.
UnitParamSpec make_unit_spec(const UnitConditions& conditions);

// The selectable units of a list key; null for a key without a list.
const std::vector<Unit>* selectable_units(int32_t unitsType);

class ParamDstUnit final : public ParamDstTemplate<Unit> {
public:
    ParamDstUnit(Unit* bound, UnitParamSpec spec) : ParamDstTemplate<Unit>(bound), spec_(std::move(spec)) {}

    std::string GetCaption() const override;
    std::string GetKey() const override { return "unit"; }
    std::string GetHint() const override { return "eu"; }
    // "user" for a unit of the user's own.
    std::string GetNote() const override;
    Unit GetDefault() const override;
    std::string FormatValue(const Unit& unit) const override { return unit.ToText(); }
    // Units are chosen, never typed: always InvalidText.
    Unit ParseValue(const std::string& text) const override;
    // The default, or a unit allowed for the sources; else InvalidValue.
    void CheckValue(const Unit& unit) const override;
    ChoiceList GetChoices() const override;
    bool AcceptsUserValue() const override { return false; }
    // The unit as compact JSON {"id", "prefix", "user"}.
    std::string GetStoredText() const override;
    // Text that is no JSON unit object throws InvalidText; nothing is stored then.
    void SetStoredText(const std::string& text) override;

    // Every non-null source converts to the unit (with the allowed
    // integration or derivation), or voltage or current units are admitted
    // and the unit is one of them.
    bool IsAllowed(const Unit& unit) const;
    const std::vector<const Unit*>& GetSourceUnits() const { return spec_.sourceUnits; }

private:
    // The list for the key; UnknownConstrain without one.
    const std::vector<Unit>& List() const;

    UnitParamSpec spec_;
};

} // namespace k2200
