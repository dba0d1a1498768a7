/*
 * Runs the parameter checks of a default ParamsConditions against values on both sides of their
 * limits. A check takes a pointer to the value and a ParamCheckContext, which says where issues
 * are recorded and whether a bad value is replaced. The number passed first to many checks picks
 * the limits that apply, and a type without limits passes. Many tests report first and then switch
 * autoCorrect on in the same context, so recorded issues carry over until the list is cleared. The
 * last tests cover the accessors that map a type number to its limit or list.
 */
#include "core/params/ParamsConditions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace k2200 {
namespace {

// The context records into the vector of the same object, so a Checked has to stay where it was
// made: the context of a copy would still point at the first object's vector.
struct Checked {
    std::vector<ParamIssue> issues;
    ParamCheckContext ctx{&issues, false, 0, {}, false};
};

// T must be the exact type the check stored its limit with. Any other type, like a missing limit,
// gives NaN, which equals nothing, so comparing the result also tests the stored type.
template <class T>
double limit_value(const ParamIssue& issue) {
    const auto* limit = dynamic_cast<const LimitValueTempl<T>*>(issue.limit.get());
    return limit ? double(limit->GetValue()) : NAN;
}

TEST(ParamsConditionsTest, DefaultsAndLists) {
    const ParamsConditions c;
    EXPECT_EQ(c.maxAcChannels, 4);
    EXPECT_EQ(c.countDefault, 4u);
    EXPECT_FLOAT_EQ(c.fmaxMax, 90000.0f);
    EXPECT_DOUBLE_EQ(c.frequencyMin, 0.1);
    // The closing 0 shows that the list is not in ascending order, so code must not take the last
    // entry as the largest.
    EXPECT_EQ(c.fsListWithByFmax.size(), 13u);
    EXPECT_EQ(c.fsListWithByFmax.back(), 0.0f);
    EXPECT_EQ(c.samplesList.size(), 18u);
    EXPECT_EQ(c.samplesList.back(), 8388608);
    EXPECT_EQ(c.linesList.back(), 3276800);
    EXPECT_EQ(c.linesListOrders.back(), 25600);
    EXPECT_EQ(c.ordersList.front(), 6.25f);
    // Equal contents, separate arrays.
    EXPECT_NE(c.fmaxList90000.data(), c.fmaxList90000Orders.data());
}

// One case per bad cell: which issue the check records, and what it stores when correcting.
struct FloatCase {
    const char* name;
    // A plain function pointer, which the generic lambdas of the table convert to because they
    // capture nothing. Extra arguments such as the type number or a sampling frequency therefore
    // have to be written inside the lambda.
    bool (*check)(const ParamsConditions&, float*, ParamCheckContext&, const float*);
    float value;
    bool passes;
    // The kind and id are compared only for failing rows, so passing rows leave them at 0.
    uint32_t kind;
    uint32_t id;
    double limit;  // NaN: no limit expected
};

// The type number decides the outcome: for fmin, type 1 refuses 20000 against 12800, type 53
// refuses 10 against 500, and type 6 lets even -5 through because it has no fmin limits.
const FloatCase kFloatCases[] = {
    {"fmin type 1 zero special", [](auto& c, float* v, auto& x, auto* k) { return c.CheckFmin(1, v, x, k); },
     0.0f, true, 0, 0, NAN},
    {"fmin type 1 too high", [](auto& c, float* v, auto& x, auto* k) { return c.CheckFmin(1, v, x, k); },
     20000.0f, false, kIssueMustBeLessOrEq, kCellParamFmin, 12800.0},
    {"fmin vfd too low", [](auto& c, float* v, auto& x, auto* k) { return c.CheckFmin(53, v, x, k); }, 10.0f,
     false, kIssueMustBeGreaterOrEq, kCellParamFmin, 500.0},
    {"fmin other type", [](auto& c, float* v, auto& x, auto* k) { return c.CheckFmin(6, v, x, k); }, -5.0f,
     true, 0, 0, NAN},
    {"fmax spectrum not listed",
     [](auto& c, float* v, auto& x, auto* k) { return c.CheckFmax(4, v, x, k, false, nullptr); }, 30000.0f,
     false, kIssueInvalidValue, kCellParamFmax, NAN},
    {"fmax spectrum high allowed",
     [](auto& c, float* v, auto& x, auto* k) { return c.CheckFmax(4, v, x, k, true, nullptr); }, 80000.0f, true,
     0, 0, NAN},
    {"fmax time in range",
     [](auto& c, float* v, auto& x, auto* k) { return c.CheckFmax(2, v, x, k, false, nullptr); }, 30000.0f,
     true, 0, 0, NAN},
    {"fmax zero with fs",
     [](auto& c, float* v, auto& x, auto* k) {
         // A sampling frequency other than zero makes an fmax of 0 acceptable.
         const float fs = 512.0f;
         return c.CheckFmax(2, v, x, k, false, &fs);
     },
     0.0f, true, 0, 0, NAN},
    {"fmax zero without fs",
     [](auto& c, float* v, auto& x, auto* k) {
         // With a sampling frequency of 0 the exception does not apply, so 0 meets the normal
         // lower limit of 25 and is reported.
         const float fs = 0.0f;
         return c.CheckFmax(2, v, x, k, false, &fs);
     },
     0.0f, false, kIssueMustBeGreaterOrEq, kCellParamFmax, 25.0},
    {"order zero", [](auto& c, float* v, auto& x, auto* k) { return c.CheckOrder(v, x, k); }, 0.0f, false,
     kIssueMustBeGreater, kCellParamOrder, 0.0},
    {"order top", [](auto& c, float* v, auto& x, auto* k) { return c.CheckOrder(v, x, k); }, 6400.0f, true, 0,
     0, NAN},
    {"order above", [](auto& c, float* v, auto& x, auto* k) { return c.CheckOrder(v, x, k); }, 6400.5f, false,
     kIssueMustBeLessOrEq, kCellParamOrder, 6400.0},
    {"multiplier zero",
     [](auto& c, float* v, auto& x, auto* k) { return c.CheckAccLimitsMultiplier(v, x, k); }, 0.0f, false,
     kIssueMustBePositive, kCellParamAccLimitsMultiplier, NAN},
    {"vel fmin high", [](auto& c, float* v, auto& x, auto* k) { return c.CheckVelFmin(v, x, k); }, 11.0f, false,
     kIssueMustBeLessOrEq, kCellParamVelFmin, 10.0},
    {"tolm sampling", [](auto& c, float* v, auto& x, auto* k) { return c.CheckTolmSampling(7, v, x, k); },
     1000.0f, false, kIssueInvalidValue, kCellParamTolmSampling, NAN},
    {"sampling freq list",
     [](auto& c, float* v, auto& x, auto* k) { return c.CheckSamplingFreq(0, v, nullptr, x, k); }, 1000.0f,
     false, kIssueInvalidValue, kCellParamSamplingFreq, NAN},
    {"line freq", [](auto& c, float* v, auto& x, auto* k) { return c.CheckLineFreq(v, x, k); }, 1001.0f, false,
     kIssueMustBeLessOrEq, kCellParamLineFreq, 1000.0},
    {"NaN center freq", [](auto& c, float* v, auto& x, auto* k) { return c.CheckCenterFreq(v, x, k); }, NAN,
     false, kIssueMustBeGreaterOrEq, kCellParamCenterFreq, 0.0},
};

TEST(ParamsConditionsTest, FloatChecksReportAndCorrect) {
    const ParamsConditions c;
    for (const FloatCase& t : kFloatCases) {
        SCOPED_TRACE(t.name);
        Checked r;
        float v = t.value;
        // The correction itself is not held against the limit: "vel fmin high" allows at most 10
        // and "fmin vfd too low" needs at least 500, yet 100 is stored for both.
        const float correction = 100.0f;
        EXPECT_EQ(t.check(c, &v, r.ctx, &correction), t.passes);
        if (t.passes) {
            EXPECT_TRUE(r.issues.empty());
            continue;
        }
        // Fatal on purpose, since the next lines index the first issue.
        ASSERT_EQ(r.issues.size(), 1u);
        EXPECT_EQ(r.issues[0].kind, t.kind);
        EXPECT_EQ(r.issues[0].paramId, t.id);
        // NaN marks rows without a limit and compares unequal even to itself, so it has to be
        // recognised with isnan.
        if (std::isnan(t.limit)) {
            EXPECT_FALSE(r.issues[0].limit);
        } else {
            EXPECT_DOUBLE_EQ(limit_value<float>(r.issues[0]), t.limit);
        }

        // Correcting without an issue list: the correction value is stored.
        ParamCheckContext fix(nullptr, true, 0, {}, false);
        // A second copy of the bad value, so the correcting pass does not depend on what the
        // reporting pass left in v.
        float w = t.value;
        EXPECT_TRUE(t.check(c, &w, fix, &correction));
        EXPECT_EQ(w, correction);
    }
}

TEST(ParamsConditionsTest, NullValueAndMissingCorrection) {
    const ParamsConditions c;
    Checked r;
    // No value means nothing to check: the call passes and adds no issue, which the count of one
    // further down relies on.
    EXPECT_TRUE(c.CheckFmin(1, nullptr, r.ctx, nullptr));
    // Correcting without a correction value is impossible: reported.
    r.ctx.autoCorrect = true;
    float v = 99999.0f;
    // 99999 is above the type 1 maximum of 12800. The failed correction leaves the value untouched
    // and still records the issue.
    EXPECT_FALSE(c.CheckFmin(1, &v, r.ctx, nullptr));
    EXPECT_EQ(v, 99999.0f);
    EXPECT_EQ(r.issues.size(), 1u);
    // A positive check never corrects to a value that is not positive.
    float m = -1.0f;
    const float zero = 0.0f;
    EXPECT_FALSE(c.CheckVelLimitsMultiplier(&m, r.ctx, &zero));
}

// CheckOrder can return true, store the correction and still add an issue, so a caller must not
// take a true result to mean that the list is empty.
TEST(ParamsConditionsTest, OrderReportsEvenWhenCorrecting) {
    const ParamsConditions c;
    Checked r;
    r.ctx.autoCorrect = true;
    float v = -1.0f;
    const float one = 1.0f;
    EXPECT_TRUE(c.CheckOrder(&v, r.ctx, &one));
    EXPECT_EQ(v, 1.0f);
    ASSERT_EQ(r.issues.size(), 1u);
    EXPECT_EQ(r.issues[0].kind, uint32_t(kIssueMustBeGreater));
}

TEST(ParamsConditionsTest, SamplesAndLinesAndOverlap) {
    const ParamsConditions c;
    Checked r;
    int32_t samples = 1000;
    EXPECT_FALSE(c.CheckSamples(2, &samples, false, r.ctx, nullptr));
    samples = 1024;
    EXPECT_TRUE(c.CheckSamples(2, &samples, false, r.ctx, nullptr));
    // Type 1 has no samples list, as the accessor test shows, but a count of 0 is refused for it
    // all the same.
    samples = 0;
    EXPECT_FALSE(c.CheckSamples(1, &samples, false, r.ctx, nullptr));
    ASSERT_EQ(r.issues.size(), 2u);
    EXPECT_EQ(r.issues[1].kind, uint32_t(kIssueInvalidValue));

    // Count mode corrects to the conditions' default, not the caller's value.
    r.issues.clear();
    // The third argument switches from sample numbers to a count, where the upper limit is 16 and
    // 17 is the first value refused.
    int32_t count = 17;
    EXPECT_FALSE(c.CheckSamples(2, &count, true, r.ctx, nullptr));
    ASSERT_EQ(r.issues.size(), 1u);
    EXPECT_EQ(r.issues[0].kind, uint32_t(kIssueMustBeLessOrEq));
    EXPECT_DOUBLE_EQ(limit_value<int32_t>(r.issues[0]), 16.0);
    r.ctx.autoCorrect = true;
    const int32_t caller = 9;
    EXPECT_TRUE(c.CheckSamples(2, &count, true, r.ctx, &caller));
    // This is countDefault, 4, and not the 9 handed in by the caller.
    EXPECT_EQ(count, 4);

    // A new context is needed because correction is now switched on in the first one, and the
    // overlap failure has to be reported.
    Checked o;
    uint8_t overlap = 101;
    EXPECT_FALSE(c.CheckOverlap(4, &overlap, o.ctx, nullptr));
    ASSERT_EQ(o.issues.size(), 1u);
    EXPECT_EQ(o.issues[0].kind, uint32_t(kIssueMustBeLessOrEq));
    // The overlap is a uint8_t but its limit is stored as int32_t, so asking for a uint8_t limit
    // here would give NaN.
    EXPECT_DOUBLE_EQ(limit_value<int32_t>(o.issues[0]), 100.0);
    // The same 101 passes for type 1, which has no overlap to check.
    EXPECT_TRUE(c.CheckOverlap(1, &overlap, o.ctx, nullptr));

    int32_t lines = 1600;
    EXPECT_TRUE(c.CheckLines(4, &lines, o.ctx, nullptr));
    lines = 1000;
    EXPECT_FALSE(c.CheckLines(4, &lines, o.ctx, nullptr));
    EXPECT_TRUE(c.CheckLines(1, &lines, o.ctx, nullptr));
}

// The four failing calls share one list and are verified by position afterwards, so their order
// must match the indexes used below.
TEST(ParamsConditionsTest, UnsignedRanges) {
    const ParamsConditions c;
    Checked r;
    uint32_t resolution = 3;
    EXPECT_FALSE(c.CheckResolution(&resolution, r.ctx, nullptr));
    uint16_t poles = 101;
    EXPECT_FALSE(c.CheckPoles(&poles, r.ctx, nullptr));
    // This check is told which parameter id to report, and the third issue has to carry that id.
    uint32_t duration = 0;
    EXPECT_FALSE(c.CheckDuration(kCellParamDuration, &duration, r.ctx, nullptr));
    uint32_t detect = 8;
    EXPECT_FALSE(c.CheckDetectType(&detect, r.ctx, nullptr));
    ASSERT_EQ(r.issues.size(), 4u);
    EXPECT_EQ(r.issues[0].kind, uint32_t(kIssueMustBeGreaterOrEq));
    EXPECT_DOUBLE_EQ(limit_value<uint32_t>(r.issues[0]), 4.0);
    EXPECT_EQ(r.issues[1].kind, uint32_t(kIssueMustBeLessOrEq));
    // The limit keeps the value's own type here, so it has to be read as uint16_t.
    EXPECT_DOUBLE_EQ(limit_value<uint16_t>(r.issues[1]), 100.0);
    EXPECT_EQ(r.issues[2].paramId, uint32_t(kCellParamDuration));
    EXPECT_EQ(r.issues[3].kind, uint32_t(kIssueInvalidValue));

    // Zero is let through although the minimum is 0.1, whereas 0.05 is a real value below that
    // minimum and fails.
    double f = 0.0;
    EXPECT_TRUE(c.CheckFrequency(&f, r.ctx, nullptr));
    f = 0.05;
    EXPECT_FALSE(c.CheckFrequency(&f, r.ctx, nullptr));
}

TEST(ParamsConditionsTest, Pairs) {
    const ParamsConditions c;
    Checked r;
    // An fmax of 0 switches the comparison off, so 100 against 0 passes while 100 against 50
    // fails.
    float fmin = 100.0f, fmax = 0.0f;
    EXPECT_TRUE(c.CheckLessThan(kCellParamFmin, kCellParamFmax, &fmin, &fmax, r.ctx, nullptr, nullptr));
    fmax = 50.0f;
    EXPECT_FALSE(c.CheckLessThan(kCellParamFmin, kCellParamFmax, &fmin, &fmax, r.ctx, nullptr, nullptr));
    ASSERT_EQ(r.issues.size(), 1u);
    EXPECT_EQ(r.issues[0].kind, uint32_t(kIssueMustBeLessThanOther));
    EXPECT_EQ(r.issues[0].otherParamId, uint32_t(kCellParamFmax));

    // Four times 30 orders is 120, so 100 lines are too few.
    int32_t lines = 100;
    float orders = 30.0f;
    EXPECT_FALSE(c.CheckAtLeastFourTimes(kCellParamLines, kCellParamOrders, &lines, &orders, r.ctx, nullptr,
                                         nullptr));
    // The issue from the fmin and fmax pair is still in the list, hence the last entry is looked
    // at.
    EXPECT_EQ(r.issues.back().kind, uint32_t(kIssueAtLeastFourTimesOther));
    r.ctx.autoCorrect = true;
    // Both values are replaced together. 400 is exactly four times 100, which is just enough.
    const int32_t l = 400;
    const float o = 100.0f;
    EXPECT_TRUE(c.CheckAtLeastFourTimes(kCellParamLines, kCellParamOrders, &lines, &orders, r.ctx, &l, &o));
    EXPECT_EQ(lines, 400);
    EXPECT_EQ(orders, 100.0f);
}

TEST(ParamsConditionsTest, Channels) {
    const ParamsConditions c;
    Checked r;
    // Channel numbers start at 0, so two zeros are valid one by one and fail only for being the
    // same.
    uint8_t a = 0, b = 0;
    EXPECT_FALSE(c.CheckChannels2(1, &a, &b, r.ctx, nullptr, nullptr));
    ASSERT_EQ(r.issues.size(), 1u);
    EXPECT_EQ(r.issues[0].kind, uint32_t(kIssueSameChannel));
    EXPECT_EQ(r.issues[0].paramId, uint32_t(kCellParamChannel1));
    EXPECT_EQ(r.issues[0].otherParamId, uint32_t(kCellParamChannel2));

    r.issues.clear();
    a = 5;
    b = 1;
    EXPECT_FALSE(c.CheckChannels2(1, &a, &b, r.ctx, nullptr, nullptr));
    ASSERT_EQ(r.issues.size(), 1u);
    EXPECT_EQ(r.issues[0].kind, uint32_t(kIssueInvalidValue));
    EXPECT_EQ(r.issues[0].paramId, uint32_t(kCellParamChannel1));

    // Only the last problem is recorded.
    r.issues.clear();
    // With a maximum of 4 channels, 9 is out of range twice and also a duplicate, yet one issue
    // remains, the duplicate.
    uint8_t x = 9, y = 9, z = 1;
    EXPECT_FALSE(c.CheckChannels3(1, &x, &y, &z, r.ctx));
    ASSERT_EQ(r.issues.size(), 1u);
    EXPECT_EQ(r.issues[0].kind, uint32_t(kIssueSameChannel));
    r.ctx.autoCorrect = true;
    // Correction renumbers the whole set as 0, 1, 2, so even z, which held a valid 1, is changed.
    EXPECT_TRUE(c.CheckChannels3(1, &x, &y, &z, r.ctx));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(z, 2);

    // No channel maximum for the type: passes; a maximum of 0 refuses every channel.
    ParamsConditions none;
    none.maxAcChannels = 0;
    Checked q;
    uint8_t ch = 0;
    // A null second channel leaves only the first to be checked.
    EXPECT_TRUE(c.CheckChannels2(6, &ch, nullptr, q.ctx, nullptr, nullptr));
    EXPECT_FALSE(none.CheckChannels2(1, &ch, nullptr, q.ctx, nullptr, nullptr));
}

TEST(ParamsConditionsTest, Units) {
    const ParamsConditions c;
    const Unit acc = kG;
    ParamCheckContext ctx(nullptr, true, 0, {&acc}, false);
    // Type 6 works in RPM whatever the input's unit is, so mil is replaced.
    Unit u = kMil;
    EXPECT_TRUE(c.CheckUnit(6, &u, ctx));
    EXPECT_EQ(u, kRPM);

    std::vector<ParamIssue> issues;
    ParamCheckContext report(&issues, false, 0, {&acc}, false);
    Unit pressure = kPa;
    EXPECT_FALSE(c.CheckUnit(12, &pressure, report));
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].paramId, uint32_t(kCellParamUnit));
    Unit vel = kMmPerS;
    EXPECT_TRUE(c.CheckUnit(1, &vel, report));  // velocity from acceleration
    Unit volts = kMV;
    EXPECT_TRUE(c.CheckUnit(1, &volts, report));  // millivolt tolerated
    // The tolerance for millivolts does not extend to type 6.
    EXPECT_FALSE(c.IsUnitAllowed(6, false, {&acc}, kMV));

    // Imperial default for displacement types.
    ParamCheckContext imperial(nullptr, true, 1, {&acc}, false);
    // The third context argument, 1 here and 0 above, selects the imperial default, so an
    // unsuitable unit becomes mil.
    Unit temp = kDegC;
    EXPECT_TRUE(c.CheckUnit(3, &temp, imperial));
    EXPECT_EQ(temp, kMil);

    // A DC current input accepts mA.
    const Unit current = kMA;
    EXPECT_TRUE(c.IsUnitAllowed(15, true, {&current}, kMA));
}

