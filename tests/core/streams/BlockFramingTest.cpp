/*
 * Checks length-prefixed blocks: a little-endian 32-bit length that counts its own four bytes,
 * followed by fields in a fixed order. The writer announces the length in Open, and Close compares
 * it with what was written. On the reading side a field beyond the block's end succeeds and keeps
 * its old value, and Close moves behind whatever was not read; together these let older and newer
 * versions read each other. Nested blocks go through the same stream and count towards the outer
 * length. Many tests build the bytes by hand and also check the stream position and its last
 * result code, since callers depend on both.
 */
#include "core/streams/BlockReader.h"
#include "tests/support/MemoryStreamTest.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"
#include "tests/support/TempDir.h"

#include <array>
#include <cfloat>
#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace k2200;
using plat::append_le;

// A record that gained a field in its fourth version.
struct Record {
    // The defaults differ from zero where possible, so a field the block lacks can be told from
    // one that was read as zero.
    uint32_t id = 7;
    double value = DBL_MAX;
    std::string name = "default";
    bool flag = false;

    // Four bytes for the length itself, four for the id, eight for the value, then the text with
    // its count. The default name has 7 units, which takes 4 + 14 bytes, so the record needs 34
    // bytes with three fields and 35 with the flag.
    uint32_t StoredSize(int fields) const {
        uint32_t size = 4 + 4 + 8 + stored_size_wstring(name);
        return fields >= 4 ? size + 1 : size;
    }
    // A new field belongs at the end and in StoredSize as well: Close fails when the written bytes
    // and the announced length disagree.
    bool Write(Stream& s, int fields) const {
        BlockWriter w;
        if (!w.Open(s, StoredSize(fields)) || !w.WriteU32(id) || !w.WriteF64(value) || !w.WriteWString(name))
            return false;
        if (fields >= 4 && !w.WriteBool(flag)) return false;
        return w.Close();
    }
    // Everything is reset first, because a field missing from the block is left as it is; without
    // the reset it would keep the value of an earlier read. After a failure the record may be
    // partly filled.
    bool Read(Stream& s, int fields) {
        *this = Record();
        BlockReader r;
        if (!r.Open(s) || !r.ReadU32(id) || !r.ReadF64(value) || !r.ReadWString(name)) return false;
        if (fields >= 4 && !r.ReadBool(flag)) return false;
        return r.Close();
    }
};

class Blocks : public testsupport::MemoryStreamTest {};

