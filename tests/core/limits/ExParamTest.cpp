/*
 * Checks the parameter objects that stand between a JSON limits document and the texts a user
 * reads or types: captions, formatting, parsing, validity rules, and access to a member of the
 * document. A typed text is turned into a JSON value, passes the parameter's rule and is then
 * stored, so a refusal leaves the document as it was, while a warning arrives after the store. The
 * fixture fills the caption table before each test and resets it afterwards, because the texts are
 * shared by the whole test program. Later tests cover one element of an array, an entry that runs
 * an action, and alarm levels sorted by severity.
 */
#include "core/limits/AlarmParams.h"
#include "tests/support/JsonText.h"
#include "core/limits/ExHelpers.h"
#include "core/limits/LimitsParams.h"
#include "core/limits/ParamInArray.h"
#include "core/json/Json.h"
#include "core/texts/LanguageFile.h"
#include "core/texts/LimitsSection.h"
#include "core/texts/MessagesSection.h"

#include <gtest/gtest.h>

namespace {
using testsupport::parse;
using testsupport::js;
using testsupport::canon;

using namespace k2200;
using namespace k2200::Ex;




// The caption table is filled at start-up; the tests fill it the same way.
class ExParams : public ::testing::Test {
protected:
    void SetUp() override { language_file().RegisterSections(); }
    // Several tests overwrite texts in these global sections. Without the reset, a text changed by
    // one test would show up in the expectations of whichever test runs next.
    void TearDown() override {
        texts::Limits.ResetToDefaults();
        texts::Messages.ResetToDefaults();
    }
};

TEST_F(ExParams, CaptionsFollowTheLanguageAndFallBackToTheKey) {
    EXPECT_EQ(caption_of("brolt"), "Brolt");
    EXPECT_EQ(caption_of("iso10816"), "ISO 20816");
    EXPECT_EQ(caption_of("lim_unit"), "Unit");
    EXPECT_EQ(caption_of("null_value"), "invalid value");
    // An unknown key comes back as its own caption, so a text that is not in the table stays
    // visible instead of turning blank.
    EXPECT_EQ(caption_of("no_such_key"), "no_such_key");
    // Captions are looked up when they are asked for, so a text replaced after start-up shows at
    // once, in caption_of and in FormatValue alike.
    texts::Limits.TypeBrolt = "Brolt-Methode";
    EXPECT_EQ(caption_of("brolt"), "Brolt-Methode");
    EXPECT_EQ(ParamLimitsType().FormatValue(Json::Value("brolt")), "Brolt-Methode");
    // A key that is no valid UTF-8 shows each byte as a character.
    EXPECT_EQ(caption_of("a\xE9"), "a\xC3\xA9");
}

TEST_F(ExParams, TextConversionFallbacks) {
    EXPECT_EQ(to_utf8("µm"), "µm");
    // Bytes that are not valid UTF-8 give one placeholder for the whole text, unlike caption_of,
    // which converts byte by byte.
    EXPECT_EQ(to_utf8("\xFF\xFE"), "???");
    EXPECT_EQ(from_utf8("\xB5m"), "µm");
    EXPECT_EQ(uint_or(Json::Value(7), 1), 7u);
    // The second argument is the fallback for a value that is not an unsigned number. Both -7 and
    // the string "7" give 1: no sign is dropped and no string is parsed.
    EXPECT_EQ(uint_or(Json::Value(-7), 1), 1u);
    EXPECT_EQ(uint_or(Json::Value("7"), 1), 1u);
    // The largest 32-bit value must print as unsigned; through a signed 32-bit number it would
    // come out as -1.
    EXPECT_EQ(uint_text(4294967295u), "4294967295");
}

TEST_F(ExParams, MemberHelpersNeverThrowForOddDocuments) {
    Json::Value doc;
    // A null document becomes an object on the first write. An array cannot take a named member,
    // so there the helper returns false and leaves it to the caller to react.
    EXPECT_TRUE(set_numbered_member(doc, 12, Json::Value(1)));
    EXPECT_EQ(get_numbered_member(doc, 12), Json::Value(1));
    EXPECT_TRUE(get_member(doc, "x").isNull());
    Json::Value array(Json::arrayValue);
    EXPECT_FALSE(set_member(array, "k", Json::Value(1)));
    EXPECT_TRUE(get_member(array, "k").isNull());

    Json::Value nested = parse(R"({"a": {"b": 1, "c": 2}, "d": 3})");
    bool removed = false;
    remove_nested_member(nested, "a", "x", removed);
    remove_member(nested, "x", removed);
    EXPECT_FALSE(removed);
    remove_nested_member(nested, "a", "b", removed);
    EXPECT_TRUE(removed);
    // The flag belongs to the caller. It is cleared by hand here because the true left by the
    // previous removal would hide a failure of the next one.
    removed = false;
    remove_member(nested, "d", removed);
    EXPECT_TRUE(removed);
    EXPECT_EQ(nested, parse(R"({"a": {"c": 2}})"));
}

TEST_F(ExParams, TemplateValuesTextsAndParsing) {
    const ParamMachineGroup group;
    EXPECT_EQ(group.GetKey(), "mach_grp");
    EXPECT_EQ(group.GetCaption(), "Group");
    EXPECT_EQ(group.GetValue(), Json::Value(1u));
    EXPECT_EQ(group.GetAllowedValues().size(), 4u);
    EXPECT_EQ(group.FormatValue(Json::Value(3)), "3");
    // A value that does not convert shows the parameter's own value.
    EXPECT_EQ(group.FormatValue(Json::Value("x")), "1");
    EXPECT_EQ(group.ParseText("4"), Json::Value(4u));

    // This parameter holds a float, whose largest value is about 3.4e38. That is why 1e39 is
    // refused below instead of turning into infinity.
    const ParamBroltLimitsCoef coef;
    EXPECT_TRUE(coef.textEntry);
    EXPECT_EQ(coef.GetValue(), Json::Value(1.0));
    EXPECT_EQ(coef.FormatValue(Json::Value(2.5)), "2.5");
    // The shown text has six significant digits, so it is not an exact copy of the stored number.
    EXPECT_EQ(coef.FormatValue(Json::Value(1.0 / 3.0)), "0.333333");
    // Blanks around the number are skipped, but a blank followed by more text makes the entry
    // unreadable.
    EXPECT_EQ(coef.ParseText(" 1.25 ").asDouble(), 1.25);
    // A typed number is read whole: a text that is not one number of the
    // parameter's type is refused, never taken as 0 or as its leading number.
    for (const char* text : {"", " ", "abc", "1.25 x", "1.25 3", "nan", "inf", "0x10", "1e39"})
        EXPECT_THROW(coef.ParseText(text), UnreadableText) << '"' << text << '"';
    // 4294967296 is one more than a 32-bit unsigned number can hold. Like 4.5 and -1 it is
    // refused, not wrapped or cut to fit.
    for (const char* text : {"", "four", "4x", "4.5", "-1", "4294967296", "nan"})
        EXPECT_THROW(group.ParseText(text), UnreadableText) << '"' << text << '"';
    // The value decides, not the notation: 4e0 is a whole number and so suits an unsigned
    // parameter.
    EXPECT_EQ(group.ParseText("4e0"), Json::Value(4u));

    const ParamMachineFoundation foundation;
    EXPECT_EQ(foundation.FormatValue(Json::Value("flexible")), "flexible");
    EXPECT_EQ(foundation.ParseText("rigid"), Json::Value("rigid"));
    // A string parameter does not throw for unreadable bytes. They arrive as the placeholder,
    // which a validity rule can then judge.
    EXPECT_EQ(foundation.ParseText("\xFF"), Json::Value("???"));

    ParamLimUnit unit;
    EXPECT_EQ(js(unit.GetValue()), canon(R"({"id": 0, "prefix": 4, "user": ""})"));
    unit.SetAllowed({kMmPerS, kIps});
    EXPECT_EQ(unit.FormatValue(ParamLimUnit::ToJson(kMmPerS)), "mm/s");
    EXPECT_EQ(unit.ParseText("ips"), ParamLimUnit::ToJson(kIps));
    // A text that names no known unit is not an error: it is kept as a user-defined unit, and
    // IsUser tells the two cases apart.
    Unit typed;
    ParamLimUnit::Convert(unit.ParseText("furlong/s"), typed);
    EXPECT_TRUE(typed.IsUser());
}

TEST_F(ExParams, ValidityOfJsonValuesByType) {
    // Each value is judged by three parameters of different types. 2.0 counts as unsigned because
    // it has no fraction, while 2.5 and -1 suit only the float. Neither true nor null is converted
    // to a number.
    const struct {
        const char* json;
        bool group;     // unsigned template
        bool coef;      // float template
        bool type;      // string template with its rule
    } cases[] = {
        {"2", true, true, false},
        {"2.0", true, true, false},
        {"2.5", false, true, false},
        {"-1", false, true, false},
        {"\"user\"", false, false, true},
        {"\"other\"", false, false, false},
        {"null", false, false, false},
        {"[1]", false, false, false},
        {"true", false, false, false},
    };
    ParamLimitsType type;
    // The rule makes the last column stricter than the type alone: "other" is a string but is not
    // offered, so it fails.
    type.SetValidValues({"none", "user"}, "not offered");
    const ParamMachineGroup group;
    const ParamBroltLimitsCoef coef;
    for (const auto& c : cases) {
        const Json::Value v = parse(c.json);
        EXPECT_EQ(group.IsValid(v), c.group) << c.json;
        EXPECT_EQ(coef.IsValid(v), c.coef) << c.json;
        EXPECT_EQ(type.IsValid(v), c.type) << c.json;
    }
}

TEST_F(ExParams, CheckMessages) {
    ParamLimitsType type;
    type.SetValidValues({"none", "user"}, "not offered");
    // Returns the text of the thrown Error, which tells two failures apart: a value of the wrong
    // type gets the general message, a value outside the list gets the message handed to
    // SetValidValues.
    const auto message = [&](const Json::Value& v) -> std::string {
        try {
            type.Check(v);
        } catch (const Error& e) {
            return e.GetMessage();
        }
        return "passed";
    };
    EXPECT_EQ(message(Json::Value("user")), "passed");
    EXPECT_EQ(message(Json::Value("brolt")), "not offered");
    // The parameter was built before this change and still reports the new text, so the general
    // message is read at the moment the check fails.
    texts::Messages.InvalidValue = "ungültig";
    EXPECT_EQ(message(Json::Value()), "ungültig");
    EXPECT_EQ(message(Json::Value(5)), "ungültig");

    // The unit template applies its rule only.
    ParamLimUnit unit;
    EXPECT_NO_THROW(unit.Check(Json::Value("not a unit")));
    // The rule refuses the value here, and its message has to arrive unchanged through both
    // GetMessage and what().
    auto rule = std::make_shared<ValidRule<Unit>>();
    rule->message = "no unit";
    unit.SetValidRule(rule);
    try {
        unit.Check(ParamLimUnit::ToJson(kIps));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.GetMessage(), "no unit");
        EXPECT_STREQ(e.what(), "no unit");
    }
}

