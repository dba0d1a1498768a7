/*
 * Checks the stored form of k2200_item against bytes assembled field by field, then reads whole,
 * older, newer and damaged blocks back through a memory stream. An item is one block whose length
 * counts itself: fixed fields, a nested kind block whose body depends on the kind, a code page, a
 * flag byte and, when flagged, an extra block. The helpers fill a sample item, write it, and read
 * bytes while keeping the result code and position. Except for place and measurement bodies, the
 * expected bytes don't come from the writers under test, so a mistake shared by Read and Write
 * still shows.
 */
#include "core/records/ProjectItem.h"

#include "core/streams/StreamMem.h"
#include "tests/core/records/RecordBytes.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace k2200;
using recordtest::Bytes;

// Serialises a nested record with its own writer. Tests using it check where the body sits in the
// item and which lengths surround it, so a change to the body's own layout doesn't disturb them.
template <typename Record>
Bytes block_of(const Record& r) {
    std::vector<uint8_t> out;
    StreamMem s;
    s.OpenVector(&out);
    EXPECT_TRUE(r.Write(s));
    return Bytes{out};
}

std::vector<uint8_t> written(const k2200_item& item) {
    std::vector<uint8_t> out;
    StreamMem stream;
    stream.OpenVector(&out);
    EXPECT_TRUE(item.Write(stream)) << stream.lastResult;
    // StoredSize must agree with what Write produced; each item written through this helper is
    // checked for it.
    EXPECT_EQ(out.size(), item.StoredSize());
    return out;
}

// Keeps the position beside the result, since a successful read must also stop at the right byte.
struct ReadResult {
    bool ok;
    ResultCode code;
    int64_t position;
};

ReadResult read(k2200_item& item, const std::vector<uint8_t>& bytes) {
    StreamMem stream;
    stream.OpenReadOnly(bytes.data(), uint32_t(bytes.size()));
    const bool ok = item.Read(stream);
    return {ok, stream.lastResult, stream.Tell()};
}

// The fields before the kind block.
Bytes head(uint32_t length, uint32_t id, const std::string& name) {
    // The fixed part takes 4 + 4 + 50 + 4 * 4 = 74 bytes. The length comes from the caller and
    // isn't computed, so a test can claim more or less than really follows.
    Bytes b;
    b.u32(length).u32(id).raw(name, 50).u32(1).u32(2).u32(3).u32(4);
    return b;
}

// The four numbers 1 to 4 and the name have to stay in step with head(), because the exact
// comparisons set the two against each other. The kind is left at its default, which is expected
// to be stored as 0.
k2200_item sample() {
    k2200_item item;
    item.id = 7;
    item.SetName("Pump", 1252);
    item.parentId = 1;
    item.auxId = 2;
    item.cellId = 3;
    item.auxValue = 4;
    return item;
}

TEST(ProjectItem, ExactBlocksByKind) {
    k2200_item root = sample();
    // 74 fixed bytes, a 12-byte kind block (its length, kind 0, an empty body of length 4), 4
    // bytes of code page and 1 flag byte make 91.
    Bytes rootBytes = head(91, 7, "Pump");
    rootBytes.u32(12).u32(0).u32(4).u32(1252).u8(0);
    EXPECT_EQ(written(root), rootBytes.data);

    k2200_item machine = sample();
    machine.settings.kind = kItemMachine;
    machine.settings.machine.machineValue = 9;
    // One byte of machine body lengthens each enclosing block by one: the body is 5, the kind
    // block 13, the item 92.
    Bytes machineBytes = head(92, 7, "Pump");
    machineBytes.u32(13).u32(1).u32(5).u8(9).u32(1252).u8(0);
    EXPECT_EQ(written(machine), machineBytes.data);

    // The bodies of places and measurements are their records' own blocks.
    k2200_item measurement = sample();
    measurement.settings.kind = kItemMeasurement;
    measurement.settings.cell.auxWord1 = 0xABCD;
    const Bytes cellBody = block_of(measurement.settings.cell);
    // B already counts the body's own length word. The kind block adds 8 for its length and kind,
    // and the item adds 74 before it and 4 + 1 after it, hence 86 + B + 1.
    const uint32_t B = uint32_t(cellBody.data.size());
    Bytes cellBytes = head(86 + B + 1, 7, "Pump");
    cellBytes.u32(8 + B).u32(3).append(cellBody).u32(1252).u8(0);
    EXPECT_EQ(written(measurement), cellBytes.data);

    k2200_item place = sample();
    place.settings.kind = kItemMeasPlace;
    place.settings.measPlace.sensors[2].name = "NDE";
    const Bytes placeBody = block_of(place.settings.measPlace);
    const uint32_t P = uint32_t(placeBody.data.size());
    Bytes placeBytes = head(86 + P + 1, 7, "Pump");
    placeBytes.u32(8 + P).u32(2).append(placeBody).u32(1252).u8(0);
    EXPECT_EQ(written(place), placeBytes.data);

    k2200_item withExtra = sample();
    withExtra.hasExtra = 1;
    withExtra.extra.entries = {{5, 1, 0, 1, 0, 1}, {6, 0, 0, 0, 0, 1}};
    withExtra.extra.values.valueA = 1.5;
    withExtra.extra.values.valueD = -2.0;
    // The extra block holds its length and count (8), two entries of 13 and a values block of 36,
    // together 70. It follows the flag byte, so the item grows from 91 to 161.
    Bytes extraBytes = head(91 + 70, 7, "Pump");
    extraBytes.u32(12).u32(0).u32(4).u32(1252).u8(1);
    extraBytes.u32(70).u32(2);
    extraBytes.u32(13).u32(5).u8(1).u8(0).u8(1).u8(0).u8(1);
    extraBytes.u32(13).u32(6).u8(0).u8(0).u8(0).u8(0).u8(1);
    extraBytes.u32(36).f64(1.5).f64(0).f64(0).f64(-2.0);
    EXPECT_EQ(written(withExtra), extraBytes.data);

    // Each kind must survive a round trip and be consumed to its last byte; a position short of
    // the end would misplace whatever is read next.
    for (const k2200_item* item : {&root, &machine, &measurement, &place, &withExtra}) {
        k2200_item back;
        const auto bytes = written(*item);
        const ReadResult r = read(back, bytes);
        EXPECT_TRUE(r.ok) << r.code;
        EXPECT_EQ(r.position, int64_t(bytes.size()));
        EXPECT_TRUE(back.Equals(*item));
        EXPECT_EQ(back.GetName(), "Pump");
    }
}