TEST_F(Blocks, FieldsAreStoredLittleEndianAndReadBack) {
    BlockWriter w;
    // The fixed fields and the length take 47 bytes, the narrow text 4 + 2 and the wide one 4 + 8,
    // so 65 in all.
    const uint32_t length = 4 + 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8 + 1 + stored_size_string("ab") +
                            stored_size_wstring("A\xC3\xA9\xF0\x9F\x98\x80");
    ASSERT_TRUE(w.Open(stream, length));
    ASSERT_TRUE(w.WriteU8(0xF1) && w.WriteI8(-2) && w.WriteU16(0x1234) && w.WriteI16(-3) && w.WriteU32(0xA1B2C3D4) &&
                w.WriteI32(-4) && w.WriteU64(0x0102030405060708) && w.WriteI64(-5) && w.WriteF32(1.5f) &&
                w.WriteF64(-2.25) && w.WriteBool(true) && w.WriteString("ab") &&
                w.WriteWString("A\xC3\xA9\xF0\x9F\x98\x80")); // A, e-acute, an emoji (surrogate pair)
    ASSERT_TRUE(w.Close());

    // Built without the writer: a mistake made the same way in writer and reader would pass a mere
    // round trip.
    std::string expected;
    append_le<uint32_t>(expected, length);
    append_le<uint8_t>(expected, 0xF1);
    append_le<int8_t>(expected, -2);
    append_le<uint16_t>(expected, 0x1234);
    append_le<int16_t>(expected, -3);
    append_le<uint32_t>(expected, 0xA1B2C3D4);
    append_le<int32_t>(expected, -4);
    append_le<uint64_t>(expected, 0x0102030405060708);
    append_le<int64_t>(expected, -5);
    append_le<float>(expected, 1.5f);
    append_le<double>(expected, -2.25);
    expected += '\x01';
    append_le<uint32_t>(expected, 2);
    expected += "ab";
    // The count in front of a wide text is in bytes, not in units: one for A, one for the accented
    // letter and two for the emoji make 4 units, or 8 bytes.
    append_le<uint32_t>(expected, 8);
    // The length is given explicitly because the text contains zero bytes, at which a plain
    // literal would end.
    expected += std::string("A\0\xE9\0\x3D\xD8\x00\xDE", 8);
    EXPECT_EQ(Bytes(), expected);

    ASSERT_TRUE(stream.Rewind());
    BlockReader r;
    uint8_t u8 = 0;
    int8_t i8 = 0;
    uint16_t u16 = 0;
    int16_t i16 = 0;
    uint32_t u32 = 0;
    int32_t i32 = 0;
    uint64_t u64 = 0;
    int64_t i64 = 0;
    float f32 = 0;
    double f64 = 0;
    bool b = false;
    std::string narrow, wide;
    ASSERT_TRUE(r.Open(stream));
    EXPECT_EQ(r.BlockLength(), length);
    ASSERT_TRUE(r.ReadU8(u8) && r.ReadI8(i8) && r.ReadU16(u16) && r.ReadI16(i16) && r.ReadU32(u32) &&
                r.ReadI32(i32) && r.ReadU64(u64) && r.ReadI64(i64) && r.ReadF32(f32) && r.ReadF64(f64) &&
                r.ReadBool(b) && r.ReadString(narrow) && r.ReadWString(wide));
    EXPECT_FALSE(r.HasMore());
    EXPECT_TRUE(r.Close());
    EXPECT_EQ(u8, 0xF1);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i16, -3);
    EXPECT_EQ(u32, 0xA1B2C3D4u);
    EXPECT_EQ(i32, -4);
    EXPECT_EQ(u64, 0x0102030405060708u);
    EXPECT_EQ(i64, -5);
    EXPECT_EQ(f32, 1.5f);
    EXPECT_EQ(f64, -2.25);
    EXPECT_TRUE(b);
    EXPECT_EQ(narrow, "ab");
    EXPECT_EQ(wide, "A\xC3\xA9\xF0\x9F\x98\x80");
}

// Reading four fields from a three-field block meets the block's end at the flag and keeps its
// default. Reading three from a four-field block leaves one byte, which Close has to skip.
TEST_F(Blocks, OlderAndNewerVersionsLoadBothWays) {
    struct Case {
        int written, read;
    } cases[] = {{3, 3}, {3, 4}, {4, 3}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "written " << c.written << ", read " << c.read);
        // The backing bytes are emptied as well as rewound, so nothing of a longer earlier case
        // stays behind the new block.
        data.clear();
        ASSERT_TRUE(stream.Rewind());
        Record out;
        out.id = 42;
        out.value = 3.5;
        out.name = "Pump \xC3\xBC";
        out.flag = true;
        ASSERT_TRUE(out.Write(stream, c.written));
        // A marker that does not belong to the block. The name has 6 units, so the block takes 32
        // or 33 bytes and the marker follows directly; reading it back shows where Close stopped.
        ASSERT_TRUE(stream.Write("\xAB", 1)); // whatever follows the block
        EXPECT_EQ(stream.Tell(), out.StoredSize(c.written) + 1);

        ASSERT_TRUE(stream.Rewind());
        Record in;
        ASSERT_TRUE(in.Read(stream, c.read));
        EXPECT_EQ(in.id, 42u);
        EXPECT_EQ(in.value, 3.5);
        EXPECT_EQ(in.name, out.name);
        EXPECT_EQ(in.flag, c.written >= 4 && c.read >= 4); // a field the block lacks keeps its default
        uint8_t next = 0;
        ASSERT_TRUE(stream.Read(&next, 1)); // Close left the stream behind the block
        EXPECT_EQ(next, 0xAB);
    }
}

