/*
 * Drives a parameter bound to an int32_t field that the test owns, and reads back both the field
 * and a log of the hook calls. A change runs through SetValue in fixed steps: compare with the old
 * value, check the range, ask the validators, store, tell the listeners. The log entries carry the
 * field's value at the time of the call, so they show on which side of the store a hook ran. The
 * later tests cover values handed over as variables of several types, the refusal of empty hooks,
 * and check_params over a whole list.
 */
#include "core/params/ParamDstTemplate.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/exceptions/Exceptions.h"
#include "core/params/Variable.h"
#include "tests/core/params/ParamTestSupport.h"

namespace {

using namespace k2200;
using paramtest::LevelParam;
using Log = std::vector<std::string>;

// A level parameter with two validators and two listeners that note their
// calls (with the value the field holds at that moment) in one log.
class SetValueOrder : public ::testing::Test {
protected:
    // The hooks keep this and read the flags when they are called, so a test can set a flag after
    // construction and still steer the next change.
    SetValueOrder() : param(&field, &log) {
        param.AddValidator([this](const int32_t& v, const int32_t& old) {
            log.push_back(Note("validator1", v, old));
            // A false answer ends the change without an exception, unlike the throw in the second
            // validator.
            return validator1Answer;
        });
        param.AddValidator([this](const int32_t& v, const int32_t& old) {
            log.push_back(Note("validator2", v, old));
            // Throws only after the note is written, so the last log entry names the hook that
            // failed.
            if (validator2Throws) throw Exceptions::InvalidValue(&param);
            return true;
        });
        param.AddListener([this](const int32_t& v, const int32_t& old) {
            log.push_back(Note("listener1", v, old));
            if (listener1Throws) throw Exceptions::Text("adjusted", 0);
        });
        param.AddListener([this](const int32_t& v, const int32_t& old) {
            log.push_back(Note("listener2", v, old));
        });
    }

    // Reads the field itself besides the two arguments: a change from 5 to 7 gives "validator1
    // 7<-5 field 5" before the store and "listener1 7<-5 field 7" after it.
    std::string Note(const char* who, int32_t v, int32_t old) const {
        return std::string(who) + " " + std::to_string(v) + "<-" + std::to_string(old) +
               " field " + std::to_string(field);
    }

