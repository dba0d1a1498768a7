// The units converter: built-in groups against the numpy references, typing
// into "From" and into a result row, swapping, the units file written on
// close and restored per quantity, a damaged file, and the file merge.
#include "modules/calculators/UnitsLayer.h"

#include <json/value.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/json/Json.h"
#include "core/json/JsonFile.h"
#include "core/units/UnitTable.h"
#include "settings/paths/AppPaths.h"
#include "tests/modules/calculators/CalculatorFixture.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TempDir.h"
#include "ui/text/UnitTexts.h"

#include <gtest/gtest.h>

namespace {

const k2200::Unit kMicrometre{2, 6}, kMil{4, k2200::kNoPrefix};

class UnitsLayerTest : public calctest::CalculatorTest {
protected:
    void SetUp() override {
        CalculatorTest::SetUp();
        // The paths must point into this test's own temporary folder before a UnitsLayer is built,
        // because the page reads its units file on construction. The data folder is created here
        // since the damaged-file test writes into it directly, and an ofstream does not create
        // folders.
        AppPaths::Init(dir.File("work"), dir.File("bin/tandril"));
        std::filesystem::create_directories(AppPaths::DataDir());
        Start(2);
    }
    // The choice is made by its displayed text, as a user would, so the quantity number is first
    // turned into the text that the list shows.
    void PickQuantity(UnitsLayer& page, int q) { user.Pick(page.quantity, ui::QuantityToText(&q)); }
    testsupport::TempDir dir;
};

TEST_F(UnitsLayerTest, FirstOpeningShowsTheBuiltInGroups) {
    const testsupport::ReferenceData refs("calculators/layer_values.tsv");
    // A flat list of pairs: a quantity number, then the result expected in the first row when 1 is
    // typed into "From". That is why the loop below advances by two.
    const auto& defaults = refs["units_defaults"];
    UnitsLayer page;
    RunSteps(page, {{10, [&] {
                         EXPECT_EQ(page.quantity.GetText(), "Displacement / Length");
                         EXPECT_TRUE(page.from.Unit() == kMicrometre);
                         EXPECT_TRUE(page.rows[0].Unit() == kMil);
                         for (size_t i = 1; i < page.rows.size(); ++i) EXPECT_TRUE(page.rows[i].Unit().IsNone());
                         EXPECT_EQ(page.from.number.Caption(), "From [\u00B5m]");
                         for (size_t i = 0; i < defaults.size(); i += 2) {
                             const int q = static_cast<int>(defaults[i]);
                             PickQuantity(page, q);
                             // A failed ASSERT inside the lambda leaves only the lambda, not the
                             // test body, so the remaining quantities are skipped but RunSteps
                             // still gets control back.
                             ASSERT_EQ(page.currentQuantity, q);
                             user.Type(page.from, "1");
                             const std::string text = page.rows[0].number.GetText();
                             ASSERT_FALSE(text.empty()) << q;
                             // The tolerance is relative: the reference result multiplied by the
                             // one shared factor, so large and small conversion factors are held
                             // to the same precision.
                             EXPECT_NEAR(std::strtod(text.c_str(), nullptr), defaults[i + 1],
                                         defaults[i + 1] * refs["units_tolerance"][0])
                                 << q << " " << text;
                             EXPECT_EQ(page.rows[1].number.GetText(), "") << q; // no unit: nothing
                         }
                     }}});
}

TEST_F(UnitsLayerTest, TypingConvertsBothWaysAndSwapKeepsTheNumber) {
    UnitsLayer page;
    RunSteps(page, {{10, [&] {
                         user.Type(page.from, "25.4");
                         EXPECT_EQ(page.rows[0].number.GetText(), "1");
                         // Picking a unit fills the row at once, without retyping: 25.4 µm is
                         // 0.0254 mm.
                         user.PickUnit(page.rows[1], k2200::Unit(2, 5)); // mm
                         EXPECT_EQ(page.rows[1].number.GetText(), "0.0254");
                         // Typing into a result row converts backwards into "From" (2 mil = 50.8
                         // µm), and the other rows then follow from that new value (0.0508 mm).
                         user.Type(page.rows[0], "2");
                         EXPECT_EQ(page.from.number.GetText(), "50.8");
                         EXPECT_EQ(page.rows[1].number.GetText(), "0.0508");
                         user.Type(page.from, "25.4");
                         // The swap exchanges the two units but leaves the typed number alone, so
                         // 25.4 now counts as mil and the row becomes 25.4 * 25.4 = 645.16 µm.
                         page.swapButtons[0].Click();
                         EXPECT_TRUE(page.from.Unit() == kMil);
                         EXPECT_TRUE(page.rows[0].Unit() == kMicrometre);
                         EXPECT_EQ(page.from.number.GetText(), "25.4");
                         EXPECT_EQ(page.rows[0].number.GetText(), "645.16");
                         // Another quantity empties the rows and brings its own units.
                         PickQuantity(page, 7);
                         EXPECT_EQ(page.from.number.GetText(), "");
                         EXPECT_TRUE(page.from.Unit() == k2200::kHz);
                         EXPECT_TRUE(page.rows[0].Unit() == k2200::kRPM);
                         // The backward conversion works for the new group too: 90 RPM / 60 = 1.5
                         // Hz.
                         user.Type(page.rows[0], "90");
                         EXPECT_EQ(page.from.number.GetText(), "1.5");
                     }}});
}

TEST_F(UnitsLayerTest, GroupsSurviveClosingAndAFileRestoresThem) {
    {
        // The inner scope ends the first page before the file is read back, as the groups are
        // written on close.
        UnitsLayer page;
        RunSteps(page, {{10, [&] {
                             PickQuantity(page, 3);
                             user.PickUnit(page.from, k2200::Unit(5, k2200::kNoPrefix)); // m/s
                             user.PickUnit(page.rows[2], k2200::Unit(37, k2200::kNoPrefix)); // fps
                             // Moving on to another quantity makes sure that the edited group of
                             // quantity 3 is remembered when it is no longer the one shown at
                             // closing.
                             PickQuantity(page, 22);
                             EXPECT_TRUE(page.from.Unit().IsNone()); // no built-in group
                         }}});
    }
    Json::Value root;
    std::string error;
    ASSERT_EQ(k2200::json_load_file(error, UnitsLayer::UnitsFilePath(), root, true), 0) << error;
    ASSERT_TRUE(root.isMember("3"));
    EXPECT_EQ(root["3"]["from"]["id"].asUInt(), 5u);
    EXPECT_EQ(root["3"]["from"]["prefix"].asUInt(), 4u);
    // All six rows are stored, also those without a unit, which get id 0. A row is identified by
    // its position in the list, so leaving out empty ones would move the unit picked in row 2 to
    // another row.
    ASSERT_EQ(root["3"]["to"].size(), 6u);
    EXPECT_EQ(root["3"]["to"][0]["id"].asUInt(), 6u);
    EXPECT_EQ(root["3"]["to"][2]["id"].asUInt(), 37u);
    EXPECT_EQ(root["3"]["to"][1]["id"].asUInt(), 0u);
    // A quantity without a built-in group is written as well, here after it was merely visited.
    EXPECT_TRUE(root.isMember("22"));
    EXPECT_TRUE(root.isMember("2"));

    // A new page over the same data folder can know the picked units only from the file. Row 0 was
    // not touched by the test and must return with its earlier unit.
    UnitsLayer again;
    RunSteps(again, {{10, [&] {
                          PickQuantity(again, 3);
                          EXPECT_TRUE(again.from.Unit() == k2200::Unit(5, k2200::kNoPrefix));
                          EXPECT_TRUE(again.rows[2].Unit() == k2200::Unit(37, k2200::kNoPrefix));
                          EXPECT_TRUE(again.rows[0].Unit() == k2200::Unit(6, k2200::kNoPrefix));
                      }}});
}

TEST_F(UnitsLayerTest, DamagedFileShowsItsBoxAndTheBuiltInGroupsApply) {
    {
        // The unnamed stream is destroyed at the end of the statement, so the text is flushed and
        // the file closed before the page reads it.
        std::ofstream(UnitsLayer::UnitsFilePath()) << "{ not json";
    }
    testsupport::AppLogCapture log;
    UnitsLayer page;
    // The box appears while the page is being constructed, before RunSteps. The ASSERT guards the
    // access to the first message.
    ASSERT_FALSE(user.messages.empty());
    EXPECT_EQ(user.messages[0].first, "Units Converter: Error while reading units");
    RunSteps(page, {{10, [&] { EXPECT_TRUE(page.from.Unit() == kMicrometre); }}});
}

TEST(UnitsFileMerge, MembersReplaceOnlyWhatTheyHold) {
    // The rows are merged over the built-in groups, where quantity 3 has "from" id 5 and one "to"
    // unit. In the first row an empty "to" clears the list (count 0) while the missing "from"
    // stays 5. Keys that are not quantity numbers, a group that is no object and a root that is an
    // array change nothing. Quantity 40 gets a group from its "from" alone, with an empty "to".
    const struct {
        const char* json;
        int quantity;
        int fromId;
        size_t toCount;
    } cases[] = {
        {R"({"3": {"to": []}})", 3, 5, 0},
        {R"({"3": {"from": {"id": 6, "prefix": 4, "user": ""}}})", 3, 6, 1},
        {R"({"3": {"from": {"id": 999, "prefix": 4}}})", 3, 5, 1},     // no such unit: kept
        {R"({"3": {"from": {"id": 5, "prefix": 77}}})", 3, 5, 1},      // no such prefix: kept
        {R"({"3": {"to": [{"id": 6, "prefix": 4}, 7, {"id": 4000}]}})", 3, 5, 1},
        {R"({"x3": {"to": []}, "-3": {"to": []}, "3": 5})", 3, 5, 1},
        {R"({"40": {"from": {"id": 2, "prefix": 4}}})", 40, 2, 0},
        {R"([1, 2])", 3, 5, 1},
    };
    for (const auto& c : cases) {
        Json::Value root;
        k2200::json_parse(c.json, root);
        // MergeUnitsJson changes the groups in place, so each case needs a fresh set of defaults.
        UnitGroups groups = DefaultUnitGroups();
        MergeUnitsJson(root, groups);
        // The check must come before operator[], which would insert an empty group for a missing
        // quantity.
        ASSERT_TRUE(groups.count(c.quantity)) << c.json;
        EXPECT_EQ(groups[c.quantity].from.id, static_cast<uint32_t>(c.fromId)) << c.json;
        EXPECT_EQ(groups[c.quantity].to.size(), c.toCount) << c.json;
    }
    // Written and merged again: the same groups.
    UnitGroups groups = DefaultUnitGroups();
    Json::Value root;
    BuildUnitsJson(groups, root);
    // The target starts empty rather than from the defaults, so whatever it holds after the merge
    // came from the JSON.
    UnitGroups back;
    MergeUnitsJson(root, back);
    ASSERT_EQ(back.size(), groups.size());
    for (const auto& [q, g] : groups) {
        EXPECT_TRUE(back[q].from == g.from) << q;
        EXPECT_EQ(back[q].to.size(), g.to.size()) << q;
    }
}

} // namespace