TEST_F(Blocks, EmptyBlockKeepsEveryDefault) {
    BlockWriter w;
    // 4 is the smallest length of a block, since the length counts itself.
    ASSERT_TRUE(w.Open(stream, 4));
    ASSERT_TRUE(w.Close());
    EXPECT_EQ(data.size(), 4u);
    ASSERT_TRUE(stream.Rewind());
    Record in;
    ASSERT_TRUE(in.Read(stream, 4));
    EXPECT_EQ(in.id, 7u);
    EXPECT_EQ(in.value, DBL_MAX);
    EXPECT_EQ(in.name, "default");

    ASSERT_TRUE(stream.Rewind());
    BlockReader r;
    ASSERT_TRUE(r.Open(stream));
    std::array<uint32_t, 2> arr{5, 6};
    uint8_t raw[2] = {9, 9};
    uint32_t nested = 99;
    EXPECT_TRUE(r.ReadArray(arr.data(), 2));
    EXPECT_TRUE(r.ReadBytes(raw, 2));
    // Unlike the field readers, SkipBlock sets its result even at the block's end: 99 becomes 0,
    // while the array and the raw bytes stay as they were.
    EXPECT_TRUE(r.SkipBlock(nested));
    EXPECT_EQ(nested, 0u);
    EXPECT_EQ(arr[1], 6u);
    EXPECT_EQ(raw[0], 9);
    EXPECT_TRUE(r.Close());
}

TEST_F(Blocks, UnconditionalReadsPastTheLengthFailAtClose) {
    std::string bytes;
    append_le<uint32_t>(bytes, 6);
    bytes += "abcdef";
    Load(bytes);
    BlockReader r;
    ASSERT_TRUE(r.Open(stream));
    char raw[4];
    // ReadRaw does not look at the block's end. The block ends at position 6, but the stream holds
    // 10 bytes, so the read succeeds and stops at 8; only Close notices the overrun.
    ASSERT_TRUE(r.ReadRaw(raw, 4)); // known to be present, but the block holds 2
    EXPECT_FALSE(r.Close());
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
}

// A cut block must not pass for an older version. This record takes 27 bytes: a block that
// announces 26 simply lacks the flag, but one that announces 27 and ends after 26 is damaged and
// has to fail.
TEST_F(Blocks, DataEndingInsideABlock) {
    Record out;
    out.name = "abc";
    ASSERT_TRUE(out.Write(stream, 4));
    const std::string whole = Bytes();
    // Every cut: inside the length the stream's end of data; inside the body 20.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        Load(whole.substr(0, cut));
        stream.lastResult = RC_OK;
        Record in;
        EXPECT_FALSE(in.Read(stream, 4));
        EXPECT_EQ(stream.lastResult, cut < 4 ? RC_END_OF_DATA : RC_SIZE_MISMATCH);
    }
}

TEST_F(Blocks, EmptyTextsWriteACountOfZero) {
    BlockWriter w;
    ASSERT_TRUE(w.Open(stream, 4 + stored_size_string("") + stored_size_wstring("")));
    ASSERT_TRUE(w.WriteString("") && w.WriteWString(""));
    ASSERT_TRUE(w.Close());
    // 12 is the length with its own four bytes, followed by two counts of zero.
    EXPECT_EQ(Bytes(), std::string("\x0C\0\0\0\0\0\0\0\0\0\0\0", 12));
    ASSERT_TRUE(stream.Rewind());
    std::string narrow = "kept", wide = "kept too";
    BlockReader r;
    ASSERT_TRUE(r.Open(stream) && r.ReadString(narrow) && r.ReadWString(wide) && r.Close());
    // A count of zero leaves the target text alone instead of emptying it, so a caller that reuses
    // a variable has to clear it first.
    EXPECT_EQ(narrow, "kept");
    EXPECT_EQ(wide, "kept too");
}

