// A threshold text of the regulator's configuration ("unit,value" pairs joined
// by ";", as the "min" and "abs" keys hold them), looked up for units with and
// without an entry of their own. A text naming the unit first gives that
// entry's value whatever follows.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/units/Unit.h"
#include "fuzz/FuzzSupport.h"
#include "online/regulator/RegulatorSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string text(fuzz::as_text(data, size).substr(0, 4096));
    const k2200::Unit units[] = {
        k2200::Unit(k2200::kUnitMeterPerSecond, 5), k2200::Unit(k2200::kUnitMeter, 6), k2200::Unit(k2200::kUnitMeter, 5),
        k2200::Unit(k2200::kUnitG, 4),              k2200::Unit(k2200::kUnitHertz, 3), k2200::Unit(k2200::kUnitVolt, 5),
        k2200::Unit(k2200::kUnitCelsius, 4),        k2200::Unit(),
    };
    for (const k2200::Unit& unit : units) {
        (void)k2200::ThresholdForUnit(unit, text);
        // The unit's own entry placed first, with no other pair of its name.
        const std::string name = unit.ToText();
        if (name.empty() || name.find_first_of(",;") != std::string::npos) continue;
        if (text.find(name + ",") != std::string::npos) continue;
        const std::string own = name + ",2.5;" + text;
        if (k2200::ThresholdForUnit(unit, own) != 2.5) fuzz::fail("a unit's own first entry is not its threshold");
    }
    (void)k2200::LeadingNumber(text);
    return 0;
}
