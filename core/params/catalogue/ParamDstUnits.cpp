/*
 * Decides which units a measurement may be shown in. make_unit_spec turns the conditions of a cell
 * into a spec, whose list key selects one of the fixed lists. ParamDstUnit then narrows that list
 * by unit system and by whether the source units convert to the candidate. The default, the check
 * and the choices all rest on the same IsAllowed test. The spec holds plain pointers to the source
 * units, so these must outlive the parameter.
 */
#include "core/params/catalogue/ParamDstUnits.h"

#include <algorithm>
#include <memory>

#include "core/params/ValueTexts.h"
#include "core/params/catalogue/CatalogueTexts.h"
#include "core/texts/CoreTexts.h"
#include "core/units/UnitConversion.h"

namespace k2200 {

namespace {

// Prefix codes step by a factor of a thousand around 4: 3 is kilo, 5 milli, 6 micro.
constexpr uint32_t kNoPrefix = 4;
constexpr uint32_t kKilo = 3;
constexpr uint32_t kMilli = 5;
constexpr uint32_t kMicro = 6;

Unit u(uint32_t id, uint32_t prefix = kNoPrefix) { return Unit(id, prefix); }

// The position of a list is its key, so a new list belongs at the end. The order inside a list
// matters too, because GetDefault takes the first unit that fits. make_unit_spec yields keys 0 to
// 5. The lists are built at the first call and live until the program ends, so pointers and
// references to them stay valid.
const std::vector<std::vector<Unit>>& unit_lists() {
    static const std::vector<std::vector<Unit>> lists = {
        // 0: speed first, then every measured quantity
        {u(14), u(13), u(24), u(25), u(8), u(7), u(5, kMilli), u(5), u(6), u(2, kMicro), u(2, kMilli), u(4),
         u(10), u(27), u(11), u(21), u(20), u(22), u(117), u(32), u(23, kMilli), u(23), u(12, kMilli), u(12)},
        // 1: vibration, force, pressure, field, current, speed, voltage
        {u(8), u(7), u(5, kMilli), u(5), u(6), u(2, kMicro), u(2, kMilli), u(4), u(21), u(20), u(117),
         u(23, kMilli), u(23), u(14), u(13), u(24), u(25), u(12, kMilli), u(12)},
        // 2: as 1 with temperatures, power and percent
        {u(8), u(7), u(5, kMilli), u(5), u(6), u(2, kMicro), u(2, kMilli), u(4), u(10), u(27), u(11), u(21),
         u(20), u(22), u(117), u(32), u(23, kMilli), u(23), u(14), u(13), u(24), u(25), u(12, kMilli), u(12)},
        // 3: speed
        {u(14), u(13), u(24), u(25)},
        // 4: pressure
        {u(20)},
        // 5: acceleration and voltage
        {u(8), u(7), u(12, kMilli), u(12)},
        // 6: vibration
        {u(8), u(7), u(5, kMilli), u(6), u(2, kMicro), u(2, kMilli), u(4)},
        // 7: small masses
        {u(18), u(26)},
        // 8: masses
        {u(18), u(18, kKilo), u(26), u(47)},
        // 9: lengths
        {u(2, kMilli), u(2), u(3), u(36)},
        // 10: unbalance
        {u(110), u(112)},
        // 11: temperatures
        {u(10), u(27), u(11)},
        // 12: acceleration
        {u(8), u(7)},
    };
    return lists;
}

} // namespace

UnitParamSpec make_unit_spec(const UnitConditions& c) {
    UnitParamSpec spec;
    switch (c.kind) {
        case 1: spec.unitsType = 1; break;
        case 2: spec.unitsType = 2; break;
        case 3: spec.unitsType = 3; break;
        case 4: spec.unitsType = 4; break;
        case 5: spec.unitsType = 5; break;
        default: spec.unitsType = 0; break;
    }
    spec.sourceUnits = c.inputUnits;
    spec.allowIntegral = c.withTrigger;
    spec.allowDerivative = c.tachoType;
    spec.allowVoltage = c.ownSensors && c.kind != 3;
    spec.allowCurrent = c.kind == 2;
    // The value is tested before it is narrowed to a byte: 256 becomes 2 (any system) instead of
    // wrapping to 0 (metric).
    spec.system = (c.unitSystem == 0 || c.unitSystem == 1) ? uint8_t(c.unitSystem) : uint8_t(2);
    spec.defaultUnit = c.defaultUnit;
    return spec;
}

const std::vector<Unit>* selectable_units(int32_t unitsType) {
    const auto& lists = unit_lists();
    // The negative test comes first, since a negative key cast to size_t would become a huge
    // index.
    if (unitsType < 0 || size_t(unitsType) >= lists.size()) return nullptr;
    return &lists[size_t(unitsType)];
}

const std::vector<Unit>& ParamDstUnit::List() const {
    const std::vector<Unit>* list = selectable_units(spec_.unitsType);
    // Turns a missing list into an exception, so the callers below can use the reference without a
    // test.
    if (!list) throw Exceptions::UnknownConstrain(this);
    return *list;
}

std::string ParamDstUnit::GetCaption() const { return catalogue_texts().Unit.Get(); }

bool ParamDstUnit::IsAllowed(const Unit& unit) const {
    // Null entries are skipped, and without any source the test holds for every unit. One source
    // that does not convert is enough to fail it; the unit can then still pass as a voltage or
    // current unit.
    const bool fromSources = std::all_of(spec_.sourceUnits.begin(), spec_.sourceUnits.end(), [&](const Unit* s) {
        return !s || units_compatible(*s, unit, spec_.allowIntegral, spec_.allowDerivative);
    });
    if (fromSources) return true;
    if (spec_.allowVoltage &&
        units_compatible(Unit(12, kMilli), unit, spec_.allowIntegral, spec_.allowDerivative))
        return true;
    return spec_.allowCurrent &&
           units_compatible(Unit(23, kMilli), unit, spec_.allowIntegral, spec_.allowDerivative);
}

Unit ParamDstUnit::GetDefault() const {
    // A given default is returned without testing it against the list, the system or the sources,
    // and the list key is not looked up.
    if (!spec_.defaultUnit.IsNone()) return spec_.defaultUnit;
    const std::vector<Unit>& list = List();
    for (const Unit& unit : list)
        if (unit.BelongsToSystem(spec_.system) && IsAllowed(unit)) return unit;
    // When nothing fits, the first unit of the list is used even though IsAllowed refuses it.
    if (!list.empty()) return list.front();
    return Unit();
}

std::string ParamDstUnit::GetNote() const { return Value().IsUser() ? core_texts().User.Get() : std::string(); }

Unit ParamDstUnit::ParseValue(const std::string&) const { throw Exceptions::InvalidText(this); }

void ParamDstUnit::CheckValue(const Unit& unit) const {
    // The default is compared separately because GetDefault may return a unit that IsAllowed
    // refuses; without this the parameter would reject its own default.
    if (unit == GetDefault() || IsAllowed(unit)) return;
    throw Exceptions::InvalidValue(this);
}

ChoiceList ParamDstUnit::GetChoices() const {
    std::vector<Unit> units;
    for (const Unit& unit : List())
        if (unit.BelongsToSystem(spec_.system) && IsAllowed(unit)) units.push_back(unit);
    const auto& sources = spec_.sourceUnits;
    // A user unit is in none of the fixed lists, so the first source's own one is appended here if
    // the other sources convert to it too.
    if (!sources.empty() && sources.front() && sources.front()->IsUser() && IsAllowed(*sources.front()))
        units.push_back(*sources.front());
    for (const Unit* s : sources)
        if (s && std::find(units.begin(), units.end(), *s) == units.end()) units.insert(units.begin(), *s);
    ChoiceList list;
    list.reserve(units.size());
    for (const Unit& unit : units) list.push_back(std::make_shared<const VariableTemplate<Unit>>(unit));
    return list;
}

std::string ParamDstUnit::GetStoredText() const {
    std::string text;
    UnitToJsonText(Value(), text);
    return text;
}

void ParamDstUnit::SetStoredText(const std::string& text) {
    Unit unit = Value();
    // Parsing works on a copy, and the throw comes before SetValue, so bad text leaves the current
    // unit as it was.
    if (!UnitFromJsonText(text, unit)) throw Exceptions::InvalidText(this);
    SetValue(unit);
}

} // namespace k2200
