/*
 * Tests the small helpers that hold one value against a rule. A helper returns true if the value
 * is good or could be replaced by the given default; otherwise it records an issue, when the
 * context has a list, and leaves the value alone. values_equal, tested last, only compares arrays
 * and needs no context.
 */
#include "core/params/ValueChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace k2200;

struct Checked {
    std::vector<ParamIssue> issues;
    ParamCheckContext ctx{&issues, false, 0, {}, false};
};

// Each check: a passing value stays, a failing one records (kind, 7) without
// correction, becomes the default with a usable default under
// auto-correction, and still fails when the default is not usable.
TEST(ValueChecks, PassRecordCorrectOrRefuse) {
    struct Case {
        const char* name;
        bool (*check)(float& v, float d, ParamCheckContext& ctx);
        float good, bad, usableDefault, unusableDefault;
        uint32_t kind;
    };
    // Static so that the lambda below can use it without a capture; with a capture it would not
    // convert to the function pointer in Case.
    static const auto limit = std::make_shared<const LimitValueTempl<float>>(2, 10.0f);
    const Case cases[] = {
        {"not negative", [](float& v, float d, ParamCheckContext& c) { return check_not_negative(v, d, 7, c); },
         0.0f, -0.5f, 1.0f, -1.0f, kIssueMustBeNonNegative},
        {"not negative NaN", [](float& v, float d, ParamCheckContext& c) { return check_not_negative(v, d, 7, c); },
         3.0f, NAN, 1.0f, -1.0f, kIssueMustBeNonNegative},
        {"not above", [](float& v, float d, ParamCheckContext& c) { return check_not_above(v, d, 7, c, limit); },
         10.0f, 10.5f, 0.0f, 11.0f, kIssueMustBeLessOrEq},
        {"not zero", [](float& v, float d, ParamCheckContext& c) { return check_not_zero(v, d, 7, c); }, -1.0f,
         0.0f, 1.0f, 0.0f, kIssueMustNotBeZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Checked ok;
        float v = c.good;
        EXPECT_TRUE(c.check(v, c.usableDefault, ok.ctx));
        EXPECT_TRUE(ok.issues.empty());

        Checked rec;
        v = c.bad;
        EXPECT_FALSE(c.check(v, c.usableDefault, rec.ctx));
        ASSERT_EQ(rec.issues.size(), 1u);
        EXPECT_EQ(rec.issues[0].kind, c.kind);
        EXPECT_EQ(rec.issues[0].paramId, 7u);
        // Only the upper-limit check attaches a limit to its issue.
        EXPECT_EQ(rec.issues[0].limit != nullptr, c.kind == kIssueMustBeLessOrEq);

        Checked fix;
        fix.ctx.autoCorrect = true;
        // v still holds the bad value here, because the reporting call before it must not change
        // anything.
        EXPECT_TRUE(c.check(v, c.usableDefault, fix.ctx));
        EXPECT_EQ(v, c.usableDefault);
        EXPECT_TRUE(fix.issues.empty());

        Checked refuse;
        refuse.ctx.autoCorrect = true;
        // Set again because the correction above has replaced it.
        v = c.bad;
        EXPECT_FALSE(c.check(v, c.unusableDefault, refuse.ctx));
        EXPECT_EQ(refuse.issues.size(), 1u);
    }
}

TEST(ValueChecks, IndexBelowAndList) {
    Checked c;
    // With a count of 3 the valid indexes are 0 to 2, so 3 is the first one refused.
    int32_t i = 3;
    EXPECT_FALSE(check_index(i, 1, 3, 113, c.ctx));
    ASSERT_EQ(c.issues.size(), 1u);
    EXPECT_EQ(c.issues[0].kind, kIssueInvalidValue);
    // Correction stays on for the rest of this test, up to the separate context at the end.
    c.ctx.autoCorrect = true;
    EXPECT_TRUE(check_index(i, 1, 3, 113, c.ctx));
    EXPECT_EQ(i, 1);
    i = -2;
    // An unusable default does not fail this check, unlike the ones that follow; it falls back to
    // index 0.
    EXPECT_TRUE(check_index(i, 5, 3, 113, c.ctx));  // the default is out of range: 0
    EXPECT_EQ(i, 0);

    uint8_t b = 4;
    EXPECT_TRUE(check_below(b, 0, 4, 115, c.ctx));
    EXPECT_EQ(b, 0);
    b = 4;
    // The bound itself is excluded, so a default of 4 is as bad as the value and the check
    // refuses.
    EXPECT_FALSE(check_below(b, 4, 4, 115, c.ctx));
    EXPECT_EQ(b, 4);

    const int32_t list[] = {2, 4, 8};
    int32_t v = 4;
    EXPECT_TRUE(check_in_list(v, 2, list, 1, c.ctx));
    v = 5;
    EXPECT_TRUE(check_in_list(v, 8, list, 1, c.ctx));
    EXPECT_EQ(v, 8);
    v = 5;
    // The default 3 is not in the list either, so 5 is kept.
    EXPECT_FALSE(check_in_list(v, 3, list, 1, c.ctx));
    EXPECT_EQ(v, 5);

    // Without a list only the verdict.
    ParamCheckContext bare{nullptr, false, 0, {}, false};
    // A null issue list has to be tolerated when the check fails.
    EXPECT_FALSE(check_in_list(v, 2, list, 1, bare));
}

TEST(ValueChecks, ValuesEqual) {
    const int32_t a[] = {1, 2, 3}, b[] = {1, 2, 4};
    // Only the first two elements are compared, so the differing third one does not count.
    EXPECT_TRUE(values_equal(a, b, 2));
    EXPECT_FALSE(values_equal(a, b, 3));
    // Null arrays are equal only at length 0. The cast gives the template an element type, which a
    // bare nullptr lacks.
    EXPECT_TRUE(values_equal(static_cast<const int32_t*>(nullptr), nullptr, 0));
    EXPECT_FALSE(values_equal(static_cast<const int32_t*>(nullptr), nullptr, 1));
    EXPECT_FALSE(values_equal(a, nullptr, 1));
    const float f[] = {1.0f, NAN}, g[] = {1.0f, NAN};
    EXPECT_TRUE(values_equal(f, g, 1));
    // Elements are compared as numbers, so NaN differs from NaN.
    EXPECT_FALSE(values_equal(f, g, 2));
}

} // namespace