TEST_F(Blocks, SkippingReservedBlocks) {
    // The length is passed separately from the bytes that follow it, so a case can announce more
    // or less than it holds.
    const auto nested = [](uint32_t length, const std::string& rest) {
        std::string s;
        append_le<uint32_t>(s, length);
        return s + rest;
    };
    struct Case {
        const char* what;
        std::string body; // the outer block's body
        uint32_t outerLength; // 0: exactly the body
        bool ok;
        ResultCode code;
        uint32_t length;
        int64_t position; // after SkipBlock
    } cases[] = {
        {"length 100", nested(100, std::string(96, 'n')), 0, true, RC_OK, 100, 104},
        {"empty", nested(4, ""), 0, true, RC_OK, 4, 8},
        {"length 0", nested(0, ""), 0, true, RC_OK, 0, 8},
        {"length 2", nested(2, ""), 0, false, RC_READ, 2, 8},
        {"outer block ended", "", 0, true, RC_OK, 0, 4},
        {"length cut by the data", std::string("\x08\0", 2), 12, false, RC_SIZE_MISMATCH, 0, 6},
        {"body past the data", nested(32, "abc"), 0, false, RC_SIZE_MISMATCH, 32, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes;
        append_le<uint32_t>(bytes, c.outerLength ? c.outerLength : static_cast<uint32_t>(4 + c.body.size()));
        Load(bytes + c.body);
        stream.lastResult = RC_OK;
        BlockReader r;
        ASSERT_TRUE(r.Open(stream));
        // No case expects this value, so it shows that SkipBlock sets the length on failure too.
        uint32_t length = 12345;
        EXPECT_EQ(r.SkipBlock(length), c.ok);
        EXPECT_EQ(stream.lastResult, c.code);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(stream.Tell(), c.position);
        if (c.ok) {
            EXPECT_TRUE(r.Close());
        }
    }
}

TEST_F(Blocks, ReservedBlockIsWrittenEmpty) {
    BlockWriter w;
    uint32_t length = 0;
    // 8 is the outer length field plus the empty block, which consists of nothing but its own
    // length of 4.
    ASSERT_TRUE(w.Open(stream, 8));
    ASSERT_TRUE(w.WriteEmptyBlock(length));
    EXPECT_EQ(length, 4u);
    ASSERT_TRUE(w.Close());
    EXPECT_EQ(Bytes(), std::string("\x08\0\0\0\x04\0\0\0", 8));
}

TEST_F(Blocks, WriterChecksTheAnnouncedLength) {
    // The default record takes 35 bytes, so 34, 35 and 36 are announced. The field writers succeed
    // in all three cases; only Close reports the difference, when the bytes are already in the
    // stream.
    for (int delta : {-1, 0, 1}) {
        SCOPED_TRACE(delta);
        data.clear();
        ASSERT_TRUE(stream.Rewind());
        stream.lastResult = RC_OK;
        Record out;
        BlockWriter w;
        ASSERT_TRUE(w.Open(stream, static_cast<uint32_t>(out.StoredSize(4) + delta)));
        ASSERT_TRUE(w.WriteU32(out.id) && w.WriteF64(out.value) && w.WriteWString(out.name) && w.WriteBool(out.flag));
        EXPECT_EQ(w.Close(), delta == 0);
        EXPECT_EQ(stream.lastResult, delta == 0 ? RC_OK : RC_SIZE_MISMATCH);
    }
}

// A count read from a file can be far larger than the data, so it must be checked before memory is
// reserved for it. Text and capacity both have to come out unchanged.
TEST_F(Blocks, OversizedTextCountsFailBeforeAllocating) {
    struct Case {
        const char* what;
        uint32_t blockLength;
        uint32_t count;
        size_t bodyBytes; // bytes actually present after the count
        int64_t position; // after the failed read
    } cases[] = {
        {"count beyond the block", 16, 9, 8, 8},
        {"huge count", 16, 0xFFFFFFFF, 8, 8},
        {"long count beyond the data", 4000, 3000, 8, 8},
        {"short count beyond the data", 4000, 20, 8, 16},
        {"huge count, block beyond the data", 0xFFFFFFF0, 0xFFFFFF00, 8, 8},
    };
    for (bool wide : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (wide ? ", wide" : ", narrow"));
            std::string bytes;
            append_le<uint32_t>(bytes, c.blockLength);
            append_le<uint32_t>(bytes, c.count);
            bytes += std::string(c.bodyBytes, 'x');
            Load(bytes);
            stream.lastResult = RC_OK;
            std::string text = "before";
            const size_t capacity = text.capacity();
            BlockReader r;
            ASSERT_TRUE(r.Open(stream));
            EXPECT_FALSE(wide ? r.ReadWString(text) : r.ReadString(text));
            EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
            EXPECT_EQ(text, "before");
            EXPECT_EQ(text.capacity(), capacity);
            EXPECT_EQ(stream.Tell(), c.position);
        }
    }
}