    int32_t field = 5;
    Log log;
    bool validator1Answer = true;
    bool validator2Throws = false;
    bool listener1Throws = false;
    // Must stay below field and log: members are built in the order of declaration, and param
    // takes the addresses of both.
    LevelParam param;
};

// The "check 7" entry comes from LevelParam, which was given the log; the other four come from the
// hooks in the order they were added.
TEST_F(SetValueOrder, CheckThenValidatorsThenStoreThenListeners) {
    param.SetValue(7);
    EXPECT_EQ(field, 7);
    EXPECT_EQ(log, (Log{"check 7", "validator1 7<-5 field 5", "validator2 7<-5 field 5",
                        "listener1 7<-5 field 7", "listener2 7<-5 field 7"}));
}

// The comparison with the old value comes before the range check. 500 is above the limit of 100,
// yet not even a "check 500" entry appears.
TEST_F(SetValueOrder, SameValueDoesNothingEvenWhenInvalid) {
    field = 500;  // invalid, as a foreign record may hold
    param.SetValue(500);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(field, 500);
}

TEST_F(SetValueOrder, FailedCheckStopsBeforeTheValidators) {
    // 101 is the first value above the range, so this also pins 100 as the limit.
    EXPECT_THROW(param.SetValue(101), Exceptions::MustBeLessOrEq);
    EXPECT_EQ(field, 5);
    EXPECT_EQ(log, (Log{"check 101"}));
}

TEST_F(SetValueOrder, RefusingValidatorDropsTheChangeQuietly) {
    validator1Answer = false;
    EXPECT_NO_THROW(param.SetValue(7));
    EXPECT_EQ(field, 5);
    // The first refusal ends the round: validator2 has no entry although it would have agreed.
    EXPECT_EQ(log, (Log{"check 7", "validator1 7<-5 field 5"}));
}

TEST_F(SetValueOrder, ThrowingValidatorLeavesTheFieldUnchanged) {
    validator2Throws = true;
    EXPECT_THROW(param.SetValue(7), Exceptions::InvalidValue);
    EXPECT_EQ(field, 5);
    EXPECT_EQ(log.back(), "validator2 7<-5 field 5");
}

// The store is not rolled back when a listener throws. A caller that catches the exception must
// expect the new value in the field.
TEST_F(SetValueOrder, ThrowingListenerLeavesTheFieldChanged) {
    listener1Throws = true;
    EXPECT_THROW(param.SetValue(7), Exceptions::Text);
    EXPECT_EQ(field, 7);
    EXPECT_EQ(log.back(), "listener1 7<-5 field 7");  // the second listener is skipped
}

TEST_F(SetValueOrder, EverySetterEndsInSetValue) {
    const struct {
        const char* name;
        std::function<void()> set;
        int32_t expected;
    } cases[] = {
        {"Set", [&] { param.Set(VariableTemplate<int32_t>(8)); }, 8},
        {"SetText", [&] { param.SetText("9"); }, 9},
        {"SetStoredText", [&] { param.SetStoredText("11"); }, 11},
        {"SetTextFor", [&] { param.SetTextFor("12", VariableUser()); }, 12},
        {"SetDefault", [&] { param.SetDefault(); }, 10},
    };
    for (const auto& c : cases) {
        // Every round starts from 5, because the expected last entry names 5 as the old value.
        field = 5;
        log.clear();
        c.set();
        EXPECT_EQ(field, c.expected) << c.name;
        // Five entries are one check, two validators and two listeners; a setter that wrote the
        // field directly would leave fewer. ASSERT ends the test here, since back() on an empty
        // log is undefined.
        ASSERT_EQ(log.size(), 5u) << c.name;
        EXPECT_EQ(log.back(), Note("listener2", c.expected, 5)) << c.name;
    }
}

TEST_F(SetValueOrder, ListenerChainsRunDepthFirst) {
    // A dependent parameter that follows this one through a listener, and
    // whose own listener runs before this parameter's second listener.
    int32_t dependentField = 0;
    // Without a log pointer the parameter notes no checks, so the log holds just the lines pushed
    // by the listeners below.
    LevelParam dependent(&dependentField, nullptr);
    dependent.AddListener([this](const int32_t& v, const int32_t&) {
        log.push_back("dependent " + std::to_string(v));
    });
    auto* dep = &dependent;
    LevelParam source(&field, nullptr);
    // The nested SetValue runs to its end inside this listener: 20 becomes 40 in the dependent
    // field, and its listener has logged before the next listener of source starts.
    source.AddListener([dep](const int32_t& v, const int32_t&) { dep->SetValue(v * 2); });
    source.AddListener([this](const int32_t& v, const int32_t&) {
        log.push_back("source " + std::to_string(v));
    });
    source.SetValue(20);
    EXPECT_EQ(dependentField, 40);
    EXPECT_EQ(log, (Log{"dependent 40", "source 20"}));
}

TEST_F(SetValueOrder, FixRepairsOnlyAnInvalidValue) {
    // 5 is valid, so a single check is all that happens: no validator or listener hears of it.
    param.Fix();
    EXPECT_EQ(field, 5);
    EXPECT_EQ(log, (Log{"check 5"}));

    field = 200;
    // Gives Fix its replacement: 200 fails the check and 100, the upper limit, passes.
    param.nearest = 100;
    log.clear();
    param.Fix();
    EXPECT_EQ(field, 100);
    // The repair takes the normal SetValue path, so listeners learn of it with 200 as the old
    // value.
    EXPECT_EQ(log.back(), Note("listener2", 100, 200));
}

TEST_F(SetValueOrder, FixSwallowsEveryFailure) {
    field = 200;
    validator1Answer = false;  // the replacement is refused
    EXPECT_NO_THROW(param.Fix());
    EXPECT_EQ(field, 200);

    validator1Answer = true;
    // 150 is above the limit as well. Fix then leaves 200 in place and does not fall back to the
    // default of 10.
    param.nearest = 150;  // no valid neighbour
    EXPECT_NO_THROW(param.Fix());
    EXPECT_EQ(field, 200);

    // With -1 here the replacement is the default, which is how the field ends at 10.
    param.nearest = -1;
    listener1Throws = true;  // stored, then a listener throws
    EXPECT_NO_THROW(param.Fix());
    EXPECT_EQ(field, 10);
}

TEST_F(SetValueOrder, CheckAndCheckCurrentDoNotStore) {
    EXPECT_THROW(param.Check(VariableTemplate<int32_t>(-1)), Exceptions::MustBeGreaterOrEq);
    EXPECT_NO_THROW(param.Check(VariableTemplate<int32_t>(50)));
    // A direct write to the field passes by every check, so CheckCurrent is what finds the bad
    // value.
    field = -3;
    EXPECT_THROW(param.CheckCurrent(), Exceptions::MustBeGreaterOrEq);
    EXPECT_EQ(field, -3);
    // One entry per call: neither form of check reaches the validators.
    EXPECT_EQ(log, (Log{"check -1", "check 50", "check -3"}));
}

// ---- variables of the right type, of another type, and user entries ----

class VariablesAtTheInterface : public ::testing::Test {
protected:
    // Stands before param, whose initializer takes its address.
    int32_t field = 5;
    LevelParam param{&field, nullptr};
    VariableTemplate<int32_t> valid{7};
    VariableTemplate<int32_t> invalid{700};
    // Holds the same number as valid, so a refusal can only be due to the type.
    VariableTemplate<float> otherType{7.0f};
    VariableUser user;
    VariableTimeUnit seconds{VariableTimeUnit::kSeconds};
};

TEST_F(VariablesAtTheInterface, IsAcceptableNeverThrows) {
    EXPECT_TRUE(param.IsAcceptable(valid));
    EXPECT_FALSE(param.IsAcceptable(invalid));
    EXPECT_FALSE(param.IsAcceptable(otherType));
    // Acceptable is wider than settable: the user entry passes here, while Set refuses it in the
    // next test.
    EXPECT_TRUE(param.IsAcceptable(user));
    EXPECT_TRUE(param.IsAcceptable(seconds));
}

TEST_F(VariablesAtTheInterface, OtherTypesAreIncompatible) {
    EXPECT_THROW(param.Set(otherType), Exceptions::IncompatibleValue);
    EXPECT_THROW(param.Set(user), Exceptions::IncompatibleValue);
    EXPECT_THROW(param.Check(otherType), Exceptions::IncompatibleValue);
    EXPECT_THROW(param.FormatVariable(otherType), Exceptions::IncompatibleValue);
    EXPECT_EQ(field, 5);
    // The block would pass silently if nothing were thrown; the first EXPECT_THROW of this test
    // already rules that out.
    try {
        param.Set(otherType);
    } catch (const Exceptions::IncompatibleValue& e) {
        // The exception carries the parameter, from which a handler can tell the field that was
        // refused.
        EXPECT_EQ(e.GetParam(), &param);
        EXPECT_EQ(e.GetText(), "Level: incompatible value");
    }
}

TEST_F(VariablesAtTheInterface, EqualityAndTexts) {
    EXPECT_TRUE(param.IsEqual(VariableTemplate<int32_t>(5)));
    EXPECT_TRUE(param.IsEqualTo(VariableTemplate<int32_t>(5)));
    EXPECT_FALSE(param.IsEqual(valid));
    // Equality needs the same type: 5.0f does not equal the stored int 5, and the answer is false
    // instead of an exception.
    EXPECT_FALSE(param.IsEqual(VariableTemplate<float>(5.0f)));
    EXPECT_FALSE(param.IsEqual(user));
    EXPECT_EQ(param.FormatVariable(valid), "7");
    // User and unit variables bring their own words, whereas a float variable makes the same call
    // throw.
    EXPECT_EQ(param.FormatVariable(user), "user");
    EXPECT_EQ(param.FormatVariable(seconds), "seconds");
}

TEST_F(VariablesAtTheInterface, DefaultsOfTheTemplate) {
    EXPECT_TRUE(param.IsVisible());
    EXPECT_TRUE(param.IsEditable());
    EXPECT_TRUE(param.HasValue());
    EXPECT_EQ(param.GetEditKind(), kEditSignedInt);
    EXPECT_EQ(param.GetCaptionFor(user), "Level");
    EXPECT_EQ(param.GetKey(), "Level");
    EXPECT_EQ(param.GetValueText(), "5");
    EXPECT_EQ(param.GetStoredText(), "5");
    EXPECT_EQ(param.GetNote(), "");
    EXPECT_EQ(param.GetHint(), "");
    EXPECT_EQ(param.GetUnitText(), "");
    EXPECT_TRUE(param.GetSubParams().empty());
    EXPECT_TRUE(param.IsTranslated());
}

TEST(ParamHooks, EmptyHookIsRefusedWhenAdded) {
    int32_t field = 1;
    LevelParam param(&field, nullptr);
    // Refused on adding, so the mistake shows at its source and not at some later change.
    EXPECT_THROW(param.AddValidator({}), std::invalid_argument);
    EXPECT_THROW(param.AddListener({}), std::invalid_argument);
    // Nothing was added: a change runs to its end.
    param.SetValue(2);
    EXPECT_EQ(field, 2);
}

// A parameter whose check throws something outside the core family.
class BrokenParam final : public paramtest::LevelParam {
public:
    using LevelParam::LevelParam;
    void CheckValue(const int32_t&) const override { throw std::runtime_error("broken"); }
};

class CheckParams : public ::testing::Test {
protected:
    // Valid 0-100; each check is noted in the log.
    std::shared_ptr<LevelParam> Make(int32_t value) {
        // Each value has its own heap block because the parameters keep raw pointers: a plain
        // vector of ints would move its elements as it grows.
        fields.push_back(std::make_unique<int32_t>(value));
        return std::make_shared<LevelParam>(fields.back().get(), &log);
    }

