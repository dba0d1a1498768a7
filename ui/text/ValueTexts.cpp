/*
 * Turns numbers into the texts shown on screen and reads typed numbers back. A conversion usually
 * comes as a pair: a Format function overwrites the caller's string, and the ToText function
 * beside it wraps that one in NewText, so a display rule is changed in one place. Pointer inputs
 * pass through optional, which settles null before the value is looked at. Precision and phase
 * range come from the shared InstrumentGlobals, while values in Hz are multiplied by the current
 * unit factor just before formatting. ParseFrequency and ParseSpeed divide by the same factors, so
 * showing and typing must happen under one unit setting.
 */
#include "ui/text/ValueTexts.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

#include "core/cells/OrdersParam.h"
#include "core/params/ParamEnums.h"
#include "core/text/NumberText.h"
#include "core/texts/CommonSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/MCADlgSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/RecordDlgSection.h"
#include "core/texts/RunupGlobalsSection.h"
#include "core/texts/SensorDlgSection.h"
#include "platform/Encoding.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/CheckedFormat.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"

namespace ui {

namespace {

using k2200::texts::Common;
using k2200::texts::MeasDlg;

// Fetched anew at each call and not cached, so a changed precision shows in the next text built.
const InstrumentGlobals& globals() { return InstrumentGlobals::Global(); }

// The writing form over a pointer: null gives NoValueText.
template <typename T, typename F>
void optional(std::string& out, const T* x, F format) {
    // The null test comes before format runs, so the functions and lambdas passed in take a plain
    // value and need no test of their own.
    if (x)
        format(out, *x);
    else
        out = NoValueText;
}

// The 64-bit parameter lets callers pass 16-bit, 32-bit and doubled values without a narrowing
// step.
std::string int_text(int64_t x) { return std::to_string(x); }

// "%.3f" of the value, then trailing "0" and "." removed (the locale-free
// text has no decimal comma).
std::string three_decimals_trimmed(double x) { return FixedTrimToText(x, 3, true); }

// Values at or above the largest double, the float mark and not-a-number.
bool is_no_value(double x) { return std::isnan(x) || x >= DBL_MAX || x == double(FLT_MAX); }

// A factor of exactly 1.0 means the value stays in Hz and keeps two decimals; in another unit it
// is scaled first and shown whole. 49.987 Hz gives "49.99" with factor 1, but with factor 60 it
// becomes 2999.22 and reads "2999".
std::string round_in(double x, double factor) {
    return factor != 1.0 ? k2200::fixed_text(x * factor, 0) : k2200::fixed_text(x, 2);
}

// The lowering works on UTF-8, since a caption word can hold letters outside ASCII that a bytewise
// tolower would damage.
std::string caption_word(bool frequency) {
    return plat::utf8_to_lower(frequency ? MeasDlg.Frequency : Common.Speed);
}

// Skips leading blanks (as the scan functions do).
std::string_view skip_blanks(std::string_view text) {
    // The cast to unsigned char is needed because std::isspace is undefined for a negative char,
    // which is what bytes above 127 become where char is signed.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return text.substr(i);
}

// Reads the number at the start and ignores what follows it, so "12.5 Hz" gives 12.5. The decimal
// mark is a point whatever the locale, so "12,5" gives 12. Text without a number and a number too
// large for a double both give 0, which a caller cannot tell from a typed 0.
double parse_double(std::string_view text) {
    text = skip_blanks(text);
    // std::from_chars accepts a leading minus but no plus, so "+5" would read as 0 without this
    // step.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    double v = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars reads "inf" and "nan" without reporting an error, hence the separate isfinite
    // test.
    if (r.ec != std::errc() || !std::isfinite(v)) return 0.0;
    return v;
}

// A factor of 0 leaves the number undivided, which keeps infinities and not-a-number out of the
// result.
double divided(double v, double factor) { return factor != 0.0 ? v / factor : v; }

} // namespace

// ---- graph and status values ----

void FormatGraphValue(std::string& out, double x) {
    // The fifth argument is a fixed true, so g.smallNumVisible has no influence here, unlike in
    // the Trimmed and Plain forms below.
    FormatNumber(out, x, globals().precisionGraph, false, true, true, false);
}
std::string GraphValueToText(double x) { return NewText(FormatGraphValue, x); }

void FormatGraphValueTrimmed(std::string& out, double x, bool plus) {
    const InstrumentGlobals& g = globals();
    FormatNumber(out, x, g.precisionGraph, true, g.smallNumVisible, true, plus);
}
std::string GraphValueToTextTrimmed(double x, bool plus) { return NewText(FormatGraphValueTrimmed, x, plus); }

void FormatGraphValuePlain(std::string& out, double x) {
    const InstrumentGlobals& g = globals();
    FormatNumber(out, x, g.precisionGraph, false, g.smallNumVisible, false, false);
}
std::string GraphValueToTextPlain(double x) { return NewText(FormatGraphValuePlain, x); }

// no program calls this: no status pane formats its value through it
void FormatStatusValue(std::string& out, double x) {
    FormatNumber(out, x, globals().precisionStatus, true, true, true, false);
}

// The unit factor is applied before formatting, so digits counts the digits of the shown value and
// not of the one in Hz.
void FormatSpeed(std::string& out, double hz, int digits, bool trim) {
    FormatNumber(out, hz * GetSpeedUnitFactor(), digits, trim, true, true, false);
}
std::string SpeedToText(double hz, int digits, bool trim) { return NewText(FormatSpeed, hz, digits, trim); }

// ---- parameter values ----

void FormatParamFloat(std::string& out, const float* x) {
    optional(out, x, [](std::string& o, float v) { FormatNumber(o, v, globals().precisionParams, true, true, true, false); });
}
std::string ParamFloatToText(const float* x) { return NewText(FormatParamFloat, x); }

// Two flags differ from FormatParamFloat, so merging the two could change how existing parameters
// read.
void FormatParamDouble(std::string& out, const double* x) {
    optional(out, x, [](std::string& o, double v) { FormatNumber(o, v, globals().precisionParams, true, false, false, false); });
}
std::string ParamDoubleToText(const double* x) { return NewText(FormatParamDouble, x); }

// Trimming is off here, unlike in FormatParamFloat, so speeds keep their trailing zeros.
void FormatSpeedParam(std::string& out, const float* hz) {
    optional(out, hz, [](std::string& o, float v) {
        FormatNumber(o, v * GetSpeedUnitFactor(), globals().precisionParams, false, true, true, false);
    });
}
std::string SpeedParamToText(const float* hz) { return NewText(FormatSpeedParam, hz); }

void FormatDouble5(std::string& out, const double* x) {
    optional(out, x, [](std::string& o, double v) { FormatNumber(o, v, 5, true, true, true, false); });
}
std::string Double5ToText(const double* x) { return NewText(FormatDouble5, x); }

void FormatDouble3(std::string& out, const double* x) {
    optional(out, x, [](std::string& o, double v) { FormatNumber(o, v, 3, true, true, true, false); });
}
std::string Double3ToText(const double* x) { return NewText(FormatDouble3, x); }

void FormatOrderValue(std::string& out, const float* order) {
    optional(out, order, [](std::string& o, float v) { FormatNumber(o, v, 6, true, false, false, false); });
}
std::string OrderValueToText(const float* order) { return NewText(FormatOrderValue, order); }

void FormatAnalysisFrequency(std::string& out, const double* hz) {
    optional(out, hz, [](std::string& o, double v) {
        // Zero is a mode and not a frequency, so it is tested before the unit factor is applied.
        if (v == 0)
            o = plat::utf8_to_lower(Common.Speed);
        else
            FormatNumber(o, v * GetFrequencyUnitFactor(), 3, true, true, true, false);
    });
}
std::string AnalysisFrequencyToText(const double* hz) { return NewText(FormatAnalysisFrequency, hz); }

void FormatRequiredTime(std::string& out, const float* minutes) {
    optional(out, minutes, [](std::string& o, float v) {
        // The exact comparison is meant for a stored 0; a tiny positive time is still shown as a
        // number.
        if (v == 0)
            o = k2200::texts::RecordDlg.RequiredTimeManuallyStopped;
        else
            FormatNumber(o, v, globals().precisionParams, true, true, true, false);
    });
}
std::string RequiredTimeToText(const float* minutes) { return NewText(FormatRequiredTime, minutes); }

// ---- fixed decimals ----

void FormatFloat3(std::string& out, const float* x) {
    optional(out, x, [](std::string& o, float v) { o = three_decimals_trimmed(v); });
}
std::string Float3ToText(const float* x) { return NewText(FormatFloat3, x); }

void FormatFrequencyRound(std::string& out, const float* hz) {
    optional(out, hz, [](std::string& o, float v) { o = round_in(v, GetFrequencyUnitFactor()); });
}
std::string FrequencyRoundToText(const float* hz) { return NewText(FormatFrequencyRound, hz); }

void FormatSpeedRound(std::string& out, const float* hz) {
    optional(out, hz, [](std::string& o, float v) { o = round_in(v, GetSpeedUnitFactor()); });
}
std::string SpeedRoundToText(const float* hz) { return NewText(FormatSpeedRound, hz); }

std::string SpeedRoundOrDashText(const float* hz) {
    // The negated comparison also sends not-a-number to the dash. Null skips this line and gets
    // NoValueText from SpeedRoundToText, so "no parameter" and "no speed" stay distinct.
    if (hz && !(*hz > 0)) return std::string(InvalidValueText);
    return SpeedRoundToText(hz);
}

// Not-a-number fails v > 0 and so gives the word, as a zero or negative value does.
// FormatSpeedFrequency and FormatPowerFrequency follow the same pattern with their own words.
void FormatLineFrequency(std::string& out, const float* hz) {
    optional(out, hz, [](std::string& o, float v) {
        o = v > 0 ? three_decimals_trimmed(v * GetFrequencyUnitFactor()) : k2200::texts::MCADlg.detect;
    });
}
std::string LineFrequencyToText(const float* hz) { return NewText(FormatLineFrequency, hz); }

void FormatSpeedFrequency(std::string& out, const float* hz) {
    optional(out, hz, [](std::string& o, float v) {
        o = v > 0 ? three_decimals_trimmed(v * GetSpeedUnitFactor()) : k2200::texts::MCADlg.tacho;
    });
}
std::string SpeedFrequencyToText(const float* hz) { return NewText(FormatSpeedFrequency, hz); }

// The factor comes from the caller and is captured by the lambda, so this overload can show a unit
// other than the current one; the overload without a factor passes in the current frequency unit.
void FormatPowerFrequency(std::string& out, const double* hz, double factor) {
    optional(out, hz, [factor](std::string& o, double v) {
        o = v > 0 ? three_decimals_trimmed(v * factor) : k2200::texts::GlobalDlg.PowerFrequencyUndef;
    });
}
std::string PowerFrequencyToText(const double* hz, double factor) {
    // The spelled-out template arguments select the overload with a factor, since the bare name
    // FormatPowerFrequency stands for two functions.
    return NewText<const double*, double>(FormatPowerFrequency, hz, factor);
}
void FormatPowerFrequency(std::string& out, const double* hz) {
    FormatPowerFrequency(out, hz, GetFrequencyUnitFactor());
}
std::string PowerFrequencyToText(const double* hz) { return NewText<const double*>(FormatPowerFrequency, hz); }

void FormatFixed2(std::string& out, double x) {
    // Not-a-number needs its own test because it compares false with FLT_MAX and would otherwise
    // reach fixed_text.
    out = (x >= double(FLT_MAX) || std::isnan(x)) ? std::string(InvalidValueText) : k2200::fixed_text(x, 2);
}
std::string Fixed2ToText(double x) { return NewText(FormatFixed2, x); }

void FormatPhase(std::string& out, double degrees) {
    // The marks must be caught before NormalizePhase, which would otherwise treat them as angles.
    if (is_no_value(degrees)) {
        out = InvalidValueText;
        return;
    }
    const double a = globals().NormalizePhase(degrees);
    out = k2200::fixed_text(a, 1);
    // The sign is judged on the rounded text and not on the number, so a plus is added exactly
    // when no minus is there: 12.34 gives "+12.3" and 0 gives "+0.0".
    if (!(out[0] == '-')) out.insert(0, 1, '+');
}
std::string PhaseToText(double degrees) { return NewText(FormatPhase, degrees); }

void FormatAngle(std::string& out, double degrees) {
    // Unlike FormatPhase, this shows the angle as given, without bringing it into the chosen phase
    // range. Both limits are included, and not-a-number fails the comparisons and gives the dash.
    out = (degrees >= -360.0 && degrees <= 360.0) ? k2200::fixed_text(degrees, 1) : std::string(InvalidValueText);
}
std::string AngleToText(double degrees) { return NewText(FormatAngle, degrees); }

// no program calls this: no screen shows a dash for a value not above 0
std::string DecimalsOrDashText(double x, int decimals) {
    return x > 0 ? k2200::fixed_text(x, decimals) : std::string(InvalidValueText);
}

void FormatBalanceGrade(std::string& out, const double* grade) {
    optional(out, grade, [](std::string& o, double v) {
        // The first test rejects zero, negative values, not-a-number and anything smaller than the
        // smallest normal double; is_no_value then catches the large marks.
        if (!(v >= DBL_MIN) || is_no_value(v)) {
            o = InvalidValueText;
            return;
        }
        // One decimal, trimmed: 6.3 gives "G 6.3" and 2.0 gives "G 2".
        o = "G " + FixedTrimToText(v, 1, true);
    });
}
std::string BalanceGradeToText(const double* grade) { return NewText(FormatBalanceGrade, grade); }

void FormatOverValue(std::string& out, double x, const std::string* unitText) {
    // A missing unit clears the text and does not give NoValueText, so a caller can append the
    // result without a test. The negated comparison treats not-a-number like a value not above 0.
    if (!unitText || !(x > 0)) {
        out.clear();
        return;
    }
    out = FormatChecked("%s %s%s", "%s %s%s", Common.Over, NumberToText(x, 3, true, true, true, false), *unitText);
}
std::string OverValueText(double x, const std::string* unitText) { return NewText(FormatOverValue, x, unitText); }

// ---- counts and integers ----

void FormatInt(std::string& out, int32_t x) { out = int_text(x); }
std::string IntToText(int32_t x) { return int_text(x); }

// FormatInt already has the shape optional expects, so it is passed directly without a lambda.
void FormatOptionalInt(std::string& out, const int32_t* x) { optional(out, x, FormatInt); }
std::string OptionalIntToText(const int32_t* x) { return NewText(FormatOptionalInt, x); }

void FormatOptionalUShort(std::string& out, const uint16_t* x) {
    optional(out, x, [](std::string& o, uint16_t v) { o = int_text(v); });
}
std::string OptionalUShortToText(const uint16_t* x) { return NewText(FormatOptionalUShort, x); }

void FormatDoubledUShort(std::string& out, const uint16_t* x) {
    // Widened before doubling, so the largest input, 65535, gives 131070 and does not wrap.
    optional(out, x, [](std::string& o, uint16_t v) { o = int_text(2 * int64_t(v)); });
}
std::string DoubledUShortToText(const uint16_t* x) { return NewText(FormatDoubledUShort, x); }

// Negative counts give the word as well; NonZeroToText below differs in showing them as numbers,
// so -3 reads "-3" there.
void FormatPositiveInt(std::string& out, int32_t x) { out = x > 0 ? int_text(x) : MeasDlg.Undef; }
std::string PositiveIntToText(int32_t x) { return NewText(FormatPositiveInt, x); }

std::string NonZeroToText(int32_t x) { return x == 0 ? MeasDlg.Undef : int_text(x); }
void FormatOptionalNonZero(std::string& out, const int32_t* x) {
    optional(out, x, [](std::string& o, int32_t v) { o = NonZeroToText(v); });
}
std::string OptionalNonZeroToText(const int32_t* x) { return NewText(FormatOptionalNonZero, x); }
void FormatNonZeroUShort(std::string& out, const uint16_t* x) {
    optional(out, x, [](std::string& o, uint16_t v) { o = NonZeroToText(v); });
}
std::string NonZeroUShortToText(const uint16_t* x) { return NewText(FormatNonZeroUShort, x); }

std::string SerialNumberToText(int32_t x) { return x == 0 ? k2200::texts::SensorDlg.undefinedsn : int_text(x); }
void FormatOptionalSerialNumber(std::string& out, const int32_t* x) {
    optional(out, x, [](std::string& o, int32_t v) { o = SerialNumberToText(v); });
}
std::string OptionalSerialNumberToText(const int32_t* x) { return NewText(FormatOptionalSerialNumber, x); }

void FormatTrendLength(std::string& out, const int32_t* minutes) {
    optional(out, minutes, [](std::string& o, int32_t v) {
        o = v == 0 ? k2200::texts::RunupGlobals.TrendLengthMinutesAuto : int_text(v);
    });
}
std::string TrendLengthToText(const int32_t* minutes) { return NewText(FormatTrendLength, minutes); }

void FormatDefaultCount(std::string& out, const int32_t* x) {
    optional(out, x, [](std::string& o, int32_t v) {
        // The negative case is settled first, so three ranges stay apart: -1 gives
        // UnknownValueText, 0 the default word, and 4 gives "4". Null is a fourth case, handled by
        // optional.
        o = v < 0 ? std::string(UnknownValueText) : v == 0 ? Common.Default : int_text(v);
    });
}
std::string DefaultCountToText(const int32_t* x) { return NewText(FormatDefaultCount, x); }

// Order 0 is the stored code for the half order, so it must not be shown as a number.
void FormatOrder(std::string& out, int32_t order) { out = order == 0 ? "1/2" : int_text(order); }
std::string OrderToText(int32_t order) { return NewText(FormatOrder, order); }

void FormatOrders(std::string& out, const k2200::OrdersParam* orders) {
    optional(out, orders, [](std::string& o, const k2200::OrdersParam& v) {
        // The half order is a flag beside maxOrder and not part of the range, which starts at 1.
        // With maxOrder 10 the text is "1/2, 1-10" when the flag is set and "1-10" when not.
        o = (v.halfOrder ? "1/2, 1-" : "1-") + int_text(v.maxOrder);
    });
}
std::string OrdersToText(const k2200::OrdersParam* orders) { return NewText(FormatOrders, orders); }

void FormatRound5(std::string& out, const float* x) {
    optional(out, x, [](std::string& o, float v) {
        // out-of-range values are held to the int range before truncating
        const double t = std::isnan(v) ? 0.0 : std::clamp(double(v), double(INT_MIN), double(INT_MAX));
        // Integer division drops the remainder toward zero: 12.9 becomes 12, then 2 * 5 = 10, and
        // -7.5 becomes -7, then -5. The clamp above is needed because casting a double outside the
        // integer's range is undefined.
        o = int_text(int64_t(t) / 5 * 5);
    });
}
std::string Round5ToText(const float* x) { return NewText(FormatRound5, x); }

void FormatPercent(std::string& out, const uint8_t* x) {
    optional(out, x, [](std::string& o, uint8_t v) { o = int_text(v) + "%"; });
}
std::string PercentToText(const uint8_t* x) { return NewText(FormatPercent, x); }

void FormatSecondsCount(std::string& out, int32_t seconds) { out = int_text(seconds) + " s"; }
std::string SecondsCountToText(int32_t seconds) { return NewText(FormatSecondsCount, seconds); }

// On false the two outputs are left untouched, so a caller must check the result or set them
// beforehand.
bool OctaveRangeLimits(int32_t range, double& lowerHz, double& upperHz) {
    // The row number is the numeric value of OctRanges, so rows must keep their order and a new
    // one belongs at the end. Index 5, for example, gives 1 to 500 Hz.
    static constexpr double kLimits[][2] = {{16, 16000}, {1, 1000}, {2, 2000}, {4, 4000},
                                            {8, 8000},   {1, 500},  {1, 250},  {1, 125}};
    // The index may come from a stored enum holding an unlisted number, so both ends are checked
    // before the table is read.
    if (range < 0 || range >= int32_t(std::size(kLimits))) return false;
    lowerHz = kLimits[range][0];
    upperHz = kLimits[range][1];
    return true;
}

void FormatOctaveRange(std::string& out, const k2200::OctRanges* range) {
    double lower = 0, upper = 0;
    if (!range) {
        out = NoValueText;
    } else if (!OctaveRangeLimits(int32_t(*range), lower, upper)) {
        // An index outside the table gets a different text from a null pointer, which keeps a bad
        // value apart from an absent one.
        out = UnknownValueText;
    } else {
        out = FrequencyValueToText(lower, true) + "-" + FrequencyValueToText(upper, true);
    }
}
std::string OctaveRangeToText(const k2200::OctRanges* range) { return NewText(FormatOctaveRange, range); }

// ---- captions ----

// no program calls this: no graph caption shows a ratio through it
std::string RatioCaptionText(bool frequency, const std::string& text) {
    return FormatChecked("%s / %s", "%s / %s", caption_word(frequency), text);
}

// With frequency false and a count of 3, the English text is "speed / 3".
void FormatRatioCount(std::string& out, const int32_t* count, bool frequency) {
    if (!count)
        out = NoValueText;
    else
        out = FormatChecked("%s / %d", "%s / %d", caption_word(frequency), *count);
}
std::string RatioCountText(const int32_t* count, bool frequency) { return NewText(FormatRatioCount, count, frequency); }

// ---- parsing ----

double ParseFrequency(std::string_view text) { return divided(parse_double(text), GetFrequencyUnitFactor()); }
// The inverse of the scaling done for display: with a factor of 60, a typed 3000 gives 50 Hz.
double ParseSpeed(std::string_view text) { return divided(parse_double(text), GetSpeedUnitFactor()); }

// Reading stops at the first character that is not a digit, so "42abc" gives 42 and "3.9" gives 3.
// Blanks between the sign and the digits end it at once and give 0.
int32_t ParseInt(std::string_view text) {
    text = skip_blanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int64_t v = 0;
    bool any = false;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        any = true;
        v = v * 10 + (c - '0');
        // Stopping here keeps v far from overflowing 64 bits however many digits follow. The limit
        // is one above INT_MAX because the magnitude of INT_MIN is 2147483648.
        if (v > int64_t(INT_MAX) + 1) break;  // beyond the bounds: held below
    }
    // Distinguishes a lone sign or plain words from digits; without digits the sign has no effect.
    if (!any) return 0;
    // 2147483648 with a minus is exactly INT_MIN, so one comparison covers both that value and
    // larger magnitudes, and the negation below it cannot overflow.
    if (negative) return v > int64_t(INT_MAX) ? INT_MIN : int32_t(-v);
    return v > int64_t(INT_MAX) ? INT_MAX : int32_t(v);
}

// The cut to 16 bits comes before the halving, and an odd number is rounded down: 6 gives 3 and 7
// gives 3 too.
uint16_t ParseHalfInt(std::string_view text) { return uint16_t(uint16_t(ParseInt(text)) / 2); }

// no program calls this: no entry reads its number through it
float ParseFloat(std::string_view text) {
    const double v = parse_double(text);
    // a number beyond the float range is no number either
    return std::fabs(v) <= double(FLT_MAX) ? float(v) : 0.0f;
}

} // namespace ui