TEST_F(ExParams, RefusedValueIsNotStored) {
    ParamLimitsType type;
    type.SetValidValues({"none", "user"}, caption_of("invalid_value"));
    Json::Value doc = parse(R"({"type": "user"})");
    // The rule is checked before the store, so the document must equal its earlier content after
    // the throw. WriteText obeys the same rule as WriteTo.
    EXPECT_THROW(type.WriteTo(doc, Json::Value("brolt")), Error);
    EXPECT_EQ(doc, parse(R"({"type": "user"})"));
    EXPECT_THROW(type.WriteText(doc, "iso10816"), Error);
    type.WriteText(doc, "none");
    EXPECT_EQ(doc["type"], Json::Value("none"));
}

TEST_F(ExParams, WarningComesAfterTheValueIsStored) {
    ParamLimitsType type;
    type.SetWarningValues({"iso10816"}, caption_of("MsgIsoSelGrpWrn"));
    Json::Value doc(Json::objectValue);
    // The warning is thrown although the write succeeded. Code that catches it must treat the
    // value as stored and not write it again or assume the old one.
    try {
        type.WriteTo(doc, Json::Value("iso10816"));
        FAIL() << "no warning";
    } catch (const Warning& w) {
        EXPECT_EQ(w.GetMessage(), "The Machine Group is not defined");
    }
    EXPECT_EQ(doc["type"], Json::Value("iso10816"));
    EXPECT_NO_THROW(type.WriteTo(doc, Json::Value("user")));
}

