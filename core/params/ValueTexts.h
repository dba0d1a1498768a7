#pragma once
// Small value functions shared by the parameter classes and the limit-setup
// parameters: numbers and units as texts, the unit's JSON text, and the index of
// a logarithmic band.
#include <cstdint>
#include <string>

namespace k2200 {

class Unit;

// Decimal, no grouping, no sign for the unsigned forms.
std::string ValueToText(unsigned char value);
std::string ValueToText(int32_t value);
std::string ValueToText(uint32_t value);

// The default value-to-text functions of the limit-setup parameters: an
// unsigned number in decimal; a float as a stream writes it by default (six
// significant digits, the shorter of fixed and exponent form); the unit's text.
std::string UIntToText(uint32_t value);
std::string FloatToText(float value);
std::string UnitToText(const Unit& unit);

// The unit's JSON object written compactly, as UTF-8: the stored form of a
// unit parameter.
void UnitToJsonText(const Unit& unit, std::string& text);
// Reads a unit from that text. False when the text is not a JSON object; the
// unit then keeps its members (members missing from the object keep theirs).
bool UnitFromJsonText(const std::string& text, Unit& unit);

// floor(log10(x) / step): the number of the logarithmic band that holds x. A
// quotient that is not a number (x at or below 0, a step of 0 with x = 1) gives
// the lowest int; one beyond the int range gives the nearest bound.
int32_t LogBandIndex(double step, double x);

} // namespace k2200