TEST(ProjectItem, OlderAndNewerBlocks) {
    k2200_item item = sample();

    // Nothing but the length word: the default item.
    ReadResult r = read(item, Bytes().u32(4).data);
    // The item still held the sample's values before this read, so equality with the default shows
    // that a short block also resets fields it doesn't contain.
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(item.Equals(k2200_item::Default()));
    EXPECT_EQ(item.codePage, 0u);

    // Ending after auxValue: a root with the stored identifiers and name.
    r = read(item, head(74, 9, "Fan").data);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(item.id, 9u);
    EXPECT_EQ(item.GetName(), "Fan");
    EXPECT_EQ(item.auxValue, 4u);
    EXPECT_EQ(item.settings.kind, kItemRoot);
    EXPECT_EQ(item.hasExtra, 0);

    // A flag byte of 2 reads as 1; the extra block is missing.
    Bytes flag = head(87 + 4, 9, "Fan");
    // The fields end at 74 + 12 + 4 + 1 = 91, which is the declared length. The flag therefore
    // promises an extra block for which no bytes remain, and the read still succeeds with empty
    // entries.
    flag.u32(12).u32(0).u32(4).u32(0).u8(2);
    r = read(item, flag.data);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(item.hasExtra, 1);
    EXPECT_TRUE(item.extra.entries.empty());

    // Trailing fields of a newer program are skipped.
    Bytes newer = head(91 + 6, 9, "Fan");
    newer.u32(12).u32(0).u32(4).u32(0).u8(0).u32(0xDEADBEEF).u8(1).u8(2);
    // This word lies behind the declared 97 bytes. A final position of 97 means the six unknown
    // bytes were skipped without running on into the next data.
    newer.u32(0x12345678);
    r = read(item, newer.data);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.position, 97);
}

// The order resolution of an older APS member comes back from a write as it
// was read, also with an old code outside the table.
TEST(ProjectItem, OrderResolutionOfAnOlderApsCellSurvivesAWrite) {
    k2200_item item;
    make_default_measurement_item(item);
    item.settings.cell.typeParam.SetType(DataType::Aps, 0, true);
    // The value doubles as a marker: little-endian 00 00 00 80 is easy to find in the written
    // bytes together with the code in front of it.
    item.settings.cell.typeParam.Member<ApsParams>()->resolution = 0x80000000u;  // code 29
    std::vector<uint8_t> bytes = written(item);
    // The member's resolution word, 13 bytes after its code.
    size_t at = 0;
    for (size_t i = 13; i + 4 <= bytes.size(); ++i)
        if (bytes[i - 13] == 29 && bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 0 && bytes[i + 3] == 0x80)
            at = i;
    // The search starts at 13, so 0 can't be a match and stands for "not found".
    ASSERT_NE(at, 0u);
    for (uint8_t code : {30, 31, 255}) {
        SCOPED_TRACE(int(code));
        std::vector<uint8_t> older = bytes;
        // Turns the current block into an older one in place: the code changes and the resolution
        // word becomes 0. Both have the same width as before, so no enclosing length needs
        // adjusting.
        older[at - 13] = code;
        std::fill_n(older.begin() + std::ptrdiff_t(at), 4, uint8_t{0});
        k2200_item first;
        ASSERT_TRUE(read(first, older).ok);
        ASSERT_NE(first.settings.cell.typeParam.GetResolution(), nullptr);
        // The stored word is 0, yet the member reports 4 for each of these codes, and must still
        // do so after a write.
        EXPECT_EQ(*first.settings.cell.typeParam.GetResolution(), 4u);
        const std::vector<uint8_t> once = written(first);
        k2200_item second;
        ASSERT_TRUE(read(second, once).ok);
        EXPECT_EQ(*second.settings.cell.typeParam.GetResolution(), 4u);
        // The second write must repeat the first byte for byte, so repeated loading and saving
        // doesn't drift.
        EXPECT_EQ(written(second), once);
    }
}