TEST(ParamsConditionsTest, Windows) {
    const ParamsConditions c;
    Checked r;
    SpecWindowSettings w;
    w.kind = WinTransient;
    w.length = 0.0f;
    EXPECT_FALSE(c.CheckWindow(r.ctx, &w, 1024, 1024.0f));
    // One bad length yields two issues in a fixed order, first the length and then the window as a
    // whole.
    ASSERT_EQ(r.issues.size(), 2u);
    EXPECT_EQ(r.issues[0].kind, uint32_t(kIssueMustBeGreater));
    EXPECT_EQ(r.issues[0].paramId, uint32_t(kCellParamWinLength));
    EXPECT_EQ(r.issues[1].paramId, uint32_t(kCellParamWin));

    r.ctx.autoCorrect = true;
    EXPECT_TRUE(c.CheckWindow(r.ctx, &w, 1024, 1024.0f));
    // 1024 samples at a frequency of 1024 span one second; the new length and shift correspond to
    // a half and a quarter of it in milliseconds.
    EXPECT_FLOAT_EQ(w.length, 500.0f);
    EXPECT_FLOAT_EQ(w.shift, 250.0f);

    // A sampling frequency of 0 cannot give a length: the window kind is reset instead.
    SpecWindowSettings z;
    z.kind = WinExponential;
    z.length = 0.0f;
    EXPECT_TRUE(c.CheckWindow(r.ctx, &z, 1024, 0.0f));
    EXPECT_EQ(z.kind, WinHanning);

    Checked q;
    SpecWindowSettings bad;
    // A number outside the known kinds. The second window is reported under its own ids, so the
    // two windows can be told apart.
    bad.kind = static_cast<SpecWindows>(7);
    EXPECT_FALSE(c.CheckWindow2(q.ctx, &bad, 1024, 1024.0f));
    EXPECT_EQ(q.issues.at(0).paramId, uint32_t(kCellParamWin2));
    SpecWindowSettings t;
    t.kind = WinTransient;
    t.length = 0.0f;
    EXPECT_FALSE(c.CheckWindow2(q.ctx, &t, 1024, 0.0f));
    // The length issue comes last here, unlike in the first case, where the window's own issue
    // followed it.
    EXPECT_EQ(q.issues.back().paramId, uint32_t(kCellParamWinLength2));
}

