// The buffer factory over every type value, and the cell wrapper replacing
// its buffer.
#include "core/buffers/CellWrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/FrespBuffers.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/ResultBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "tests/support/TempDir.h"
#include "tests/core/buffers/BufferTestSupport.h"

namespace {

using namespace k2200;

// The class name a buffer is, most derived first ("" for none).
std::string class_of(const DataBuffer* b) {
    // A null buffer gives the same empty string that expected() gives for an unlisted type, so "no
    // buffer made" compares equal to "no class listed".
    if (!b) return "";
    // Derived classes before their bases.
    if (dynamic_cast<const DataBufferTolmNew*>(b)) return "TolmNew";
    if (dynamic_cast<const DataBufferTime*>(b)) return "Time";
    if (dynamic_cast<const DataBufferSmax*>(b)) return "Smax";
    if (dynamic_cast<const DataBufferAps*>(b)) return "Aps";
    if (dynamic_cast<const DataBufferPas*>(b)) return "Pas";
    if (dynamic_cast<const DataBufferFrf*>(b)) return "Frf";
    // The first cast that succeeds names the buffer, so a class derived from one in this table has
    // to be tested above its base, or it is reported under the base's name.
    const std::pair<const char*, std::function<bool(const DataBuffer*)>> kinds[] = {
        {"Static", [](auto* x) { return dynamic_cast<const DataBufferStatic*>(x) != nullptr; }},
        {"Orbit", [](auto* x) { return dynamic_cast<const DataBufferOrbit*>(x) != nullptr; }},
        {"Spec", [](auto* x) { return dynamic_cast<const DataBufferSpec*>(x) != nullptr; }},
        {"Orda", [](auto* x) { return dynamic_cast<const DataBufferOrda*>(x) != nullptr; }},
        {"Gaps", [](auto* x) { return dynamic_cast<const DataBufferGaps*>(x) != nullptr; }},
        {"Binary", [](auto* x) { return dynamic_cast<const DataBufferBinary*>(x) != nullptr; }},
        {"Octave", [](auto* x) { return dynamic_cast<const DataBufferOctave*>(x) != nullptr; }},
        {"Ceps", [](auto* x) { return dynamic_cast<const DataBufferCeps*>(x) != nullptr; }},
        {"Korim", [](auto* x) { return dynamic_cast<const DataBufferKorim*>(x) != nullptr; }},
        {"PhaseShift", [](auto* x) { return dynamic_cast<const DataBufferPhaseShift*>(x) != nullptr; }},
        {"Record", [](auto* x) { return dynamic_cast<const DataBufferRecord*>(x) != nullptr; }},
        {"Ultrasound", [](auto* x) { return dynamic_cast<const DataBufferUltrasound*>(x) != nullptr; }},
        {"FOrbit", [](auto* x) { return dynamic_cast<const DataBufferFOrbit*>(x) != nullptr; }},
        {"Image", [](auto* x) { return dynamic_cast<const DataBufferImage*>(x) != nullptr; }},
        {"Mca", [](auto* x) { return dynamic_cast<const DataBufferMca*>(x) != nullptr; }},
        {"Density", [](auto* x) { return dynamic_cast<const DataBufferDensity*>(x) != nullptr; }},
        {"Vexel", [](auto* x) { return dynamic_cast<const DataBufferVexel*>(x) != nullptr; }},
    };
    for (const auto& [name, is] : kinds)
        if (is(b)) return name;
    // A buffer that passes none of the casts fails loudly: neither kClasses nor kQueries holds
    // this name.
    return "?";
}

// Every type value and its class; values not listed give none.
const std::map<int, std::string> kClasses = {
    {1, "Static"},   {2, "Time"},       {3, "Orbit"},     {4, "Spec"},        {6, "Static"},  {7, "TolmNew"},
    {9, "Orda"},     {10, "Aps"},       {11, "Frf"},      {12, "Static"},     {13, "Spec"},   {14, "Time"},
    {15, "Static"},  {16, "Gaps"},      {17, "Static"},   {18, "Binary"},     {19, "Octave"}, {20, "Static"},
    {21, "Static"},  {22, "Ceps"},      {23, "Korim"},    {24, "PhaseShift"}, {25, "Record"}, {26, "Static"},
    {27, "Ultrasound"}, {28, "FOrbit"}, {29, "Spec"},     {30, "Image"},      {31, "Image"},  {32, "Mca"},
    {33, "Smax"},    {34, "Density"},   {47, "Time"},     {48, "Spec"},       {49, "Spec"},   {50, "Static"},
    {51, "Static"},  {52, "Vexel"},     {53, "Static"},   {54, "Spec"},       {55, "Time"},   {56, "Time"},
};

std::string expected(int type) {
    auto it = kClasses.find(type);
    return it == kClasses.end() ? "" : it->second;
}

TEST(BufferFactory, EveryTypeValue) {
    // The range runs past both ends of the table, whose keys go from 1 to 56, and crosses its
    // gaps, such as 5, 8 and 36 to 46, so values that must yield no buffer are tested as well.
    for (int type = -1; type <= 60; ++type) {
        // Type 35 takes its class from the source type in the second argument, so no fixed table
        // entry can describe it; MinMaxTakesItsSourceTypeOnce covers it.
        if (type == 35) continue;
        const auto b = create_buffer_by_type(type, 1, nullptr);
        EXPECT_EQ(class_of(b.get()), expected(type)) << "type " << type;
    }
}

// What the CSV export asks of each class: array records, static values, a
// frequency response, its own table.
TEST(BufferFactory, CsvQueriesFollowTheClass) {
    struct Queries {
        bool array, statics, fresp, ownCsv;
    };
    // Answers are keyed by class name rather than type value, so types that share a class, such as
    // 2, 14 and 47 for Time, are held to the same four answers. The braces follow the field order
    // of Queries: Density has array records and writes its own CSV.
    const std::map<std::string, Queries> kQueries = {
        {"Time", {true, false, false, false}},      {"TolmNew", {true, false, false, false}},
        {"Orbit", {true, false, false, false}},     {"Spec", {true, false, false, false}},
        {"Orda", {true, false, false, false}},      {"Octave", {true, false, false, false}},
        {"Ceps", {true, false, false, false}},      {"FOrbit", {true, false, false, false}},
        {"Frf", {true, false, true, false}},        {"Pas", {true, false, true, false}},
        {"Density", {true, false, false, true}},    {"Static", {false, true, false, false}},
        {"Aps", {false, true, false, false}},       {"Smax", {false, true, false, false}},
        {"Gaps", {false, true, false, false}},      {"PhaseShift", {false, true, false, false}},
        {"Ultrasound", {false, true, false, false}}, {"Binary", {false, false, false, false}},
        {"Korim", {false, false, false, false}},    {"Record", {false, false, false, false}},
        {"Image", {false, false, false, false}},    {"Mca", {false, false, false, false}},
        {"Vexel", {false, false, false, false}},
    };
    auto check = [&](const DataBuffer& b, const std::string& what) {
        const auto it = kQueries.find(class_of(&b));
        // ASSERT_NE returns from the lambda only, so an unknown class is reported and the loop
        // goes on with the next type. It also keeps the next line from dereferencing the end
        // iterator.
        ASSERT_NE(it, kQueries.end()) << what << ": " << class_of(&b);
        const Queries& q = it->second;
        EXPECT_EQ(b.HasArrayRecords(), q.array) << what;
        EXPECT_EQ(b.HasStaticValues(), q.statics) << what;
        EXPECT_EQ(b.IsFrequencyResponse(), q.fresp) << what;
        EXPECT_EQ(b.WritesOwnCsv(), q.ownCsv) << what;
    };
    // Types without a buffer are skipped. Type 35 is not excluded here: with source 1 it becomes a
    // Static buffer and is checked as one.
    for (int type = -1; type <= 60; ++type)
        if (const auto b = create_buffer_by_type(type, 1, nullptr)) check(*b, "type " + std::to_string(type));
    // The loop passes no parameters, and type 11 then gives Frf, so the Pas row is reached only
    // with parameters whose result field asks for it.
    DataCellTypeParam p = DataCellTypeParam::Default();
    p.SetType(DataType::Fresp, 0, true);
    *p.GetFrespResult() = FrespResult::Pas;
    check(*create_buffer_by_type(11, 0, &p), "phase/amplitude pair");
}

TEST(BufferFactory, MinMaxTakesItsSourceTypeOnce) {
    for (int source = -1; source <= 60; ++source) {
        const auto b = create_buffer_by_type(35, source, nullptr);
        // Source 34 gives nothing although type 34 on its own gives Density, and 35 cannot be its
        // own source. Other sources act as if that type were asked for directly: 2 gives Time, 5
        // gives none.
        const std::string want = source == 34 || source == 35 ? "" : expected(source);
        EXPECT_EQ(class_of(b.get()), want) << "source " << source;
    }
}

TEST(BufferFactory, FrequencyResponseFormFollowsTheResultField) {
    // The three H forms share the class Frf and only Pas switches to another one, although the
    // type value passed is 11 throughout.
    for (FrespResult r : {FrespResult::H1, FrespResult::H2, FrespResult::H3, FrespResult::Pas}) {
        DataCellTypeParam p = DataCellTypeParam::Default();
        p.SetType(DataType::Fresp, 0, true);
        *p.GetFrespResult() = r;
        EXPECT_EQ(class_of(create_buffer_by_type(11, 0, &p).get()), r == FrespResult::Pas ? "Pas" : "Frf");
    }
}

TEST(BufferFactory, ItemsOtherThanMeasurementsGiveNoBuffer) {
    EXPECT_EQ(create_buffer_for_item(nullptr, nullptr), nullptr);
    k2200_item place;
    make_default_measplace_item(place);
    EXPECT_EQ(create_buffer_for_item(&place, nullptr), nullptr);
    // A place item gives the same null result as no item at all, and a wrapper built on it still
    // exists, just without a buffer. Code that calls GetBuffer therefore has to allow for null.
    CellWrapper w(&place);
    EXPECT_EQ(w.GetBuffer(), nullptr);
}

TEST(BufferFactory, ItemIsCopiedAndProjectLinked) {
    buffertest::RecordingProject project;
    const k2200_item item = buffertest::MakeItem(DataType::Aps, 42);
    const auto b = create_buffer_for_item(&item, &project);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ItemId(), 42u);
    EXPECT_EQ(b->GetProject(), &project);
    // Addresses are compared, not contents: on a fresh buffer the current parameters are the
    // cell's own parameter object, not an equal copy of it.
    EXPECT_EQ(&b->CurrentParams(), &b->CellParams());
    EXPECT_FALSE(b->hasData);
}