TEST_F(Blocks, BooleansAndArrays) {
    std::string bytes;
    // Two booleans of one byte each and three 16-bit elements follow the length, which makes 12.
    append_le<uint32_t>(bytes, 4 + 2 + 6);
    bytes += std::string("\x07\x00", 2);
    append_le<uint16_t>(bytes, 0x1111);
    append_le<uint16_t>(bytes, 0x2222);
    append_le<uint16_t>(bytes, 0x3333);
    Load(bytes);
    BlockReader r;
    ASSERT_TRUE(r.Open(stream));
    bool b = false;
    uint8_t u = 5;
    ASSERT_TRUE(r.ReadBool(b));
    // The overload for a byte stores 0 or 1 as well, so the earlier 5 is replaced.
    ASSERT_TRUE(r.ReadBool(u));
    EXPECT_TRUE(b); // 7 reads as 1
    EXPECT_EQ(u, 0);
    // The block ends after three elements; the fourth keeps its value.
    std::array<uint16_t, 4> values{0, 0, 0, 0xBEEF};
    ASSERT_TRUE(r.ReadArray(values.data(), 4));
    EXPECT_EQ(values, (std::array<uint16_t, 4>{0x1111, 0x2222, 0x3333, 0xBEEF}));
    EXPECT_TRUE(r.Close());

    data.clear();
    ASSERT_TRUE(stream.Rewind());
    const std::array<double, 3> out{1.0, -2.0, DBL_MAX};
    BlockWriter w;
    // An array is stored as bare elements, here 3 * 8 bytes, with no count in front: the reader
    // has to know how many to ask for.
    ASSERT_TRUE(w.Open(stream, 4 + 24) && w.WriteArray(out.data(), 3) && w.Close());
    ASSERT_TRUE(stream.Rewind());
    std::array<double, 3> in{};
    // The same reader is opened again; after Close it can be used for another block.
    ASSERT_TRUE(r.Open(stream) && r.ReadArray(in.data(), 3) && r.Close());
    EXPECT_EQ(in, out);
}

// The first text is stored narrow, the others wide. The final one-letter text comes out wrong if
// an earlier read stopped at the wrong place.
TEST_F(Blocks, TextsOfEveryLength) {
    std::string accented;
    for (int i = 0; i < 700; ++i) accented += "\xC3\xA9"; // 1400 bytes stored
    const std::vector<std::string> texts{std::string(3000, 'n'), std::string(126, 'a'), std::string(127, 'b'),
                                         std::string(600, 'w'), accented, "x"};
    BlockWriter w;
    uint32_t length = 4 + stored_size_string(texts[0]);
    for (size_t i = 1; i < texts.size(); ++i) length += stored_size_wstring(texts[i]);
    ASSERT_TRUE(w.Open(stream, length));
    ASSERT_TRUE(w.WriteString(texts[0]));
    for (size_t i = 1; i < texts.size(); ++i) ASSERT_TRUE(w.WriteWString(texts[i]));
    ASSERT_TRUE(w.Close());
    ASSERT_TRUE(stream.Rewind());
    // Each target already holds a longer or shorter text, so the reads have to replace it and not
    // append.
    std::vector<std::string> in(texts.size(), "old");
    BlockReader r;
    ASSERT_TRUE(r.Open(stream));
    ASSERT_TRUE(r.ReadString(in[0]));
    for (size_t i = 1; i < texts.size(); ++i) ASSERT_TRUE(r.ReadWString(in[i]));
    ASSERT_TRUE(r.Close());
    EXPECT_EQ(in, texts);
}

