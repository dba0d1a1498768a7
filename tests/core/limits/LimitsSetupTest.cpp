/*
 * Checks how a JSON limits document is opened, shown as a list of editable parameters and changed
 * through them. A LimitsSetup takes the document, the alarm levels, a LimitsCell describing the
 * measurement and an optional channel record; opening may already convert stored values, and
 * GetParams may fill in or correct entries. The tests then write text through the listed
 * parameters, or call InsertLimit and RemoveLimit directly, and compare the document that results.
 * Since the list depends on the type and on the number of limits, tests that change either build
 * it again before looking for new rows. A user table of n limits carries n + 1 alarm ids, one for
 * each band between and around the limits.
 */
#include "core/limits/LimitsSetup.h"
#include "tests/support/JsonText.h"

#include "core/json/Json.h"
#include "core/json/JsonFile.h"
#include "core/limits/AlarmLevel.h"
#include "core/limits/AlarmParams.h"
#include "core/limits/ExHelpers.h"
#include "core/limits/LimitsChecker.h"
#include "core/limits/LimitsParams.h"
#include "core/limits/ParamInArray.h"
#include "core/texts/LanguageFile.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

namespace {
using testsupport::parse;
using testsupport::js;
using testsupport::canon;

using namespace k2200;
using namespace k2200::Ex;




// Keeps the order of the list and any repeated keys, so comparing the result checks the sequence
// of rows as well as their presence.
std::vector<std::string> keys(const ParamList& list) {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(p->GetKey());
    return out;
}

// Returns the address of the element inside the list, so the list has to outlive the result. A key
// that is absent gives null, and with repeated keys the first match wins.
const ParamPtr* find(const ParamList& list, const std::string& key) {
    for (const auto& p : list)
        if (p->GetKey() == key) return &p;
    return nullptr;
}

// An overall velocity measurement in mm/s that qualifies for both methods.
LimitsCell velocity_cell(Unit unit = kMmPerS) { return LimitsCell::FromAnalysis(1, 0, 10.0f, 1000.0f, unit); }

// Severity counts up from 1 in the order of the ids, whatever the ids are: levels({5, 6, 7}) gives
// severities 1, 2 and 3. The levels carry no name, which is why an alarm row built from them
// formats as empty text.
Json::Value levels(std::initializer_list<uint32_t> ids) {
    Json::Value out(Json::arrayValue);
    uint32_t severity = 1;
    for (uint32_t id : ids) {
        Json::Value level(Json::objectValue);
        level["id"] = id;
        level["severity"] = severity++;
        out.append(level);
    }
    return out;
}

class LimitsSetupTest : public ::testing::Test {
protected:
    // The framework calls this before each test body, so the language sections are registered
    // before a test compares captions or messages such as "edit" and "Limit Value 1".
    void SetUp() override { language_file().RegisterSections(); }
};

TEST_F(LimitsSetupTest, QualificationOfTheMeasurement) {
    // Neighbouring rows change one thing at a time from the passing case of type 1, detect 0, 10
    // to 1000 in mm/s. Lowering fmin to 2 loses the ISO method but keeps brolt, while raising fmax
    // to 2000 loses both. For acceleration the lower edge is exact: 500 still qualifies for brolt
    // and 499 does not.
    const struct {
        int32_t type;
        uint32_t detect;
        float fmin, fmax;
        Unit unit;
        bool iso, brolt;
    } cases[] = {
        {1, 0, 10, 1000, kMmPerS, true, true},
        {1, 6, 10, 1000, kIps, true, true},
        {1, 7, 2, 1000, kMmPerS, false, true},
        {1, 1, 10, 1000, kMmPerS, false, false},
        {2, 0, 10, 1000, kMmPerS, false, false},
        {1, 0, 10, 2000, kMmPerS, false, false},
        {1, 0, 500, 16000, kG, false, true},
        {1, 0, 499, 16000, kG, false, false},
        {1, 0, 500, 20000, kMPerS2, false, true},
        {1, 0, 10, 1000, kUm, false, false},
    };
    for (const auto& c : cases) {
        // The trace names the unit and band but not type or detect, so rows that differ in those
        // two alone show the same text on failure.
        SCOPED_TRACE(c.unit.ToText() + " " + std::to_string(c.fmin) + "-" + std::to_string(c.fmax));
        const LimitsCell cell = LimitsCell::FromAnalysis(c.type, c.detect, c.fmin, c.fmax, c.unit);
        EXPECT_EQ(cell.iso10816, c.iso);
        EXPECT_EQ(cell.brolt, c.brolt);
    }
    // A missing unit is accepted as input and simply does not qualify, even though the band and
    // type would pass with mm/s.
    EXPECT_FALSE(LimitsCell::FromAnalysis(1, 0, 10, 1000, std::nullopt).iso10816);
}

TEST_F(LimitsSetupTest, EmptyDocumentGivesTheTypeAlone) {
    LimitsSetup setup(Json::Value(Json::objectValue), levels({1, 2}), velocity_cell(), nullptr);
    const ParamList list = setup.GetParams();
    ASSERT_EQ(keys(list), (std::vector<std::string>{"type"}));
    // The row shows "none" although the document has no "type" key. The next check confirms that
    // building the list did not write that default back.
    EXPECT_EQ(list[0]->FormatValue(list[0]->GetFrom(setup.document)), "none");
    EXPECT_EQ(js(setup.document), "{}");

    // A document that is no object at all is no reason to fail either.
    LimitsSetup odd(parse("[1, 2]"), levels({1}), velocity_cell(), nullptr);
    EXPECT_EQ(keys(odd.GetParams()), (std::vector<std::string>{"type"}));
}

TEST_F(LimitsSetupTest, UserValuesAreConvertedIntoTheMeasurementUnit) {
    const Json::Value doc = parse(R"({"type": "user", "lim_vals": [2.8, 7.1], "alarm_ids": [1, 2, 3]})");
    Json::Value withUnit = doc;
    withUnit["lim_unit"] = ParamLimUnit::ToJson(kIps);
    // The constructor does the conversion, before any list is built. 2.8 in/s becomes 2.8 * 25.4 =
    // 71.12 mm/s, and the stored unit is replaced along with the values so the two keep matching.
    LimitsSetup setup(withUnit, levels({1, 2, 3}), velocity_cell(), nullptr);
    const Json::Value& values = setup.document["lim_vals"];
    // The converted number is rounded to float and then stored as double, so the expected value
    // takes the same two casts. Comparing with the plain double product would fail on the last
    // digits.
    EXPECT_EQ(values[0].asDouble(), static_cast<double>(static_cast<float>(2.8 * 25.4)));
    EXPECT_EQ(values[1].asDouble(), static_cast<double>(static_cast<float>(7.1 * 25.4)));
    EXPECT_EQ(js(setup.document["lim_unit"]), js(ParamLimUnit::ToJson(kMmPerS)));

    // Temperatures convert with their offset: 212 °F is 100 °C.
    Json::Value hot = parse(R"({"type": "user", "lim_vals": [212, 32, "x"]})");
    // The third entry is text: it has to survive conversion unchanged and in its place, because
    // the position of a value decides which alarm ids border it.
    hot["lim_unit"] = ParamLimUnit::ToJson(kDegF);
    LimitsSetup temperature(hot, levels({1}), LimitsCell{kDegC, false, false}, nullptr);
    EXPECT_NEAR(temperature.document["lim_vals"][0].asDouble(), 100.0, 1e-4);
    EXPECT_NEAR(temperature.document["lim_vals"][1].asDouble(), 0.0, 1e-4);
    EXPECT_EQ(temperature.document["lim_vals"][2], Json::Value("x"));

    // A unit that does not convert leaves the values and keeps naming them:
    // 2.8 rpm never becomes a limit of 2.8 mm/s.
    Json::Value rpm = doc;
    rpm["lim_unit"] = ParamLimUnit::ToJson(kRPM);
    LimitsSetup unrelated(rpm, levels({1}), velocity_cell(), nullptr);
    EXPECT_EQ(unrelated.document["lim_vals"][0].asDouble(), 2.8);
    EXPECT_EQ(js(unrelated.document["lim_unit"]), js(ParamLimUnit::ToJson(kRPM)));
    // Building the dialog's list keeps it too, offered first beside the convertible units.
    const ParamList list = unrelated.GetParams();
    // Allowed() belongs to the unit parameter and not to the general one, hence the cast. The null
    // check after it ends the test before a wrong row type could be dereferenced.
    const auto* unit = dynamic_cast<const ParamLimUnit*>(list[1].get());
    ASSERT_NE(unit, nullptr);
    ASSERT_FALSE(unit->Allowed().empty());
    EXPECT_EQ(unit->Allowed().front(), kRPM);
    EXPECT_NE(std::find(unit->Allowed().begin(), unit->Allowed().end(), kMmPerS), unit->Allowed().end());
    EXPECT_EQ(js(unrelated.document["lim_unit"]), js(ParamLimUnit::ToJson(kRPM)));
    EXPECT_EQ(unrelated.document["lim_vals"][0].asDouble(), 2.8);

    // Values stored without a unit are taken as the measurement's.
    LimitsSetup bare(doc, levels({1}), velocity_cell(), nullptr);
    // Exact equality with the double 2.8 shows that nothing was rounded here. Values go through
    // float when a convertible unit is stored with them, even the same unit, but not when the unit
    // is missing and merely gets filled in.
    EXPECT_EQ(bare.document["lim_vals"][0].asDouble(), 2.8);
    EXPECT_EQ(js(bare.document["lim_unit"]), js(ParamLimUnit::ToJson(kMmPerS)));
}

TEST_F(LimitsSetupTest, MeasurementWithoutAUnitKeepsTheStoredUnit) {
    // Nothing converts to "no unit": stored values keep the unit they were
    // entered in, and only values stored without one are named "no unit".
    const std::string none = canon(R"({"id": 0, "prefix": 4, "user": ""})");
    const struct {
        const char* what;
        std::optional<Unit> storedUnit;
        LimitsCell cell;
        std::string unitAfter;
    } cases[] = {
        {"mm/s stored, no unit", kMmPerS, LimitsCell{}, js(ParamLimUnit::ToJson(kMmPerS))},
        {"in/s stored, the none unit", kIps, LimitsCell{kNoUnit, false, false},
         js(ParamLimUnit::ToJson(kIps))},
        {"none stored", kNoUnit, LimitsCell{}, none},
        {"nothing stored", std::nullopt, LimitsCell{}, none},
        {"nothing stored, the none unit", std::nullopt, LimitsCell{kNoUnit, false, false}, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value doc = parse(R"({"type": "user", "lim_vals": [2.8, 7.1], "alarm_ids": [1, 2, 3]})");
        // With nullopt the key is left out altogether, which is a different input from storing
        // kNoUnit. Both end up as "no unit" in the document.
        if (c.storedUnit) doc["lim_unit"] = ParamLimUnit::ToJson(*c.storedUnit);
        LimitsSetup setup(doc, levels({1, 2, 3}), c.cell, nullptr);
        // An empty optional and an explicit kNoUnit in the cell must count as the same thing,
        // since the table uses both forms.
        EXPECT_FALSE(setup.HasCellUnit());
        EXPECT_EQ(setup.document["lim_vals"], doc["lim_vals"]);
        EXPECT_EQ(js(setup.document["lim_unit"]), c.unitAfter);
        // The dialog's list offers no unit and leaves the stored one alone.
        const ParamList list = setup.GetParams();
        // The unit row is missing from the list altogether, so a user cannot pick a unit that the
        // measurement has no way to relate to.
        EXPECT_EQ(find(list, "lim_unit"), nullptr);
        EXPECT_EQ(js(setup.document["lim_unit"]), c.unitAfter);
        EXPECT_EQ(setup.document["lim_vals"], doc["lim_vals"]);
    }
}

TEST_F(LimitsSetupTest, UserValuesInMillimetresPerSecondForAnInchesPerSecondMeasurement) {
    // The values are picked for easy results: 2.54 mm/s is 0.1 in/s, 25.4 mm/s is 1 in/s, and 0
    // stays 0. The four alarm ids have to pass through untouched because conversion concerns the
    // limits alone.
    Json::Value doc = parse(R"({"type": "user", "lim_vals": [2.54, 25.4, 0], "alarm_ids": [1, 2, 3, 4]})");
    doc["lim_unit"] = ParamLimUnit::ToJson(kMmPerS);
    LimitsSetup setup(doc, levels({1, 2, 3, 4}), velocity_cell(kIps), nullptr);
    const Json::Value& values = setup.document["lim_vals"];
    EXPECT_EQ(values[0].asDouble(), static_cast<double>(static_cast<float>(2.54 / 25.4)));
    EXPECT_EQ(values[1].asDouble(), static_cast<double>(static_cast<float>(25.4 / 25.4)));
    EXPECT_EQ(values[2].asDouble(), 0.0);
    EXPECT_EQ(js(setup.document["lim_unit"]), js(ParamLimUnit::ToJson(kIps)));
    EXPECT_EQ(setup.document["alarm_ids"], doc["alarm_ids"]);
}

TEST_F(LimitsSetupTest, OtherTypesAreLeftAsStored) {
    for (const char* type : {"none", "brolt", "iso10816"}) {
        SCOPED_TRACE(type);
        Json::Value doc = parse(R"({"lim_vals": [2.8], "alarm_ids": [1, 2]})");
        doc["type"] = type;
        // The stored unit differs from the measurement's mm/s on purpose. For type "user" this
        // would trigger a conversion, so an unchanged document proves that the type is looked at
        // first.
        doc["lim_unit"] = ParamLimUnit::ToJson(kIps);
        LimitsSetup setup(doc, levels({1, 2}), velocity_cell(), nullptr);
        EXPECT_EQ(js(setup.document), js(doc));
    }
}

TEST_F(LimitsSetupTest, CellFromWhatTheCheckersRead) {
    LimitsInput overall;
    overall.type = DataType::Wideband;
    overall.fmin = 10.0f;
    overall.fmax = 1000.0f;
    overall.unit = kMmPerS;
    // This path starts from the input given to the checkers instead of from analysis settings. It
    // has to reach the same verdict as FromAnalysis for a 10 to 1000 mm/s overall value.
    const LimitsCell cell = LimitsCell::FromInput(overall);
    ASSERT_TRUE(cell.unit.has_value());
    EXPECT_EQ(*cell.unit, kMmPerS);
    EXPECT_TRUE(cell.iso10816);
    EXPECT_TRUE(cell.brolt);
    // No unit: none, and no method qualifies.
    LimitsInput unitless = overall;
    unitless.unit = kNoUnit;
    const LimitsCell bare = LimitsCell::FromInput(unitless);
    // FromInput turns kNoUnit into an empty optional, so code that reads the cell can test
    // has_value() without comparing against kNoUnit.
    EXPECT_FALSE(bare.unit.has_value());
    EXPECT_FALSE(bare.iso10816);
    EXPECT_FALSE(bare.brolt);
    // Another band: no ISO class.
    LimitsInput wide = overall;
    wide.fmax = 2000.0f;
    EXPECT_FALSE(LimitsCell::FromInput(wide).iso10816);
}

TEST_F(LimitsSetupTest, UserParameterList) {
    LimitsSetup setup(parse(R"({"type": "user", "lim_vals": [2.8, 7.1], "alarm_ids": [1, 2, 3]})"),
                      levels({1, 2, 3}), velocity_cell(), nullptr);
    const ParamList list = setup.GetParams();
    // Row numbers in the keys count from 1 while the arrays count from 0, so "lim_vals 1" edits
    // lim_vals[0]. Alarm rows and limit rows alternate from the lowest band up: "alarm_ids 1"
    // covers readings below the first limit and "alarm_ids 3" those above the second.
    EXPECT_EQ(keys(list), (std::vector<std::string>{"type", "lim_unit", "alarm_ids 1", "lim_vals 1",
                                                    "alarm_ids 2", "lim_vals 2", "alarm_ids 3",
                                                    "add_limit"}));
    // The units offered are the velocity units of the limit-unit table.
    const auto* unit = dynamic_cast<const ParamLimUnit*>(list[1].get());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Allowed(), (std::vector<Unit>{kMmPerS, kMPerS, kIps}));

    // These references point into the list above, so it must stay alive and unmodified while the
    // cases below use them.
    const ParamPtr& first = *find(list, "lim_vals 1");
    const ParamPtr& second = *find(list, "lim_vals 2");
    EXPECT_TRUE(first->textEntry);
    EXPECT_EQ(first->editCaption, "edit");
    EXPECT_EQ(first->GetCaption(), "Limit Value 1");
    ASSERT_EQ(first->actions.size(), 1u);
    EXPECT_EQ(first->actions[0].caption, "delete");
    EXPECT_EQ(first->GetFrom(setup.document).asDouble(), 2.8);
    EXPECT_EQ((*find(list, "alarm_ids 3"))->FormatValue((*find(list, "alarm_ids 3"))->GetFrom(setup.document)),
              "");

    // Each value lies strictly between its neighbours.
    const struct {
        const ParamPtr* param;
        double x;
        bool valid;
    } cases[] = {
        {&first, 0.0, false}, {&first, 1e-30, true}, {&first, 7.1, false}, {&first, 7.0, true},
        {&second, 2.8, false}, {&second, 2.9, true}, {&second, 1e30, true},
    };
    for (const auto& c : cases) EXPECT_EQ((*c.param)->IsValid(Json::Value(c.x)), c.valid) << c.x;
    try {
        // 1 is a readable number above 0, but it is not greater than the first limit 2.8, so the
        // row refuses it with the ordering message.
        second->WriteText(setup.document, "1");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.GetMessage(), "Limit value must be greater than previous and lower than following value.");
    }
    second->WriteText(setup.document, "9.5");
    EXPECT_EQ(setup.document["lim_vals"][1].asDouble(), 9.5);

