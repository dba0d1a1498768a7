// The number text parsers (integers, bytes, unsigned, float and double in the
// "C" locale) and the number formatter. A number that was read must read back
// the same from the text the program writes for it: integers exactly, floats
// exactly from nine significant digits, doubles within the digits asked for.
// A typed value is one finite number or nothing, and no reader (the
// conversions, the settings files', the dialogs', the regulator's) hands out
// a number that is not finite. An integer typed into a field (read whole and
// exactly, exponents included) is beyond its type exactly when its value is.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/exceptions/TextConversionError.h"
#include "core/params/ValueTexts.h"
#include "core/text/NumberText.h"
#include "fuzz/FuzzSupport.h"
#include "online/regulator/RegulatorSettings.h"
#include "system/config/IniValues.h"
#include "ui/paramdlg/ParamDlgRows.h"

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

// No reader of a user's or a file's number hands out one that is not finite.
void check_finite(double x, const char* reader) {
    if (!std::isfinite(x)) fuzz::fail(reader);
}

// The readers besides the conversions: the settings files' (the key keeps its
// default when refused), the parameter dialogs' lenient one (0 without a
// number) and the online regulator's.
void check_other_readers(const std::string& text) {
    double real = 0.0;
    if (Tools::ParseLeadingReal(text, real)) check_finite(real, "the settings reader hands out a number that is not finite");
    float single = 0.0f;
    if (Tools::ParseLeadingFloat(text, single))
        check_finite(single, "the settings reader hands out a float that is not finite");
    check_finite(LenientNumber(text), "a dialog's typed number is not finite");
    check_finite(k2200::LeadingNumber(text), "the regulator's number is not finite");
}

void check_double(double x) {
    check_finite(x, "text_to_double hands out a number that is not finite");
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
    check_finite(x, "text_to_float hands out a number that is not finite");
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

// What number_beyond says of text against the type's range, against what
// the exact integer reader says: an integer it reads lies inside exactly when
// the type holds it, else beyond on its side; a text it refuses that the
// reader of reals takes whole is beyond only when its value is.
template <typename T>
void check_beyond(const std::string& text) {
    const double low = double(std::numeric_limits<T>::min()), high = double(std::numeric_limits<T>::max());
    const int side = k2200::number_beyond(text, low, high, true);
    int64_t exact = 0;
    if (k2200::text_to_exact_int64(text, exact)) {
        const bool held = exact >= int64_t(std::numeric_limits<T>::min()) && exact <= int64_t(std::numeric_limits<T>::max());
        if (held && side != 0) fuzz::fail("an integer the type holds is said to lie beyond it");
        if (!held && side != (exact > 0 ? 1 : -1)) fuzz::fail("an integer outside the type is not said to lie beyond it");
        // Its decimal text reads back the same.
        int64_t back = 0;
        if (!k2200::text_to_exact_int64(std::to_string(exact), back) || back != exact)
            fuzz::fail("the text of an exact integer reads back another");
        return;
    }
    double real = 0.0;
    if (k2200::text_to_finite_double(text, real) && side != 0 && !(real > high || real < low))
        fuzz::fail("a number inside the type is said to lie beyond it");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string text(fuzz::as_text(data, size));
    integer_round_trip<int64_t>(text, [](const std::string& t) { return k2200::text_to_int64(t); });
    integer_round_trip<int32_t>(text, [](const std::string& t) { return k2200::text_to_int(t); });
    integer_round_trip<uint32_t>(text, [](const std::string& t) { return k2200::cstring_to_uint(t); });
    check_beyond<int32_t>(text);
    check_beyond<uint32_t>(text);
    (void)k2200::number_beyond(text, -double(FLT_MAX), double(FLT_MAX), false);
    try {
        check_float(k2200::text_to_float(text));
    } catch (const TextConversionError&) {
    }
    check_typed_value(text);
    check_other_readers(text);
    try {
        check_double(k2200::text_to_double(text));
    } catch (const TextConversionError&) {
    }
    return 0;
}
