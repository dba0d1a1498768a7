// Cell descriptions from the parameter list, and the JSON forms of the
// spectrum, condition-point and severity groups read back.
#include "core/cells/CellDescription.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/cells/VexelSeverity.h"
#include "tests/core/cells/CellParamListSupport.h"

using namespace k2200;

namespace {

// Starts from the default record and switches its main type. SetType does nothing when the type is
// unchanged, so for the type that Default() already has, its own values are the ones described.
DataCellTypeParam CellOf(DataType type) {
    DataCellTypeParam cell = DataCellTypeParam::Default();
    cell.SetType(type, 0, true);
    return cell;
}

TEST(CellDescription, TableOfCells) {
    celltest::ListConditions lc;
    // One cell type with its three texts, compared character by character, so the order of the
    // parts and their separators are fixed as well.
    struct Case {
        DataType type;
        // Parts joined by semicolons, with the unit last as "eu:".
        const char* full;
        // The same parts joined by spaces and without the unit.
        const char* brief;
        // The full text made fit for a file name: "ch:1" becomes "ch=1" and "mm/s" becomes
        // "mm_per_s".
        const char* file;
    };
    const Case cases[] = {
        {DataType::Wideband, "overallRMS;ch:1;B:10-1000Hz;FS:4096Hz;NS:4096;eu:mm/s",
         "overallRMS ch:1 B:10-1000Hz FS:4096Hz NS:4096", "overallRMS;ch=1;B=10-1000Hz;FS=4096Hz;NS=4096;eu=mm_per_s"},
        {DataType::Spec, "spectrum;ch:1;B:10-1600Hz;L:1600;eu:mm/s", "spectrum ch:1 B:10-1600Hz L:1600",
         "spectrum;ch=1;B=10-1600Hz;L=1600;eu=mm_per_s"},
        {DataType::DemodSpec, "g-demod spectrum;ch:1;B:500-25600Hz;R:1600Hz;L:1600;eu:g",
         "g-demod spectrum ch:1 B:500-25600Hz R:1600Hz L:1600", "g-demod spectrum;ch=1;B=500-25600Hz;R=1600Hz;L=1600;eu=g"},
        {DataType::Orders, "orders;ch:1;Bmax:3200Hz;eu:mm/s", "orders ch:1 Bmax:3200Hz", "orders;ch=1;Bmax=3200Hz;eu=mm_per_s"},
        {DataType::Speed, "speed;ch:1;eu:RPM", "speed ch:1", "speed;ch=1;eu=RPM"},
        {DataType::TolmTime, "TOLM time;ch:1;TOLM FS:1024Hz;Bmin:10Hz;NS:4096;eu:mm/s",
         "TOLM time ch:1 TOLM FS:1024Hz Bmin:10Hz NS:4096", "TOLM time;ch=1;TOLM FS=1024Hz;Bmin=10Hz;NS=4096;eu=mm_per_s"},
    };
    for (const Case& c : cases) {
        const DataCellTypeParam cell = CellOf(c.type);
        EXPECT_EQ(cell.Describe(*lc.conditions), c.full);
        EXPECT_EQ(cell.DescribeShort(*lc.conditions), c.brief);
        const std::string file = cell.DescribeForFile(*lc.conditions);
        EXPECT_EQ(file, c.file);
        // Windows doesn't allow a colon in a file name. The slash of a unit is covered by the
        // exact comparison above.
        EXPECT_EQ(file.find(':'), std::string::npos);
    }
}

// An edge of 0 counts as not set, and the label changes with the edges that remain: "B:" with
// both, "Bmin:" or "Bmax:" with one.
TEST(CellDescription, BandEdges) {
    celltest::ListConditions lc;
    DataCellTypeParam cell = CellOf(DataType::Spec);
    auto* spec = cell.Member<SpecParams>();
    ASSERT_NE(spec, nullptr);
    // Builds a new list at each call, so every check sees the edits made to spec just before it.
    auto builder = [&] { return ParamDescriptionBuilder(cell.BuildParamList(lc.conditions), false); };
    EXPECT_EQ(builder().BandText(), "B:10-1600Hz");
    spec->fmax = 0.0f;
    EXPECT_EQ(builder().BandText(), "Bmin:10Hz");
    // With both edges at 0 the bare label stays; the text is not empty.
    spec->fmin = 0.0f;
    EXPECT_EQ(builder().BandText(), "B:");
    spec->fmax = 800.0f;
    EXPECT_EQ(builder().BandText(), "Bmax:800Hz");
    // An unknown key gives null, which callers have to check before using the result.
    EXPECT_EQ(builder().FindParam("nokey"), nullptr);
    EXPECT_TRUE(builder().FormatGroup("FS", true, true, ",").empty());  // hidden for spectra
}

TEST(CellDescription, ManualEntryIsTheLabelAlone) {
    celltest::ListConditions lc;
    DataCellTypeParam cell = CellOf(DataType::Wideband);
    // The cast number has to be the manual entry subtype, which the assertion below confirms
    // before the texts are compared.
    cell.subtype = static_cast<QR7_Subtype>(1000);
    ASSERT_TRUE(cell.IsManualEntry());
    // The free functions are called here, where the table test uses the record's own methods. All
    // three forms give the same label, with no channel, band or unit.
    EXPECT_EQ(describe_cell(cell, *lc.conditions), "Manual Entry");
    EXPECT_EQ(describe_cell_short(cell, *lc.conditions), "Manual Entry");
    EXPECT_EQ(describe_cell_for_file(cell, *lc.conditions), "Manual Entry");
}

// Writes a spectrum to JSON and reads it into a fresh struct, for the four combinations of full
// and zoom, since these two flags decide which keys are written.
TEST(CellJson, SpectrumGroupReadsBack) {
    for (bool full : {false, true}) {
        for (bool zoom : {false, true}) {
            SpecParams spec;
            spec.fmin = 5.0f;
            spec.fmax = 2000.0f;
            spec.channel = 2;
            spec.channel2 = 3;
            spec.full = full;
            spec.truezoom = zoom;
            spec.fcenter = 1000.0f;
            spec.lines = 3200;
            spec.overlap = 50;
            spec.avgnum = 7;
            spec.avgtype = SpecAveragingTypesEx::PeakHold;
            spec.window.kind = WinFlatTop;
            // The two windows differ, as do channels 2 and 3, so a mix-up of first and second
            // would show.
            spec.window2.kind = WinRectangular;
            spec.fs = 8192.0f;
            Json::Value json(Json::objectValue);
            spec.ToJson(json);
            // The centre frequency is written with zoom on and left out otherwise.
            EXPECT_EQ(json.isMember("fcenter"), zoom);
            // A full spectrum names its first channel "channel1" and drops the plain "window" key.
            EXPECT_EQ(json.isMember("channel1"), full);
            EXPECT_EQ(json.isMember("window"), !full);
            // The JSON types matter too: the line count is an unsigned number and the flag a real
            // boolean, not 0 or 1.
            EXPECT_TRUE(json["lines"].isUInt());
            EXPECT_TRUE(json["truezoom"].isBool());
            SpecParams back;
            // Without zoom the JSON has no centre, so it is set beforehand. The comparison below
            // then also shows that reading leaves a field alone when its key is absent.
            if (!zoom) back.fcenter = spec.fcenter;
            // The same for the second channel and window of a plain spectrum; the comma puts both
            // assignments under the one condition.
            if (!full) back.window2 = spec.window2, back.channel2 = spec.channel2;
            // Reading succeeds although some keys are absent in three of the four combinations.
            EXPECT_TRUE(back.FromJson(json));
            EXPECT_EQ(back.fmin, spec.fmin);
            EXPECT_EQ(back.fmax, spec.fmax);
            EXPECT_EQ(back.channel, spec.channel);
            EXPECT_EQ(back.channel2, spec.channel2);
            EXPECT_EQ(back.lines, spec.lines);
            EXPECT_EQ(back.overlap, spec.overlap);
            EXPECT_EQ(back.avgnum, spec.avgnum);
            EXPECT_EQ(back.avgtype, spec.avgtype);
            EXPECT_EQ(back.window.kind, spec.window.kind);
            EXPECT_EQ(back.window2.kind, spec.window2.kind);
            EXPECT_EQ(back.unit, spec.unit);
            EXPECT_EQ(back.truezoom, spec.truezoom);
            EXPECT_EQ(back.fcenter, spec.fcenter);
            EXPECT_EQ(back.full, spec.full);
            EXPECT_EQ(back.fs, spec.fs);
        }
    }
}

TEST(CellJson, ConditionPointGroupReadsBack) {
    VexelPointParams point;
    point.machine_id = 11;
    point.machine_part_id = 12;
    point.channel = 3;
    point.direction = PointDirection::Axial;
    point.bearing_type = 4;
    point.machine_type = 5;
    // BySpeed appears in the JSON as the number 1 under "type", checked below.
    point.machine_severity.severitytype = SeverityType::BySpeed;
    point.machine_severity.multiplier = 2.5;
    point.bearing_severity.warning = 0.7;
    point.vel_spec.fmax = 1000.0f;
    point.acc_spec.lines = 6400;
    point.diagnostic_type = 2;
    point.vel_th = 1.5f;
    point.acc_th = 0.25f;
    Json::Value json(Json::objectValue);
    point.ToJson(json);
    // The severity is a nested object of its own; the assertion stops the test before anything is
    // looked up inside a value of another kind.
    ASSERT_TRUE(json["machine_severity"].isObject());
    EXPECT_EQ(json["machine_severity"]["type"].asInt(), 1);
    VexelPointParams back;
    ASSERT_TRUE(back.FromJson(json));
    EXPECT_EQ(back.machine_id, 11u);
    EXPECT_EQ(back.machine_part_id, 12u);
    EXPECT_EQ(back.channel, 3);
    EXPECT_EQ(back.direction, PointDirection::Axial);
    EXPECT_EQ(back.bearing_type, 4u);
    EXPECT_EQ(back.machine_type, 5u);
    // The severities are compared as whole groups through their operator==, the changed multiplier
    // and warning included.
    EXPECT_TRUE(back.machine_severity == point.machine_severity);
    EXPECT_TRUE(back.bearing_severity == point.bearing_severity);
    // One changed field stands for each nested spectrum: fmax for velocity and lines for
    // acceleration. This shows that the two are not swapped on the way.
    EXPECT_EQ(back.vel_spec.fmax, 1000.0f);
    EXPECT_EQ(back.acc_spec.lines, 6400);
    EXPECT_EQ(back.diagnostic_type, 2u);
    EXPECT_EQ(back.vel_th, 1.5f);
    EXPECT_EQ(back.acc_th, 0.25f);
}

} // namespace
