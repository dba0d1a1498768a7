// The alarm limits document of a measurement (and a list of alarm levels),
// parsed from JSON text and set up for editing as the limits dialog does it:
// the parameter list is built for a few kinds of measurement, every value is
// read, shown and stored again, every action runs, and the list is built once
// more over the changed document. Building the list never throws.
#include <cstdint>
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

// What the dialog does with each parameter; its refusals are Ex exceptions.
void edit(LimitsSetup& setup, const ParamList& list) {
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
        try {
            Json::Value copy = setup.document;
            param->WriteText(copy, "2.5");
        } catch (const Exception&) {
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

void run(const Json::Value& document, const Json::Value& levels, const LimitsCell& cell,
         const ChannelRecordFlags* channel) {
    LimitsSetup setup(document, levels, cell, channel);
    const ParamList list = params_never_throwing(setup);
    edit(setup, list);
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
    std::string error;
    Json::Value document;
    if (!json_parse_text(error, text.data(), text.data() + text.size(), document)) return 0;

    Json::Value defaultLevels;
    MakeDefaultAlarmLevels(defaultLevels);
    static const uint8_t kGroupDefined[] = {0, 0, 0, 0, 1};
    const ChannelRecordBytes channel(kGroupDefined);
    const LimitsCell velocity = LimitsCell::FromAnalysis(1, 0, 10.0f, 1000.0f, kMmPerS);
    const LimitsCell acceleration = LimitsCell::FromAnalysis(1, 0, 500.0f, 16000.0f, kG);
    run(document, defaultLevels, velocity, nullptr);
    run(document, defaultLevels, velocity, &channel);
    run(document, defaultLevels, acceleration, nullptr);
    run(document, defaultLevels, LimitsCell{}, nullptr);
    // The same text as the project's list of alarm levels.
    run(Json::Value(Json::objectValue), document, velocity, nullptr);
    Json::Value user(Json::objectValue);
    user["type"] = "user";
    user["lim_vals"] = Json::Value(Json::arrayValue);
    user["lim_vals"].append(2.8);
    user["alarm_ids"] = Json::Value(Json::arrayValue);
    run(user, document, velocity, nullptr);
    return 0;
}