TEST(CellWrapper, ReplacesItsBuffer) {
    DataCellTypeParam spec = DataCellTypeParam::Default();
    spec.SetType(DataType::Spec, 0, true);
    CellWrapper w(spec, 5);
    ASSERT_NE(w.GetBuffer(), nullptr);
    EXPECT_EQ(class_of(w.GetBuffer()), "Spec");
    EXPECT_EQ(w.GetItem().id, 5u);
    EXPECT_EQ(w.GetItem().Kind(), uint32_t(kItemMeasurement));
    EXPECT_EQ(w.GetCellTypeParam().type, DataType::Spec);

    struct Case {
        const char* what;
        std::function<void(CellWrapper&)> create;
        std::string cls;
        uint32_t id;
    };
    // The cases run in this order on one wrapper, each starting from what the one before left.
    // "own item" expects id 10 because "own params" set it, and "no class" stands last because it
    // leaves no buffer to mark and replace.
    const Case cases[] = {
        // The wrapper's own cell and parameters: copied before the old buffer goes.
        {"own cell", [](CellWrapper& x) { x.CreateBufferFromCell(x.GetCell(), 9); }, "Spec", 9},
        {"own params", [](CellWrapper& x) { x.CreateBuffer(x.GetCellTypeParam(), 10); }, "Spec", 10},
        {"own item", [](CellWrapper& x) { x.CreateBufferForItem(&x.GetItem()); }, "Spec", 10},
        {"other type", [](CellWrapper& x) {
             DataCellTypeParam p = DataCellTypeParam::Default();
             p.SetType(DataType::PhaseShift, 0, true);
             x.CreateBuffer(p, 11);
         }, "PhaseShift", 11},
        {"no class", [](CellWrapper& x) {
             DataCellTypeParam p = DataCellTypeParam::Default();
             p.SetType(DataType::Time, 0, true);
             // Overwritten after SetType has set the parameters up for Time, so that the type
             // value alone decides the result; 5 has no entry in kClasses.
             p.type = DataType(5);
             x.CreateBuffer(p, 12);
         }, "", 0},
    };
    for (const Case& c : cases) {
        // A mark on the old buffer that a new one does not carry.
        if (w.GetBuffer()) w.GetBuffer()->spareWord = 99;
        c.create(w);
        EXPECT_EQ(class_of(w.GetBuffer()), c.cls) << c.what;
        // After "no class" there is no buffer, so the checks are skipped and that case's id of 0
        // is not compared.
        if (w.GetBuffer()) {
            // The mark 99 would survive if the old buffer were kept. Comparing addresses would not
            // prove a replacement, since a new buffer may be allocated where the old one was.
            EXPECT_EQ(w.GetBuffer()->spareWord, -1) << c.what;
            EXPECT_EQ(w.GetItem().id, c.id) << c.what;
            EXPECT_EQ(w.GetBuffer()->GetProject(), nullptr) << c.what;
            EXPECT_FALSE(w.GetBuffer()->IsFileOpen()) << c.what;
        }
    }
}