    std::vector<std::unique_ptr<int32_t>> fields;
    Log log;
};

TEST_F(CheckParams, WithAndWithoutAnErrorList) {
    const ParamList params{Make(5), Make(200), Make(7), Make(-1)};
    // The expected texts come from the same exception classes, so the test pins which limit is
    // named for which parameter, not the wording.
    const std::string tooHigh = Exceptions::MustBeLessOrEq(params[1].get(), "100").GetText();
    const std::string tooLow = Exceptions::MustBeGreaterOrEq(params[3].get(), "0").GetText();

    // Without a list: false at the first failure; the rest is not checked.
    EXPECT_FALSE(check_params(params, nullptr));
    EXPECT_EQ(log, (Log{"check 5", "check 200"}));

    // With a list: every parameter is checked, one text per failure in order.
    log.clear();
    // The earlier entry must survive: check_params appends and does not clear the list.
    std::vector<std::string> errors{"earlier"};
    EXPECT_FALSE(check_params(params, &errors));
    EXPECT_EQ(log, (Log{"check 5", "check 200", "check 7", "check -1"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"earlier", tooHigh, tooLow}));

    // All valid: true, nothing added.
    errors.clear();
    EXPECT_TRUE(check_params({Make(0), Make(100)}, &errors));
    EXPECT_TRUE(errors.empty());
    // An empty list counts as valid, and no error list is needed for it.
    EXPECT_TRUE(check_params({}, nullptr));
}

TEST_F(CheckParams, OtherExceptionsPassOut) {
    int32_t field = 5;
    std::vector<std::string> errors;
    const ParamList params{Make(200), std::make_shared<BrokenParam>(&field, nullptr)};
    EXPECT_THROW(check_params(params, &errors), std::runtime_error);
    EXPECT_EQ(errors.size(), 1u);  // the first failure was noted before
}

} // namespace