TEST_F(ExParams, WriteToADocumentThatIsNoObject) {
    const ParamLimitsType type;
    // An array has no place for a named member, so the write throws and the array stays. A null
    // document instead turns into an object holding the one member.
    Json::Value doc(Json::arrayValue);
    EXPECT_THROW(type.WriteTo(doc, Json::Value("user")), Error);
    EXPECT_TRUE(doc.isArray());
    Json::Value null;
    type.WriteTo(null, Json::Value("user"));
    EXPECT_EQ(null, parse(R"({"type": "user"})"));
}

TEST_F(ExParams, EqualsComparesTypedValues) {
    const ParamLimVal value;
    // Both sides are converted to the parameter's type first, so 1 and 1.0 are equal. The string
    // "1" does not convert and therefore differs from the number 1.
    EXPECT_TRUE(value.Equals(Json::Value(1), Json::Value(1.0)));
    EXPECT_FALSE(value.Equals(Json::Value(1), Json::Value(1.5)));
    EXPECT_FALSE(value.Equals(Json::Value("1"), Json::Value(1)));
    const ParamLimUnit unit;
    Json::Value a = ParamLimUnit::ToJson(kIps);
    Json::Value b = a;
    // The user text counts only for a user-defined unit, so this change must not make two equal
    // table units differ.
    b["user"] = "ignored for a table unit";
    EXPECT_TRUE(unit.Equals(a, b));
    EXPECT_FALSE(unit.Equals(a, ParamLimUnit::ToJson(kMmPerS)));
}

