#pragma once
// A physical unit: a row of the unit table, a decimal prefix and, for a unit the
// user typed in, its text. A plain record copied by value; stored as a 36-byte
// block inside binary records and as a JSON object.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/units/UnitTable.h"

namespace Json {
class Value;
}

namespace k2200 {

class Stream;

class Unit {
public:
    static constexpr uint32_t kSerializedSize = 36;
    static constexpr size_t kUserTextSize = 20;

    // The default unit: no unit, no prefix, empty text, code page 0.
    constexpr Unit() = default;
    // A unit identity; its record size is left 0.
    constexpr Unit(uint32_t unitId, uint32_t prefixIndex) : size(0), id(unitId), prefix(prefixIndex) {}
    static constexpr Unit Make(uint32_t unitId, uint32_t prefixIndex) { return Unit(unitId, prefixIndex); }

    // ---- table access (ids above 117 read row 0) ----
    const UnitRow& Row() const { return get_unit_row(id); }
    uint32_t QuantityClass() const { return Row().quantity; }
    bool IsNone() const { return id == kUnitNone; }
    bool IsUser() const { return id == kUnitUser; }
    bool Is(uint32_t unitId, uint32_t prefixIndex) const { return id == unitId && prefix == prefixIndex; }
    bool IsLengthOrVoltage() const;
    bool IsFrequency() const;
    bool IsVelocity() const;
    // True for system 2, for a unit of both systems, or of the same system.
    bool BelongsToSystem(uint32_t system) const;
    double PrefixFactor() const { return prefix_factor(prefix); }

    // ---- texts ----
    // UTF-8 text shown to the user: the user text converted from its code page,
    // or the prefix symbol and the display symbol ("µm", "m/s²").
    std::string ToText() const;
    std::string ToCString() const { return ToText(); }
    // Narrow text: the user text bytes as held, or the prefix letter and the
    // table symbol in code page 1252.
    std::string ToString() const;
    // The user text bytes up to the terminator (at most 20).
    std::string_view UserText() const;

    // A user unit from UTF-8 text, stored in the ANSI code page (1252) with code
    // page 0; characters the page lacks become '?'. A text longer than 19 bytes
    // in that page keeps its first 19 bytes, never a part of a character.
    void SetUser(std::string_view text);
    // A user unit from bytes in the given code page; nothing happens for null. At
    // most 19 bytes are kept; UTF-8 (65001) is never cut inside a character.
    void SetUserNarrow(const char* text, uint32_t textCodePage);

    // ---- comparison ----
    // Two user units compare their texts and code pages (not their prefixes);
    // other units compare id and prefix.
    bool operator==(const Unit& other) const;
    bool operator!=(const Unit& other) const { return !(*this == other); }

    // ---- stored forms ----
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    static constexpr uint32_t SerializedSize() { return kSerializedSize; }
    // Object {"id", "prefix", "user"}; the user text as UTF-8.
    void ToJson(Json::Value& value) const;
    // Members that are missing or of the wrong type keep their values; false
    // when value is not an object.
    bool FromJson(const Json::Value& value);

