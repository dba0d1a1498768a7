/*
 * Checks how a project item turns its kind, id and measurement parameters into an automatic name,
 * and how that name lands in the item's fixed-size name field. The measurement cases prepare
 * parameters through with() or cell_of_type(), wrap them in an item through measurement() and
 * compare the text that comes out. The remaining tests cover the item itself: limits looked up by
 * id in an attached JSON document, the default makers, and copies and comparisons that depend on
 * the item's kind.
 */
#include <json/value.h>

#include <gtest/gtest.h>

#include "core/records/ProjectItem.h"
#include "tests/core/cells/CellTestSupport.h"

namespace {

using namespace k2200;
using celltest::cell_of_type;

// Starts from the default measurement item because the name depends on the kind as well as on the
// parameters; the id and the type parameters are then replaced.
k2200_item measurement(uint32_t id, const DataCellTypeParam& params) {
    k2200_item item;
    make_default_measurement_item(item);
    item.id = id;
    item.settings.cell.typeParam = params;
    return item;
}

// M has to be the body type that belongs to the given type number, such as WidebandParams with 1
// or TimeParams with 2, because change gets the dereferenced result of Member<M>(). The lambda
// edits p in place before it is returned.
template <class M, class F>
DataCellTypeParam with(int type, F change) {
    DataCellTypeParam p = cell_of_type(type);
    change(*p.Member<M>());
    return p;
}

TEST(ItemAutoName, KindsAndIds) {
    k2200_item item;
    item.id = 0;
    // The id is padded to at least three digits and may grow beyond them: 0 gives 000, 12 gives
    // 012 and 1500 stays 1500.
    EXPECT_EQ(item.GetAutoName(), "000_root");
    item.settings.kind = kItemMachine;
    item.id = 1500;
    EXPECT_EQ(item.GetAutoName(), "1500_machine");
    item.settings.kind = kItemMeasPlace;
    item.id = 12;
    EXPECT_EQ(item.GetAutoName(), "012_measplace");
    // A kind without a name of its own yields an empty string; not even the id prefix is left.
    item.settings.kind = 9;
    EXPECT_EQ(item.GetAutoName(), "");
}

// Channels are stored from zero and printed from one, so channel 2 reads ch:3. Some fields swap a
// part instead of adding one: trigcontrol turns NS:4096 into R:4096, and a frequency of 25 puts
// f:25 where the aps name had its unit. Type 26 has no part of its own and keeps the bare prefix
// 007_.
TEST(ItemAutoName, MeasurementsByType) {
    struct Case {
        DataCellTypeParam params;
        const char* name;
    } cases[] = {
        {with<WidebandParams>(1, [](auto& m) { m.fmin = 10, m.fmax = 1000, m.samples = 4096; }),
         "007_stat_ch:1_B:10-1000_NS:4096_mm/s"},
        {with<WidebandParams>(1, [](auto& m) { m.trigcontrol = true; }), "007_stat_ch:1_B:10-1000_R:4096_mm/s"},
        {with<TimeParams>(2, [](auto& m) { m.channel = 2; }), "007_time_ch:3_B:10-1000_NS:4096_mm/s"},
        {with<OrbitParams>(3, [](auto&) {}), "007_orbit_ch:1;2_B:1000_NS:4096_\xB5m"},
        {with<SpecParams>(4, [](auto& m) { m.lines = 800; }), "007_spec_ch:1_B:10-1600_L:800_mm/s"},
        {with<ApsParams>(10, [](auto&) {}), "007_aps_ch:1_g"},
        {with<ApsParams>(10, [](auto& m) { m.frequency = 25; }), "007_aps_ch:1_f:25"},
        {with<FrespParams>(11, [](auto&) {}), "007_fresp_ch:1;2_B:800_L:800"},
        {with<PhaseShiftParams>(24, [](auto&) {}), "007_phaseshift_ch:1;2_f:speed"},
        {with<PhaseShiftParams>(24, [](auto& m) { m.frequency = 12.5; }), "007_phaseshift_ch:1;2_f:12.5"},
        {with<OctaveParams>(19, [](auto& m) { m.octresolution = OctResolutions(1); }), "007_octave_1/3_ch:1_Pa"},
        {with<BinaryInputParams>(18, [](auto& m) { m.channel = 4; }), "007_binary_ch:5"},
        {with<TolmOverallParams>(51, [](auto&) {}), "007_tolm_estat_ch:1_Bmin:500_FS:1024_NS:4096_g"},
        {with<FilteredOrbitParams>(28, [](auto&) {}), "007_forbit_ch:1,2_g"},
        {cell_of_type(25), "007_record"},
        {cell_of_type(27), "007_ultrasound"},
        {cell_of_type(26), "007_"},
    };
    for (const Case& c : cases) EXPECT_EQ(measurement(7, c.params).GetAutoName(), c.name);

    // A density over a Wideband source: its own part, then the source's, no
    // second prefix.
    DataCellTypeParam density = cell_of_type(34, 1);
    // Each field feeds one part: 3600 gives d:3600sec, interval 2 gives i:2 and five bands give
    // bpi:5.
    density.duration = 3600;
    density.interval = DensityInterval(2);
    density.bandsperinterval = 5;
    EXPECT_EQ(measurement(7, density).GetAutoName(), "007_density_d:3600sec_i:2_bpi:5_stat_ch:1_B:10-1000_NS:4096_mm/s");
    DataCellTypeParam minmax = cell_of_type(35, 4);
    minmax.duration = 60;
    EXPECT_EQ(measurement(7, minmax).GetAutoName(), "007_minmax_d:60sec_spec_ch:1_B:10-1600_L:1600_mm/s");

    // Without the prefix the source type chooses the part.
    char text[100];
    // Passing false drops the density part d:3600sec_i:2_bpi:5 together with the id. The result is
    // positive when the text fits the buffer.
    EXPECT_GT(measurement(7, density).MakeAutoName(text, sizeof text, false), 0);
    EXPECT_STREQ(text, "stat_ch:1_B:10-1000_NS:4096_mm/s");
}

TEST(ItemAutoName, IntoTheNameField) {
    k2200_item item = measurement(7, cell_of_type(1));
    item.SetAutoName(1252);
    EXPECT_EQ(item.codePage, 1252u);
    // 35 characters fit the 49 of the field.
    EXPECT_EQ(std::string(item.name), "007_stat_ch:1_B:10-1000_NS:4096_mm/s");
    // A name longer than the field is cut, the step reports -1.
    DataCellTypeParam long_ = cell_of_type(34, 12);
    item.settings.cell.typeParam = long_;
    // Fifty bytes hold 49 characters and the terminator, as the name field does, so both cut the
    // text at the same character.
    char small[50];
    EXPECT_EQ(item.FormatAutoName(small, sizeof small), -1);
    EXPECT_EQ(std::string(small).size(), 49u);
    item.SetAutoName(0);
    EXPECT_EQ(item.name[49], '\0');
    EXPECT_EQ(std::string(item.name, 49), std::string(small));
}

// The limits are found under the item's id written as a decimal string: id 7 matches the key "7",
// while id 8 has no entry and gives null.
TEST(ProjectItemLimits, FromTheExtensionDocument) {
    Json::Value doc(Json::objectValue);
    doc["limits"]["7"]["alarm_ids"] = Json::Value(Json::arrayValue);
    doc["limits"]["7"]["alarm_ids"].append(3);
    k2200_item item;
    item.id = 7;
    EXPECT_TRUE(item.GetLimits().isNull());
    // The item borrows the document through a plain pointer; doc is declared first and so outlives
    // it.
    item.extensionDoc = &doc;
    EXPECT_EQ(item.GetLimits()["alarm_ids"][0].asInt(), 3);
    item.id = 8;
    EXPECT_TRUE(item.GetLimits().isNull());
    // Not stored, not compared.
    k2200_item other = item;
    other.extensionDoc = nullptr;
    EXPECT_EQ(other, item);
}

TEST(ProjectItemDefaults, MakersAndCopies) {
    k2200_item place;
    make_default_measplace_item(place);
    EXPECT_EQ(place.settings.kind, kItemMeasPlace);
    EXPECT_EQ(place.settings.measPlace, MeasPlaceSettings());
    k2200_item meas;
    make_default_measurement_item(meas);
    EXPECT_EQ(meas.settings.kind, kItemMeasurement);
    EXPECT_TRUE(meas.settings.cell.valid);
    EXPECT_TRUE(meas.settings.cell.typeParam.IsEqual(DataCellTypeParam::Default()));

    // Copies own deep copies of the bodies' owned records.
    meas.settings.cell.speedSource = SpeedSourceParam::Create(3);
    place.settings.measPlace.SetRecordCount(2);
    k2200_item a = meas, b = place;
    // Different addresses show that the owned records were duplicated, and the equalities below
    // show that comparison goes by content and not by pointer.
    EXPECT_NE(a.settings.cell.speedSource.get(), meas.settings.cell.speedSource.get());
    EXPECT_NE(b.settings.measPlace.next.get(), place.settings.measPlace.next.get());
    EXPECT_EQ(a, meas);
    EXPECT_EQ(b, place);
    // Changes the second record of the copy alone, so the comparison has to follow the chain to
    // notice it.
    b.settings.measPlace.next->word4 = 1;
    EXPECT_NE(b, place);
    // A body of another kind takes no part.
    a.settings.measPlace.word4 = 9;
    EXPECT_EQ(a, meas);
}

} // namespace