TEST_F(ExParams, IntervalRuleIsOpenAtBothEnds) {
    ParamLimVal value;
    // The bounds themselves are refused: between 2 and 5, 2.0001 passes but 2.0 does not.
    value.SetInterval(2.0f, 5.0f, "unsorted");
    const struct {
        double x;
        bool valid;
    } cases[] = {{2.0, false}, {2.0001, true}, {4.9999, true}, {5.0, false}, {-1.0, false}};
    for (const auto& c : cases) EXPECT_EQ(value.IsValid(Json::Value(c.x)), c.valid) << c.x;
}

TEST_F(ExParams, ElementOfAnArray) {
    auto value = std::make_shared<ParamLimVal>();
    value->textEntry = true;
    value->editCaption = "edit";
    value->SetInterval(1.0f, 10.0f, "unsorted");
    // The index counts from zero while key and caption count from one, so index 2 reads as 3. The
    // settings made on the inner parameter above show through the wrapper.
    ParamInArray third(value, 2);
    EXPECT_EQ(third.GetKey(), "lim_vals 3");
    EXPECT_EQ(third.GetCaption(), "Limit Value 3");
    EXPECT_TRUE(third.textEntry);
    EXPECT_EQ(third.editCaption, "edit");

    Json::Value doc = parse(R"({"lim_vals": [1, 2, 3, 4]})");
    EXPECT_EQ(third.GetFrom(doc), Json::Value(3));
    third.WriteText(doc, "3.5");
    EXPECT_EQ(js(doc["lim_vals"]), canon("[1, 2, 3.5, 4]"));
    // The interval of the inner parameter guards the element too: 11 lies above 10, so the 3.5
    // written before stays.
    EXPECT_THROW(third.WriteTo(doc, Json::Value(11.0)), Error);
    EXPECT_EQ(doc["lim_vals"][2], Json::Value(3.5));

    // Missing, short or odd members.
    EXPECT_TRUE(third.GetFrom(parse(R"({"lim_vals": [1]})")).isNull());
    EXPECT_TRUE(third.GetFrom(parse(R"({"lim_vals": "x"})")).isNull());
    EXPECT_TRUE(third.GetFrom(parse("[1, 2, 3]")).isNull());
    Json::Value odd = parse(R"({"lim_vals": "x"})");
    // A member that exists but is no array is not replaced. A missing member is created, with
    // nulls in front so that the value lands at index 2.
    EXPECT_THROW(third.WriteTo(odd, Json::Value(2.0)), Error);
    EXPECT_EQ(odd, parse(R"({"lim_vals": "x"})"));
    Json::Value empty(Json::objectValue);
    third.WriteTo(empty, Json::Value(2.0));
    EXPECT_EQ(js(empty), canon(R"({"lim_vals": [null, null, 2.0]})"));
}

