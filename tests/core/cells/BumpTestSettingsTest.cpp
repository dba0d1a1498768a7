/*
 * Checks the bump-test settings from their defaults to the measurement items made from them. The
 * value tests cover units, channel lookup, equality and the number of spectrum lines. The
 * BumpTestLists fixture builds parameter lists over one settings object, compares their rows with
 * BUMP_ROW entries, and sets values through the rows to see the settings change. Its constructor
 * points g_settings at that object, which has to happen before a row's address function runs. The
 * last tests turn settings into one spectrum item per channel and into the smaller route copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/cells/BumpTestInRouteSettings.h"
#include "core/cells/BumpTestSettings.h"
#include "core/records/ProjectItem.h"
#include "core/params/catalogue/ParamDstChannels.h"
#include "core/params/catalogue/ParamDstCounts.h"
#include "core/params/catalogue/ParamDstFrequencies.h"
#include "core/params/catalogue/ParamDstSwitches.h"
#include "tests/core/cells/CellParamListSupport.h"

namespace k2200 {
namespace {

// The bump-test rows name fields of the settings; the table's address
// functions reach them through a pointer set by the test.
BumpTestSettings* g_settings = nullptr;

// Makes one expected row: parameter class, field name as text, address function and key. The
// lambda captures nothing and looks up g_settings when it is called, not when the row is made, so
// the pointer must still be set at that time. The field may be an array element such as
// channels[0].
#define BUMP_ROW(Cls, field, key)                                                                          \
    celltest::Row {                                                                                        \
        typeid(k2200::Cls), #field,                                                                        \
            [](k2200::DataCellTypeParam&, k2200::ParamsConditions&) -> const void* {                       \
                return &g_settings->field;                                                                 \
            },                                                                                             \
            key                                                                                            \
    }

TEST(BumpTestSettingsTest, DefaultsByUnitSystem) {
    const BumpTestSettings imperial(1);
    EXPECT_EQ(imperial.unit, kIps);
    // Systems 0 and 2 share the metric defaults; system 1 alone is expected to give inches per
    // second.
    for (int32_t system : {0, 2}) {
        const BumpTestSettings metric(system);
        EXPECT_EQ(metric.unit, kMmPerS);
        EXPECT_EQ(metric.channelCount, 1u);
        EXPECT_EQ(metric.channels, (std::array<uint8_t, 4>{0, 1, 2, 3}));
        EXPECT_EQ(metric.hits, 4u);
        EXPECT_EQ(metric.fmax, 400.0f);
        EXPECT_FALSE(metric.negAveraging);
        EXPECT_EQ(metric.value1, 25u);
        EXPECT_EQ(metric.triggerLevelPercent, 25u);
        EXPECT_EQ(metric.fmin, 10.0f);
    }
    // With the unit cleared, GetUnit falls back to the unit system passed in. A unit that is set
    // wins over the argument, as the imperial settings show when asked with 0.
    BumpTestSettings none(0);
    none.unit = Unit();
    EXPECT_EQ(none.GetUnit(1), kIps);
    EXPECT_EQ(none.GetUnit(0), kMmPerS);
    EXPECT_EQ(imperial.GetUnit(0), kIps);
}

TEST(BumpTestSettingsTest, ChannelsAndEquality) {
    BumpTestSettings a;
    a.channelCount = 2;
    a.channels = {5, 6, 0, 0};
    BumpTestSettings b = a;
    // With a count of 2, entries 2 and 3 are outside the comparison, so 9, 9 against 0, 0 still
    // compares equal. A change to entry 1 is inside it and does not.
    b.channels = {5, 6, 9, 9};
    EXPECT_TRUE(a == b);
    b.channels[1] = 7;
    EXPECT_TRUE(a != b);
    EXPECT_EQ(a.GetChannel(1), 6);
    // 255 is the answer for an index at or past the count, here 2, even though the array has an
    // entry there.
    EXPECT_EQ(a.GetChannel(2), 255);
    EXPECT_EQ(a.GetChannel(4), 255);

    struct Change {
        const char* name;
        void (*apply)(BumpTestSettings&);
    };
    const Change changes[] = {
        {"hits", [](BumpTestSettings& s) { s.hits = 5; }},
        {"value1", [](BumpTestSettings& s) { s.value1 = 1; }},
        {"trigger level", [](BumpTestSettings& s) { s.triggerLevelPercent = 50; }},
        {"fmax", [](BumpTestSettings& s) { s.fmax = 800.0f; }},
        {"unit", [](BumpTestSettings& s) { s.unit = kG; }},
        {"negative averaging", [](BumpTestSettings& s) { s.negAveraging = true; }},
        {"fmin", [](BumpTestSettings& s) { s.fmin = 2.0f; }},
        {"count", [](BumpTestSettings& s) { s.channelCount = 3; }},
    };
    for (const Change& c : changes) {
        // Starts again from a for each change, so a field left out of the comparison cannot hide
        // behind a difference made by an earlier one.
        BumpTestSettings changed = a;
        c.apply(changed);
        EXPECT_FALSE(a == changed) << c.name;
    }
}

TEST(BumpTestSettingsTest, AStoredCountBeyondFourReadsNoFurther) {
    // A count from a damaged file: the channels past the fourth do not exist.
    BumpTestSettings a;
    // The count is stored as given, but lookup and comparison stop at the four array entries.
    // Index 4 is below 1000 and still gives 255, while a change to entry 3 is still noticed.
    a.channelCount = 1000;
    EXPECT_EQ(a.GetChannel(3), 3);
    EXPECT_EQ(a.GetChannel(4), 255);
    EXPECT_EQ(a.GetChannel(999), 255);
    BumpTestSettings b = a;
    EXPECT_TRUE(a == b);
    b.channels[3] = 9;
    EXPECT_FALSE(a == b);
}

TEST(BumpTestSettingsTest, LinesOfTheResponseSpectrum) {
    struct Case {
        float fmax;
        int32_t lines;
    };
    // The expected counts fit the largest 25 * 2^n that is not above twice fmax. For 1000 Hz the
    // limit is 2000, so 1600 is taken and 3200 is too large; for 12.4 Hz it is 24.8, below the
    // smallest step of 25, which gives 0. The top is 3276800, also for infinity, and negative
    // values and NaN give 0.
    const Case cases[] = {{400.0f, 800},
                          {1000.0f, 1600},
                          {10.0f, 0},
                          {12.5f, 25},
                          {12.4f, 0},
                          {1638400.0f, 3276800},
                          {1.0e30f, 3276800},
                          {std::numeric_limits<float>::infinity(), 3276800},
                          {-400.0f, 0},
                          {std::nanf(""), 0}};
    for (const Case& c : cases) EXPECT_EQ(bump_test_lines(c.fmax), c.lines) << c.fmax;
}

struct BumpTestLists : ::testing::Test {
    celltest::ListConditions instrument;
    BumpTestSettings settings;
    DataCellTypeParam unused;

    BumpTestLists() { g_settings = &settings; }
    // Cleared so that no address function can reach the settings of a finished test.
    ~BumpTestLists() override { g_settings = nullptr; }

    void ExpectList(const std::vector<celltest::Row>& rows) {
        // The list follows the conditions as they are at this call, so a test sets typeChoice
        // before it calls ExpectList.
        const ParamList list = settings.BuildParamList(instrument.conditions);
        EXPECT_EQ(celltest::actual_rows(list, rows, unused, *instrument.conditions),
                  celltest::expected_rows(rows));
    }
};

TEST_F(BumpTestLists, SingleChannel) {
    // With this choice there is a single channel row with an unnumbered key, and neither a count
    // row nor a row for negative averaging.
    instrument.conditions->typeChoice = 0;
    ExpectList({BUMP_ROW(ParamDstChannel, channels[0], "channel"), BUMP_ROW(ParamDstHits, hits, "hits"),
                BUMP_ROW(ParamDstUnit, unit, "unit"), BUMP_ROW(ParamDstHighpass, fmin, "fmin hz"),
                BUMP_ROW(ParamDstRange, fmax, "fmax hz")});
}

TEST_F(BumpTestLists, SeveralChannels) {
    instrument.conditions->typeChoice = 4;
    ExpectList({BUMP_ROW(ParamDstNumChannels, channelCount, "number_of_channels"),
                BUMP_ROW(ParamDstChannel, channels[0], "channel_1"), BUMP_ROW(ParamDstChannel, channels[1], "channel_2"),
                BUMP_ROW(ParamDstChannel, channels[2], "channel_3"), BUMP_ROW(ParamDstChannel, channels[3], "channel_4"),
                BUMP_ROW(ParamDstHits, hits, "hits"), BUMP_ROW(ParamDstUnit, unit, "unit"),
                BUMP_ROW(ParamDstHighpass, fmin, "fmin hz"), BUMP_ROW(ParamDstRange, fmax, "fmax hz"),
                BUMP_ROW(ParamDstNegAveraging, negAveraging, "neg averaging")});

    // Row 0 is the count, so rows 1 to 4 match the channel numbers; hits, unit, fmin, fmax and
    // negative averaging follow as rows 5 to 9.
    const ParamList list = settings.BuildParamList(instrument.conditions);
    // A channel row is in use while its index does not exceed the count.
    EXPECT_TRUE(list[1]->IsVisible());
    // The default count is 1, so channel 2 is out of use until the count is raised.
    EXPECT_FALSE(list[2]->IsVisible());
    list[0]->Set(VariableTemplate<uint32_t>(3));
    EXPECT_TRUE(list[3]->IsVisible());
    EXPECT_FALSE(list[4]->IsVisible());
    EXPECT_EQ(list[1]->GetCaption(), "Channel 1");
    // The chained channels stay distinct and on one board of four.
    list[1]->Set(VariableTemplate<uint8_t>(5));
    // The channels were 0, 1, 2, 3. Setting the first to 5 moves the other three to the board of 4
    // to 7, and as 5 is now taken, the second becomes 4.
    EXPECT_EQ(settings.channels, (std::array<uint8_t, 4>{5, 4, 6, 7}));
    // Five is more than the four channels. The highpass value tried next equals the default fmax
    // of 400, so the lower end of the band must stay strictly below the upper one.
    EXPECT_THROW(list[0]->Set(VariableTemplate<uint32_t>(5)), Exceptions::MustBeLessOrEq);
    // The band stays ordered.
    EXPECT_THROW(list[7]->Set(VariableTemplate<float>(400.0f)), Exceptions::MustBeLess);
    // The refused values must leave the settings in a state that passes the check of the whole
    // list.
    EXPECT_TRUE(check_params(list, nullptr));
}

TEST_F(BumpTestLists, UnitFollowsTheFirstChannelsSensor) {
    instrument.conditions->typeChoice = 0;
    // Set before the list is built; the unit row is then expected to refer to input 2 rather than
    // input 0.
    settings.channels[0] = 2;
    const ParamList list = settings.BuildParamList(instrument.conditions);
    // A g sensor with a trigger: velocity by default, acceleration offered.
    const auto* unit = dynamic_cast<const ParamDstUnit*>(list[2].get());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetDefault(), kMmPerS);
    ASSERT_EQ(unit->GetSourceUnits().size(), 1u);
    // Compared by address: the row points at the unit inside the conditions, so the conditions
    // must outlive the list.
    EXPECT_EQ(unit->GetSourceUnits()[0], &instrument.conditions->acInputs[2].unit);
}

TEST(BumpTestSettingsTest, MeasurementItemsOneSpectrumPerChannel) {
    struct Case {
        const char* name;
        uint32_t count;
        std::array<uint8_t, 4> channels;
        float fmax;
        int32_t unitSystem;
        std::vector<uint8_t> itemChannels;
        int32_t lines;
    };
    // A count of 1000 yields four items, one for each array entry, and a count of 0 yields none.
    // The 10 Hz case also shows that items are still made when the number of lines is 0.
    const Case cases[] = {
        {"one channel", 1, {2, 1, 2, 3}, 400.0f, 0, {2}, 800},
        {"three channels", 3, {4, 5, 6, 7}, 1000.0f, 1, {4, 5, 6}, 1600},
        {"no channel", 0, {0, 1, 2, 3}, 400.0f, 0, {}, 800},
        {"a damaged count", 1000, {0, 1, 2, 3}, 10.0f, 0, {0, 1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BumpTestSettings settings(c.unitSystem);
        settings.channelCount = c.count;
        settings.channels = c.channels;
        settings.fmax = c.fmax;
        settings.fmin = 2.0f;
        settings.hits = 7;
        const std::vector<k2200_item> items = settings.MakeItems(c.unitSystem);
        // Stops the test on a mismatch, because the loop indexes itemChannels by item.
        ASSERT_EQ(items.size(), c.itemChannels.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const k2200_item& item = items[i];
            // Ids count from 1 in channel order.
            EXPECT_EQ(item.id, i + 1);
            EXPECT_EQ(item.Kind(), uint32_t(kItemMeasurement));
            const DataCellTypeParam& cell = item.Cell().typeParam;
            EXPECT_EQ(cell.type, DataType::Spec);
            EXPECT_EQ(cell.subtype, QR7_Subtype::Measured);
            const SpecParams* spec = cell.Member<SpecParams>();
            ASSERT_NE(spec, nullptr);
            EXPECT_EQ(spec->channel, c.itemChannels[i]);
            EXPECT_EQ(spec->window.kind, WinExponential);
            EXPECT_EQ(spec->window.shift, -20.0f);
            EXPECT_EQ(spec->window.length, 1000.0f);
            EXPECT_EQ(spec->unit, c.unitSystem == 1 ? kIps : kMmPerS);
            EXPECT_EQ(spec->fmin, 2.0f);
            EXPECT_EQ(spec->fmax, c.fmax);
            EXPECT_EQ(spec->overlap, 0);
            // The number of hits becomes the number of averages.
            EXPECT_EQ(spec->avgnum, 7u);
            EXPECT_EQ(spec->lines, c.lines);
            EXPECT_EQ(item.Place(), MeasPlaceSettings());
            // Apart from the id and the channel the items are one template.
            k2200_item same = item;
            // Id and channel are set to those of the first item in a copy; if the two then compare
            // equal, no other compared field depends on the channel.
            same.id = items[0].id;
            std::get<SpecParams>(same.Cell().typeParam.params).channel = c.itemChannels[0];
            EXPECT_TRUE(same == items[0]);
        }
    }
}

TEST(BumpTestSettingsTest, RouteCopy) {
    BumpTestSettings settings;
    settings.negAveraging = true;
    settings.value1 = 40;
    settings.triggerLevelPercent = 60;
    BumpTestInRouteSettings route(settings);
    EXPECT_EQ(route.size, 16u);
    EXPECT_TRUE(route.negAveraging);
    EXPECT_EQ(route.value1, 40u);
    EXPECT_EQ(route.triggerLevelPercent, 60u);
    const BumpTestInRouteSettings defaults;
    EXPECT_TRUE(defaults != route);
    // The defaults of both types must agree, so a route copy of untouched settings equals a
    // default one.
    EXPECT_TRUE(BumpTestInRouteSettings(BumpTestSettings()) == defaults);

    const ParamList list = route.BuildParamList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetKey(), "neg averaging");
    // The row writes straight into route, so route must outlive the list.
    list[0]->Set(VariableTemplate<bool>(false));
    EXPECT_FALSE(route.negAveraging);
}

} // namespace
} // namespace k2200
