#pragma once
// Limit checkers: turn an overall value (and the machine speed of its reading)
// into an alarm zone, and give the borders between the zones to draw. A
// measurement's method is its setting in the limits document, the member
// named by the decimal text of its id:
//   "type"       "none", "user", "iso10816" or "brolt"
//   "lim_vals"   borders ascending, in "lim_unit" (user; iso10816 may give its own)
//   "alarm_ids"  alarm ids of the zones from the lowest up
//   "lim_unit"   unit object of "lim_vals"
//   "mach_grp", "mach_fnd"  ISO machine class (iso10816)
//   "coef"       coefficient of the maker's speed-dependent curve (brolt), 1.0
// Levels are references into the window's AlarmLevelTable: a checker must go
// before the table is emptied. Checkers do not change after construction.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/limits/AlarmZone.h"
#include "core/limits/LimitsInput.h"

namespace Json {
class Value;
}

namespace k2200 {

class AlarmLevel;
class AlarmLevelTable;
struct IsoMachineClass;

class LimitsChecker {
public:
    virtual ~LimitsChecker() = default;

    // The zone of a value at a machine speed in Hz (only the maker's method
    // uses the speed). NaN and the values that mean "no value" (DBL_MAX and
    // above, FLT_MAX) give the empty zone.
    virtual AlarmZone Evaluate(double value, double speedHz) const = 0;
    virtual std::vector<LimitBorder> GetBorders() const = 0;

    // Without a project document: no limits. Otherwise CreateFromLimits with
    // the document's "limits".
    static std::unique_ptr<LimitsChecker> Create(const Json::Value* projectDocument, uint32_t measurementId,
                                                 const LimitsInput& measurement,
                                                 const IsoMachineClass* machineClass, AlarmLevelTable& levels);
    // The checker of the measurement's setting. Never throws: a setting that
    // cannot be built (missing or mistyped members, unequal counts, unknown
    // alarm ids, units that do not convert, a measurement that the method does
    // not suit) gives no limits and one log line with the measurement id and
    // the reason. No setting, no "type" or "none": no limits, quietly.
    static std::unique_ptr<LimitsChecker> CreateFromLimits(const Json::Value& limits, uint32_t measurementId,
                                                           const LimitsInput& measurement,
                                                           const IsoMachineClass* machineClass,
                                                           AlarmLevelTable& levels);
};

class LimitsCheckerNone final : public LimitsChecker {
public:
    AlarmZone Evaluate(double, double) const override { return {}; }
    std::vector<LimitBorder> GetBorders() const override { return {}; }
};

// Borders entered by the user; zone i lies from border i - 1 (included) to
// border i.
class LimitsCheckerUser : public LimitsChecker {
public:
    // Throws when the setting does not make user borders (see Load).
    LimitsCheckerUser(const Json::Value& setting, const Json::Value& alarms, const LimitsInput& measurement,
                      AlarmLevelTable& levels);

    AlarmZone Evaluate(double value, double speedHz) const override;
    // Each border in the colour of the more severe of its two zones (the upper
    // one on equal severity).
    std::vector<LimitBorder> GetBorders() const override;

    const std::vector<double>& Borders() const { return borders_; }
    const std::vector<AlarmZone>& Zones() const { return zones_; }

protected:
    LimitsCheckerUser() = default;
    // "lim_vals" (a string "Infinity" or "-Infinity" reads as such; anything
    // else that is no number as 0), converted from "lim_unit" into the
    // measurement's unit, and one alarm id more than borders. Throws
    // std::runtime_error when there are no borders or the counts differ or an
    // id is no unsigned number, "Error while converting units: <from>, <to>"
    // when the units do not convert, std::out_of_range for an unknown alarm id.
    void Load(const Json::Value& setting, const Json::Value& alarms, const LimitsInput& measurement,
              AlarmLevelTable& levels);

    std::vector<double> borders_;
    std::vector<AlarmZone> zones_;  // one more than borders_
};

// The zones A-D of an ISO machine class: the user's borders with a class from
// the setting, or else the class's ISO borders in the measurement's unit with
// the alarm levels in ascending severity.
class LimitsCheckerIso final : public LimitsCheckerUser {
public:
    // The machine class may be null (none given).
    LimitsCheckerIso(const Json::Value& setting, const Json::Value& alarms, const LimitsInput& measurement,
                     const IsoMachineClass* machineClass, AlarmLevelTable& levels);
};

// The maker's speed-dependent limit d: below d the low level, up to 2d the
// middle level, above that the high level. No borders to draw.
class LimitsCheckerBrolt final : public LimitsChecker {
public:
    LimitsCheckerBrolt(const Json::Value& setting, const Json::Value& alarms, const LimitsInput& measurement,
                       AlarmLevelTable& levels);

    AlarmZone Evaluate(double value, double speedHz) const override;
    std::vector<LimitBorder> GetBorders() const override { return {}; }

    // d at a speed in Hz, in the measurement's unit and detection type.
    double Limit(double speedHz) const;
    int Table() const { return table_; }

private:
    double factor_ = 1.0;
    double offset_ = 0.0;
    double coef_ = 1.0;
    const AlarmLevel* low_ = nullptr;
    const AlarmLevel* mid_ = nullptr;
    const AlarmLevel* high_ = nullptr;
    int table_ = 0;  // 0 velocity curve, 1 acceleration curve
};

// What a trend or scatter plot draws of a checker: the borders as lines in
// their level's colour, and the colour of a reading's marker. Colours are
// 0x00BBGGRR; the graph layer makes its pens and brushes of them. Keeps a
// reference: the checker must outlive it.
class LimitColours {
public:
    struct Line {
        double value = 0.0;
        uint32_t color = 0;
    };

    explicit LimitColours(const LimitsChecker& checker) : checker_(checker) {}

    // The checker's borders; one without a level in the reference colour.
    std::vector<Line> Lines() const;
    // The colour of the level whose zone holds value at the reading's speed
    // (Hz); none for a value in no level's zone (no value, no limits).
    std::optional<uint32_t> PointColour(double value, double speedHz) const;

private:
    const LimitsChecker& checker_;
};

} // namespace k2200
