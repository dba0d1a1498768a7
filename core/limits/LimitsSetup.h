#pragma once
// The alarm limits of one measurement while the user edits them: one limits
// document (a JSON object), adapted to the measurement's unit, and the list of
// parameters the limits dialog shows for it.
//
// The limits document; every member is optional:
//   "type"      "none" (missing or not a string), "brolt", "iso10816", "user"
//   "coef"      multiplier of the maker's severity curve ("brolt"), 1.0
//   "mach_grp"  ISO machine group 1-4 ("iso10816"), 1
//   "mach_fnd"  "rigid" or "flexible" ("iso10816"), "rigid"
//   "lim_unit"  unit object of the values in "lim_vals" ("user")
//   "lim_vals"  limit values, strictly increasing, the first above 0 ("user")
//   "alarm_ids" alarm level ids ("user"): element 0 below the first limit,
//               element i + 1 from limit i upward
// When "type" is not "user", building the parameter list removes "lim_vals"
// and "alarm_ids"; the other members stay.
#include <json/value.h>

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/limits/AlarmParams.h"
#include "core/limits/ChannelRecordFlags.h"
#include "core/limits/ExParam.h"
#include "core/limits/LimitsInput.h"
#include "core/units/Unit.h"

namespace k2200::Ex {

// What the setup needs to know of the measurement whose limits are edited.
struct LimitsCell {
    // The measured unit; none when the data type has no unit.
    std::optional<Unit> unit;
    // The measurement qualifies for ISO 10816 machine-class limits.
    bool iso10816 = false;
    // The measurement qualifies for the maker's severity method.
    bool brolt = false;

    // From the analysis parameters: data type, detection kind (0 RMS, 6 peak,
    // 7 peak-to-peak), lower and upper frequency and the measured unit.
    static LimitsCell FromAnalysis(int32_t dataType, uint32_t detect, float fmin, float fmax,
                                   std::optional<Unit> unit);
    // What the limit checkers read of the measurement (limits_input_of of its
    // cell), so the dialog offers what the checkers can apply.
    static LimitsCell FromInput(const LimitsInput& in);
};

// Overall values (type 1) in RMS, peak or peak-to-peak, 10 to 1000 Hz, in a
// velocity unit.
bool qualifies_for_iso10816(int32_t dataType, uint32_t detect, float fmin, float fmax, const Unit* unit);
// Overall values in RMS, peak or peak-to-peak: velocity with fmin <= 10 and
// fmax 1000, or acceleration with fmin >= 500 and fmax >= 16000.
bool qualifies_for_brolt(int32_t dataType, uint32_t detect, float fmin, float fmax, const Unit* unit);

// An editable JSON setup.
class Setup {
public:
    explicit Setup(Json::Value doc) : document(std::move(doc)) {}
    virtual ~Setup() = default;
    virtual ParamList GetParams(bool withoutAddAction) = 0;

    // The owner stores it back after the dialog.
    Json::Value document;
};

class LimitsSetup : public Setup {
public:
    // The channel record (may be null) must outlive the setup. The values of a
    // "user" document are converted into the measurement's unit and "lim_unit"
    // is set to it; values whose unit does not convert keep both as stored,
    // and so do all values of a measurement without a unit. Values stored
    // without "lim_unit" take the measurement's unit.
    LimitsSetup(const Json::Value& document, const Json::Value& alarmLevels, const LimitsCell& cell,
                const ChannelRecordFlags* channel);

    // Never throws.
    ParamList GetParams(bool withoutAddAction = false) override;

    const std::shared_ptr<ParamAlarm>& Alarm() const { return alarm_; }
    const Unit& CellUnit() const { return cellUnit_; }
    bool HasCellUnit() const { return !cellUnit_.IsNone(); }

    // The units offered for "lim_unit", in their fixed order.
    static std::span<const Unit> LimitUnits();

    // Removes limit i: element i of "lim_vals" and element i + 1 of "alarm_ids".
    // True when a limit was removed.
    static bool RemoveLimit(Json::Value& document, uint32_t i);
    // Inserts the typed value in order and gives its band the level after the
    // one below it. Refused, the document as it was: a text that is no number
    // read whole with UnreadableText, a value not above 0 with NotAbove (bound
    // "0"), one the table holds already (or one no row can hold) with Error
    // (ParamLimVal::RefusedText).
    static void InsertLimit(Json::Value& document, const std::string& text, const ParamAlarm& alarm);

private:
    std::shared_ptr<ParamAlarm> alarm_;
    LimitsCell cell_;
    Unit cellUnit_;
    const ChannelRecordFlags* channel_;
};

} // namespace k2200::Ex
