/*
 * Judges measurement settings against the limits held in a ParamsConditions object, with an
 * integer data type deciding which limits apply. The single-setting checks mostly hand their
 * bounds or lists to CheckRange, CheckInList or CheckRangeOrList, and a bad value then goes to
 * fail, which either overwrites the setting through its pointer or records an issue in the
 * caller's context. True means the setting may stand as it now is: it was good, was corrected, was
 * null, or has no rule for that type. The accessors further down return a pointer to the limit for
 * a type, or null when the type has none, and several checks rely on that null to skip themselves.
 * The file's fixed lists back the object's list fields, and params_conditions hands out one shared
 * instance.
 */
#include "core/params/ParamsConditions.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "core/units/UnitConversion.h"

namespace k2200 {

namespace {

// Plain linear search; the type sets are a few entries long, so their order is of no importance.
bool one_of(int32_t type, std::initializer_list<int32_t> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}
bool in_range(int32_t type, int32_t low, int32_t high) { return type >= low && type <= high; }

// Compares with exact equality, floats included. That works because the float entries are whole
// numbers or binary fractions such as 6.25 and 12.5, which a float holds exactly. A value that is
// off by one rounding step is not found, and a NaN is found in no list.
template <class T>
bool list_holds(std::span<const T> list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void append(ParamCheckContext& ctx, uint32_t kind, uint32_t id, uint32_t other = 0,
            std::shared_ptr<const LimitValue> limit = {}) {
    // A context without an issue list is allowed: the caller still learns of the failure from the
    // false result, and the details are dropped.
    if (ctx.issues) ctx.issues->push_back(ParamIssue{kind, id, other, std::move(limit)});
}

// Corrects from the correction value when the context asks for it and one is
// given; records the issue otherwise.
template <class T>
bool fail(ParamCheckContext& ctx, T* value, const T* correction, uint32_t kind, uint32_t id,
          std::shared_ptr<const LimitValue> limit = {}) {
    // The value must not be null here; callers return before this for a null setting. The
    // correction is written as given and is not checked again, so it has to satisfy the rule that
    // just failed.
    if (ctx.autoCorrect && correction) {
        *value = *correction;
        // A corrected value counts as a pass and leaves no issue behind, so the caller cannot tell
        // it from a value that was good from the start.
        return true;
    }
    append(ctx, kind, id, 0, std::move(limit));
    return false;
}

template <class T>
std::shared_ptr<const LimitValue> limit_of(int32_t tag, T value) {
    // unsigned char has no limit type of its own; it travels as an int.
    if constexpr (std::is_same_v<T, uint8_t>)
        return LimitValueTempl<int32_t>::Make(tag, int32_t(value));
    else
        return LimitValueTempl<T>::Make(tag, value);
}

constexpr float kListA[] = {196608, 65536, 32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64};
// The same rates as kListA plus 0. The 0 must stay in this list: CheckSamplingFreq writes it as a
// correction and also accepts it as an ordinary entry.
constexpr float kListB[] = {196608, 65536, 32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64, 0};
constexpr float kListC[] = {25600, 12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
// Holds the same values as kListD2 but backs a different field. GetFmaxList gives this one to
// types 9, 10, 24, 28, 29, 55 and 56, so either list can be changed without touching the other.
constexpr float kListD1[] = {90000, 25600, 12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
constexpr float kListD2[] = {90000, 25600, 12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
constexpr float kListE[] = {12800, 6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
// The powers of two from 2^6 to 2^23.
constexpr int32_t kListF[] = {64,     128,    256,     512,     1024,    2048,
                              4096,   8192,   16384,   32768,   65536,   131072,
                              262144, 524288, 1048576, 2097152, 4194304, 8388608};
// 25 times the powers of two, from 25 * 2^0 up to 25 * 2^17 = 3276800. kListH follows the same
// steps but ends at 25 * 2^10 = 25600.
constexpr int32_t kListG[] = {25,     50,     100,    200,    400,     800,     1600,    3200,    6400,
                              12800,  25600,  51200,  102400, 204800,  409600,  819200,  1638400, 3276800};
constexpr int32_t kListH[] = {25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600};
constexpr float kListI[] = {6.25f, 12.5f, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400};
constexpr float kListJ[] = {8192, 4096, 2048, 1024, 512, 256, 128, 64};
constexpr float kListK[] = {6400, 3200, 1600, 800, 400, 200, 100, 50, 25};
// Values that are accepted even where they lie outside the range from fminMin to fminMax; see
// CheckRangeOrList.
constexpr float kListL[] = {10, 1, 0};
// Quantity classes rather than setting values: UnitPasses refuses a unit whose class is not
// listed, before it looks at the sensors.
constexpr int32_t kDemodQuantities[] = {kQuantityAcceleration, kQuantityVoltage};
constexpr int32_t kSoundQuantities[] = {kQuantityPressure};

} // namespace

// ---- data type classes ----
bool data_type_uses_ac_channels(int32_t type) { return !one_of(type, {6, 15, 16, 18, 26}); }
bool data_type_is_binary_input(int32_t type) { return type == 18; }
bool data_type_is_dc(int32_t type) { return type == 15 || type == 16; }
bool data_type_feeds_density(int32_t type) { return one_of(type, {1, 6, 12, 15, 17, 20, 21, 26, 53}); }
bool data_type_feeds_min_max(int32_t type) { return one_of(type, {4, 9, 13, 29, 54}); }
// Decides two things: whether UnitPasses asks units_compatible to accept derived quantities, and
// whether ClampIntegratedFmin does anything. Adding a type here changes both.
bool data_type_allows_derived_quantities(int32_t type) {
    return in_range(type, 1, 5) || in_range(type, 9, 11) || type == 17 || in_range(type, 19, 22) ||
           one_of(type, {28, 29, 33, 52, 55, 56});
}
bool data_type_is_order_related(int32_t type) { return one_of(type, {9, 10, 28, 29, 56}); }
bool data_type_is_spectrum_or_order(int32_t type) { return one_of(type, {4, 9, 10, 28, 29}); }
// These types take any fmax between fmaxMin and fmaxMax. Type 4 is left out although it shares
// their fmax list, so it is held to the listed values.
bool data_type_has_fmax_range(int32_t type) { return one_of(type, {1, 2, 3, 17, 33}); }
bool data_type_is_speed(int32_t type) { return type == 6; }
bool data_type_is_ir_temperature(int32_t type) { return type == 26; }
// An exact comparison; a NaN counts as different from one.
bool value_differs_from_one(double value) { return value != 1.0; }
// A NaN gives false, as no comparison with it holds; negative zero gives true.
bool value_not_negative(double value) { return value >= 0.0; }

// The list fields are views, not copies. The arrays behind them have static storage, so the views
// stay valid for as long as any ParamsConditions object exists.
ParamsConditions::ParamsConditions()
    : fsList(kListA), fsListWithByFmax(kListB), fmaxList25600(kListC), fmaxList90000Orders(kListD1),
      fmaxList90000(kListD2), fmaxList12800(kListE), samplesList(kListF), linesList(kListG),
      linesListOrders(kListH), ordersList(kListI), tolmFsList(kListJ), demodRangeList(kListK),
      fminSpecialList(kListL), demodQuantities(kDemodQuantities), soundQuantities(kSoundQuantities) {}

ParamsConditions& params_conditions() {
    // Built on the first call, and the language makes that first construction safe across threads.
    // The reference is not const, so a limit changed through it changes the outcome for every
    // later check made on this instance; nothing here locks such a change.
    static ParamsConditions conditions;
    return conditions;
}

// ---- generic checks ----

bool ParamsConditions::CheckPositive(uint32_t id, float* value, ParamCheckContext& ctx,
                                     const float* correction) {
    // Zero fails, and so does a NaN, because the test asks for "greater than" instead of rejecting
    // "less or equal".
    if (!value || *value > 0.0f) return true;
    // A correction that is itself zero, negative or NaN is treated as no correction, so the issue
    // is recorded instead of one bad value replacing another.
    const bool usable = correction && *correction > 0.0f;
    return fail(ctx, value, usable ? correction : nullptr, kIssueMustBePositive, id);
}

// A null bound leaves that side open. The minimum is tested first and each failure returns at
// once, so one call records at most one issue. The issue carries the bound that was broken, while
// the same correction serves both sides.
template <class T>
bool ParamsConditions::CheckRange(uint32_t id, T* value, const T* min, const T* max, int32_t tag,
                                  ParamCheckContext& ctx, const T* correction) {
    if (!value) return true;
    // A NaN is below every minimum: the comparison is written to fail for it.
    if (min && !(*value >= *min))
        return fail(ctx, value, correction, kIssueMustBeGreaterOrEq, id, limit_of(tag, *min));
    // Written to fail for a NaN as well, which matters when there is no minimum to catch it first,
    // as in CheckLineFreq and CheckSpeedFreq.
    if (max && !(*value <= *max))
        return fail(ctx, value, correction, kIssueMustBeLessOrEq, id, limit_of(tag, *max));
    return true;
}

// The template's body lives in this file, so other files can link only against the types
// instantiated here. A setting of a further type needs its own line.
template bool ParamsConditions::CheckRange<uint16_t>(uint32_t, uint16_t*, const uint16_t*, const uint16_t*,
                                                     int32_t, ParamCheckContext&, const uint16_t*);
template bool ParamsConditions::CheckRange<int32_t>(uint32_t, int32_t*, const int32_t*, const int32_t*,
                                                    int32_t, ParamCheckContext&, const int32_t*);
template bool ParamsConditions::CheckRange<uint32_t>(uint32_t, uint32_t*, const uint32_t*, const uint32_t*,
                                                     int32_t, ParamCheckContext&, const uint32_t*);
template bool ParamsConditions::CheckRange<float>(uint32_t, float*, const float*, const float*, int32_t,
                                                  ParamCheckContext&, const float*);
template bool ParamsConditions::CheckRange<double>(uint32_t, double*, const double*, const double*, int32_t,
                                                   ParamCheckContext&, const double*);

bool ParamsConditions::CheckInList(uint32_t id, float* value, FloatList list, ParamCheckContext& ctx,
                                   const float* correction) {
    // No limit accompanies the issue, since a list has no single bound to report.
    if (!value || list_holds(list, *value)) return true;
    return fail(ctx, value, correction, kIssueInvalidValue, id);
}

bool ParamsConditions::CheckRangeOrList(uint32_t id, float* value, const float* min, const float* max,
                                        const FloatList* list, int32_t tag, ParamCheckContext& ctx,
                                        const float* correction) {
    if (!value) return true;
    // The list comes before the range so that a listed value passes even when it is out of range.
    // CheckFmin relies on this for 10, 1 and 0, whatever fminMin is.
    if (list && list_holds(*list, *value)) return true;
    // With a bound present, a value that is not listed is judged by the range alone, and the issue
    // names the broken bound. The list-only failure below is reached when both bounds are null.
    if (min || max) return CheckRange<float>(id, value, min, max, tag, ctx, correction);
    // Neither bounds nor a list means there is no rule for this setting, and any value passes.
    if (!list) return true;
    return fail(ctx, value, correction, kIssueInvalidValue, id);
}

// ---- checks of single settings ----

bool ParamsConditions::CheckAccFmin(float* value, ParamCheckContext& ctx, const float* correction) const {
    return CheckRangeOrList(kCellParamAccFmin, value, &fminMin, &fminMax, &fminSpecialList, kLimitTagFrequency,
                            ctx, correction);
}

bool ParamsConditions::CheckAccLimitsMultiplier(float* value, ParamCheckContext& ctx,
                                                const float* correction) const {
    return CheckPositive(kCellParamAccLimitsMultiplier, value, ctx, correction);
}

bool ParamsConditions::CheckVelFmin(float* value, ParamCheckContext& ctx, const float* correction) const {
    // Unlike CheckAccFmin, no special values are exempt: 0, 1 and 10 must lie within the range
    // like anything else.
    return CheckRange<float>(kCellParamVelFmin, value, &velFminMin, &velFminMax, kLimitTagFrequency, ctx,
                             correction);
}

bool ParamsConditions::CheckVelLimitsMultiplier(float* value, ParamCheckContext& ctx,
                                                const float* correction) const {
    return CheckPositive(kCellParamVelLimitsMultiplier, value, ctx, correction);
}

bool ParamsConditions::CheckFmin(int32_t type, float* value, ParamCheckContext& ctx,
                                 const float* correction) const {
    // This set of types is repeated in GetFminMin, GetFminMax and GetFminSpecialList; keep the
    // four in step.
    if (in_range(type, 1, 4) || one_of(type, {17, 22, 33}))
        return CheckRangeOrList(kCellParamFmin, value, &fminMin, &fminMax, &fminSpecialList, kLimitTagFrequency,
                                ctx, correction);
    // These two types have bounds of their own and no special list, so a 0 is tested against
    // vfdFminMin.
    if (type == 53 || type == 54)
        return CheckRange<float>(kCellParamFmin, value, &vfdFminMin, &vfdFminMax, kLimitTagFrequency, ctx,
                                 correction);
    // For the remaining types the setting has no rule, so it is left as it is, even if it is a
    // NaN.
    return true;
}

bool ParamsConditions::CheckTolmFmin(int32_t type, float* value, ParamCheckContext& ctx,
                                     const float* correction) const {
    if (type != 7 && type != 8) return true;
    // The lower bound is its own, but the upper one is the fminMax that CheckFmin uses, so
    // changing that field moves both checks.
    return CheckRange<float>(kCellParamTolmFmin, value, &tolmFminMin, &fminMax, kLimitTagFrequency, ctx,
                             correction);
}

bool ParamsConditions::CheckDemodFmin(int32_t type, float* value, ParamCheckContext& ctx,
                                      const float* correction) const {
    // Types 12 to 14 share this gate with CheckDemodLow and CheckDemodFmax. The three settings are
    // checked separately; their order relative to each other is not looked at here.
    if (!in_range(type, 12, 14)) return true;
    return CheckRange<float>(kCellParamDemodFmin, value, &demodFminMin, &demodFminMax, kLimitTagFrequency, ctx,
                             correction);
}

bool ParamsConditions::CheckDemodLow(int32_t type, float* value, ParamCheckContext& ctx,
                                     const float* correction) const {
    if (!in_range(type, 12, 14)) return true;
    return CheckRange<float>(kCellParamDemodLow, value, &demodLowMin, &demodLowMax, kLimitTagFrequency, ctx,
                             correction);
}

bool ParamsConditions::CheckDemodFmax(int32_t type, float* value, ParamCheckContext& ctx,
                                      const float* correction) const {
    if (!in_range(type, 12, 14)) return true;
    return CheckRange<float>(kCellParamDemodFmax, value, &demodFmaxMin, &demodFmaxMax, kLimitTagFrequency, ctx,
                             correction);
}

bool ParamsConditions::CheckFmax(int32_t type, float* value, ParamCheckContext& ctx, const float* correction,
                                 bool highFmaxAllowed, const float* companion) const {
    if (!value) return true;
    // A 0 is accepted for the ranged types unless the companion is given and is also 0. In that
    // case the 0 goes on to the list and range below like any other number.
    if (*value == 0.0f && data_type_has_fmax_range(type) && (!companion || *companion != 0.0f)) return true;
    // Comes before the list so that it also opens the high band to types that are otherwise held
    // to listed values. For type 9, 80000 is not listed, yet it passes when highFmaxAllowed is set
    // and fmaxMax is at least 80000.
    if (highFmaxAllowed && *value >= 76800.0f && *value <= fmaxMax) return true;
    // Gives three outcomes. For type 1, 1000 is not listed and is judged by the range; for type 4,
    // the same 1000 has only the list and fails; for type 12, there is neither list nor range and
    // it passes.
    const bool ranged = data_type_has_fmax_range(type);
    return CheckRangeOrList(kCellParamFmax, value, ranged ? &fmaxMin : nullptr, ranged ? &fmaxMax : nullptr,
                            GetFmaxList(type), kLimitTagFrequency, ctx, correction);
}

bool ParamsConditions::CheckFmaxInList12800(float* value, ParamCheckContext& ctx,
                                            const float* correction) const {
    return CheckInList(kCellParamFmax, value, fmaxList12800, ctx, correction);
}

bool ParamsConditions::CheckTolmSampling(int32_t type, float* value, ParamCheckContext& ctx,
                                         const float* correction) const {
    if (type != 7 && type != 8) return true;
    return CheckInList(kCellParamTolmSampling, value, tolmFsList, ctx, correction);
}

bool ParamsConditions::CheckSamplingFreq(int32_t mode, float* value, const float* companion,
                                         ParamCheckContext& ctx, const float* correction) const {
    if (!value) return true;
    // In mode 1 a non-zero companion demands a sampling frequency of 0. A 0 skips this block and
    // passes through the list below, which contains it.
    if (mode == 1 && companion && *companion != 0.0f && *value != 0.0f) {
        static constexpr float kByFmax = 0.0f;
        // Offers 0 as the correction whatever the caller supplied, because it is the one value
        // this combination accepts.
        return fail(ctx, value, &kByFmax, kIssueInvalidValue, kCellParamSamplingFreq);
    }
    return CheckInList(kCellParamSamplingFreq, value, fsListWithByFmax, ctx, correction);
}

bool ParamsConditions::CheckSamples(int32_t type, int32_t* value, bool countMode, ParamCheckContext& ctx,
                                    const int32_t* correction) const {
    if (!value) return true;
    // Count mode ignores the data type and the samples list, and uses the count bounds alone.
    if (countMode) {
        // The count bounds are unsigned fields; compared as the signed values
        // the setting holds, clamped so that a huge bound cannot wrap.
        const int32_t low = int32_t(std::min<uint32_t>(countMin, INT32_MAX));
        const int32_t high = int32_t(std::min<uint32_t>(countMax, INT32_MAX));
        // Takes the place of the caller's correction, which is not used in this mode.
        const int32_t fallback = int32_t(std::min<uint32_t>(countDefault, INT32_MAX));
        return CheckRange<int32_t>(kCellParamSamples, value, &low, &high, kLimitTagCount, ctx, &fallback);
    }
    // The same types as in GetSamplesList; a change to one set must be made in the other.
    if (one_of(type, {2, 3, 7, 8, 14, 17, 33})) {
        if (list_holds(samplesList, *value)) return true;
        return fail(ctx, value, correction, kIssueInvalidValue, kCellParamSamples);
    }
    // The other types need no listed size, just a count above zero.
    if (*value > 0) return true;
    return fail(ctx, value, correction, kIssueInvalidValue, kCellParamSamples);
}

bool ParamsConditions::CheckLines(int32_t type, int32_t* value, ParamCheckContext& ctx,
                                  const int32_t* correction) const {
    const IntList* list = GetLinesList(type);
    // A type without a list accepts any count. The same value can pass for one type and fail for
    // another: 51200 is listed for type 4 but not for type 29, whose list ends at 25600.
    if (!value || !list || list_holds(*list, *value)) return true;
    return fail(ctx, value, correction, kIssueInvalidValue, kCellParamLines);
}

bool ParamsConditions::CheckOverlap(int32_t type, uint8_t* value, ParamCheckContext& ctx,
                                    const uint8_t* correction) const {
    // GetOverlapMax serves here as a yes-or-no test of whether the type has an overlap at all; the
    // comparison then reads the field it points to. The value is unsigned, so no lower bound is
    // needed.
    if (!value || !GetOverlapMax(type) || *value <= maxOverlapPercent) return true;
    return fail(ctx, value, correction, kIssueMustBeLessOrEq, kCellParamOverlap,
                LimitValueTempl<int32_t>::Make(kLimitTagCount, int32_t(maxOverlapPercent)));
}

bool ParamsConditions::CheckDemodRange(int32_t type, float* value, ParamCheckContext& ctx,
                                       const float* correction) const {
    if (type != 13) return true;
    return CheckInList(kCellParamRange, value, demodRangeList, ctx, correction);
}

bool ParamsConditions::CheckCenterFreq(float* value, ParamCheckContext& ctx, const float* correction) const {
    return CheckRange<float>(kCellParamCenterFreq, value, &centerFreqMin, &centerFreqMax, kLimitTagFrequency,
                             ctx, correction);
}

bool ParamsConditions::CheckFrequency(double* value, ParamCheckContext& ctx, const double* correction) const {
    // Zero is let through before the range is consulted, so it passes even if frequencyMin is
    // above it.
    if (!value || *value == 0.0) return true;
    return CheckRange<double>(kCellParamFrequency, value, &frequencyMin, &frequencyMax, kLimitTagFrequency, ctx,
                              correction);
}

bool ParamsConditions::CheckOrder(float* value, ParamCheckContext& ctx, const float* correction) const {
    if (!value) return true;
    ParamIssue issue;
    // The lower bound is exclusive and the upper one inclusive: a value equal to orderMin fails,
    // one equal to orderMax passes. That is why CheckRange, which includes both ends, is not used.
    // A NaN fails this first test.
    if (!(*value > orderMin))
        issue = {kIssueMustBeGreater, kCellParamOrder, 0, LimitValueTempl<float>::Make(kLimitTagOrder, orderMin)};
    else if (!(*value <= orderMax))
        issue = {kIssueMustBeLessOrEq, kCellParamOrder, 0, LimitValueTempl<float>::Make(kLimitTagOrder, orderMax)};
    else
        return true;
    // This check tells about the bad order also when it corrects it.
    if (ctx.issues) ctx.issues->push_back(issue);
    if (ctx.autoCorrect && correction) {
        *value = *correction;
        // True is returned with the issue already in the list, so callers must not take a
        // non-empty issue list to mean that this check failed.
        return true;
    }
    return false;
}

bool ParamsConditions::CheckOrders(float* value, ParamCheckContext& ctx, const float* correction) const {
    return CheckInList(kCellParamOrders, value, ordersList, ctx, correction);
}

bool ParamsConditions::CheckResolution(uint32_t* value, ParamCheckContext& ctx, const uint32_t* correction) const {
    return CheckRange<uint32_t>(kCellParamResolution, value, &resolutionMin, &resolutionMax, kLimitTagCount, ctx,
                                correction);
}

bool ParamsConditions::CheckBandsPerInterval(uint32_t* value, ParamCheckContext& ctx,
                                             const uint32_t* correction) const {
    return CheckRange<uint32_t>(kCellParamBandsPerInterval, value, &bandsPerIntervalMin, &bandsPerIntervalMax,
                                kLimitTagCount, ctx, correction);
}

bool ParamsConditions::CheckDuration(uint32_t id, uint32_t* value, ParamCheckContext& ctx,
                                     const uint32_t* correction) const {
    // The id comes from the caller so that several duration settings can share one pair of bounds
    // while each issue still names its own setting.
    return CheckRange<uint32_t>(id, value, &durationMin, &durationMax, kLimitTagCount, ctx, correction);
}

bool ParamsConditions::CheckPoles(uint16_t* value, ParamCheckContext& ctx, const uint16_t* correction) const {
    return CheckRange<uint16_t>(kCellParamPoles, value, &polesMin, &polesMax, kLimitTagCount, ctx, correction);
}

bool ParamsConditions::CheckRotorBars(uint16_t* value, ParamCheckContext& ctx, const uint16_t* correction) const {
    return CheckRange<uint16_t>(kCellParamRotorBars, value, &rotorBarsMin, &rotorBarsMax, kLimitTagCount, ctx,
                                correction);
}

bool ParamsConditions::CheckLineFreq(float* value, ParamCheckContext& ctx, const float* correction) const {
    // Only the upper bound is tested; the null minimum leaves the range open below.
    return CheckRange<float>(kCellParamLineFreq, value, nullptr, &lineFreqMax, kLimitTagFrequency, ctx,
                             correction);
}

bool ParamsConditions::CheckSpeedFreq(float* value, ParamCheckContext& ctx, const float* correction) const {
    return CheckRange<float>(kCellParamSpeedFreq, value, nullptr, &speedFreqMax, kLimitTagFrequency, ctx,
                             correction);
}

bool ParamsConditions::CheckDetectType(uint32_t* value, ParamCheckContext& ctx, const uint32_t* correction) const {
    // The value is unsigned, so the upper test alone confines it to 0 to 7.
    if (!value || *value <= 7) return true;
    return fail(ctx, value, correction, kIssueInvalidValue, kCellParamDetect);
}

bool ParamsConditions::CheckFrespResult(uint32_t* value, ParamCheckContext& ctx,
                                        const uint32_t* correction) const {
    if (!value || *value <= 3) return true;
    return fail(ctx, value, correction, kIssueInvalidValue, kCellParamFrespResult);
}

// ---- pairs ----

bool ParamsConditions::CheckLessThan(uint32_t firstId, uint32_t secondId, float* first, float* second,
                                     ParamCheckContext& ctx, const float* firstCorrection,
                                     const float* secondCorrection) const {
    // A second value of 0 switches the comparison off, so any first value passes with it.
    // Otherwise the order is strict: 100 against 100 fails, and a NaN on either side fails too,
    // except that a NaN first value passes beside a second value of 0.
    if (!first || !second || *second == 0.0f || *first < *second) return true;
    // Both corrections are required and both are written, even if just one value was wrong.
    // Replacing one alone could leave the new value out of order with the old one.
    if (ctx.autoCorrect && firstCorrection && secondCorrection) {
        *first = *firstCorrection;
        *second = *secondCorrection;
        return true;
    }
    append(ctx, kIssueMustBeLessThanOther, firstId, secondId);
    return false;
}

bool ParamsConditions::CheckAtLeastFourTimes(uint32_t firstId, uint32_t secondId, int32_t* first, float* second,
                                             ParamCheckContext& ctx, const int32_t* firstCorrection,
                                             const float* secondCorrection) const {
    // Both sides are widened to double, which holds every 32-bit integer exactly; a float would
    // round counts above 2^24. With 4096 as the first value, 1024 passes because 4 * 1024 = 4096,
    // while 1025 needs 4100 and fails.
    if (!first || !second || double(*first) >= 4.0 * double(*second)) return true;
    if (ctx.autoCorrect && firstCorrection && secondCorrection) {
        *first = *firstCorrection;
        *second = *secondCorrection;
        return true;
    }
    append(ctx, kIssueAtLeastFourTimesOther, firstId, secondId);
    return false;
}

bool ParamsConditions::CheckChannels3(int32_t type, uint8_t* first, uint8_t* second, uint8_t* third,
                                      ParamCheckContext& ctx) const {
    static constexpr uint8_t kFirst = 0, kSecond = 1, kThird = 2;
    const uint8_t* max = GetMaxChannels(type);
    // A type without a channel limit skips the duplicate test as well, so equal channels pass for
    // it.
    if (!max) return true;
    bool problem = false;
    ParamIssue last;
    // "channel >= max" rather than "channel > max - 1": a maximum of 0 must not wrap.
    const std::pair<uint8_t*, uint32_t> channels[] = {
        {first, kCellParamChannel1}, {second, kCellParamChannel2}, {third, kCellParamChannel3}};
    // Each problem overwrites the one before, so a single issue is reported at the end. With a
    // maximum of 4 and channels 5, 5 and 2, both fives are out of range, but the issue recorded is
    // that channels 1 and 2 are the same.
    for (const auto& [channel, id] : channels) {
        if (channel && *channel >= *max) {
            problem = true;
            last = {kIssueInvalidValue, id, 0, {}};
        }
    }
    const struct {
        uint8_t* a;
        uint8_t* b;
        uint32_t idA;
        uint32_t idB;
    } pairs[] = {{first, second, kCellParamChannel1, kCellParamChannel2},
                 {second, third, kCellParamChannel2, kCellParamChannel3},
                 {first, third, kCellParamChannel1, kCellParamChannel3}};
    for (const auto& p : pairs) {
        // A null channel takes part in no comparison, so callers with fewer channels can pass null
        // for the rest.
        if (p.a && p.b && *p.a == *p.b) {
            problem = true;
            last = {kIssueSameChannel, p.idA, p.idB, {}};
        }
    }
    if (!problem) return true;
    if (ctx.autoCorrect) {
        // One problem resets all the channels that are present, not just the wrong one: 3, 3, 2
        // becomes 0, 1, 2. The fixed numbers differ from each other, so no pair can clash
        // afterwards.
        if (first) *first = kFirst;
        if (second) *second = kSecond;
        if (third) *third = kThird;
        return true;
    }
    if (ctx.issues) ctx.issues->push_back(last);
    return false;
}

bool ParamsConditions::CheckChannels2(int32_t type, uint8_t* first, uint8_t* second, ParamCheckContext& ctx,
                                      const uint8_t* correction1, const uint8_t* correction2) const {
    const uint8_t* max = GetMaxChannels(type);
    if (!max) return true;
    bool problem = false;
    ParamIssue last;
    if (first && *first >= *max) {
        problem = true;
        last = {kIssueInvalidValue, kCellParamChannel1, 0, {}};
    }
    if (second && *second >= *max) {
        problem = true;
        last = {kIssueInvalidValue, kCellParamChannel2, 0, {}};
    }
    // Tested last so that a clash takes precedence over an out-of-range channel in the one issue
    // that is reported.
    if (first && second && *first == *second) {
        problem = true;
        last = {kIssueSameChannel, kCellParamChannel1, kCellParamChannel2, {}};
    }
    if (!problem) return true;
    // Unlike CheckChannels3, the corrections come from the caller. Each channel that is present
    // needs one; if any is missing, nothing is changed and the issue is recorded.
    if (ctx.autoCorrect && (!first || correction1) && (!second || correction2)) {
        if (first) *first = *correction1;
        if (second) *second = *correction2;
        return true;
    }
    if (ctx.issues) ctx.issues->push_back(last);
    return false;
}

// ---- units ----

bool ParamsConditions::UnitPasses(int32_t type, bool dcCurrent, const std::vector<const Unit*>& sensorUnits,
                                  const Unit& unit, bool allowCurrent) const {
    // The class filter applies even when there are no sensors, and no later exception can overrule
    // it.
    if (const IntList* classes = GetQuantityClasses(type)) {
        if (!list_holds(*classes, int32_t(unit.QuantityClass()))) return false;
    }
    const bool derived = data_type_allows_derived_quantities(type);
    const bool orders = data_type_is_order_related(type);
    // The unit has to suit every sensor in the list; one that it does not suit is enough to refuse
    // it. Null entries are skipped, so an empty list, or one holding only nulls, accepts any unit
    // that got past the class filter.
    for (const Unit* sensor : sensorUnits) {
        if (!sensor) continue;
        if (units_compatible(*sensor, unit, derived, orders)) continue;
        // A unit compatible with kMV is accepted whatever the sensor measures, except for types 6,
        // 18 and 26.
        if (!one_of(type, {6, 18, 26}) && units_compatible(unit, kMV, false, false)) continue;
        // A unit compatible with kMA needs all three conditions: the caller allows it, the type is
        // 15 or 16, and dcCurrent is set.
        if (allowCurrent && data_type_is_dc(type) && dcCurrent && units_compatible(unit, kMA, false, false))
            continue;
        return false;
    }
    return true;
}

bool ParamsConditions::IsUnitAllowed(int32_t type, bool dcCurrent, const std::vector<const Unit*>& sensorUnits,
                                     const Unit& unit) const {
    // Permits the kMA exception for a unit already chosen. CheckUnit passes false when it tries
    // out replacements, so that exception cannot justify one of them.
    return UnitPasses(type, dcCurrent, sensorUnits, unit, true);
}

bool ParamsConditions::CheckUnit(int32_t type, Unit* unit, ParamCheckContext& ctx) const {
    if (!unit || IsUnitAllowed(type, ctx.dcCurrent, ctx.sensorUnits, *unit)) return true;
    if (!ctx.autoCorrect) {
        append(ctx, kIssueInvalidValue, kCellParamUnit);
        return false;
    }
    // Unit system 1 selects kMil or kIps; any other value selects kUm or kMmPerS. The types
    // handled earlier in the chain below ignore the unit system.
    const bool imperial = ctx.unitSystem == 1;
    Unit fallback;
    if (type == 6)
        fallback = kRPM;
    else if (in_range(type, 12, 14) || type == 53)
        fallback = kG;
    else if (type == 20 || type == 21)
        fallback = kPa;
    else if (one_of(type, {3, 16, 17, 33}))
        fallback = imperial ? kMil : kUm;
    else
        fallback = imperial ? kIps : kMmPerS;
    // The excluded types keep their fixed fallback untested. For the rest, the fallback must suit
    // the sensors; if it does not, the first sensor's own unit is tried, then kMV.
    if (!one_of(type, {6, 12, 13, 14, 20, 21, 53}) &&
        !UnitPasses(type, ctx.dcCurrent, ctx.sensorUnits, fallback, false)) {
        // Only the first entry is tried as a replacement, though it is tested against all the
        // sensors. If it is null, the choice moves straight on to kMV.
        const Unit* sensor = ctx.sensorUnits.empty() ? nullptr : ctx.sensorUnits.front();
        if (sensor && UnitPasses(type, ctx.dcCurrent, ctx.sensorUnits, *sensor, false))
            fallback = *sensor;
        else if (UnitPasses(type, ctx.dcCurrent, ctx.sensorUnits, kMV, false))
            fallback = kMV;
    }
    *unit = fallback;
    // A replacement has been written by now in every case. If no candidate suited the sensors, it
    // is the default picked from the type and unit system.
    return true;
}

// ---- windows ----

bool ParamsConditions::WindowLengthCheck(ParamCheckContext& ctx, SpecWindowSettings& window, uint32_t samples,
                                         float fs, uint32_t shiftId, uint32_t lengthId) const {
    (void)shiftId;
    // The bound is exclusive, and the shift is not examined: a long enough length passes with
    // whatever shift it has.
    if (window.length > windowLengthMin) return true;
    if (ctx.autoCorrect && fs > 0.0f && std::isfinite(fs)) {
        // Half the record, in ms; a sampling frequency of 0 gives no record
        // length, and then nothing is corrected here.
        const float length = float(double(samples) / double(fs) * 1000.0 * 0.5);
        // For 2048 samples at 1024 the record lasts 2000 ms, which gives a length of 1000 and a
        // shift of 500. The new length must pass the same test as the old one; a record too short
        // for that leaves the window unchanged and falls through to the issue.
        if (length > windowLengthMin) {
            window.length = length;
            window.shift = length / 2.0f;
            return true;
        }
    }
    append(ctx, kIssueMustBeGreater, lengthId, 0, LimitValueTempl<float>::Make(kLimitTagOrder, windowLengthMin));
    return false;
}

bool ParamsConditions::CheckWindow(ParamCheckContext& ctx, SpecWindowSettings* window, uint32_t samples,
                                   float fs) const {
    // Only these two kinds are held to a length; other kinds pass here without their number being
    // checked.
    if (!window || (window->kind != WinTransient && window->kind != WinExponential)) return true;
    // With no samples the length is not examined at all, and a window of these kinds counts as bad
    // even if its length is good. When the length check does run and fails, it has already
    // recorded its own issue before the code below acts.
    if (samples != 0 &&
        WindowLengthCheck(ctx, *window, samples, fs, kCellParamWinShift, kCellParamWinLength))
        return true;
    if (ctx.autoCorrect) {
        // The last resort when the length could not be repaired: switching to a kind that is not
        // held to a length. The stored length and shift are left as they were.
        window->kind = WinHanning;
        return true;
    }
    append(ctx, kIssueInvalidValue, kCellParamWin);
    return false;
}

bool ParamsConditions::CheckWindow2(ParamCheckContext& ctx, SpecWindowSettings* window, uint32_t samples,
                                    float fs) const {
    if (!window) return true;
    // The cast turns a negative kind into a very large number, so one comparison refuses
    // everything outside 0 to 4.
    if (uint32_t(window->kind) > 4) {
        if (ctx.autoCorrect) {
            // Returns without a length check, since the new kind is not subject to one.
            window->kind = WinHanning;
            return true;
        }
        append(ctx, kIssueInvalidValue, kCellParamWin2);
        return false;
    }
    if (window->kind != WinTransient && window->kind != WinExponential) return true;
    // Unlike CheckWindow, a length that cannot be repaired is not answered by changing the kind:
    // the result is false, with the issue recorded by the length check.
    return WindowLengthCheck(ctx, *window, samples, fs, kCellParamWinShift2, kCellParamWinLength2);
}

// ---- accessors ----

const uint8_t* ParamsConditions::GetMaxChannels(int32_t type) const {
    // The accessors return pointers into this object, so a caller sees the field's current value
    // and must not keep the pointer beyond the object's life. Null means no limit; for type 6 this
    // makes CheckChannels2 and CheckChannels3 accept any channels.
    if (in_range(type, 1, 5) || in_range(type, 7, 14) || type == 17 || in_range(type, 22, 24) ||
        one_of(type, {28, 29, 32, 33}) || in_range(type, 53, 56))
        return &maxAcChannels;
    if (data_type_is_dc(type)) return &maxDcChannels;
    if (type == 18) return &maxBinaryInputs;
    return nullptr;
}

// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const float* ParamsConditions::GetFminMin(int32_t type) const {
    if (in_range(type, 1, 4) || one_of(type, {17, 22, 33})) return &fminMin;
    if (type == 53 || type == 54) return &vfdFminMin;
    return nullptr;
}

// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const float* ParamsConditions::GetFminMax(int32_t type) const {
    if (in_range(type, 1, 4) || one_of(type, {17, 22, 33})) return &fminMax;
    if (type == 53 || type == 54) return &vfdFminMax;
    return nullptr;
}

// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const float* ParamsConditions::GetFmaxMin(int32_t type) const {
    // Null for a type does not mean that its fmax is free: type 9, for example, is still bound by
    // the list from GetFmaxList.
    return data_type_has_fmax_range(type) ? &fmaxMin : nullptr;
}
// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const float* ParamsConditions::GetFmaxMax(int32_t type) const {
    return data_type_has_fmax_range(type) ? &fmaxMax : nullptr;
}

const ParamsConditions::FloatList* ParamsConditions::GetFmaxList(int32_t type) const {
    // The three type sets do not overlap, so the order of these tests does not affect the result.
    // A type found in none of them, such as 54, gets null.
    if (in_range(type, 1, 4) || one_of(type, {11, 17, 22, 33})) return &fmaxList90000;
    if (type == 5 || type == 53) return &fmaxList25600;
    if (one_of(type, {9, 10, 24, 28, 29, 55, 56})) return &fmaxList90000Orders;
    return nullptr;
}

// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const ParamsConditions::FloatList* ParamsConditions::GetFminSpecialList(int32_t type) const {
    // Types 53 and 54 have fmin bounds but no special values, hence null for them here.
    return (in_range(type, 1, 4) || one_of(type, {17, 22, 33})) ? &fminSpecialList : nullptr;
}

const ParamsConditions::IntList* ParamsConditions::GetLinesList(int32_t type) const {
    if (one_of(type, {4, 5, 11, 13, 22, 54})) return &linesList;
    if (type == 29) return &linesListOrders;
    return nullptr;
}

const uint8_t* ParamsConditions::GetOverlapMax(int32_t type) const {
    return one_of(type, {4, 5, 11, 22, 54}) ? &maxOverlapPercent : nullptr;
}

// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const float* ParamsConditions::GetTolmFminMin(int32_t type) const {
    return (type == 7 || type == 8) ? &tolmFminMin : nullptr;
}
// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const float* ParamsConditions::GetTolmFminMax(int32_t type) const {
    // Returns the shared fminMax, matching the upper bound that CheckTolmFmin applies.
    return (type == 7 || type == 8) ? &fminMax : nullptr;
}
// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const ParamsConditions::FloatList* ParamsConditions::GetTolmSamplingList(int32_t type) const {
    return (type == 7 || type == 8) ? &tolmFsList : nullptr;
}

// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const float* ParamsConditions::GetDemodFminMin(int32_t type) const {
    return in_range(type, 12, 14) ? &demodFminMin : nullptr;
}
// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const float* ParamsConditions::GetDemodFminMax(int32_t type) const {
    return in_range(type, 12, 14) ? &demodFminMax : nullptr;
}
// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const float* ParamsConditions::GetDemodFmaxMin(int32_t type) const {
    return in_range(type, 12, 14) ? &demodFmaxMin : nullptr;
}
// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const float* ParamsConditions::GetDemodFmaxMax(int32_t type) const {
    return in_range(type, 12, 14) ? &demodFmaxMax : nullptr;
}
// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const float* ParamsConditions::GetDemodLowMin(int32_t type) const {
    return in_range(type, 12, 14) ? &demodLowMin : nullptr;
}
// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const float* ParamsConditions::GetDemodLowMax(int32_t type) const {
    return in_range(type, 12, 14) ? &demodLowMax : nullptr;
}

const ParamsConditions::IntList* ParamsConditions::GetSamplesList(int32_t type) const {
    return one_of(type, {2, 3, 7, 8, 14, 17, 33}) ? &samplesList : nullptr;
}

// no program calls this: the limit messages and checks read the condition's fields by the parameter they check
const ParamsConditions::FloatList* ParamsConditions::GetDemodRangeList(int32_t type) const {
    return type == 13 ? &demodRangeList : nullptr;
}