// A reading with a nested block, as measurements are stored: the exact bytes,
// whatever memory the stream writes to and however often it must grow.
TEST(BlockBytes, NestedRecordIsExactInEveryMemory) {
    const std::string point = "Pump 00017 bearing DE";           // short ASCII: widened at once
    const std::string mixed = "Lager ausgetauscht \xC3\x96l \xE2\x9C\x93";  // ASCII runs, then others
    const double samples[3] = {0.5, -1.0, 2.25};
    const uint32_t samplesSize = 4 + 4 + 3 * 8;
    // The two wide texts have 21 and 23 units, so they take 46 and 50 bytes with their counts.
    // With 9 bytes in front, 8 for the narrow text and 32 for the nested block, the whole is 145.
    const uint32_t length = 4 + 4 + 1 + stored_size_wstring(point) + stored_size_wstring(mixed) +
                            stored_size_string("mm/s") + samplesSize;
    // Both writers work on one stream. The nested one must be closed before the outer, because the
    // outer Close measures everything written since its Open, the nested length included.
    auto write = [&](Stream& s) {
        BlockWriter w;
        BlockWriter nested;
        return w.Open(s, length) && w.WriteU32(17) && w.WriteBool(true) && w.WriteWString(point) &&
               w.WriteWString(mixed) && w.WriteString("mm/s") && nested.Open(s, samplesSize) && nested.WriteU32(3) &&
               nested.WriteArray(samples, 3) && nested.Close() && w.Close();
    };

    std::string expected;
    append_le<uint32_t>(expected, length);
    append_le<uint32_t>(expected, 17);
    expected += '\x01';
    append_le<uint32_t>(expected, 42);
    for (char c : point) expected += std::string{c, '\0'};
    append_le<uint32_t>(expected, 2 * 23);
    for (char c : std::string("Lager ausgetauscht ")) expected += std::string{c, '\0'};
    expected += std::string("\xD6\0l\0 \0\x13\x27", 8);
    append_le<uint32_t>(expected, 4);
    expected += "mm/s";
    append_le<uint32_t>(expected, samplesSize);
    append_le<uint32_t>(expected, 3);
    for (double v : samples) append_le<double>(expected, v);
    ASSERT_EQ(expected.size(), length);

    // The vector has to grow from nothing or from 7 bytes, fits exactly, or has room to spare; the
    // stored bytes may not depend on it.
    for (size_t reserved : {size_t{0}, size_t{7}, size_t{length}, size_t{4096}}) {
        std::vector<uint8_t> out;
        out.reserve(reserved);
        StreamMem s;
        ASSERT_TRUE(s.OpenVector(&out));
        ASSERT_TRUE(write(s)) << reserved;
        EXPECT_EQ(std::string(out.begin(), out.end()), expected) << reserved;
    }
    // This memory is exactly as large as the block and is filled beforehand, so a byte that was
    // never written would show as 0xEE.
    std::vector<uint8_t> block(length, 0xEE);
    StreamMem fixed;
    ASSERT_TRUE(fixed.Open(block.data(), length));
    ASSERT_TRUE(write(fixed));
    EXPECT_EQ(std::string(block.begin(), block.end()), expected);
}

TEST_F(Blocks, OddWideCountDropsItsLastByte) {
    std::string bytes;
    append_le<uint32_t>(bytes, 4 + 4 + 5);
    append_le<uint32_t>(bytes, 5);
    // Five bytes hold two units and a single left-over byte. That byte gives no character but
    // belongs to the text, so the stream ends at 13, in front of the Z.
    bytes += std::string("h\0i\0!", 5);
    bytes += "Z";
    Load(bytes);
    BlockReader r;
    std::string text;
    ASSERT_TRUE(r.Open(stream) && r.ReadWString(text) && r.Close());
    EXPECT_EQ(text, "hi");
    EXPECT_EQ(stream.Tell(), 13);
}

TEST_F(Blocks, WideTextLists) {
    const std::vector<std::string> out{"one", "", "dr\xC3\xA9i"};
    BlockWriter w;
    ASSERT_TRUE(w.Open(stream, 4 + stored_size_wstrings(out)));
    // 4 + 6 for the first text, 4 for the empty one and 4 + 8 for the last. The number of texts is
    // not stored.
    EXPECT_EQ(stored_size_wstrings(out), 4u + 6 + 4 + 4 + 8);
    ASSERT_TRUE(w.WriteWStrings(out) && w.Close());
    ASSERT_TRUE(stream.Rewind());
    // The reader fills the elements that exist and does not resize the list, so the caller sets
    // the number beforehand. The empty text leaves "kept" in place, and the fourth element lies
    // beyond the block's end.
    std::vector<std::string> in{"x", "kept", "y", "absent"};
    BlockReader r;
    ASSERT_TRUE(r.Open(stream) && r.ReadWStrings(in) && r.Close());
    EXPECT_EQ(in, (std::vector<std::string>{"one", "kept", "dr\xC3\xA9i", "absent"}));
}

