#pragma once
// A fixed linear map between two units of one quantity, worked out once from
// the unit table: to = gain x from + offset.
#include <string>

#include "core/units/Unit.h"

namespace utils {

class UnitConverter {
public:
    // Units that do not convert (different quantities, unknown units) give the
    // identity when identityOnFailure is set, else throw UtilsError "Error while
    // converting units: <from>, <to>".
    UnitConverter(const k2200::Unit& from, const k2200::Unit& to, bool identityOnFailure);

    double Convert(double x) const { return gain_ * x + offset_; }
    double ConvertBack(double x) const { return (x - offset_) / gain_; }
    // False for the identity: callers skip converting whole arrays then.
    bool ChangesValues() const { return gain_ != 1.0 || offset_ != 0.0; }

    double GetGain() const { return gain_; }
    double GetOffset() const { return offset_; }

private:
    double gain_ = 1.0;
    double offset_ = 0.0;
};

// The converter with both units and their display texts, built on first use.
class UnitConverterEx : public UnitConverter {
public:
    UnitConverterEx(const k2200::Unit& from, const k2200::Unit& to, bool identityOnFailure);

    const k2200::Unit& GetFromUnit() const { return from_; }
    const k2200::Unit& GetToUnit() const { return to_; }
    const std::string& GetFromUnitText();
    const std::string& GetToUnitText();

private:
    k2200::Unit from_;
    k2200::Unit to_;
    std::string fromText_;
    std::string toText_;
};

} // namespace utils
