/*
 * Builds the limit checker named by a measurement's setting and turns readings into alarm zones,
 * border lines and colours. Create finds the limits, CreateFromLimits guards the call of build,
 * and an exception from a constructor ends there as a log line and a checker without limits. The
 * user and ISO checkers share borders_ and zones_, which are filled once and then searched for
 * each value. The speed-dependent checker stores no borders but works out its limit anew for each
 * reading. LimitColours asks whichever checker it was given.
 */
#include "core/limits/LimitsChecker.h"

#include <json/value.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/json/Json.h"
#include "core/limits/AlarmLevel.h"
#include "core/limits/AlarmParams.h"
#include "core/limits/ExHelpers.h"
#include "core/limits/IsoZoneBorders.h"
#include "core/limits/LimitsParams.h"
#include "core/limits/LimitsSetup.h"
#include "core/records/IsoMachineClass.h"
#include "core/limits/Severity.h"
#include "core/log/Logger.h"
#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/units/UnitConversion.h"

namespace k2200 {

namespace {

constexpr uint32_t kPrefixMilli = 5;

// A value that no zone holds.
bool is_no_value(double value) { return std::isnan(value) || is_invalid_value(value); }

// value_to = value_from x factor + offset; equal units convert as they are.
void conversion_or_throw(const Unit& from, const Unit& to, double& factor, double& offset) {
    factor = 1.0;
    offset = 0.0;
    if (from == to) return;
    if (!get_conversion(from, to, factor, offset))
        throw std::runtime_error("Error while converting units: " + from.ToText() + ", " + to.ToText());
}

uint32_t alarm_id(const Json::Value& value) {
    uint32_t id = 0;
    if (!json_get_uint(value, id)) throw std::runtime_error("an alarm id is not an unsigned number");
    return id;
}

// The entries of the "alarms" array in ascending severity; none: error.
std::vector<Json::Value> alarms_by_severity(const Json::Value& alarms) {
    std::vector<Json::Value> list = Ex::SortByIntMember(alarms, "severity", 0);
    if (list.empty()) throw std::runtime_error("no alarm levels");
    return list;
}

const AlarmLevel& level_of_entry(const Json::Value& entry, const Json::Value& alarms, AlarmLevelTable& levels) {
    const Json::Value* id = json_find(entry, "id");
    if (!id) throw std::runtime_error("an alarm level has no id");
    return levels.Get(alarm_id(*id), alarms);
}

// "ISO 20816: <group caption><group>, <foundation>".
std::string iso_label(uint32_t group, uint32_t foundation) {
    std::string fnd = "???";
    if (foundation == 0) fnd = Ex::caption_of("rigid");
    if (foundation == 1) fnd = Ex::caption_of("flexible");
    return "ISO 20816: " + Ex::caption_of("mach_grp") + std::to_string(group) + ", " + fnd;
}

// The zone i of borders b with level l: from b[i - 1] to b[i], open at the ends.
AlarmZone zone_between(const std::vector<double>& b, size_t i, const AlarmLevel& level) {
    // The index i runs from 0 to b.size() inclusive, so both ends need a guard before b is read.
    // Borders 2 and 5 give the zones -DBL_MAX to 2, 2 to 5 and 5 to DBL_MAX.
    const double lower = i == 0 ? -DBL_MAX : b[i - 1];
    const double upper = i < b.size() ? b[i] : DBL_MAX;
    return AlarmZone(&level, lower, upper, std::string(), u' ');
}

std::unique_ptr<LimitsChecker> build(const Json::Value& limits, uint32_t id, const LimitsInput& m,
                                     const IsoMachineClass* machineClass, AlarmLevelTable& levels) {
    const Json::Value* setting = json_find(limits, std::to_string(id).c_str());
    if (!setting) return std::make_unique<LimitsCheckerNone>();
    const std::string type = json_get_string_or(*setting, "type", "");
    // Stands in for an absent "alarms" member, because the constructors take a reference. It is
    // static so that the reference never points to a temporary.
    static const Json::Value kNoAlarms;
    const Json::Value* found = json_find(limits, "alarms");
    const Json::Value& alarms = found ? *found : kNoAlarms;
    if (type == "brolt") return std::make_unique<LimitsCheckerBrolt>(*setting, alarms, m, levels);
    if (type == "iso10816") return std::make_unique<LimitsCheckerIso>(*setting, alarms, m, machineClass, levels);
    if (type == "user") return std::make_unique<LimitsCheckerUser>(*setting, alarms, m, levels);
    // A type that is present but not known is logged and then handled like "none".
    if (!type.empty() && type != "none")
        app_log().Logf(0, "Limits of measurement %u: unknown limits type \"%s\"", id, type.c_str());
    return std::make_unique<LimitsCheckerNone>();
}

} // namespace

// ---- factory ----

std::unique_ptr<LimitsChecker> LimitsChecker::Create(const Json::Value* projectDocument, uint32_t measurementId,
                                                     const LimitsInput& measurement,
                                                     const IsoMachineClass* machineClass, AlarmLevelTable& levels) {
    if (!projectDocument) return std::make_unique<LimitsCheckerNone>();
    static const Json::Value kNoLimits;
    const Json::Value* limits = json_find(*projectDocument, "limits");
    return CreateFromLimits(limits ? *limits : kNoLimits, measurementId, measurement, machineClass, levels);
}

std::unique_ptr<LimitsChecker> LimitsChecker::CreateFromLimits(const Json::Value& limits, uint32_t measurementId,
                                                               const LimitsInput& measurement,
                                                               const IsoMachineClass* machineClass,
                                                               AlarmLevelTable& levels) {
    // A setting that cannot be built shows no limits; the log says why.
    try {
        return build(limits, measurementId, measurement, machineClass, levels);
    } catch (const std::exception& e) {
        app_log().Logf(0, "Limits of measurement %u: %s", measurementId, e.what());
    } catch (...) {
        app_log().Logf(0, "Limits of measurement %u: unknown error", measurementId);
    }
    // Reached only after one of the catch blocks, so the caller gets a checker and never a null
    // pointer.
    return std::make_unique<LimitsCheckerNone>();
}

// ---- user borders ----

LimitsCheckerUser::LimitsCheckerUser(const Json::Value& setting, const Json::Value& alarms,
                                     const LimitsInput& measurement, AlarmLevelTable& levels) {
    Load(setting, alarms, measurement, levels);
}

void LimitsCheckerUser::Load(const Json::Value& setting, const Json::Value& alarms, const LimitsInput& m,
                             AlarmLevelTable& levels) {
    borders_.clear();
    zones_.clear();
    if (const Json::Value* values = json_find(setting, "lim_vals"); values && values->isArray()) {
        for (const Json::Value& v : *values) {
            double x = 0.0;
            // An unreadable element becomes 0 instead of being left out. Dropping it would break
            // the count against "alarm_ids" and shift the later borders to other zones.
            if (!json_get_double(v, x)) x = 0.0;
            borders_.push_back(x);
        }
    }
    if (borders_.empty()) throw std::runtime_error("no limit values");
    const Json::Value* ids = json_find(setting, "alarm_ids");
    // Two limit values need three ids. The zone loop below relies on this check when it reads ids
    // up to index borders_.size().
    if (!ids || !ids->isArray() || ids->size() != borders_.size() + 1)
        throw std::runtime_error("the alarm ids are not one more than the limit values");

    // Without "lim_unit" the default unit stays, and the load goes on only if that equals the
    // measurement's unit or converts into it.
    Unit from;
    if (const Json::Value* unit = json_find(setting, "lim_unit")) from.FromJson(*unit);
    double factor = 1.0;
    double offset = 0.0;
    conversion_or_throw(from, m.unit, factor, offset);
    if (factor != 1.0 || offset != 0.0)
        for (double& b : borders_) b = b * factor + offset;

    // Zones take their bounds from borders_, so they are made only after the conversion; made
    // earlier, they would carry numbers in the entered unit while borders_ held converted ones.
    for (size_t i = 0; i <= borders_.size(); ++i)
        zones_.push_back(zone_between(borders_, i, levels.Get(alarm_id((*ids)[Json::ArrayIndex(i)]), alarms)));
}

AlarmZone LimitsCheckerUser::Evaluate(double value, double) const {
    if (is_no_value(value) || zones_.empty()) return {};
    // The first border above the value (also when the borders are out of
    // order); a value on a border belongs to the zone above it.
    size_t i = 0;
    while (i < borders_.size() && !(borders_[i] > value)) ++i;
    // The index is at most borders_.size(), which is valid because Load makes one zone more than
    // borders. With borders 2 and 5, the value 2 gives zone 1 and the value 5 gives zone 2.
    return zones_[i];
}

std::vector<LimitBorder> LimitsCheckerUser::GetBorders() const {
    std::vector<LimitBorder> out;
    for (size_t i = 0; i < borders_.size() && i + 1 < zones_.size(); ++i) {
        const AlarmLevel* below = zones_[i].GetLevel();
        const AlarmLevel* above = zones_[i + 1].GetLevel();
        // Between severities 1 and 2 the upper level is taken, between 3 and 1 the lower one. If
        // either level is null, the upper pointer is passed on as it is, and LimitColours::Lines
        // handles a null level.
        const AlarmLevel* level = (below && above && below->GetSeverity() > above->GetSeverity()) ? below : above;
        out.push_back({borders_[i], level});
    }
    return out;
}

// ---- ISO classes ----

LimitsCheckerIso::LimitsCheckerIso(const Json::Value& setting, const Json::Value& alarms, const LimitsInput& m,
                                   const IsoMachineClass* machineClass, AlarmLevelTable& levels) {
    // The user's own borders with the class named in the setting.
    try {
        // The user form needs the limit values, the ids and both class members. A std::exception
        // from any of these steps, a failed unit conversion included, leads to the ISO table
        // instead of ending the construction.
        Load(setting, alarms, m, levels);
        const uint32_t group = Ex::ParamMachineGroup::ReadFrom(setting);
        const uint32_t foundation = Ex::ParamMachineFoundation::ReadFrom(setting);
        const std::string label = iso_label(group, foundation);
        for (size_t i = 0; i < zones_.size(); ++i) {
            zones_[i].SetLabel(label);
            zones_[i].SetLetter(char16_t(u'A' + i));
        }
        return;
    } catch (const std::exception&) {
        // Not a user form: the class's ISO table below.
    }
    // Load may have filled both lists before a missing class member threw. Without clearing, the
    // ISO zones would be appended behind the user's zones and no longer match borders_.
    borders_.clear();
    zones_.clear();

    IsoMachineClass cls;
    if (machineClass) {
        // A class handed in wins over the one in the setting. Without it, ReadFrom throws on a
        // missing or mistyped member, and that exception leaves the constructor.
        cls = *machineClass;
    } else {
        const uint32_t group = Ex::ParamMachineGroup::ReadFrom(setting);
        // Without the range test the cast would wrap, and group 257 would become group 1.
        cls.group = uint8_t(group <= 255 ? group : 0);  // a group beyond a byte is no group
        cls.foundation = uint8_t(Ex::ParamMachineFoundation::ReadFrom(setting));
    }
    IsoZoneBorders iso;
    iso.Compute(m, &cls);
    // Going on with an empty border list would produce a single zone A that covers every value.
    if (!iso.IsValid()) throw std::runtime_error("no ISO zones for this measurement and machine class");
    borders_ = iso.GetBorders();

    const std::vector<Json::Value> list = alarms_by_severity(alarms);
    for (size_t c = 0; c <= borders_.size(); ++c) {
        // Three borders make four zones, and a shorter list repeats its most severe level: with
        // two levels the zones A to D use entries 0, 1, 1 and 1. The list is never empty here, as
        // alarms_by_severity throws, so size() - 1 cannot wrap.
        const Json::Value& entry = list[std::min(c, list.size() - 1)];
        zones_.push_back(zone_between(borders_, c, level_of_entry(entry, alarms, levels)));
    }
    // The label names the foundation as given: a value other than 0 or 1 reads "???".
    const std::string label = iso_label(cls.group, cls.foundation);
    for (size_t i = 0; i < zones_.size(); ++i) {
        zones_[i].SetLabel(label);
        zones_[i].SetLetter(char16_t(u'A' + i));
    }
}

// ---- the maker's method ----

LimitsCheckerBrolt::LimitsCheckerBrolt(const Json::Value& setting, const Json::Value& alarms,
                                       const LimitsInput& m, AlarmLevelTable& levels) {
    if (!Ex::qualifies_for_brolt(int32_t(m.type), uint32_t(m.detect), m.fmin, m.fmax, &m.unit))
        throw std::runtime_error("the maker's method does not suit this measurement");
    // A missing "coef" keeps the default 1.0; only a present member that is not a number is an
    // error.
    if (const Json::Value* coef = json_find(setting, "coef"); coef && !json_get_double(*coef, coef_))
        throw std::runtime_error("the coefficient is not a number");

    const Unit mmPerS(kUnitMeterPerSecond, kPrefixMilli);
    const Unit g(kUnitG, kNoPrefix);
    // The first conversion that succeeds selects the curve, and its factor and offset later bring
    // the curve's result into the measurement's unit.
    if (get_conversion(mmPerS, m.unit, factor_, offset_))
        table_ = 0;
    else if (get_conversion(g, m.unit, factor_, offset_))
        table_ = 1;
    else
        conversion_or_throw(g, m.unit, factor_, offset_);  // throws with both unit names
    // Only the factor is scaled for the detection type; the offset is added after it in Limit.
    factor_ *= detect_factor_limits(kLimitDetectRms, m.detect);

    const Json::Value* ids = json_find(setting, "alarm_ids");
    // Ids after the third are ignored. With fewer than three, the levels come from the alarm list
    // by severity instead.
    if (ids && ids->isArray() && ids->size() >= 3) {
        low_ = &levels.Get(alarm_id((*ids)[0]), alarms);
        mid_ = &levels.Get(alarm_id((*ids)[1]), alarms);
        high_ = &levels.Get(alarm_id((*ids)[2]), alarms);
    } else {
        const std::vector<Json::Value> list = alarms_by_severity(alarms);
        low_ = &level_of_entry(list.front(), alarms, levels);
        // Takes the lower middle of an even count: four entries give index 1, two give index 0,
        // which is the low level again. A single entry serves as all three levels.
        mid_ = &level_of_entry(list[(list.size() - 1) / 2], alarms, levels);
        high_ = &level_of_entry(list.back(), alarms, levels);
    }
}

double LimitsCheckerBrolt::Limit(double speedHz) const {
    // The curve is evaluated at revolutions per minute, so 25 Hz enters as 1500.
    return severity_limit(speedHz * 60.0, table_, coef_) * factor_ + offset_;
}

AlarmZone LimitsCheckerBrolt::Evaluate(double value, double speedHz) const {
    const double d = Limit(speedHz);
    // A limit that is NaN must stop here, because both comparisons below would be false and the
    // value would land in the high zone.
    if (is_no_value(value) || !std::isfinite(d)) return {};
    if (value < d) return AlarmZone(low_, -DBL_MAX, d, std::string(), u' ');
    // With d = 4.5, a value of 4.5 is already in the middle zone and 9 is in the high one.
    if (value < 2 * d) return AlarmZone(mid_, d, 2 * d, std::string(), u' ');
    return AlarmZone(high_, 2 * d, DBL_MAX, std::string(), u' ');
}

// ---- colours of a plot ----

std::vector<LimitColours::Line> LimitColours::Lines() const {
    std::vector<Line> lines;
    for (const LimitBorder& b : checker_.GetBorders())
        lines.push_back({b.value, b.level ? b.level->GetColor() : graph_reference_color()});
    return lines;
}

std::optional<uint32_t> LimitColours::PointColour(double value, double speedHz) const {
    // The zone is a temporary, but its level pointer stays usable because it refers to the
    // AlarmLevelTable.
    if (const AlarmLevel* level = checker_.Evaluate(value, speedHz).GetLevel()) return level->GetColor();
    return std::nullopt;
}

} // namespace k2200