TEST_F(Blocks, FixedCapacityTexts) {
    // A field of capacity 4: the narrow form counts bytes, the wide one UTF-16 units.
    BlockWriter w;
    const std::string narrow("abcdef", 6), withZero("ab\0cd", 5), wide = "\xF0\x9F\x98\x80xyz"; // emoji = 2 units
    const uint32_t length = 4 + stored_size_chars(narrow, 4) + stored_size_chars(withZero, 4) +
                            stored_size_wchars(wide, 4) + stored_size_wchars(wide, 2) + stored_size_wchars(wide, 1);
    // The narrow texts keep 4 bytes and, up to the first zero, 2 bytes. The wide ones keep 4, 2
    // and 0 units of two bytes each. Every text adds 4 for its count.
    EXPECT_EQ(length, 4u + 8 + 6 + 12 + 8 + 4);
    ASSERT_TRUE(w.Open(stream, length));
    ASSERT_TRUE(w.WriteChars(narrow, 4) && w.WriteChars(withZero, 4) && w.WriteWChars(wide, 4) &&
                w.WriteWChars(wide, 2) && w.WriteWChars(wide, 1)); // 1 unit cannot hold half a pair
    ASSERT_TRUE(w.Close());
    ASSERT_TRUE(stream.Rewind());
    std::string a, b, c, d, e = "kept";
    BlockReader r;
    ASSERT_TRUE(r.Open(stream) && r.ReadChars(a, 4) && r.ReadChars(b, 4) && r.ReadWChars(c, 4) &&
                r.ReadWChars(d, 4) && r.ReadWChars(e, 4) && r.Close());
    EXPECT_EQ(a, "abcd");
    EXPECT_EQ(b, "ab");
    EXPECT_EQ(c, "\xF0\x9F\x98\x80xy");
    EXPECT_EQ(d, "\xF0\x9F\x98\x80");
    EXPECT_EQ(e, "kept"); // stored empty

    // A stored text longer than the reader's field is kept to the field.
    ASSERT_TRUE(stream.Rewind());
    // What does not fit the field still has to be consumed: the second text comes out right only
    // if the reader has moved past the "cd" left over from the first.
    ASSERT_TRUE(r.Open(stream) && r.ReadChars(a, 2) && r.ReadChars(b, 1) && r.ReadWChars(c, 3));
    EXPECT_EQ(a, "ab");
    EXPECT_EQ(b, "a");
    EXPECT_EQ(c, "\xF0\x9F\x98\x80x");
}

TEST(StoredSize, Helpers) {
    struct Case {
        std::string text;
        size_t capacity;
        size_t narrow, wide;
    } cases[] = {
        {"", 8, 0, 0},
        {"abc", 8, 3, 3},
        {"abc", 2, 2, 2},
        {std::string("a\0bc", 4), 8, 1, 1},
        {"\xC3\xA9t\xC3\xA9", 8, 5, 3},  // 5 bytes, 3 units
        {"\xF0\x9F\x98\x80!", 8, 5, 3},  // a pair and one unit
        {"\xF0\x9F\x98\x80!", 1, 1, 0},  // the pair does not fit
        {"\xF0\x9F\x98\x80!", 2, 2, 2},
    };
    // Both lengths end at the first zero or at the capacity, whichever comes first, but the
    // capacity means bytes for the narrow form and UTF-16 units for the wide one.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.capacity);
        EXPECT_EQ(bounded_length(c.text, c.capacity), c.narrow);
        EXPECT_EQ(bounded_wlength(c.text, c.capacity), c.wide);
        EXPECT_EQ(stored_size_chars(c.text, c.capacity), 4 + c.narrow);
        EXPECT_EQ(stored_size_wchars(c.text, c.capacity), 4 + 2 * c.wide);
        EXPECT_EQ(bounded_chars(c.text, c.capacity).size(), c.narrow);
    }
    // Equal by coincidence: the narrow form stores two UTF-8 bytes after the count, the wide form
    // one unit of two bytes.
    EXPECT_EQ(stored_size_string("\xC3\xA9"), 6u);
    EXPECT_EQ(stored_size_wstring("\xC3\xA9"), 6u);
    // In contrast, bounded_chars counts plain bytes and may cut a character: with capacity 1 it
    // keeps one of the emoji's four bytes.
    EXPECT_EQ(bounded_utf8("a\xC3\xA9", 2), "a"); // never half a character
    EXPECT_EQ(bounded_utf8("a\xC3\xA9", 3), "a\xC3\xA9");
    // Four bytes of UTF-8, but three units, so the text fits whole.
    EXPECT_EQ(bounded_wchars("ab\xC3\xA9", 3), "ab\xC3\xA9");
}

// A stream that cannot tell its position.
class LostStream : public Stream {
public:
    bool Write(const void*, uint32_t) override { return true; }
    bool Read(void*, uint32_t) override { return true; }
    int64_t Size() override { return 0; }
    bool Seek(int64_t) override { return true; }
    bool Skip(int64_t) override { return true; }
    bool SeekFromEnd(int64_t) override { return true; }
    bool Rewind() override { return true; }
    // Every other call succeeds, so a failure seen with this stream comes from the position alone.
    int64_t Tell() override { return -1; }
    bool Truncate(int64_t) override { return true; }
};