const ParamsConditions::IntList* ParamsConditions::GetQuantityClasses(int32_t type) const {
    // Null means that the quantity class is not restricted and the sensors alone decide in
    // UnitPasses.
    if (in_range(type, 12, 14)) return &demodQuantities;
    if (type == 20 || type == 21) return &soundQuantities;
    return nullptr;
}

// ---- integrated quantities ----

void ParamsConditions::ClampIntegratedFmin(int32_t type, float& fmin, const Unit& cellUnit,
                                           const std::vector<const Unit*>& sensorUnits) const {
    // Without sensors there is nothing to derive an integration order from, so fmin stays as it
    // is.
    if (!data_type_allows_derived_quantities(type) || sensorUnits.empty()) return;
    int32_t order = 0;
    // The highest order among the sensors decides, so the limit suits the most demanding one. With
    // orders 0 and 2 the result is 2, and integratedFminMin2 applies to the whole cell.
    for (const Unit* sensor : sensorUnits)
        if (sensor) order = std::max(order, integration_order(*sensor, cellUnit));
    float low = 0.0f;
    if (order == 1)
        low = integratedFminMin1;
    else if (order == 2)
        low = integratedFminMin2;
    else
        return;
    // The special values of CheckFmin are not exempt here: an fmin of 0 is raised whenever the
    // chosen lower limit is positive. The change is made silently, with no issue recorded. A NaN
    // passes both comparisons unchanged.
    if (fmin < low) fmin = low;
    // Runs last, so the upper limit has the final say. It is the same for orders 1 and 2, and is
    // not applied at other orders because the function has already returned.
    if (fmin > integratedFminMax) fmin = integratedFminMax;
}

} // namespace k2200
