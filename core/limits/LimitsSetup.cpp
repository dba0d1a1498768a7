#include "core/limits/LimitsSetup.h"

#include <cfloat>
#include <cmath>

#include "core/json/Json.h"
#include "core/limits/ExHelpers.h"
#include "core/limits/LimitsParams.h"
#include "core/limits/ParamInArray.h"
#include "core/texts/MessagesSection.h"
#include "core/units/UnitConversion.h"

namespace k2200::Ex {

namespace {

constexpr uint32_t kPrefixMilli = 5;
constexpr uint32_t kPrefixMicro = 6;

constexpr Unit kLimitUnits[] = {
    {kUnitRpm, kNoPrefix},        {kUnitHertz, kNoPrefix},      {kUnitCpm, kNoPrefix},
    {kUnitCps, kNoPrefix},        {kUnitG, kNoPrefix},          {kUnitMeterPerSecond2, kNoPrefix},
    {kUnitMeterPerSecond, kPrefixMilli}, {kUnitMeterPerSecond, kNoPrefix}, {kUnitIps, kNoPrefix},
    {kUnitMeter, kPrefixMicro},   {kUnitMeter, kPrefixMilli},   {kUnitMil, kNoPrefix},
    {kUnitCelsius, kNoPrefix},    {kUnitFahrenheit, kNoPrefix}, {kUnitKelvin, kNoPrefix},
    {kUnitNewton, kNoPrefix},     {kUnitPascal, kNoPrefix},     {kUnitWatt, kNoPrefix},
    {kUnitTesla, kNoPrefix},      {kUnitPercent, kNoPrefix},    {kUnitAmpere, kPrefixMilli},
    {kUnitAmpere, kNoPrefix},     {kUnitVolt, kPrefixMilli},    {kUnitVolt, kNoPrefix},
};

bool is_overall_detect(int32_t dataType, uint32_t detect) {
    return dataType == 1 && (detect == 0 || detect == 6 || detect == 7);
}

// The "type" member; "none" when missing or not a string.
std::string read_type(const Json::Value& document) {
    std::string type = "none";
    json_get_string(get_member(document, "type"), type);
    return type;
}

Unit read_unit(const Json::Value& value) {
    Unit unit(kUnitNone, kNoPrefix);
    ParamTemplate<Unit>::Convert(value, unit);
    return unit;
}

bool convertible(const Unit& from, const Unit& to) {
    double factor = 1.0;
    double offset = 0.0;
    return get_conversion(from, to, factor, offset);
}

// The member when present; never creates it.
Json::Value* find_member(Json::Value& document, const char* key) {
    return document.isObject() && document.isMember(key) ? &document[key] : nullptr;
}

// A number of "lim_vals" as a float bound; fallback for anything else.
float bound_or(const Json::Value& value, float fallback) {
    float f = fallback;
    return json_get_float(value, f) ? f : fallback;
}

// Writes through the parameter; a refusal leaves the document as it was and a
// warning keeps the value, as in the dialog.
void write_quietly(const Param& param, Json::Value& document, const Json::Value& value) {
    try {
        param.WriteTo(document, value);
    } catch (const Exception&) {
    }
}

} // namespace

bool qualifies_for_iso10816(int32_t dataType, uint32_t detect, float fmin, float fmax, const Unit* unit) {
    return is_overall_detect(dataType, detect) && fmin == 10.0f && fmax == 1000.0f && unit &&
           unit->QuantityClass() == 3;
}

bool qualifies_for_brolt(int32_t dataType, uint32_t detect, float fmin, float fmax, const Unit* unit) {
    if (!is_overall_detect(dataType, detect) || !unit) return false;
    const uint32_t quantity = unit->QuantityClass();
    return (quantity == 3 && fmin <= 10.0f && fmax == 1000.0f) ||
           (quantity == 4 && fmin >= 500.0f && fmax >= 16000.0f);
}

LimitsCell LimitsCell::FromAnalysis(int32_t dataType, uint32_t detect, float fmin, float fmax,
                                    std::optional<Unit> unit) {
    LimitsCell cell;
    const Unit* u = unit ? &*unit : nullptr;
    cell.iso10816 = qualifies_for_iso10816(dataType, detect, fmin, fmax, u);
    cell.brolt = qualifies_for_brolt(dataType, detect, fmin, fmax, u);
    cell.unit = std::move(unit);
    return cell;
}

LimitsCell LimitsCell::FromInput(const LimitsInput& in) {
    std::optional<Unit> unit;
    if (!in.unit.IsNone()) unit = in.unit;
    return FromAnalysis(static_cast<int32_t>(in.type), static_cast<uint32_t>(in.detect), in.fmin, in.fmax,
                        std::move(unit));
}

std::span<const Unit> LimitsSetup::LimitUnits() { return kLimitUnits; }

LimitsSetup::LimitsSetup(const Json::Value& doc, const Json::Value& alarmLevels, const LimitsCell& cell,
                         const ChannelRecordFlags* channel)
    : Setup(doc), alarm_(std::make_shared<ParamAlarm>(alarmLevels)), cell_(cell),
      cellUnit_(kUnitNone, kNoPrefix), channel_(channel) {
    if (cell_.unit) cellUnit_ = *cell_.unit;
    if (read_type(document) != "user") return;

    const ParamLimUnit limUnit;
    const Unit stored = read_unit(limUnit.GetFrom(document));
    double factor = 1.0;
    double offset = 0.0;
    if (!HasCellUnit() || !get_conversion(stored, cellUnit_, factor, offset)) {
        // Values of another quantity, or of a measurement without a unit, keep
        // the unit they were entered in: named in the measurement's unit they
        // would be taken as limits of a kind they never were. Only values
        // stored without a unit take the measurement's.
        if (!find_member(document, "lim_unit")) write_quietly(limUnit, document, ParamLimUnit::ToJson(cellUnit_));
        return;
    }
    Json::Value* values = find_member(document, "lim_vals");
    if (values && values->isArray()) {
        for (Json::Value& v : *values) {
            double x = 0.0;
            if (json_get_double(v, x))
                v = Json::Value(static_cast<double>(static_cast<float>(x * factor + offset)));
        }
    }
    write_quietly(limUnit, document, ParamLimUnit::ToJson(cellUnit_));
}

bool LimitsSetup::RemoveLimit(Json::Value& document, uint32_t i) {
    Json::Value* values = find_member(document, "lim_vals");
    if (!values || !values->isArray() || !values->removeIndex(i, nullptr)) return false;
    Json::Value* ids = find_member(document, "alarm_ids");
    if (ids && ids->isArray()) ids->removeIndex(i + 1, nullptr);
    return true;
}

void LimitsSetup::InsertLimit(Json::Value& document, const std::string& text, const ParamAlarm& alarm) {
    // The table stays strictly increasing above 0: an entry that is no number,
    // is not above 0 or is in the table already would give a band of no width
    // or shift every band above it (an empty entry read as 0 raised every
    // reading by one level). Compared as the value rows hold them, in single
    // precision, with the rows' own bounds. Each refusal says what is wrong:
    // no number; not above 0 (there is no previous limit to speak of); out of
    // the table's order.
    double x = 0.0;
    if (!read_typed_float(text, x)) throw UnreadableText(caption_of("invalid_value"));
    if (!(x > 0.0)) throw NotAbove(texts::Messages.MustBeGreater + " 0", "0");
    const float typed = static_cast<float>(x);
    if (!(typed > FLT_MIN && typed < FLT_MAX)) throw Error(ParamLimVal::RefusedText());

    if (!document.isObject()) return;
    Json::Value& values = document["lim_vals"];
    if (!values.isNull() && !values.isArray()) return;
    for (const Json::Value& element : values) {
        double v = 0.0;
        if (json_get_double(element, v) && std::fabs(v) <= FLT_MAX && static_cast<float>(v) == typed)
            throw Error(ParamLimVal::RefusedText());
    }
    Json::ArrayIndex i = 0;
    const Json::ArrayIndex count = values.size();
    for (; i < count; ++i) {
        double v = 0.0;
        if (json_get_double(values[i], v) && v > x) break;
    }
    if (!values.insert(i, Json::Value(x))) return;

    const std::vector<uint32_t>& levels = alarm.Allowed();
    // Missing ids have no place for the new band.
    Json::Value* found = find_member(document, "alarm_ids");
    if (!found || !found->isArray()) return;
    Json::Value& ids = *found;
    uint32_t id = 0;
    if (ids.size() > 0) {
        const Json::Value d = i < ids.size() ? ids[i] : Json::Value();
        if (!levels.empty()) {
            id = levels.back();
            if (d.isUInt()) {
                for (size_t k = 0; k + 1 < levels.size(); ++k) {
                    if (levels[k] == d.asUInt()) {
                        id = levels[k + 1];
                        break;
                    }
                }
            }
        }
    } else if (!levels.empty()) {
        id = levels.front();
    }
    // An "alarm_ids" shorter than the new band's place stays as it is.
    ids.insert(i + 1, Json::Value(id));
}

ParamList LimitsSetup::GetParams(bool withoutAddAction) {
    ParamList list;
    try {
        auto typeParam = std::make_shared<ParamLimitsType>();
        std::string type = read_type(document);

        if (type != "user") {
            bool removed = false;
            remove_member(document, "lim_vals", removed);
            remove_member(document, "alarm_ids", removed);
        }

        std::set<std::string> allowed{"none", "user"};
        if (cell_.iso10816) allowed.insert("iso10816");
        if (cell_.brolt) allowed.insert("brolt");
        typeParam->SetValidValues(allowed, caption_of("invalid_value"));
        if (channel_ && !channel_->MachineGroupDefined())
            typeParam->SetWarningValues({"iso10816"}, caption_of("MsgIsoSelGrpWrn"));

        if (!typeParam->IsValid(Json::Value(type))) {
            type = "none";
            write_quietly(*typeParam, document, Json::Value(type));
        }
        list.push_back(typeParam);

        if (type == "brolt") {
            list.push_back(std::make_shared<ParamBroltLimitsCoef>());
        } else if (type == "iso10816") {
            const bool hasClass = document.isObject() && document.isMember("mach_grp") &&
                                  document.isMember("mach_fnd");
            if (hasClass || !channel_) {
                auto group = std::make_shared<ParamMachineGroup>();
                auto foundation = std::make_shared<ParamMachineFoundation>();
                if (!hasClass) {
                    if (!document.isMember("mach_grp")) write_quietly(*group, document, group->GetValue());
                    if (!document.isMember("mach_fnd"))
                        write_quietly(*foundation, document, foundation->GetValue());
                }
                list.push_back(group);
                list.push_back(foundation);
            }
        } else if (type == "user") {
            if (HasCellUnit()) {
                auto limUnit = std::make_shared<ParamLimUnit>();
                std::vector<Unit> units;
                for (const Unit& u : kLimitUnits)
                    if (convertible(u, cellUnit_)) units.push_back(u);
                if (units.empty()) units.push_back(cellUnit_);
                if (!find_member(document, "lim_unit")) {
                    write_quietly(*limUnit, document, ParamLimUnit::ToJson(cellUnit_));
                } else if (const Unit stored = read_unit(limUnit->GetFrom(document)); !convertible(stored, cellUnit_)) {
                    // The stored unit stays and is offered first, so the dialog shows what
                    // the values are; choosing another unit is the user's decision.
                    units.insert(units.begin(), stored);
                }
                limUnit->SetAllowed(std::move(units));
                list.push_back(limUnit);
            }

            // A member of another type than an array counts as missing.
            const Json::Value ids = get_member(document, "alarm_ids");
            if (!ids.isArray() || ids.empty()) {
                Json::Value first(Json::arrayValue);
                first.append(alarm_->GetValue());
                set_member(document, "alarm_ids", first);
            }
            list.push_back(std::make_shared<ParamInArray>(alarm_, 0));

            const Json::Value values = get_member(document, "lim_vals");
            const Json::ArrayIndex count = values.isArray() ? values.size() : 0;
            for (Json::ArrayIndex i = 0; i < count; ++i) {
                const float low = i > 0 ? bound_or(values[i - 1], FLT_MIN) : FLT_MIN;
                const float high = i + 1 < count ? bound_or(values[i + 1], FLT_MAX) : FLT_MAX;
                auto value = std::make_shared<ParamLimVal>();
                value->SetInterval(low, high, ParamLimVal::RefusedText());
                value->textEntry = true;
                value->editCaption = caption_of("edit_limit");
                value->actions.push_back(ParamAction{
                    caption_of("delete_limit"),
                    [i](Json::Value& doc) { return RemoveLimit(doc, i); }});
                list.push_back(std::make_shared<ParamInArray>(value, i));
                list.push_back(std::make_shared<ParamInArray>(alarm_, i + 1));
            }

            if (!withoutAddAction) {
                std::shared_ptr<const ParamAlarm> alarm = alarm_;
                list.push_back(std::make_shared<ActionOnUserEntry>(
                    "add_limit", [alarm](Json::Value& doc, const std::string& text) {
                        InsertLimit(doc, text, *alarm);
                    }));
            }
        }
    } catch (const std::exception&) {
        // Only an allocation failure gets here; the list so far is returned.
    }
    return list;
}

} // namespace k2200::Ex
