// The converter of old fixed-record projects, on projects composed here at
// the old record offsets.
#include "core/projects/ScriptConverter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/CellMembers.h"
#include "core/cells/RecordIndex.h"
#include "core/files/SafeFiles.h"
#include "core/projects/OldProjectRecords.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/units/Unit.h"
#include "tests/support/AppLogCapture.h"
#include "core/units/UnitTable.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/sensors/Sensors.h"
#include "tests/core/projects/ProjectFixtures.h"

using namespace k2200;
using namespace projecttest;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// One item record in the old layout, zero except for what is put into it: id at 0, name at 4,
// parent at 54, kind at 58. The name has the 50 bytes up to the parent, and its length is not
// checked here, so a longer one would be partly overwritten by the parent. Kind 0 is used for the
// root, 2 for a place and 3 for a measurement.
struct OldRecord {
    uint8_t bytes[kOldItemRecordSize] = {};
    OldRecord(uint32_t id, const char* name, uint32_t parent, uint32_t kind) {
        put(0, id);
        std::memcpy(bytes + 4, name, std::strlen(name));
        put(54, parent);
        put(58, kind);
    }
    // The type of the argument sets how many bytes are written: 7u takes four, uint8_t{1} one,
    // 0.75 eight. A changed literal type would spill into the next field or leave part of this one
    // at zero.
    template <class T>
    void put(uint32_t at, T value) { plat::store_le(bytes + at, value); }
    // Offsets in the item body count from kOldItemBodyOffset, not from the start of the record.
    template <class T>
    void body(uint32_t at, T value) { put(kOldItemBodyOffset + at, value); }
};

// Eight bytes of version and variant, then the records without gaps, so record n starts at 8 + n *
// kOldItemRecordSize.
std::string OldScript(uint32_t version, uint32_t variant, const std::vector<OldRecord>& records) {
    std::string out(8, '\0');
    plat::store_le(out.data(), version);
    plat::store_le(out.data() + 4, variant);
    for (const OldRecord& r : records) out.append(reinterpret_cast<const char*>(r.bytes), kOldItemRecordSize);
    return out;
}

// A data record is a fixed header followed directly by its values. The speed with its unit and
// prefix sits in the header, and records are joined by simply appending one to another.
std::string OldDataRecord(uint32_t id, double speed, uint32_t speedUnit, uint32_t prefix, const std::string& data) {
    std::string out(kOldHeaderSize, '\0');
    plat::store_le(out.data(), id);
    plat::store_le(out.data() + 4, int64_t{132000000000000000});
    out[24] = 3;
    plat::store_le(out.data() + 41, speed);
    plat::store_le(out.data() + 49, speedUnit);
    plat::store_le(out.data() + 53, prefix);
    return out + data;
}

std::string Double(double v) {
    std::string out(8, '\0');
    plat::store_le(out.data(), v);
    return out;
}

// The place hangs directly below the root here, with no machine between them. The record with id 0
// stands before the last one on purpose: a converter that stopped there would lose item 5.
std::vector<OldRecord> SampleRecords() {
    OldRecord root(1, "old root", 1, 0);
    OldRecord place(2, "place", 1, 2);
    place.body(5, 250.0f);    // sensitivity of the first sensor
    place.body(142, 45.0f);   // its range
    place.body(84, 0.75);     // tacho threshold
    place.body(92, 7u);       // placeOpt1
    place.body(108, uint8_t{1});
    OldRecord wide(3, "overall", 2, 3);
    wide.body(0, uint8_t{1});
    wide.body(1, uint8_t{1});
    wide.body(2, 1);            // Wideband
    wide.body(6, uint8_t{4});  // averages
    wide.body(15, 3);          // detection 3 -> 2
    wide.body(27, 5.0f);
    wide.body(31, 2000.0f);
    wide.body(35, uint8_t{2});
    wide.body(36, 2048);
    wide.body(7, kUnitMeterPerSecond);
    wide.body(11, 5u);
    OldRecord speed(4, "speed", 2, 3);
    speed.body(0, uint8_t{1});
    speed.body(2, 6);
    speed.body(7, kUnitRpm);
    speed.body(11, uint32_t{kNoPrefix});
    OldRecord empty(0, "", 0, 0);
    OldRecord spec(5, "spec", 2, 3);
    spec.body(0, uint8_t{1});
    spec.body(2, 4);
    spec.body(27, 2.0f);
    spec.body(31, 800.0f);
    spec.body(36, 400);
    spec.body(49, 2);  // transient window: shift and length 0
    return {root, place, wide, speed, empty, spec};
}

