#include "core/records/ScriptEntry.h"
#include "core/records/DataCell.h"

#include "core/records/MeasHeader.h"
#include "core/streams/StreamMem.h"
#include "tests/core/records/RecordBytes.h"

#include <cfloat>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace k2200;
using recordtest::Bytes;

template <class Record>
std::vector<uint8_t> written(const Record& record) {
    std::vector<uint8_t> out;
    StreamMem stream;
    stream.OpenVector(&out);
    EXPECT_TRUE(record.Write(stream)) << stream.lastResult;
    EXPECT_EQ(out.size(), record.StoredSize());
    return out;
}

template <class Record>
bool read(Record& record, const std::vector<uint8_t>& bytes, ResultCode* code = nullptr) {
    StreamMem stream;
    stream.OpenReadOnly(bytes.data(), uint32_t(bytes.size()));
    const bool ok = record.Read(stream);
    if (code) *code = stream.lastResult;
    return ok;
}

// The block of the default data cell, by its own writer.
Bytes default_cell_block() {
    std::vector<uint8_t> out;
    StreamMem s;
    s.OpenVector(&out);
    EXPECT_TRUE(DataCell().Write(s));
    return Bytes{out};
}

// The item block of the entry's default item: a measurement with the default
// cell, code page 1252.
Bytes default_item_block() {
    const Bytes cell = default_cell_block();
    const uint32_t B = uint32_t(cell.data.size());
    Bytes b;
    b.u32(87 + B).u32(0).raw("", 50).u32(0).u32(0).u32(0).u32(0);
    b.u32(8 + B).u32(3).append(cell).u32(1252).u8(0);
    return b;
}

uint32_t item_length() { return uint32_t(default_item_block().data.size()); }

TEST(ScriptEntry, Defaults) {
    const ScriptEntry entry;
    EXPECT_EQ(entry.item.settings.kind, kItemMeasurement);
    EXPECT_EQ(entry.item.codePage, 1252u);
    EXPECT_EQ(entry.value.name, "");
    EXPECT_EQ(entry.value.first, 0.0);
    EXPECT_EQ(entry.value.word, 0u);
    EXPECT_EQ(entry.value.second, DBL_MAX);
    EXPECT_EQ(entry.value.tag, 0u);
    // An empty name gives a value block of 28 bytes.
    EXPECT_EQ(entry.value.StoredSize(), 28u);
}

TEST(ScriptEntry, ExactBlock) {
    ScriptEntry entry;
    entry.value.name = "Ab";
    entry.value.first = 1.5;
    entry.value.word = 0x01020304;
    entry.value.second = -3.0;
    entry.value.tag = 99;

    Bytes expected;
    expected.u32(4 + item_length() + 32).append(default_item_block());
    expected.u32(32).wtext("Ab").f64(1.5).u32(0x01020304).f64(-3.0);
    EXPECT_EQ(written(entry), expected.data);

    ScriptEntry back;
    ASSERT_TRUE(read(back, expected.data));
    EXPECT_TRUE(back == entry);
    EXPECT_EQ(back.value.tag, 0u);  // the tag is never stored

    // A wide name counts UTF-16 units.
    entry.value.name = "µ😀";
    EXPECT_EQ(entry.value.StoredSize(), 28u + 2 * 3);
    ASSERT_TRUE(read(back, written(entry)));
    EXPECT_EQ(back.value.name, "µ😀");
}

TEST(ScriptEntry, ShorterBlocksLeaveDefaults) {
    // The entry block holds only the item.
    Bytes itemOnly;
    itemOnly.u32(4 + item_length()).append(default_item_block());
    ScriptEntry entry;
    entry.value.name = "stale";
    entry.value.second = 1.0;
    ASSERT_TRUE(read(entry, itemOnly.data));
    EXPECT_EQ(entry.value.name, "");
    EXPECT_EQ(entry.value.second, DBL_MAX);

    // The value block ends after the first number.
    Bytes cut;
    cut.u32(4 + item_length() + 16).append(default_item_block()).u32(16).wtext("").f64(2.5);
    ASSERT_TRUE(read(entry, cut.data));
    EXPECT_EQ(entry.value.first, 2.5);
    EXPECT_EQ(entry.value.word, 0u);
    EXPECT_EQ(entry.value.second, DBL_MAX);

    // An empty entry block: the entry's own default item.
    ASSERT_TRUE(read(entry, Bytes().u32(4).data));
    EXPECT_EQ(entry.item.settings.kind, kItemMeasurement);
    EXPECT_EQ(entry.item.codePage, 1252u);
}

TEST(ScriptEntry, DamagedBlocks) {
    ResultCode code = RC_OK;
    // The word starts inside the value block but the data ends within it.
    Bytes shortWord;
    shortWord.u32(28).wtext("").f64(1.0).u8(1).u8(2);
    ScriptEntryValue value;
    EXPECT_FALSE(read(value, shortWord.data, &code));
    EXPECT_EQ(code, RC_SIZE_MISMATCH);

    // A name count beyond the block fails before anything is sized by it.
    Bytes bigName;
    bigName.u32(28).u32(0x7FFFFFF0).f64(0).u32(0).f64(0);
    EXPECT_FALSE(read(value, bigName.data, &code));
    EXPECT_EQ(code, RC_SIZE_MISMATCH);

    // A value block that claims more than the entry block holds.
    Bytes overrun;
    overrun.u32(4 + item_length() + 8).append(default_item_block()).u32(28).wtext("").f64(0).u32(0).f64(0);
    ScriptEntry entry;
    EXPECT_FALSE(read(entry, overrun.data, &code));
    EXPECT_EQ(code, RC_SIZE_MISMATCH);
}

TEST(ScriptEntry, Equality) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ScriptEntryValue a;
    ScriptEntryValue b;
    a.first = b.first = nan;
    a.tag = 1;
    EXPECT_TRUE(a == b);
    b.second = 0.0;
    EXPECT_FALSE(a == b);
    b = a;
    b.name = "a";
    EXPECT_FALSE(a == b);

    ScriptEntry x;
    ScriptEntry y;
    EXPECT_TRUE(x == y);
    y.item.id = 4;
    EXPECT_FALSE(x == y);
}

} // namespace
