#include "core/params/Variable.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/params/Choices.h"
#include "core/params/ValueTexts.h"
#include "core/texts/CoreTexts.h"
#include "core/units/Unit.h"

namespace {

using namespace k2200;

template <class T>
std::vector<T> values_of(const ChoiceList& list) {
    std::vector<T> out;
    for (const auto& v : list)
        if (const T* value = variable_value<T>(*v)) out.push_back(*value);
    return out;
}

TEST(Variables, UserEntriesAndTheirTexts) {
    const Variable plain;
    EXPECT_FALSE(plain.IsUser());
    EXPECT_EQ(plain.GetText(), "user");
    EXPECT_TRUE(VariableUser().IsUser());
    EXPECT_FALSE(VariableTemplate<int32_t>(3).IsUser());

    const struct {
        int32_t unit;
        const char* text;
        float shown;  // of 2 minutes
    } cases[] = {{0, "minutes", 2.0f}, {1, "seconds", 120.0f}, {2, "user", 2.0f}, {-1, "user", 2.0f}};
    for (const auto& c : cases) {
        const VariableTimeUnit v(c.unit);
        EXPECT_TRUE(v.IsUser()) << c.unit;
        EXPECT_EQ(v.GetText(), c.text) << c.unit;
        EXPECT_FLOAT_EQ(v.FromMinutes(2.0f), c.shown) << c.unit;
        EXPECT_FLOAT_EQ(v.ToMinutes(v.FromMinutes(2.0f)), 2.0f) << c.unit;
    }
}

TEST(Variables, TextsFollowTheLanguage) {
    std::string member = "Benutzer";
    core_texts().User.Bind(&member);
    EXPECT_EQ(VariableUser().GetText(), "Benutzer");
    EXPECT_EQ(VariableTimeUnit(5).GetText(), "Benutzer");
    core_texts().User.Bind(nullptr);
}

TEST(Variables, TypeIsExact) {
    const VariableTemplate<int32_t> i(7);
    EXPECT_NE(variable_value<int32_t>(i), nullptr);
    EXPECT_EQ(variable_value<uint32_t>(i), nullptr);
    EXPECT_EQ(variable_value<float>(i), nullptr);
    EXPECT_EQ(variable_value<int32_t>(VariableUser()), nullptr);
}

TEST(ChoiceLists, FromArrays) {
    const float freqs[] = {100.0f, 200.0f, 400.0f};
    ChoiceList list = MakeChoices(std::begin(freqs), std::end(freqs), true);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(values_of<float>(list), (std::vector<float>{100.0f, 200.0f, 400.0f}));
    EXPECT_TRUE(list.back()->IsUser());

    const std::vector<int32_t> none;
    list = MakeChoices(none, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0]->IsUser());
    EXPECT_TRUE(MakeChoices(none, false).empty());

    // Variables of another type than the array's elements.
    const uint16_t counts[] = {1, 2};
    list = MakeChoices<uint32_t>(std::begin(counts), std::end(counts), false);
    EXPECT_EQ(values_of<uint32_t>(list), (std::vector<uint32_t>{1, 2}));
}

TEST(ChoiceLists, FromRanges) {
    EXPECT_TRUE(MakeRangeChoices<uint8_t>(5, 3).empty());
    EXPECT_EQ(values_of<uint8_t>(MakeRangeChoices<uint8_t>(250, 255)),
              (std::vector<uint8_t>{250, 251, 252, 253, 254, 255}));
    EXPECT_EQ(values_of<uint32_t>(MakeRangeChoices<uint32_t>(4294967294u, 4294967295u)),
              (std::vector<uint32_t>{4294967294u, 4294967295u}));
    EXPECT_EQ(MakeRangeChoices<uint32_t>(7, 7).size(), 1u);
}

TEST(ChoiceLists, Joins) {
    using L = std::vector<uint32_t>;
    const struct {
        L result;
        L expected;
    } cases[] = {
        {JoinLists(L{1, 2}, L{2, 3, 3}), L{1, 2, 3, 3}},
        {JoinLists(L{}, L{4, 4}), L{4, 4}},
        {JoinLists(L{5}, L{}), L{5}},
        // Folding from the right: b and c join first, then a takes what it lacks.
        {JoinLists(L{1}, L{2, 1}, L{2, 3}), L{1, 2, 3}},
        {JoinLists(L{1}, L{2}, L{3}, L{4}, L{5}, L{1, 6}), L{1, 2, 3, 4, 5, 6}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].result, cases[i].expected) << i;
}

TEST(ValueTexts, Numbers) {
    EXPECT_EQ(ValueToText(uint8_t(0)), "0");
    EXPECT_EQ(ValueToText(uint8_t(255)), "255");
    EXPECT_EQ(ValueToText(int32_t(0)), "0");
    EXPECT_EQ(ValueToText(int32_t(-17)), "-17");
    EXPECT_EQ(ValueToText(std::numeric_limits<int32_t>::min()), "-2147483648");
    EXPECT_EQ(ValueToText(uint32_t(4294967295u)), "4294967295");
    EXPECT_EQ(UIntToText(1000000u), "1000000");

    const struct {
        float value;
        const char* text;
    } floats[] = {{0.0f, "0"},          {1.5f, "1.5"},        {0.1f, "0.1"},
                  {1234567.0f, "1.23457e+06"}, {-2.0e-5f, "-2e-05"}, {100000.0f, "100000"}};
    for (const auto& c : floats) EXPECT_EQ(FloatToText(c.value), c.text) << c.text;
}

TEST(ValueTexts, UnitJsonText) {
    std::string text;
    UnitToJsonText(kMmPerS, text);
    EXPECT_EQ(text, R"({"id":)" + std::to_string(kMmPerS.id) + R"(,"prefix":)" +
                        std::to_string(kMmPerS.prefix) + R"(,"user":""})");
    Unit back;
    ASSERT_TRUE(UnitFromJsonText(text, back));
    EXPECT_EQ(back, kMmPerS);

    Unit user;
    user.SetUser("Umdrehung/µs");
    UnitToJsonText(user, text);
    Unit userBack;
    ASSERT_TRUE(UnitFromJsonText(text, userBack));
    EXPECT_EQ(userBack.ToText(), "Umdrehung/µs");
    EXPECT_EQ(UnitToText(userBack), "Umdrehung/µs");

    Unit kept = kG;
    EXPECT_FALSE(UnitFromJsonText("not json", kept));
    EXPECT_EQ(kept, kG);
}

TEST(ValueTexts, LogBandIndex) {
    EXPECT_EQ(LogBandIndex(1.0, 1.0), 0);
    EXPECT_EQ(LogBandIndex(1.0, 999.0), 2);
    EXPECT_EQ(LogBandIndex(1.0, 1000.0), 3);
    EXPECT_EQ(LogBandIndex(0.1, 0.5), -4);  // log10(0.5) = -0.301
    EXPECT_EQ(LogBandIndex(1.0, 0.0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(LogBandIndex(1.0, -3.0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(LogBandIndex(1e-300, 1e300), std::numeric_limits<int32_t>::max());
}

} // namespace