// Lays out a complete old project P for each test: script, data for items 3 and 4, and one image.
// The script bytes are kept so that a test can tell whether the source or its backup was changed.
class Converter : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tmp.Path().string();
        source = tmp.File("P");
        make_dirs(data_dir(source));
        script = OldScript(4, 2, SampleRecords());
        WriteFile(path_join(source, "script"), script);
        WriteFile(data_file_path(source, 3),
                  OldDataRecord(3, 0, 0, 0, Double(1.5)) + OldDataRecord(3, 0, 0, 0, Double(2.5)));
        // These records have no values after the header. The speeds of 10 and 20 Hz are in the
        // header alone, and the converter has to turn them into values.
        WriteFile(data_file_path(source, 4),
                  OldDataRecord(4, 10.0, kUnitHertz, kNoPrefix, "") + OldDataRecord(4, 20.0, kUnitHertz, kNoPrefix, ""));
        make_dirs(images_item_dir(source, 3));
        WriteFile(path_join(images_item_dir(source, 3), "a.png"), "png");
    }
    TempDir tmp;
    std::string dir, source, script;
};

// Cancels from inside the progress call once the counted bytes reach the limit, so the run is
// interrupted at a repeatable point without a second thread.
struct CancelAfter : ILongProcessListener {
    explicit CancelAfter(uint64_t bytes) : limit(bytes) {}
    void OnProgress() override {
        if (doneBytes >= limit) Cancel();
    }
    uint64_t limit;
};

TEST_F(Converter, ConvertsItemsAndData) {
    testsupport::AppLogCapture log;
    ScriptConverter converter(dir, "P", nullptr);
    ASSERT_EQ(converter.Run(), RC_OK) << ::testing::PrintToString(log.Lines());
    // After a good run the old project is found under P_back with its script unchanged, the
    // converted one has taken the name P, and no work folder or error marker stays behind.
    EXPECT_EQ(ReadFile(path_join(tmp.File("P_back"), "script")), script);
    EXPECT_FALSE(path_exists(tmp.File("P_tmp")));
    EXPECT_FALSE(path_exists(path_join(source, kErrorMarker)));
    EXPECT_EQ(ReadFile(path_join(images_item_dir(source, 3), "a.png")), "png");

    ProjectAnalyser p;
    ASSERT_EQ(p.Load(dir, "P", false), RC_OK);
    EXPECT_EQ(Ids(p), (std::vector<uint32_t>{1, 2, 3, 4, 5}));  // the empty slot is skipped
    EXPECT_EQ(p.GetItem(1)->GetName(), "old root");
    const MeasPlaceSettings& place = p.GetItem(2)->Place();
    EXPECT_EQ(place.sensors[0].sensitivity, 250.0f);
    EXPECT_EQ(place.pointOptions.placeOpt1, 7u);
    EXPECT_EQ(place.pointOptions.placeOpt5, 1);
    EXPECT_EQ(place.sensorCount, 4u);

    const DataCell& wide = p.GetItem(3)->Cell();
    EXPECT_EQ(wide.status, 1);
    ASSERT_NE(wide.typeParam.Member<WidebandParams>(), nullptr);
    const WidebandParams& w = *wide.typeParam.Member<WidebandParams>();
    EXPECT_EQ(w.detect, static_cast<DetectTypes>(2));
    EXPECT_EQ(w.fmin, 5.0f);
    EXPECT_EQ(w.fmax, 2000.0f);
    EXPECT_EQ(w.channel, 2);
    EXPECT_EQ(w.samples, 2048);
    EXPECT_EQ(w.avgnum, 4u);
    EXPECT_TRUE(w.unit.Is(kUnitMeterPerSecond, 5));
    const SpecParams* s = p.GetItem(5)->Cell().typeParam.Member<SpecParams>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(p.GetItem(5)->Cell().valid);
    EXPECT_EQ(s->lines, 400);
    EXPECT_EQ(s->window.kind, WinTransient);
    EXPECT_EQ(s->window.length, 0.0f);

    // The speed records: one value each, converted from Hz to RPM.
    {
        // The inner block closes this stream before the same file is read again below.
        StreamFileBuffered in;
        ASSERT_TRUE(in.OpenRead(data_file_path(source, 4)));
        RecordIndex index;
        ASSERT_TRUE(index.Build(in, p.GetItem(4)->Cell().typeParam, Sensors(), 4));
        ASSERT_EQ(index.Count(), 2u);
        EXPECT_EQ(index.Entries()[0].header.valueCount, 1u);
    }
    const std::string speedFile = ReadFile(data_file_path(source, 4));
    // The last eight bytes are the value of the second record: 20 Hz times 60 gives 1200 RPM.
    EXPECT_EQ(plat::load_le<double>(speedFile.data() + speedFile.size() - 8), 1200.0);

    // The overall values through the cell's own buffer.
    auto buffer = create_buffer_for_item(p.GetItem(3), nullptr);
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(buffer->Open(data_dir(source), "P"));
    ASSERT_EQ(buffer->Index().Count(), 2u);
    ASSERT_TRUE(buffer->SelectRecord(1));
    // The single value is a member of the static buffer type, so the cast also proves that the
    // converted cell got the right kind of buffer.
    auto* values = dynamic_cast<DataBufferStatic*>(buffer.get());
    ASSERT_NE(values, nullptr);
    // Record indexes start at 0, so record 1 is the second one written, with 2.5.
    EXPECT_EQ(values->value, 2.5);
}