TEST(ProjectItem, DamagedBlocks) {
    // Each case breaks one length or value and names the code expected for it. For example, the
    // kind block of 16 leaves 16 - 8 = 8 bytes for a body that claims 100, and an item length of
    // 80 ends before the 91 bytes its fields need. In the 4 GiB case 0x10000000 entries of 13
    // bytes are 3489660928, which fits the claimed length, so the bytes really present have to be
    // checked too.
    const struct {
        const char* what;
        Bytes bytes;
        ResultCode code;
    } cases[] = {
        {"unknown kind", head(91, 1, "").u32(12).u32(4).u32(4).u32(0).u8(0), RC_UNKNOWN_LEVEL},
        {"name cut by the data", Bytes().u32(91).u32(1).raw("abc", 10), RC_SIZE_MISMATCH},
        {"body beyond its kind block",
         head(91 + 4, 1, "").u32(16).u32(3).u32(100).u32(0).u32(0).u8(0), RC_SIZE_MISMATCH},
        {"body beyond the data", head(200, 1, "").u32(200).u32(2).u32(150).u32(0), RC_SIZE_MISMATCH},
        {"body length below 4", head(91, 1, "").u32(12).u32(3).u32(2).u32(0).u8(0), RC_SIZE_MISMATCH},
        {"extra count beyond its block",
         head(91 + 44, 1, "").u32(12).u32(0).u32(4).u32(0).u8(1).u32(44).u32(0xFFFFFFFF).u32(36).f64(0).f64(0).f64(0).f64(0),
         RC_SIZE_MISMATCH},
        // Block and extra block claim 4 GiB; the count fits that claim but not
        // the bytes present, and must fail before it sizes anything.
        {"extra count beyond the data",
         head(0xFFFFFFFF, 1, "").u32(12).u32(0).u32(4).u32(0).u8(1).u32(0xFFFFFFFF).u32(0x10000000),
         RC_SIZE_MISMATCH},
        {"more read than the block holds", head(80, 1, "").u32(12).u32(0).u32(4).u32(0).u8(0), RC_SIZE_MISMATCH},
    };
    for (const auto& c : cases) {
        k2200_item item;
        const ReadResult r = read(item, c.bytes.data);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what;
    }
}

TEST(ProjectItem, EqualityAndNames) {
    k2200_item a = sample();
    k2200_item b = a;
    // Bodies of other kinds are not compared.
    b.settings.cell.word2 = 5;
    b.settings.machine.machineValue = 3;
    EXPECT_TRUE(a.Equals(b));
    b.settings.kind = kItemMeasurement;
    a.settings.kind = kItemMeasurement;
    // Once the kind selects the cell, the word2 that was ignored above makes the items differ.
    EXPECT_FALSE(a.Equals(b));
    b.settings.cell = a.settings.cell;
    EXPECT_TRUE(a.Equals(b));
    // The extra record counts only while flagged; its doubles may both be NaN.
    a.extra.values.valueB = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(a.Equals(b));
    a.hasExtra = b.hasExtra = 1;
    // Only a holds the NaN here, so the records differ until b gets the same value.
    EXPECT_FALSE(a.Equals(b));
    b.extra.values.valueB = a.extra.values.valueB;
    EXPECT_TRUE(a == b);
    b.SetName("Pumpe", 1252);
    EXPECT_FALSE(a == b);

    k2200_item named;
    named.SetName(std::string(60, 'x'), 1252);
    // SetName cuts 60 characters to 49 and keeps the last of the 50 bytes for the terminator.
    EXPECT_EQ(named.GetName(), std::string(49, 'x'));
    EXPECT_EQ(named.name[49], '\0');
    named.SetName("P\xFCmpe", 1252);
    // Byte 0xFC is ü in code page 1252, and GetName returns it converted to the encoding of this
    // literal.
    EXPECT_EQ(named.GetName(), "Pümpe");
    // A full field of 50 bytes is a name of 50 bytes.
    std::memset(named.name, 'y', 50);
    EXPECT_EQ(named.GetName(), std::string(50, 'y'));
}

TEST(ProjectItem, WritingRefusesWhatItCannotStore) {
    k2200_item item;
    item.settings.kind = 4;
    std::vector<uint8_t> out;
    StreamMem stream;
    stream.OpenVector(&out);
    EXPECT_FALSE(item.Write(stream));
    EXPECT_EQ(stream.lastResult, RC_UNKNOWN_LEVEL);
    // The kind is checked before anything is written, so a refused item leaves no partial block in
    // the output.
    EXPECT_TRUE(out.empty());

    // A cell whose parameters have no layout fails as its writer does.
    item.settings.kind = kItemMeasurement;
    item.settings.cell.typeParam.type = DataType(40);
    EXPECT_FALSE(item.Write(stream));
    EXPECT_EQ(stream.lastResult, RC_UNKNOWN_MEAS);
}

} // namespace
