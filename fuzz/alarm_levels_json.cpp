// Reads alarm levels from a JSON text: a project document ({"limits":
// {"alarms": [...]}}), a limits document ({"alarms": [...]}) or the array
// alone. Levels handed out must stay readable while the table re-reads. Then
// builds the limit checkers of the document's measurements 0-20 for a few
// kinds of measurement and asks them for zones and borders.
#include <json/value.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/json/Json.h"
#include "core/limits/AlarmLevel.h"
#include "core/limits/AlarmZone.h"
#include "core/limits/LimitsChecker.h"
#include "core/records/IsoMachineClass.h"
#include "fuzz/FuzzSupport.h"

namespace {

const Json::Value& alarms_of(const Json::Value& doc) {
    static const Json::Value kNull;
    if (doc.isArray()) return doc;
    const Json::Value* limits = k2200::json_find(doc, "limits");
    const Json::Value& base = limits ? *limits : doc;
    const Json::Value* alarms = k2200::json_find(base, "alarms");
    return alarms ? *alarms : kNull;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    Json::Value doc;
    k2200::json_parse(fuzz::as_text(data, size), doc);
    const Json::Value& alarms = alarms_of(doc);

    // The ids the entries name, and a few that they may not.
    std::vector<uint32_t> ids{0, 1, 2, 3, 4, 4294967295u};
    if (alarms.isArray()) {
        for (const Json::Value& entry : alarms) {
            uint32_t id = 0;
            if (const Json::Value* m = k2200::json_find(entry, "id"); m && k2200::json_get_uint(*m, id))
                ids.push_back(id);
        }
    }

    k2200::AlarmLevelTable table;
    std::vector<const k2200::AlarmLevel*> handedOut;
    for (uint32_t id : ids) {
        try {
            const k2200::AlarmLevel& level = table.Get(id, alarms);
            if (table.Find(id) != &level) fuzz::fail("a level is not held under its id");
            handedOut.push_back(&level);
            const k2200::AlarmZone zone(&level, double(level.GetSeverity()), 1e300, level.GetName(), u' ');
            if (zone.GetRangeText().empty()) fuzz::fail("a bounded zone has no range text");
        } catch (const std::out_of_range&) {
        }
    }
    // Every level handed out is still alive (AddressSanitizer watches).
    size_t total = 0;
    for (const k2200::AlarmLevel* level : handedOut) total += level->GetName().size();
    (void)total;

    using k2200::DataType;
    using k2200::Unit;
    const k2200::LimitsInput measurements[] = {
        {DataType::Wideband, 0, 10.0f, 1000.0f, Unit(k2200::kUnitMeterPerSecond, 5)},  // mm/s RMS
        {DataType::Wideband, 7, 10.0f, 1000.0f, Unit(k2200::kUnitIps, k2200::kNoPrefix)},
        {DataType::Wideband, 6, 500.0f, 16000.0f, Unit(k2200::kUnitG, k2200::kNoPrefix)},
        {DataType::Spec, 0, 0.0f, 0.0f, Unit()},
    };
    const k2200::IsoMachineClass machineClass{2, 1};
    for (uint32_t id = 0; id <= 20; ++id) {
        for (const k2200::LimitsInput& m : measurements) {
            for (const k2200::IsoMachineClass* cls : {&machineClass, static_cast<const k2200::IsoMachineClass*>(nullptr)}) {
                const auto checker =
                    k2200::json_find(doc, "limits")
                        ? k2200::LimitsChecker::Create(&doc, id, m, cls, table)
                        : k2200::LimitsChecker::CreateFromLimits(doc, id, m, cls, table);
                if (!checker) fuzz::fail("the factory gave no checker");
                for (double value : {-1.0, 0.0, 1.5, 4.0, 1e9})
                    (void)checker->Evaluate(value, 25.0).GetRangeText();
                for (const k2200::LimitBorder& border : checker->GetBorders())
                    if (border.level) (void)border.level->GetName();
            }
        }
    }
    table.Clear();
    return 0;
}