// All cases use the same source folder in turn. Each has to leave no backup and no work folder, or
// the checks of the next case would see the remains.
TEST_F(Converter, FailingRunLeavesTheSourceAlone) {
    struct Case {
        const char* name;
        std::string script;
    };
    OldRecord badType(9, "bad", 2, 3);
    badType.body(2, 5);
    auto withBad = SampleRecords();
    // The bad record comes last, so the run fails after good items have been read and still has to
    // undo its work.
    withBad.push_back(badType);
    // The cut script holds three whole records and 100 bytes of the fourth. A script already in
    // the current format is refused as well, not passed through as converted.
    const Case cases[] = {
        {"version 2", OldScript(2, 0, SampleRecords())},
        {"current version", ScriptBytes(SampleTree())},
        {"old type 5", OldScript(4, 2, withBad)},
        {"cut record", OldScript(4, 2, SampleRecords()).substr(0, 8 + 3 * kOldItemRecordSize + 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path_join(source, "script"), c.script);
        ScriptConverter converter(dir, "P", nullptr);
        EXPECT_EQ(converter.Run(), RC_CANNOT_CONVERT);
        EXPECT_EQ(ReadFile(path_join(source, "script")), c.script);
        EXPECT_FALSE(path_exists(tmp.File("P_back")));
        EXPECT_FALSE(path_exists(converter.WorkPath()));
    }
}

TEST_F(Converter, CancelledRunLeavesTheSourceAlone) {
    // The limit is the script head and one record, well below the whole script of six records.
    CancelAfter listener(8 + kOldItemRecordSize);
    ScriptConverter converter(dir, "P", &listener);
    // A cancelled run returns RC_OK too, so the code alone does not tell it from a finished one.
    // The unchanged script and the absence of P_back do.
    EXPECT_EQ(converter.Run(), RC_OK);
    EXPECT_EQ(ReadFile(path_join(source, "script")), script);
    EXPECT_FALSE(path_exists(tmp.File("P_back")));
    EXPECT_FALSE(path_exists(tmp.File("P_tmp")));
}

TEST_F(Converter, WorkNamesAreMadeUniqueFromTheName) {
    make_dirs(tmp.File("Q_tmp"));
    make_dirs(tmp.File("Q_back"));
    // Rename takes the new name before the old one: the fixture's P becomes Q_tmp_a.
    ASSERT_EQ(Project::Rename(dir, "Q_tmp_a", "P"), RC_OK);
    ScriptConverter converter(dir, "Q_tmp_a", nullptr);
    ASSERT_EQ(converter.Run(), RC_OK);
    // The work name drops the project name from "_tmp" on, which leaves Q. Q_tmp is already taken,
    // so 01 is added. The backup keeps the whole name and becomes Q_tmp_a_back, and the foreign
    // Q_tmp folder stays.
    EXPECT_EQ(path_file_name(converter.WorkPath()), "Q_tmp01");
    EXPECT_TRUE(path_exists(path_join(tmp.File("Q_tmp_a_back"), "script")));
    EXPECT_TRUE(path_exists(tmp.File("Q_tmp")));
    ProjectAnalyser p;
    EXPECT_EQ(p.Load(dir, "Q_tmp_a", false), RC_OK);
    EXPECT_EQ(ScriptConverter(dir, "../x", nullptr).Run(), RC_INVALID_NAME);
}

// Old codes outside the known ones fall back to a fixed value instead of failing: 16 and -1 give
// subtype 0, detection 4 gives 0, and balancer code 9 gives 3.
TEST(OldRecords, Codes) {
    EXPECT_EQ(subtype_from_old(1000), 1000);
    EXPECT_EQ(subtype_from_old(15), 15);
    EXPECT_EQ(subtype_from_old(16), 0);
    EXPECT_EQ(subtype_from_old(-1), 0);
    EXPECT_EQ(detection_from_old(2), 1);
    EXPECT_EQ(detection_from_old(6), 4);
    EXPECT_EQ(detection_from_old(4), 0);
    EXPECT_EQ(balancer_code_from_old(3), 2);
    EXPECT_EQ(balancer_code_from_old(9), 3);
}

} // namespace
