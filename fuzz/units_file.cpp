// The units converter's file: a JSON text merged over the built-in unit
// groups, written back and merged again; every unit kept must name a row of
// the unit table and be shown as text.
#include <json/value.h>

#include <cstdlib>

#include "core/json/Json.h"
#include "core/units/UnitTable.h"
#include "fuzz/FuzzSupport.h"
#include "modules/calculators/UnitsLayer.h"
#include "ui/text/StatusTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    Json::Value root;
    k2200::json_parse(fuzz::as_text(data, size), root);
    UnitGroups groups = DefaultUnitGroups();
    MergeUnitsJson(root, groups);
    Json::Value written;
    BuildUnitsJson(groups, written);
    UnitGroups again;
    MergeUnitsJson(written, again);
    if (again.size() != groups.size()) std::abort();
    for (const auto& [q, group] : again) {
        const UnitGroup& before = groups.at(q);
        if (!(group.from == before.from) || group.to.size() != before.to.size()) std::abort();
        (void)ui::UnitToText(&group.from);
        for (const k2200::Unit& u : group.to) (void)ui::UnitToText(&u);
    }
    return 0;
}
