// The alarm limits document of a measurement (and a list of alarm levels),
// parsed from JSON text and set up for editing as the limits dialog does it:
// the parameter list is built for a few kinds of measurement, every value is
// read, shown and stored again, every action runs, and the list is built once
// more over the changed document. Building the list never throws. The input
// is typed, too, as a new limit and into the limits of an ordered table, which
// stays ordered.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/json/Json.h"
#include "core/limits/AlarmParams.h"
#include "core/limits/ChannelRecordFlags.h"
#include "core/limits/LimitsSetup.h"
#include "core/texts/LanguageFile.h"
#include "core/units/Unit.h"
#include "fuzz/FuzzSupport.h"

using namespace k2200;
using namespace k2200::Ex;

namespace {

ParamList params_never_throwing(LimitsSetup& setup) {
    try {
        return setup.GetParams(false);
    } catch (...) {
        fuzz::fail("building the limits parameters threw");
    }
}

// What the dialog does with each parameter, "2.5" and the typed text
// entered in each row; its refusals are Ex exceptions.
void edit(LimitsSetup& setup, const ParamList& list, const std::string& typed) {
    for (const ParamPtr& param : list) {
        const Json::Value value = param->GetFrom(setup.document);
        param->GetKey();
        param->GetCaption();
        param->FormatValue(value);
        param->IsValid(value);
        for (const Json::Value& allowed : param->GetAllowedValues()) param->FormatValue(allowed);
        try {
            Json::Value copy = setup.document;
            param->WriteTo(copy, value);
        } catch (const Exception&) {
        }
        for (const std::string& text : {std::string("2.5"), typed}) {
            try {
                Json::Value copy = setup.document;
                param->WriteText(copy, text);
            } catch (const Exception&) {
            }
        }
        for (const ParamAction& action : param->actions) {
            Json::Value copy = setup.document;
            try {
                action.action(copy);
            } catch (const Exception&) {
            }
        }
    }
}

// A "user" document with these limits, with levels 1, 2, ... for them or an
// empty "alarm_ids".
Json::Value user_table(std::initializer_list<double> limits, bool withIds) {
    Json::Value user(Json::objectValue);
    user["type"] = "user";
    user["lim_vals"] = Json::Value(Json::arrayValue);
    user["alarm_ids"] = Json::Value(Json::arrayValue);
    for (double limit : limits) user["lim_vals"].append(limit);
    if (withIds)
        for (uint32_t id = 1; id <= limits.size() + 1; ++id) user["alarm_ids"].append(id);
    return user;
}

// The text typed as a new limit and into each limit's row of an ordered
// table, the list built anew after each as the dialog does: the table stays
// strictly increasing, its first limit above 0, one level more than limits.
void type_into_ordered_table(const std::string& typed, const Json::Value& levels, const LimitsCell& cell) {
    LimitsSetup setup(user_table({2.8, 5.0, 7.1}, true), levels, cell, nullptr);
    for (const char* key : {"add_limit", "lim_vals 1", "lim_vals 2", "lim_vals 3", "add_limit"}) {
        for (const ParamPtr& param : params_never_throwing(setup)) {
            if (param->GetKey() != key) continue;
            try {
                param->WriteText(setup.document, typed);
            } catch (const Exception&) {
            }
        }
        const Json::Value& values = setup.document["lim_vals"];
        double below = 0.0;
        for (const Json::Value& v : values) {
            if (!v.isDouble() && !v.isIntegral()) fuzz::fail("a typed limit is no number");
            if (!(v.asDouble() > below)) fuzz::fail("a typed limit breaks the order of the table");
            below = v.asDouble();
        }
        if (setup.document["alarm_ids"].size() != values.size() + 1) fuzz::fail("levels and limits do not match");
    }
}

void run(const Json::Value& document, const Json::Value& levels, const LimitsCell& cell,
         const ChannelRecordFlags* channel, const std::string& typed) {
    LimitsSetup setup(document, levels, cell, channel);
    const ParamList list = params_never_throwing(setup);
    edit(setup, list, typed);
    // The dialog builds the list again after each change.
    LimitsSetup again(setup.document, levels, cell, channel);
    params_never_throwing(again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    static const bool registered = (language_file().RegisterSections(), true);
    (void)registered;
    const std::string_view text = fuzz::as_text(data, size);
    // The input is also what the user types into every row.
    const std::string typed(text);
    Json::Value defaultLevels;
    MakeDefaultAlarmLevels(defaultLevels);
    const LimitsCell velocity = LimitsCell::FromAnalysis(1, 0, 10.0f, 1000.0f, kMmPerS);
    type_into_ordered_table(typed, defaultLevels, velocity);
    std::string error;
    Json::Value document;
    if (!json_parse_text(error, text.data(), text.data() + text.size(), document)) return 0;

    static const uint8_t kGroupDefined[] = {0, 0, 0, 0, 1};
    const ChannelRecordBytes channel(kGroupDefined);
    const LimitsCell acceleration = LimitsCell::FromAnalysis(1, 0, 500.0f, 16000.0f, kG);
    run(document, defaultLevels, velocity, nullptr, typed);
    run(document, defaultLevels, velocity, &channel, typed);
    run(document, defaultLevels, acceleration, nullptr, typed);
    run(document, defaultLevels, LimitsCell{}, nullptr, typed);
    // The same text as the project's list of alarm levels.
    run(Json::Value(Json::objectValue), document, velocity, nullptr, typed);
    run(user_table({2.8}, false), document, velocity, nullptr, typed);
    return 0;
}