    uint32_t size = kSerializedSize;  // record size; nothing reads it
    uint32_t id = kUnitNone;          // UnitTypeIdEnum
    uint32_t prefix = kNoPrefix;
    char userText[kUserTextSize] = {};  // zero-terminated, meaningful for id 1
    uint32_t codePage = 0;              // of userText: 0 ANSI, 65001 UTF-8
};

// ---- named units ----
inline constexpr Unit kInvalidUnit{0xFFFFFFFFu, kNoPrefix};
inline constexpr Unit kNoUnit{kUnitNone, kNoPrefix};
inline constexpr Unit kUserUnit{kUnitUser, kNoPrefix};
inline constexpr Unit kHz{kUnitHertz, kNoPrefix};
inline constexpr Unit kRPM{kUnitRpm, kNoPrefix};
inline constexpr Unit kCPM{kUnitCpm, kNoPrefix};
inline constexpr Unit kCPS{kUnitCps, kNoPrefix};
inline constexpr Unit kG{kUnitG, kNoPrefix};  // g, the acceleration
inline constexpr Unit kSecond{kUnitSecond, kNoPrefix};
inline constexpr Unit kMs{kUnitSecond, 5};
inline constexpr Unit kGram{kUnitGram, kNoPrefix};
inline constexpr Unit kKg{kUnitGram, 3};
inline constexpr Unit kOz{kUnitOunce, kNoPrefix};
inline constexpr Unit kLb{kUnitPound, kNoPrefix};
inline constexpr Unit kMmPerS{kUnitMeterPerSecond, 5};
inline constexpr Unit kMPerS{kUnitMeterPerSecond, kNoPrefix};
inline constexpr Unit kIps{kUnitIps, kNoPrefix};
inline constexpr Unit kIps2{kUnitIps2, kNoPrefix};
inline constexpr Unit kUm{kUnitMeter, 6};
inline constexpr Unit kMeter{kUnitMeter, kNoPrefix};
inline constexpr Unit kMm{kUnitMeter, 5};
inline constexpr Unit kInch{kUnitInch, kNoPrefix};
inline constexpr Unit kMPerS2{kUnitMeterPerSecond2, kNoPrefix};
inline constexpr Unit kMV{kUnitVolt, 5};
inline constexpr Unit kVolt{kUnitVolt, kNoPrefix};
inline constexpr Unit kMil{kUnitMil, kNoPrefix};
inline constexpr Unit kDegC{kUnitCelsius, kNoPrefix};
inline constexpr Unit kDegF{kUnitFahrenheit, kNoPrefix};
inline constexpr Unit kKelvin{kUnitKelvin, kNoPrefix};
inline constexpr Unit kNewton{kUnitNewton, kNoPrefix};
inline constexpr Unit kPa{kUnitPascal, kNoPrefix};
inline constexpr Unit kKPa{kUnitPascal, 3};
inline constexpr Unit kMPa{kUnitPascal, 2};
inline constexpr Unit kBar{kUnitBar, kNoPrefix};
inline constexpr Unit kAtm{kUnitAtmosphere, kNoPrefix};
inline constexpr Unit kPsi{kUnitPsi, kNoPrefix};
inline constexpr Unit kAmpere{kUnitAmpere, kNoPrefix};
inline constexpr Unit kMA{kUnitAmpere, 5};
inline constexpr Unit kWatt{kUnitWatt, kNoPrefix};
inline constexpr Unit kKW{kUnitWatt, 3};
inline constexpr Unit kMW{kUnitWatt, 2};
inline constexpr Unit kDegree{kUnitDegree, kNoPrefix};
inline constexpr Unit kPercent{kUnitPercent, kNoPrefix};
inline constexpr Unit kMinute{kUnitMinute, kNoPrefix};
inline constexpr Unit kHour{kUnitHour, kNoPrefix};
inline constexpr Unit kDay{kUnitDay, kNoPrefix};
inline constexpr Unit kGm{kUnitGramMeter, kNoPrefix};
inline constexpr Unit kGmm{kUnitGramMillimeter, kNoPrefix};
inline constexpr Unit kOzm{kUnitOunceMeter, kNoPrefix};
inline constexpr Unit kMPerMin{kUnitMeterPerMinute, kNoPrefix};
inline constexpr Unit kFpm{kUnitFpm, kNoPrefix};
inline constexpr Unit kTesla{kUnitTesla, kNoPrefix};

// ---- systems and old codes ----
// As Unit::BelongsToSystem, but false for ids above 117.
bool unit_in_system(const Unit& unit, uint32_t system);
// a = 2, b = 2 or a = b.
bool systems_compatible(uint32_t a, uint32_t b);
// Appends the units that belong to the system (all for system 2), skipping ids
// above 117.
void filter_units_by_system(std::vector<Unit>& out, std::span<const Unit> units, uint32_t system);
// The row's number in the older unit numbering (0 none, and for ids above 117).
uint32_t old_unit_code(const Unit& unit);
// The first row in id order with that old code, with the prefix; none: the
// default unit.
Unit unit_from_old_code(uint32_t code, uint32_t prefix);
// Hz for 13, RPM for 14, no unit otherwise.
Unit frequency_unit(uint32_t kind);

// ---- lists ----
// The first candidate whose ToText equals text; none: a user unit with code page
// 65001 holding the UTF-8 text (at most 19 bytes, whole characters only).
Unit find_unit_by_text(std::string_view text, std::span<const Unit> candidates);
// Appends, in presentation order, every unit of the class that belongs to the
// system: one entry per prefix letter of the row, or one without prefix.
void units_of_class(std::vector<Unit>& out, uint32_t quantityClass, uint32_t system);
// The same as a list (the units converter's choice of units).
inline std::vector<Unit> units_of_quantity(uint32_t quantityClass, uint32_t system) {
    std::vector<Unit> out;
    units_of_class(out, quantityClass, system);
    return out;
}
// Fixed lists of unit identities: kinds 4-6 current and power, kinds 7-9
// angle, ratio, time, unbalance and m/min; empty for other kinds.
std::span<const Unit> units_for_kind(int32_t kind);

} // namespace k2200
