#include "system/utils/UnitConverter.h"

#include "core/text/Format.h"
#include "core/text/UnitCaption.h"
#include "core/texts/MessagesSection.h"
#include "core/units/UnitConversion.h"
#include "system/utils/UtilsError.h"

namespace utils {

UnitConverter::UnitConverter(const k2200::Unit& from, const k2200::Unit& to, bool identityOnFailure) {
    if (k2200::get_conversion(from, to, gain_, offset_)) return;
    gain_ = 1.0;
    offset_ = 0.0;
    if (identityOnFailure) return;
    const std::string fromText = from.ToText();
    const std::string toText = to.ToText();
    throw UtilsError(k2200::format("%s: %s, %s", k2200::texts::Messages.ErrConvertingUnits.c_str(),
                                   fromText.c_str(), toText.c_str()),
                     k2200::format("Error while converting units: %s, %s", fromText.c_str(),
                                   toText.c_str()));
}

UnitConverterEx::UnitConverterEx(const k2200::Unit& from, const k2200::Unit& to, bool identityOnFailure)
    : UnitConverter(from, to, identityOnFailure), from_(from), to_(to) {}

// A unit's display text is never empty ("-" at least), so an empty cache means
// not yet filled.
// no program calls this: no screen shows a converter's unit texts
const std::string& UnitConverterEx::GetFromUnitText() {
    if (fromText_.empty()) fromText_ = k2200::format_unit(&from_);
    return fromText_;
}

// no program calls this: no screen shows a converter's unit texts
const std::string& UnitConverterEx::GetToUnitText() {
    if (toText_.empty()) toText_ = k2200::format_unit(&to_);
    return toText_;
}

} // namespace utils
