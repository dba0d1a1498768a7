// Texts a user types or a configuration holds, read as values: booleans and
// characters of the key/value conversions, narrow code-page text both ways,
// and typed speeds checked against their limits in several units.
#include <string>

#include "core/units/Unit.h"
#include "core/units/UnitTable.h"
#include "fuzz/FuzzSupport.h"
#include "graphs/entry/SpeedEntry.h"
#include "ui/widgets/TextConversions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1024) return 0;
    const std::string text(fuzz::as_text(data + 1, size - 1));
    bool b = false;
    char c = 0;
    ui::ValueFromText(text, b);
    ui::ValueFromText(text, c);
    std::string narrow, back;
    ui::NarrowFromText(narrow, text);
    ui::TextFromNarrow(back, narrow.c_str());
    const k2200::Unit units[] = {k2200::Unit(k2200::kUnitHertz, k2200::kNoPrefix),
                                 k2200::Unit(k2200::kUnitRpm, k2200::kNoPrefix),
                                 k2200::Unit(k2200::kUnitMeterPerSecond, k2200::kNoPrefix), k2200::Unit()};
    const auto r = RunningSpeedEntry::CheckTypedValue(text, units[data[0] % 4], "Speed", "Enter linear speed");
    if (r.accepted && !r.message.empty()) fuzz::fail("an accepted value carries a refusal");
    if (r.value < 0) fuzz::fail("a typed value kept its sign");
    return 0;
}