// The clamp changes fmin in place and takes no context, so nothing is reported. It acts when the
// shown unit is an integral of the input's: from g to mm/s, 0.2 is raised to 1, and to um, 20000
// is lowered to 12800.
TEST(ParamsConditionsTest, IntegratedFminClamp) {
    const ParamsConditions c;
    const Unit acc = kG;
    float fmin = 0.2f;
    c.ClampIntegratedFmin(1, fmin, kMmPerS, {&acc});
    EXPECT_FLOAT_EQ(fmin, 1.0f);
    fmin = 20000.0f;
    c.ClampIntegratedFmin(1, fmin, kUm, {&acc});
    EXPECT_FLOAT_EQ(fmin, 12800.0f);
    fmin = 0.2f;
    c.ClampIntegratedFmin(1, fmin, kG, {&acc});  // no integration
    EXPECT_FLOAT_EQ(fmin, 0.2f);
    // Type 6 has no fmin limits, so the 0.2 left from the previous call stays even though the
    // units differ.
    c.ClampIntegratedFmin(6, fmin, kMmPerS, {&acc});
    EXPECT_FLOAT_EQ(fmin, 0.2f);
}

// Addresses are compared, not contents: some lists hold equal values, such as the two for an fmax
// of 90000, and only the address tells which one was returned. Types without a limit or list give
// null, so callers have to test for it.
TEST(ParamsConditionsTest, Accessors) {
    const ParamsConditions c;
    EXPECT_EQ(c.GetMaxChannels(15), &c.maxDcChannels);
    EXPECT_EQ(c.GetMaxChannels(18), &c.maxBinaryInputs);
    EXPECT_EQ(c.GetMaxChannels(6), nullptr);
    EXPECT_EQ(c.GetFmaxList(53), &c.fmaxList25600);
    EXPECT_EQ(c.GetFmaxList(29), &c.fmaxList90000Orders);
    EXPECT_EQ(c.GetFminMin(54), &c.vfdFminMin);
    EXPECT_EQ(c.GetLinesList(29), &c.linesListOrders);
    EXPECT_EQ(c.GetQuantityClasses(21), &c.soundQuantities);
    EXPECT_EQ(c.GetSamplesList(1), nullptr);
    EXPECT_TRUE(data_type_uses_ac_channels(1));
    EXPECT_FALSE(data_type_uses_ac_channels(26));
}

} // namespace
} // namespace k2200
