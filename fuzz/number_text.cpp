// The number text parsers (integers, bytes, unsigned, float and double in the
// "C" locale) and the number formatter. A number that was read must read back
// the same from the text the program writes for it: integers exactly, floats
// exactly from nine significant digits, doubles within the digits asked for.
// A typed value is one finite number or nothing.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/exceptions/TextConversionError.h"
#include "core/params/ValueTexts.h"
#include "core/text/NumberText.h"
#include "fuzz/FuzzSupport.h"

using k2200::Exceptions::TextConversionError;

namespace {

template <typename T, typename Parse>
void integer_round_trip(const std::string& text, Parse parse) {
    T value;
    try {
        value = parse(text);
    } catch (const TextConversionError&) {
        return;
    }
    T back;
    try {
        back = parse(std::to_string(value));
    } catch (const TextConversionError&) {
        fuzz::fail("the text of a number that was read does not read");
    }
    if (back != value) fuzz::fail("the text of a number reads back another number");
}

// Whether format_number shows the value as a number rather than "no value".
bool shown_as_number(double x) { return !(x >= DBL_MAX) && x != double(FLT_MAX); }

double read_back(const std::string& text, const char* what) {
    try {
        return k2200::text_to_double(text);
    } catch (const TextConversionError&) {
        fuzz::fail(what);
    }
}

void check_double(double x) {
    if (std::isnan(x)) {
        if (!std::isnan(read_back(k2200::format_number(x, 3, true, false, false), "nan does not read")))
            fuzz::fail("nan reads back as a number");
        return;
    }
    for (int digits = 1; digits <= 17; ++digits) {
        for (int flags = 0; flags < 8; ++flags) {
            const bool strip = flags & 1, engineering = flags & 2, small = flags & 4;
            const std::string text = k2200::format_number(x, digits, strip, engineering, small);
            // Only the engineering form with the small extra digits keeps every
            // significant digit asked for; the others are display forms.
            if (!engineering || !small || !shown_as_number(x)) continue;
            if (std::isfinite(x) && std::fabs(x) < DBL_MIN) continue;  // subnormal: out of range on reading
            const double halfStep = 0.5 * std::pow(10.0, 1 - digits);
            const double y = read_back(text, "a formatted number does not read");
            if (std::isinf(x)) {
                if (y != x) fuzz::fail("an infinity reads back different");
                continue;
            }
            double tolerance = std::fabs(x) * (halfStep + 1e-14);
            // Next to the largest double the rounding goes down, up to a whole step.
            if (std::fabs(x) > DBL_MAX / (1 + halfStep)) tolerance *= 2;
            if (!(std::fabs(y - x) <= tolerance)) fuzz::fail("a formatted number reads back beyond its digits");
        }
    }
    if (std::isfinite(x)) {
        const double y = read_back(k2200::double_to_text(x), "a fixed-point text does not read");
        if (!(std::fabs(y - x) <= 5e-7 + std::fabs(x) * 1e-15)) fuzz::fail("a fixed-point text reads back different");
    }
}

void check_float(float x) {
    if (!std::isnormal(x) || !shown_as_number(x)) return;
    const std::string text = k2200::format_number(x, 9, true, true, true);
    float y;
    try {
        y = k2200::text_to_float(text);
    } catch (const TextConversionError&) {
        fuzz::fail("a formatted float does not read");
    }
    if (y != x) fuzz::fail("a float formatted with nine digits reads back different");
}

// A typed value is accepted only as one finite number, the same that the
// general reader finds in the text.
void check_typed_value(const std::string& text) {
    double v = 0;
    if (!k2200::text_to_finite_double(text, v)) return;
    if (!std::isfinite(v)) fuzz::fail("a typed value is not finite");
    double general = 0;
    try {
        general = k2200::text_to_double(text);
    } catch (const TextConversionError&) {
        fuzz::fail("a typed value does not read as a number");
    }
    if (general != v) fuzz::fail("a typed value reads another number than the general reader");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string text(fuzz::as_text(data, size));
    integer_round_trip<int64_t>(text, [](const std::string& t) { return k2200::text_to_int64(t); });
    integer_round_trip<int32_t>(text, [](const std::string& t) { return k2200::text_to_int(t); });
    integer_round_trip<uint32_t>(text, [](const std::string& t) { return k2200::cstring_to_uint(t); });
    integer_round_trip<uint8_t>(text, [](const std::string& t) { return k2200::text_to_byte(t); });
    try {
        check_float(k2200::text_to_float(text));
    } catch (const TextConversionError&) {
    }
    check_typed_value(text);
    try {
        check_double(k2200::text_to_double(text));
    } catch (const TextConversionError&) {
    }
    return 0;
}
