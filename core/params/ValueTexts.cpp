#include "core/params/ValueTexts.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include <json/value.h>

#include "core/json/Json.h"
#include "core/units/Unit.h"

namespace k2200 {

namespace {

// The digits of the value from the last to the first into a small buffer.
std::string unsigned_digits(uint32_t value) {
    char buffer[16];
    char* end = buffer + sizeof buffer;
    char* p = end;
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::string(p, end);
}

} // namespace

std::string ValueToText(unsigned char value) { return unsigned_digits(value); }

std::string ValueToText(uint32_t value) { return unsigned_digits(value); }

std::string ValueToText(int32_t value) {
    if (value >= 0) return unsigned_digits(uint32_t(value));
    // The magnitude of the smallest int does not fit an int: negate as unsigned.
    return "-" + unsigned_digits(0u - uint32_t(value));
}

std::string UIntToText(uint32_t value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string FloatToText(float value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string UnitToText(const Unit& unit) { return unit.ToText(); }

void UnitToJsonText(const Unit& unit, std::string& text) {
    Json::Value value;
    unit.ToJson(value);
    json_to_string(value, text);
}

bool UnitFromJsonText(const std::string& text, Unit& unit) {
    Json::Value value;
    json_parse(text, value);
    return unit.FromJson(value);
}

// no program calls this: the density graph numbers its logarithmic bands itself
int32_t LogBandIndex(double step, double x) {
    const double q = std::floor(std::log10(x) / step);
    if (std::isnan(q)) return std::numeric_limits<int32_t>::min();
    if (q <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (q >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(q);
}

} // namespace k2200
