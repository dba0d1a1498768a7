#pragma once
// Parameter lists as data: each parameter as its class, the field it is bound
// to and its key, so that a list compares with a table of expected rows.
#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/params/ParamBase.h"
#include "core/params/ParamsConditions.h"
#include "core/params/catalogue/ParamDstDataType.h"
#include "core/params/catalogue/ParamDstEnums.h"
#include "core/params/catalogue/ParamDstResolution.h"
#include "core/params/catalogue/ParamDstTiming.h"
#include "core/params/catalogue/ParamDstUnits.h"
#include "tests/core/cells/CellTestSupport.h"

namespace celltest {

// The instrument of the list tests: two groups of four AC inputs (g) and of
// four DC inputs (mV), two tacho inputs, frequencies in Hz, speeds in RPM,
// the "all channels" switch, the long lists (selector 3).
struct ListConditions {
    bool allChannels = false;
    std::shared_ptr<k2200::ParamsConditions> conditions = std::make_shared<k2200::ParamsConditions>();

    ListConditions() {
        k2200::ParamsConditions& c = *conditions;
        c.typeChoice = 3;
        for (int i = 0; i < 8; ++i) {
            k2200::Sensor ac;
            ac.unit = k2200::kG;
            c.acInputs.emplace_back("AC" + std::to_string(i + 1), ac);
            k2200::Sensor dc;
            dc.unit = k2200::kMV;
            c.dcInputs.emplace_back("DC" + std::to_string(i + 1), dc);
        }
        for (int i = 0; i < 2; ++i) c.tachoInputs.emplace_back("Tacho" + std::to_string(i + 1), k2200::Sensor());
        c.frequencyUnit = {1.0, "Hz"};
        c.speedUnit = {60.0, "RPM"};
        c.allChannels = &allChannels;
        c.groupCount = 2;
    }
    ListConditions(const ListConditions&) = delete;
};

// Where a row's parameter is bound, found from the record and the conditions.
using FieldOf = std::function<const void*(k2200::DataCellTypeParam&, k2200::ParamsConditions&)>;

struct Row {
    std::type_index cls;
    const char* field;
    FieldOf where;
    std::string key;
};

// A field of the member M of the record.
#define CELL_ROW(Cls, M, field, key)                                                                        \
    celltest::Row {                                                                                         \
        typeid(k2200::Cls), #field,                                                                         \
            [](k2200::DataCellTypeParam& c, k2200::ParamsConditions&) -> const void* {                      \
                auto* m = c.Member<k2200::M>();                                                             \
                return m ? &m->field : nullptr;                                                             \
            },                                                                                              \
            key                                                                                             \
    }
// A field of the record itself.
#define RECORD_ROW(Cls, field, key)                                                                         \
    celltest::Row {                                                                                         \
        typeid(k2200::Cls), #field,                                                                         \
            [](k2200::DataCellTypeParam& c, k2200::ParamsConditions&) -> const void* { return &c.field; }, \
            key                                                                                             \
    }
// The "all channels" switch of the conditions.
#define ALL_CHANNELS_ROW                                                                                    \
    celltest::Row {                                                                                         \
        typeid(k2200::ParamDstAllChannels), "allChannels",                                                  \
            [](k2200::DataCellTypeParam&, k2200::ParamsConditions& p) -> const void* { return p.allChannels; }, \
            "All Channels"                                                                                  \
    }

inline std::string class_name(const std::type_index& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    const std::string prefix = "k2200::";
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    return name;
}

template <class T>
const void* bound_as(const k2200::Param& p) {
    const auto* typed = dynamic_cast<const k2200::ParamDstTemplate<T>*>(&p);
    return typed ? static_cast<const void*>(typed->Bound()) : nullptr;
}

// The field a parameter is bound to, whatever its value type.
inline const void* bound_field(const k2200::Param& p) {
    using namespace k2200;
    for (const void* b :
         {bound_as<bool>(p), bound_as<uint8_t>(p), bound_as<int32_t>(p), bound_as<uint32_t>(p), bound_as<float>(p),
          bound_as<double>(p), bound_as<Unit>(p), bound_as<DataType>(p), bound_as<QR7_Subtype>(p),
          bound_as<DetectTypes>(p), bound_as<Component>(p), bound_as<StatAveragingTypes>(p),
          bound_as<SpecAveragingTypes>(p), bound_as<SpecAveragingTypesEx>(p), bound_as<SpecWindows>(p),
          bound_as<FrespResult>(p), bound_as<OctResolutions>(p), bound_as<OctRanges>(p),
          bound_as<OctWeightings>(p), bound_as<DensityInterval>(p), bound_as<QR7_RecorderTrigger>(p),
          bound_as<PointDirection>(p), bound_as<SeverityType>(p), bound_as<OrdersParam>(p)})
        if (b) return b;
    return nullptr;
}

// "Class field key" for each expected row.
inline std::vector<std::string> expected_rows(const std::vector<Row>& rows) {
    std::vector<std::string> out;
    for (const Row& r : rows) out.push_back(class_name(r.cls) + " " + r.field + " " + r.key);
    return out;
}

// The same for a list: the field named by the expected row bound to the same
// address ("?" for a field no row names).
inline std::vector<std::string> actual_rows(const k2200::ParamList& list, const std::vector<Row>& rows,
                                            k2200::DataCellTypeParam& cell, k2200::ParamsConditions& conditions) {
    std::vector<std::string> out;
    for (const k2200::ParamPtr& p : list) {
        const void* bound = bound_field(*p);
        std::string field = "?";
        for (const Row& r : rows)
            if (r.where(cell, conditions) == bound) field = r.field;
        out.push_back(class_name(typeid(*p)) + " " + field + " " + p->GetKey());
    }
    return out;
}

} // namespace celltest