TEST(CellWrapper, ReplacingClosesTheOldBuffersFile) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string();
    CellWrapper w;
    const k2200_item item = buffertest::MakeItem(DataType::Wideband, 3);
    w.CreateBufferForItem(&item);
    ASSERT_TRUE(w.GetBuffer()->OpenForAppend(folder));
    // Points into the buffer the wrapper holds, so it is valid only until CreateBuffer below
    // replaces that buffer.
    auto* s = dynamic_cast<DataBufferStatic*>(w.GetBuffer());
    ASSERT_NE(s, nullptr);
    s->value = 1.25;
    // Stored with the store flag off: written when the buffer goes.
    ASSERT_TRUE(w.GetBuffer()->StoreRecord(buffertest::Header(1000, 1), false, false));
    // The id stays 3. The wrapper is still alive when the file is read back, so the record cannot
    // owe its presence to the wrapper's destructor.
    w.CreateBuffer(w.GetCellTypeParam(), 3);
    const auto records = buffertest::ParseFile(testsupport::ReadFile(data_file_name(folder, 3)));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(buffertest::F64(records[0].data, 0), 1.25);
}

TEST(DataBufferCopy, ReadsTheSameFileThroughItsOwnDescriptor) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string();
    const k2200_item item = buffertest::MakeItem(DataType::Aps, 4);
    auto b = create_buffer_for_item(&item, nullptr);
    ASSERT_TRUE(b->OpenForAppend(folder));
    auto* aps = dynamic_cast<DataBufferAps*>(b.get());
    aps->amplitude = 3.0;
    aps->phase = 45.0;
    // The store flag is on here, unlike in the test above, because the copy has to find the record
    // while b is still alive and its file open.
    ASSERT_TRUE(b->StoreRecord(buffertest::Header(2000, 1), true, false));
    auto copy = b->CreateEmptyCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsCopy());
    EXPECT_EQ(class_of(copy.get()), "Aps");
    ASSERT_TRUE(copy->SelectRecord(0));
    EXPECT_EQ(dynamic_cast<DataBufferAps*>(copy.get())->amplitude, 3.0);
    // The copy goes first, so that the next line can show that its end leaves b's file open.
    copy.reset();
    EXPECT_TRUE(b->IsFileOpen());
}

} // namespace