// A block needs its start position to know where it ends. When Open fails, the later calls have to
// fail as well and not act on a block that was never opened. The code is set back to RC_OK between
// the steps, as an older error would hide whether the next call stored one.
TEST(BlockPositions, UntoldPositionFails) {
    LostStream s;
    BlockReader r;
    EXPECT_FALSE(r.Open(s));
    EXPECT_EQ(s.lastResult, RC_READ);
    s.lastResult = RC_OK;
    uint32_t v = 3;
    // Not the same as reading past the end of an open block, which succeeds; here the value is
    // kept but the call fails.
    EXPECT_FALSE(r.ReadU32(v)); // field readers store no code
    EXPECT_EQ(s.lastResult, RC_OK);
    EXPECT_EQ(v, 3u);
    EXPECT_FALSE(r.SkipBlock(v));
    EXPECT_EQ(s.lastResult, RC_READ);
    s.lastResult = RC_OK;
    EXPECT_FALSE(r.Close());
    EXPECT_EQ(s.lastResult, RC_READ);

    BlockWriter w;
    EXPECT_FALSE(w.Open(s, 8));
    EXPECT_EQ(s.lastResult, RC_WRITE);
    s.lastResult = RC_OK;
    EXPECT_FALSE(w.Close());
    EXPECT_EQ(s.lastResult, RC_WRITE);
}

TEST(BlockFiles, NestedRecordsThroughABufferedFile) {
    testsupport::TempDir dir;
    const std::string path = dir.File("records.bin");
    StreamFileBuffered file;
    ASSERT_TRUE(file.Create(path));
    // An outer block of a newer version: two nested records, then a trailing field.
    Record a, b;
    a.id = 1;
    a.name = "first";
    b.id = 2;
    b.flag = true;
    BlockWriter w;
    // 4 for the length, 31 and 35 for the two records and 8 for the trailing number make 78. The
    // block written after it needs 30, as it has no flag.
    ASSERT_TRUE(w.Open(file, 4 + a.StoredSize(4) + b.StoredSize(4) + 8));
    ASSERT_TRUE(a.Write(file, 4) && b.Write(file, 4) && w.WriteU64(77) && w.Close());
    ASSERT_TRUE(a.Write(file, 3)); // a second top-level block
    ASSERT_TRUE(file.Close());

    ASSERT_TRUE(file.OpenRead(path));
    BlockReader r;
    Record x, y, z;
    // Each record opens its own reader on the file while the outer one is still open. Leaving out
    // the flag of y does no harm, because its Close moves to the end of its own block before the
    // outer Close skips the rest.
    ASSERT_TRUE(r.Open(file) && x.Read(file, 4) && y.Read(file, 3) && r.Close()); // skips y's flag and the u64
    ASSERT_TRUE(z.Read(file, 4));
    EXPECT_EQ(x.name, "first");
    EXPECT_EQ(y.id, 2u);
    EXPECT_FALSE(y.flag);
    EXPECT_EQ(z.id, 1u);
    EXPECT_EQ(file.Tell(), file.Size());
    Record none;
    // Running out of data where a block would start gives RC_END_OF_DATA, so a caller reading
    // blocks in a row can tell the regular end from a block that is cut short.
    EXPECT_FALSE(none.Read(file, 4));
    EXPECT_EQ(file.lastResult, RC_END_OF_DATA);
}

// The one field that is read is present, so nothing fails until Close. Skipping an unread tail
// therefore includes checking that the data really reaches the block's end.
TEST(BlockFiles, UnknownTailMissingFromTheData) {
    testsupport::TempDir dir;
    const std::string path = dir.File("cut.bin");
    std::string bytes;
    append_le<uint32_t>(bytes, 40); // claims 40, holds 8
    append_le<uint32_t>(bytes, 9);
    testsupport::WriteFile(path, bytes);
    StreamFileBuffered file;
    ASSERT_TRUE(file.OpenRead(path));
    BlockReader r;
    uint32_t v = 0;
    ASSERT_TRUE(r.Open(file) && r.ReadU32(v));
    EXPECT_EQ(v, 9u);
    EXPECT_FALSE(r.Close());
    EXPECT_EQ(file.lastResult, RC_SIZE_MISMATCH);
}

} // namespace
