#pragma once
// Named converters for the numbers shown on screen, so that every place that
// shows the same kind of number shows it the same way: graph and status
// values, parameter values, speeds and frequencies in the chosen units, counts
// with their special words, and the helpers that read typed numbers back.
// A null value pointer gives NoValueText.
#include <cstdint>
#include <string>
#include <string_view>

namespace k2200 {
struct OrdersParam;
enum class OctRanges : int32_t;
}

namespace ui {

// ---- graph and status values (the global precisions) ----
std::string GraphValueToText(double x);
void FormatGraphValue(std::string& out, double x);
std::string GraphValueToTextTrimmed(double x, bool plus);
void FormatGraphValueTrimmed(std::string& out, double x, bool plus);
std::string GraphValueToTextPlain(double x);
void FormatGraphValuePlain(std::string& out, double x);
void FormatStatusValue(std::string& out, double x);
// x in Hz, shown in the speed unit.
std::string SpeedToText(double hz, int digits, bool trim);
void FormatSpeed(std::string& out, double hz, int digits, bool trim);

// ---- parameter values ----
std::string ParamFloatToText(const float* x);
void FormatParamFloat(std::string& out, const float* x);
std::string ParamDoubleToText(const double* x);
void FormatParamDouble(std::string& out, const double* x);
std::string SpeedParamToText(const float* hz);
void FormatSpeedParam(std::string& out, const float* hz);
std::string Double5ToText(const double* x);
void FormatDouble5(std::string& out, const double* x);
std::string Double3ToText(const double* x);
void FormatDouble3(std::string& out, const double* x);
// 6 significant digits, trimmed ("2" for order 2).
std::string OrderValueToText(const float* order);
void FormatOrderValue(std::string& out, const float* order);
// In the frequency unit; 0 (the analysis follows the speed) gives "speed".
std::string AnalysisFrequencyToText(const double* hz);
void FormatAnalysisFrequency(std::string& out, const double* hz);
// Minutes; 0 gives "manually stopped".
std::string RequiredTimeToText(const float* minutes);
void FormatRequiredTime(std::string& out, const float* minutes);

// ---- fixed decimals ----
std::string Float3ToText(const float* x);
void FormatFloat3(std::string& out, const float* x);
// "%.0f" in a unit other than Hz, "%.2f" in Hz.
std::string FrequencyRoundToText(const float* hz);
void FormatFrequencyRound(std::string& out, const float* hz);
std::string SpeedRoundToText(const float* hz);
void FormatSpeedRound(std::string& out, const float* hz);
// "-" for a speed not above 0.
std::string SpeedRoundOrDashText(const float* hz);
// Not above 0: "detect" / "tacho" / "undef"; else "%.3f" in the unit, trimmed.
std::string LineFrequencyToText(const float* hz);
void FormatLineFrequency(std::string& out, const float* hz);
std::string SpeedFrequencyToText(const float* hz);
void FormatSpeedFrequency(std::string& out, const float* hz);
std::string PowerFrequencyToText(const double* hz);
void FormatPowerFrequency(std::string& out, const double* hz);
std::string PowerFrequencyToText(const double* hz, double factor);
void FormatPowerFrequency(std::string& out, const double* hz, double factor);
// "%.2f"; "-" at or above the largest float.
std::string Fixed2ToText(double x);
void FormatFixed2(std::string& out, double x);
// "%+.1f" of the angle in the chosen phase range; "-" for the no-value marks.
std::string PhaseToText(double degrees);
void FormatPhase(std::string& out, double degrees);
// "%.1f"; "-" outside -360 to 360.
std::string AngleToText(double degrees);
void FormatAngle(std::string& out, double degrees);
std::string DecimalsOrDashText(double x, int decimals);
// "G 6.3"; "-" for no grade.
std::string BalanceGradeToText(const double* grade);
void FormatBalanceGrade(std::string& out, const double* grade);
// "over 5mm/s"; empty without a unit text or for x not above 0.
std::string OverValueText(double x, const std::string* unitText);
void FormatOverValue(std::string& out, double x, const std::string* unitText);

// ---- counts and integers ----
std::string IntToText(int32_t x);
void FormatInt(std::string& out, int32_t x);
std::string OptionalIntToText(const int32_t* x);
void FormatOptionalInt(std::string& out, const int32_t* x);
std::string OptionalUShortToText(const uint16_t* x);
void FormatOptionalUShort(std::string& out, const uint16_t* x);
// Twice the value: poles from stored pole pairs.
std::string DoubledUShortToText(const uint16_t* x);
void FormatDoubledUShort(std::string& out, const uint16_t* x);
// Not above 0: "undef".
std::string PositiveIntToText(int32_t x);
void FormatPositiveInt(std::string& out, int32_t x);
// 0: "undef".
std::string NonZeroToText(int32_t x);
std::string OptionalNonZeroToText(const int32_t* x);
void FormatOptionalNonZero(std::string& out, const int32_t* x);
std::string NonZeroUShortToText(const uint16_t* x);
void FormatNonZeroUShort(std::string& out, const uint16_t* x);
// 0: "undefined serial number".
std::string SerialNumberToText(int32_t x);
std::string OptionalSerialNumberToText(const int32_t* x);
void FormatOptionalSerialNumber(std::string& out, const int32_t* x);
// Minutes; 0: "auto".
std::string TrendLengthToText(const int32_t* minutes);
void FormatTrendLength(std::string& out, const int32_t* minutes);
// Negative: "???"; 0: "default".
std::string DefaultCountToText(const int32_t* x);
void FormatDefaultCount(std::string& out, const int32_t* x);
// 0: "1/2".
std::string OrderToText(int32_t order);
void FormatOrder(std::string& out, int32_t order);
// "1/2, 1-10" or "1-10".
std::string OrdersToText(const k2200::OrdersParam* orders);
void FormatOrders(std::string& out, const k2200::OrdersParam* orders);
// Truncated to a whole number, then to a multiple of 5 toward zero.
std::string Round5ToText(const float* x);
void FormatRound5(std::string& out, const float* x);
std::string PercentToText(const uint8_t* x);
void FormatPercent(std::string& out, const uint8_t* x);
std::string SecondsCountToText(int32_t seconds);
void FormatSecondsCount(std::string& out, int32_t seconds);
// "lower-upper" of the octave analysis range in the frequency unit.
std::string OctaveRangeToText(const k2200::OctRanges* range);
void FormatOctaveRange(std::string& out, const k2200::OctRanges* range);
// The limits of a range index; false for an index without limits.
bool OctaveRangeLimits(int32_t range, double& lowerHz, double& upperHz);

// ---- speed or frequency captions (frequency false: speed) ----
std::string RatioCaptionText(bool frequency, const std::string& text);
std::string RatioCountText(const int32_t* count, bool frequency);
void FormatRatioCount(std::string& out, const int32_t* count, bool frequency);

// ---- reading typed numbers back (outside text: any input is safe) ----
// A value typed in the frequency (speed) unit, in Hz; 0 for no number.
double ParseFrequency(std::string_view text);
double ParseSpeed(std::string_view text);
// Leading blanks, a sign and digits; 0 for no number, the int bounds beyond them.
int32_t ParseInt(std::string_view text);
// Pole pairs from a typed number of poles: the number as 16 bits, halved.
uint16_t ParseHalfInt(std::string_view text);
// A decimal number; 0 for no number and for infinities and not-a-number.
float ParseFloat(std::string_view text);

} // namespace ui