    // With the flag set the list ends at the last alarm row, so the "add_limit" entry is no longer
    // at its end.
    EXPECT_EQ(keys(setup.GetParams(true)).back(), "alarm_ids 3");
}

TEST_F(LimitsSetupTest, MissingAlarmIdsStartWithTheFirstLevel) {
    // Three ways of having no usable ids: an empty array, no key at all, and a value of the wrong
    // type. All give one id, since a table with no limits has one band.
    for (const char* ids : {R"("alarm_ids": [],)", "", R"("alarm_ids": "odd",)"}) {
        SCOPED_TRACE(ids);
        const std::string text = std::string(R"({"type": "user", )") + ids + R"( "lim_vals": []})";
        LimitsSetup setup(parse(text.c_str()), levels({5, 6, 7}), velocity_cell(), nullptr);
        // The returned list is not needed. The call is made because building the list may fill in
        // the document, which is then checked.
        setup.GetParams();
        EXPECT_EQ(js(setup.document["alarm_ids"]), "[5]");
    }
}

TEST_F(LimitsSetupTest, InsertingALimit) {
    // A limit inserted at index i puts its new id at index i + 1, and that id is the level
    // following ids[i]. For 5 in [2.8, 7.1] the index is 1, ids[1] is 2, so 3 goes in at index 2
    // and gives [1, 2, 3, 3]. For 1 the index is 0, ids[0] is 1, so 2 goes in at index 1.
    const struct {
        const char* values;
        const char* ids;
        const char* text;
        const char* valuesAfter;
        const char* idsAfter;
    } cases[] = {
        // The new band after 2.8 takes the level after 2.
        {"[2.8, 7.1]", "[1, 2, 3]", "5", "[2.8, 5.0, 7.1]", "[1, 2, 3, 3]"},
        {"[2.8, 7.1]", "[1, 2, 3]", "1", "[1.0, 2.8, 7.1]", "[1, 2, 2, 3]"},
        // The last level stays the last; an unknown level gives the last one.
        {"[2.8, 7.1]", "[1, 2, 3]", "9", "[2.8, 7.1, 9.0]", "[1, 2, 3, 3]"},
        {"[2.8]", "[1, 77]", "9", "[2.8, 9.0]", "[1, 77, 3]"},
        // Empty ids start with the first level before the list is offered.
        {"[]", "[]", "4", "[4.0]", "[1, 2]"},
        // Values that are no numbers are passed over.
        {"[\"x\", 7.1]", "[1, 2, 3]", "3", "[\"x\", 3.0, 7.1]", "[1, 2, 3, 3]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.values) + " + " + c.text);
        Json::Value doc(Json::objectValue);
        doc["type"] = "user";
        doc["lim_vals"] = parse(c.values);
        doc["alarm_ids"] = parse(c.ids);
        // An empty cell has no unit, so opening converts and rounds nothing. That keeps 2.8 and
        // 7.1 exactly as stored and lets the results be compared as text.
        LimitsSetup setup(doc, levels({1, 2, 3}), LimitsCell{}, nullptr);
        const ParamList list = setup.GetParams();
        (*find(list, "add_limit"))->WriteText(setup.document, c.text);
        EXPECT_EQ(js(setup.document["lim_vals"]), canon(c.valuesAfter));
        EXPECT_EQ(js(setup.document["alarm_ids"]), canon(c.idsAfter));
    }

    // Without levels the new band gets 0; ids too short for the new band's
    // place stay as they are; a "lim_vals" of another type stops.
    Json::Value doc = parse(R"({"lim_vals": [1], "alarm_ids": [4, 5]})");
    // Called without a LimitsSetup, so no list has repaired the ids first. The new limit lands at
    // index 1 and its id belongs at index 2, which is the end of [4, 5]; the null level table
    // leaves 0 as the id to insert.
    LimitsSetup::InsertLimit(doc, "2", ParamAlarm(Json::Value()));
    EXPECT_EQ(js(doc), canon(R"({"lim_vals": [1, 2.0], "alarm_ids": [4, 5, 0]})"));
    // The new id would belong at index 2 of an empty array. The limit is still added, but the ids
    // are not padded to reach that place.
    Json::Value shortIds = parse(R"({"lim_vals": [1], "alarm_ids": []})");
    LimitsSetup::InsertLimit(shortIds, "2", ParamAlarm(levels({1})));
    EXPECT_EQ(js(shortIds), canon(R"({"lim_vals": [1, 2.0], "alarm_ids": []})"));
    Json::Value odd = parse(R"({"lim_vals": "x"})");
    LimitsSetup::InsertLimit(odd, "2", ParamAlarm(levels({1})));
    EXPECT_EQ(js(odd), canon(R"({"lim_vals": "x"})"));
}

// What a limit out of the table's order says.
const std::string kNotInOrder = "Limit value must be greater than previous and lower than following value.";

// How a typed limit is refused: no number, not above 0, out of the table's order.
enum class Refusal { kTaken, kUnreadable, kNotAbove, kNotInOrder };

// The refusal the call threw (kTaken when it threw none), with the message each kind carries.
template <class F>
Refusal refusal_of(F&& call) {
    // The order of the handlers matters: UnreadableText and NotAbove are Errors too, so a handler
    // for Error placed first would take them and report every refusal as kNotInOrder. Any
    // exception that is not an Error passes through and fails the test.
    try {
        call();
        return Refusal::kTaken;
    } catch (const UnreadableText& e) {
        EXPECT_EQ(e.GetMessage(), "invalid value");
        return Refusal::kUnreadable;
    } catch (const NotAbove& e) {
        EXPECT_EQ(e.GetBound(), "0");
        EXPECT_EQ(e.GetMessage(), "must be greater than 0");
        return Refusal::kNotAbove;
    } catch (const Error& e) {
        EXPECT_EQ(e.GetMessage(), kNotInOrder);
        return Refusal::kNotInOrder;
    }
}

// The limits as the rows hold them, in single precision.
std::vector<float> floats(const Json::Value& values) {
    // Narrowing makes a limit typed as 1.5 or 5 and one rounded at opening comparable with the
    // float literals in the tables.
    std::vector<float> out;
    for (const Json::Value& v : values) out.push_back(static_cast<float>(v.asDouble()));
    return out;
}

// Typed one after the other into [2.8, 7.1] (mm/s, held in single precision
// once opened) with levels 1, 2, 3: a number read whole above 0 that the table
// lacks goes in; anything else is refused, saying why, and changes nothing.
TEST_F(LimitsSetupTest, TypedLimitsKeepTheTableStrictlyIncreasing) {
    using R = Refusal;
    // The rows build on one another because the same document is used throughout. "5.0" is refused
    // because the first row already added 5, and the ids expected for "+9" include the band that "
    // 1.5 " added, so rows cannot be moved or removed on their own.
    const struct {
        const char* text;
        Refusal refusal;
        std::vector<float> valuesAfter;  // when taken
        const char* idsAfter;
    } cases[] = {
        {"5", R::kTaken, {2.8f, 5.0f, 7.1f}, "[1, 2, 3, 3]"},
        {"", R::kUnreadable, {}, nullptr},
        {"   ", R::kUnreadable, {}, nullptr},
        {"abc", R::kUnreadable, {}, nullptr},
        {"nan", R::kUnreadable, {}, nullptr},
        {"inf", R::kUnreadable, {}, nullptr},
        {"-inf", R::kUnreadable, {}, nullptr},
        {"5abc", R::kUnreadable, {}, nullptr},
        {"1.5 3", R::kUnreadable, {}, nullptr},
        {"1e", R::kUnreadable, {}, nullptr},
        {"0x10", R::kUnreadable, {}, nullptr},
        {"1e39", R::kUnreadable, {}, nullptr},  // beyond a float
        {"-3", R::kNotAbove, {}, nullptr},
        {"0", R::kNotAbove, {}, nullptr},
        {"-0", R::kNotAbove, {}, nullptr},
        {"1e-39", R::kNotInOrder, {}, nullptr},  // above 0, below the smallest normal float the rows can hold
        {"2.8", R::kNotInOrder, {}, nullptr},
        {"2.80000001", R::kNotInOrder, {}, nullptr},  // the same limit in single precision
        {"5.0", R::kNotInOrder, {}, nullptr},
        {"7.1", R::kNotInOrder, {}, nullptr},
        {" 1.5 ", R::kTaken, {1.5f, 2.8f, 5.0f, 7.1f}, "[1, 2, 2, 3, 3]"},
        {"+9", R::kTaken, {1.5f, 2.8f, 5.0f, 7.1f, 9.0f}, "[1, 2, 2, 3, 3, 3]"},
    };
    // The unit is stored here, in the form written for mm/s, so that opening rounds 2.8 to float.
    // This is what the "2.80000001" row relies on: it must match a limit already held in single
    // precision.
    LimitsSetup setup(parse(R"({"type": "user", "lim_vals": [2.8, 7.1], "alarm_ids": [1, 2, 3],
                                "lim_unit": {"id": 5, "prefix": 5, "user": ""}})"),
                      levels({1, 2, 3}), velocity_cell(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // A full copy, not a reference, so it still shows the earlier state if the call below
        // changes the document.
        const Json::Value before = setup.document;
        EXPECT_EQ(refusal_of([&] { LimitsSetup::InsertLimit(setup.document, c.text, *setup.Alarm()); }), c.refusal);
        if (c.refusal != R::kTaken) {
            EXPECT_EQ(js(setup.document), js(before));
        } else {
            EXPECT_EQ(floats(setup.document["lim_vals"]), c.valuesAfter);
            EXPECT_EQ(js(setup.document["alarm_ids"]), canon(c.idsAfter));
        }
        // The table's rule holds after every entry.
        const std::vector<float> values = floats(setup.document["lim_vals"]);
        EXPECT_GT(values.front(), 0.0f);
        // Searches for a neighbouring pair whose left value is greater than or equal to the right
        // one. Finding none means strictly increasing, so repeats are ruled out as well as
        // reversals.
        EXPECT_TRUE(std::adjacent_find(values.begin(), values.end(), std::greater_equal<float>()) == values.end());
        // One id more than there are limits must hold after refusals too, otherwise bands and
        // levels would shift against each other.
        EXPECT_EQ(setup.document["alarm_ids"].size(), values.size() + 1);
    }

    // The entry of the list refuses the same way; a limit edited in its row is
    // read whole, and a value out of its neighbours' order (0 in the first
    // row among them) gets the table's message.
    const ParamList list = setup.GetParams();
    const Json::Value before = setup.document;
    // By now the table is [1.5, 2.8, 5, 7.1, 9], so "lim_vals 3" is the 5 and must stay between
    // 2.8 and 7.1. Typing 0 into the first row counts as out of order, whereas "add_limit" reports
    // values that are not above 0 with a message of their own.
    const struct {
        const char* key;
        const char* text;
        Refusal refusal;
    } edits[] = {
        {"add_limit", "", R::kUnreadable},       {"add_limit", "4abc", R::kUnreadable},
        {"add_limit", "-3", R::kNotAbove},       {"add_limit", "2.8", R::kNotInOrder},
        {"lim_vals 3", "", R::kUnreadable},      {"lim_vals 3", "nan", R::kUnreadable},
        {"lim_vals 3", "4abc", R::kUnreadable},  {"lim_vals 3", "4 4", R::kUnreadable},
        {"lim_vals 3", "1e39", R::kUnreadable},  {"lim_vals 3", "2.8", R::kNotInOrder},
        {"lim_vals 1", "0", R::kNotInOrder},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(std::string(e.key) + " " + e.text);
        EXPECT_EQ(refusal_of([&] { (*find(list, e.key))->WriteText(setup.document, e.text); }), e.refusal);
    }
    // Compared once after the whole loop: since every edit is meant to be refused, a single write
    // that slipped through would show up here.
    EXPECT_EQ(js(setup.document), js(before));
    (*find(list, "lim_vals 3"))->WriteText(setup.document, " 4 ");
    EXPECT_EQ(floats(setup.document["lim_vals"]), (std::vector<float>{1.5f, 2.8f, 4.0f, 7.1f, 9.0f}));
}

// A stored table that already breaks the order (a limit 0, a repeat) opens
// as it was stored, one row a limit, and takes only new limits it lacks.
TEST_F(LimitsSetupTest, AStoredTableOutOfOrderOpensAsStored) {
    // With 0 and a repeated 2.8 this table could not be typed in through "add_limit", but it still
    // has the right four ids for three limits.
    const Json::Value stored = parse(R"({"type": "user", "lim_vals": [0, 2.8, 2.8], "alarm_ids": [1, 2, 2, 3]})");
    LimitsSetup setup(stored, levels({1, 2, 3}), LimitsCell{}, nullptr);
    const ParamList list = setup.GetParams();
    EXPECT_EQ(keys(list), (std::vector<std::string>{"type", "alarm_ids 1", "lim_vals 1", "alarm_ids 2", "lim_vals 2",
                                                    "alarm_ids 3", "lim_vals 3", "alarm_ids 4", "add_limit"}));
    // Joins both arrays into one string, so a single comparison catches a change to the limits or
    // to the ids.
    const auto table = [&] { return js(setup.document["lim_vals"]) + js(setup.document["alarm_ids"]); };
    const std::string asStored = js(stored["lim_vals"]) + js(stored["alarm_ids"]);
    EXPECT_EQ(table(), asStored);
    EXPECT_THROW((*find(list, "add_limit"))->WriteText(setup.document, "2.8"), Error);
    EXPECT_EQ(table(), asStored);
    (*find(list, "add_limit"))->WriteText(setup.document, "1");
    // 1 goes between 0 and the first 2.8. The insertion neither sorts the table nor removes the 0
    // or the repeat that were stored.
    EXPECT_EQ(js(setup.document["lim_vals"]), canon("[0, 1.0, 2.8, 2.8]"));
}

// A refused entry leaves the readings where they were: a normal reading stays
// in its band's level (an empty entry read as a limit 0 raised every reading
// below 2.8 from the first level to the second).
TEST_F(LimitsSetupTest, ARefusedEntryKeepsTheAlarmLevelOfAReading) {
    Json::Value alarms;
    MakeDefaultAlarmLevels(alarms);
    const LimitsInput measurement{DataType::Wideband, 0, 10.0f, 1000.0f, kMmPerS};
    // Covers the three kinds of refusal: the first three texts cannot be read as a number, -3 is
    // not above 0, and 2.8 is already in the table. The document is opened afresh for each text,
    // so one case cannot affect the next.
    for (const char* text : {"", "abc", "nan", "-3", "2.8"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        LimitsSetup setup(parse(R"({"type": "user", "lim_vals": [2.8, 7.1], "alarm_ids": [1, 2, 3],
                                    "lim_unit": {"id": 5, "prefix": 5, "user": ""}})"),
                          alarms, velocity_cell(), nullptr);
        const ParamList list = setup.GetParams();
        EXPECT_THROW((*find(list, "add_limit"))->WriteText(setup.document, text), Error);
        AlarmLevelTable table;
        // The checker reads the document after the refused entry, which links the editing side to
        // the evaluation that uses its result.
        const LimitsCheckerUser checker(setup.document, alarms, measurement, table);
        const struct {
            double reading;
            uint32_t level;
        } readings[] = {{0.0, 1}, {1.0, 1}, {2.79, 1}, {2.81, 2}, {7.0, 2}, {7.2, 3}, {100.0, 3}};
        // The readings sit close on both sides of each limit: 2.79 and 2.81 around 2.8, then 7.0
        // and 7.2 around 7.1. A stray extra limit or id would move at least one of them to another
        // level.
        for (const auto& r : readings) {
            const AlarmLevel* level = checker.Evaluate(r.reading, 0.0).GetLevel();
            ASSERT_NE(level, nullptr) << r.reading;
            // Compares addresses, so the level returned must be the entry held in this table and
            // not an equal copy of it.
            EXPECT_EQ(level, table.Find(r.level)) << r.reading;
        }
    }
}

TEST_F(LimitsSetupTest, DeletingALimit) {
    LimitsSetup setup(parse(R"({"type": "user", "lim_vals": [2.8, 5, 7.1], "alarm_ids": [1, 2, 3, 4]})"),
                      levels({1, 2, 3, 4}), LimitsCell{}, nullptr);
    const ParamList list = setup.GetParams();
    const ParamPtr& second = *find(list, "lim_vals 2");
    // Deleting the second limit takes out lim_vals[1], the 5, together with alarm_ids[2], the
    // level of the band above it. The band below then grows to fill the gap: level 2 now covers
    // 2.8 to 7.1.
    EXPECT_TRUE(second->actions[0].action(setup.document));
    EXPECT_EQ(js(setup.document["lim_vals"]), canon("[2.8, 7.1]"));
    EXPECT_EQ(js(setup.document["alarm_ids"]), canon("[1, 2, 4]"));
    // An index past the end returns false, and so does a document without "lim_vals" below, so a
    // caller can tell that nothing was removed.
    EXPECT_FALSE(LimitsSetup::RemoveLimit(setup.document, 5));
    Json::Value none(Json::objectValue);
    EXPECT_FALSE(LimitsSetup::RemoveLimit(none, 0));
}

TEST_F(LimitsSetupTest, TypesOfferedFollowTheMeasurement) {
    const struct {
        LimitsCell cell;
        const char* stored;
        const char* typeAfter;
    } cases[] = {
        {velocity_cell(), "iso10816", "iso10816"},
        {velocity_cell(), "brolt", "brolt"},
        {LimitsCell::FromAnalysis(1, 0, 2, 1000, kMmPerS), "iso10816", "none"},
        {LimitsCell{}, "brolt", "none"},
        {LimitsCell{}, "user", "user"},
        {LimitsCell{}, "other", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Json::Value doc(Json::objectValue);
        doc["type"] = c.stored;
        LimitsSetup setup(doc, levels({1}), c.cell, nullptr);
        const ParamList list = setup.GetParams();
        // The fallback is written into the document and not just displayed: a type the measurement
        // does not qualify for, or an unknown one such as "other", becomes "none" once the list is
        // built. "user" needs no qualification and stays.
        EXPECT_EQ(setup.document["type"], Json::Value(c.typeAfter));
        EXPECT_EQ(list[0]->IsValid(Json::Value("iso10816")), c.cell.iso10816);
        EXPECT_EQ(list[0]->IsValid(Json::Value("brolt")), c.cell.brolt);
        EXPECT_TRUE(list[0]->IsValid(Json::Value("user")));
    }
}

TEST_F(LimitsSetupTest, IsoChoiceWarnsWhenTheChannelHasNoMachineGroup) {
    const uint8_t clear[] = {1, 0, 0, 0, 0, 9};
    const uint8_t set[] = {1, 0, 0, 0, 1, 9};
    const ChannelRecordBytes clearChannel(clear);
    const ChannelRecordBytes setChannel(set);
    // A view of the first four bytes of the same array. A record this short reports no machine
    // group instead of reading beyond its end.
    const ChannelRecordBytes shortRecord(std::span<const uint8_t>(set, 4));
    EXPECT_FALSE(shortRecord.MachineGroupDefined());

    LimitsSetup warned(Json::Value(Json::objectValue), levels({1}), velocity_cell(), &clearChannel);
    ParamList list = warned.GetParams();
    // The warning is thrown after the value has been stored, as the next check shows. Code that
    // catches it must not assume the edit was rejected, unlike with an Error, where the refused
    // entries in these tests leave the document as it was.
    EXPECT_THROW(list[0]->WriteText(warned.document, "iso10816"), Warning);
    EXPECT_EQ(warned.document["type"], Json::Value("iso10816"));

    LimitsSetup quiet(Json::Value(Json::objectValue), levels({1}), velocity_cell(), &setChannel);
    list = quiet.GetParams();
    EXPECT_NO_THROW(list[0]->WriteText(quiet.document, "iso10816"));
    // The machine class comes from the channel: no class parameters.
    EXPECT_EQ(keys(quiet.GetParams()), (std::vector<std::string>{"type"}));
    // Nothing is written for the class here, so the document does not carry a copy that could
    // disagree with the channel.
    EXPECT_FALSE(quiet.document.isMember("mach_grp"));
}

TEST_F(LimitsSetupTest, IsoMachineClassParameters) {
    // Without a channel the defaults are written.
    LimitsSetup setup(parse(R"({"type": "iso10816"})"), levels({1}), velocity_cell(), nullptr);
    // Building the list also writes the defaults, group 1 and "rigid", so the document holds a
    // complete class before the user edits anything.
    EXPECT_EQ(keys(setup.GetParams()), (std::vector<std::string>{"type", "mach_grp", "mach_fnd"}));
    EXPECT_EQ(js(setup.document), canon(R"({"type": "iso10816", "mach_grp": 1, "mach_fnd": "rigid"})"));

    // A stored class is kept and offered also with a channel.
    const uint8_t set[] = {0, 0, 0, 0, 1};
    const ChannelRecordBytes channel(set);
    // The channel defines a machine group here as well. What decides is that the document already
    // has a class: it is neither dropped nor hidden in favour of the channel's.
    LimitsSetup stored(parse(R"({"type": "iso10816", "mach_grp": 3, "mach_fnd": "flexible"})"), levels({1}),
                       velocity_cell(), &channel);
    const ParamList list = stored.GetParams();
    EXPECT_EQ(keys(list), (std::vector<std::string>{"type", "mach_grp", "mach_fnd"}));
    EXPECT_EQ(list[1]->FormatValue(list[1]->GetFrom(stored.document)), "3");
    EXPECT_EQ(list[2]->FormatValue(list[2]->GetFrom(stored.document)), "flexible");
}

TEST_F(LimitsSetupTest, SwitchingAwayFromUserDropsTheTable) {
    LimitsSetup setup(parse(R"({"type": "user", "lim_vals": [2.8], "alarm_ids": [1, 2], "mach_grp": 2})"),
                      levels({1, 2}), velocity_cell(), nullptr);
    ParamList list = setup.GetParams();
    list[0]->WriteText(setup.document, "brolt");
    // The old list still has the rows of the user table, so it is built again to get those of the
    // new type. After this the limits and ids are gone, while "mach_grp", which is not part of the
    // table, keeps its 2.
    list = setup.GetParams();
    EXPECT_EQ(keys(list), (std::vector<std::string>{"type", "coef"}));
    EXPECT_FALSE(setup.document.isMember("lim_vals"));
    EXPECT_FALSE(setup.document.isMember("alarm_ids"));
    EXPECT_EQ(setup.document["mach_grp"], Json::Value(2));
    // The document was opened without a "coef" entry, so the 1 shown is the value it starts with.
    EXPECT_EQ(list[1]->FormatValue(list[1]->GetFrom(setup.document)), "1");
}

TEST_F(LimitsSetupTest, LimitUnitWithoutConvertibleTableUnit) {
    Unit user;
    user.SetUser("bananas");
    LimitsSetup setup(parse(R"({"type": "user"})"), levels({1}), LimitsCell{user, false, false}, nullptr);
    const ParamList list = setup.GetParams();
    const auto* unit = dynamic_cast<const ParamLimUnit*>(list[1].get());
    ASSERT_NE(unit, nullptr);
    // No unit in the limit-unit table converts to a user-defined one, so the measurement's own
    // unit is the sole choice. The list is therefore never left without an entry for this
    // measurement.
    EXPECT_EQ(unit->Allowed(), (std::vector<Unit>{user}));
    EXPECT_EQ(LimitsSetup::LimitUnits().size(), 24u);
}

TEST_F(LimitsSetupTest, DocumentWrittenAndReadBack) {
    testsupport::TempDir dir;
    const std::string path = dir.File("limits.json");
    Json::Value doc = parse(R"({"type": "none"})");
    {
        // The block ends the life of this setup before the file is read back, so the later checks
        // rely on the saved file and on the copy in doc.
        LimitsSetup setup(doc, levels({1, 2, 3}), velocity_cell(), nullptr);
        ParamList list = setup.GetParams();
        list[0]->WriteText(setup.document, "user");
        list = setup.GetParams();
        (*find(list, "add_limit"))->WriteText(setup.document, "4.5");
        // Needed after every added limit, because new rows exist only in a newly built list.
        // "alarm_ids 3" appears once there are two limits; looking it up in an earlier list would
        // give null.
        list = setup.GetParams();
        (*find(list, "add_limit"))->WriteText(setup.document, "11.2");
        list = setup.GetParams();
        (*find(list, "alarm_ids 3"))->WriteText(setup.document, "3");
        ASSERT_EQ(json_save_file(path, setup.document), RC_OK);
        doc = setup.document;
    }
    Json::Value loaded;
    std::string error;
    ASSERT_EQ(json_load_file(error, path, loaded, true), RC_OK) << error;
    EXPECT_EQ(js(loaded), js(doc));
    // The ids grow from [1] to [1, 2] with 4.5 and to [1, 2, 3] with 11.2, as each new band takes
    // the level after the one below it. The unit was never chosen by hand: it is the measurement's
    // mm/s, filled in for a user table stored without one.
    EXPECT_EQ(js(loaded), canon(R"({"type": "user", "alarm_ids": [1, 2, 3], "lim_vals": [4.5, 11.2],
                                    "lim_unit": {"id": 5, "prefix": 5, "user": ""}})"));

    // Opened again for the same measurement the values are held in single
    // precision and the same list is built.
    LimitsSetup again(loaded, levels({1, 2, 3}), velocity_cell(), nullptr);
    const ParamList list = again.GetParams();
    // The file names a unit, so opening passes the values through float and 11.2 becomes the
    // double nearest to 11.2f, slightly off the stored one. 4.5 can be held exactly in a float and
    // comes back unchanged.
    EXPECT_EQ(again.document["lim_vals"][1].asDouble(), static_cast<double>(11.2f));
    EXPECT_EQ(again.document["lim_vals"][0].asDouble(), 4.5);
    EXPECT_EQ(keys(list), (std::vector<std::string>{"type", "lim_unit", "alarm_ids 1", "lim_vals 1",
                                                    "alarm_ids 2", "lim_vals 2", "alarm_ids 3",
                                                    "add_limit"}));
    // The small rounding difference must not reach the display, or the user would see a long
    // fraction in place of the number typed in.
    EXPECT_EQ((*find(list, "lim_vals 2"))->FormatValue((*find(list, "lim_vals 2"))->GetFrom(again.document)),
              "11.2");
}

} // namespace