TEST_F(ExParams, ActionOnUserEntryRunsItsAction) {
    std::string seen;
    // WriteText passes the document and the typed text to this function, which alone decides what
    // is stored. It captures seen by reference, so seen has to outlive the parameter.
    ActionOnUserEntry add("add_limit", [&](Json::Value& doc, const std::string& text) {
        seen = text;
        doc["n"] = 1;
    });
    EXPECT_TRUE(add.textEntry);
    EXPECT_EQ(add.GetCaption(), "Add Limit Value");
    EXPECT_TRUE(add.GetValue().isNull());
    EXPECT_TRUE(add.GetAllowedValues().empty());
    EXPECT_TRUE(add.IsValid(Json::Value("anything")));
    Json::Value doc(Json::objectValue);
    add.WriteText(doc, "4.5");
    EXPECT_EQ(seen, "4.5");
    EXPECT_EQ(doc["n"], Json::Value(1));
}

TEST_F(ExParams, AlarmLevelsBySeverity) {
    const Json::Value levels = parse(R"([
        {"id": 30, "severity": 3, "name": "Alert"},
        {"id": 10, "severity": 1, "name": "Ok"},
        {"id": 20, "severity": 2, "name": "Someone's level"},
        {"id": "x", "severity": 0, "name": "no id"},
        {"id": 40, "name": "no severity"}
    ])");
    // The list is sorted by severity, not by id. Level 40 has no severity and comes first, as if
    // it were 0, and the entry whose id is a string is dropped.
    const ParamAlarm alarm(levels);
    EXPECT_EQ(alarm.GetKey(), "alarm_ids");
    EXPECT_EQ(alarm.Allowed(), (std::vector<uint32_t>{40, 10, 20, 30}));
    EXPECT_EQ(alarm.GetValue(), Json::Value(40u));
    EXPECT_EQ(alarm.FormatValue(Json::Value(10)), "Ok");
    // Level names go through the caption table when shown. A name without a caption, such as
    // "Someone's level", appears as it was entered.
    texts::Limits.Ok = "In Ordnung";
    EXPECT_EQ(alarm.FormatValue(Json::Value(10)), "In Ordnung");
    EXPECT_EQ(alarm.FormatValue(Json::Value(20)), "Someone's level");
    EXPECT_EQ(alarm.FormatValue(Json::Value(99)), "???");
    EXPECT_EQ(alarm.FormatValue(Json::Value("10")), "???");
    EXPECT_EQ(alarm.GetLevel(30)["name"], Json::Value("Alert"));
    EXPECT_TRUE(alarm.GetLevel(31).isNull());

    // Without levels the value is 0, which no level has as its id, so it formats as unknown. A
    // document that is no array behaves like an empty list.
    const ParamAlarm none{Json::Value(Json::arrayValue)};
    EXPECT_EQ(none.GetValue(), Json::Value(0u));
    EXPECT_TRUE(none.Allowed().empty());
    EXPECT_EQ(none.FormatValue(Json::Value(0)), "???");
    const ParamAlarm notAnArray{Json::Value("levels")};
    EXPECT_TRUE(notAnArray.Allowed().empty());
}

TEST_F(ExParams, DefaultAlarmLevels) {
    // Ids and severities run in step from 1 to 4, so sorting by severity keeps the order of the
    // ids.
    Json::Value levels;
    MakeDefaultAlarmLevels(levels);
    EXPECT_EQ(js(levels), canon(R"([
        {"id": 1, "severity": 1, "name": "Ok", "color": "#009900"},
        {"id": 2, "severity": 2, "name": "Warning", "color": "#00F0FF"},
        {"id": 3, "severity": 3, "name": "Alert", "color": "#0099FF"},
        {"id": 4, "severity": 4, "name": "Danger", "color": "#0000FF"}
    ])"));
    const ParamAlarm alarm(levels);
    EXPECT_EQ(alarm.Allowed(), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(alarm.FormatValue(Json::Value(4)), "Danger");
}

} // namespace
