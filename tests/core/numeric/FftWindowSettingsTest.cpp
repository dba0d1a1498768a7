/*
 * Checks the settings of a spectrum window, the numeric helpers around them and the growing work
 * buffers. The settings are compared, written to a memory stream and read back, and turned into
 * JSON and back. The binary block begins with its own length, which decides how many fields are
 * read and where the stream stands afterwards. Fields absent from a block fall back to defaults,
 * whereas members absent from JSON keep the values the object already had. Helpers and buffers are
 * tested mainly at their limits: division by zero, NaN, overflow and refused sizes.
 */
#include "core/numeric/AnalysisHelpers.h"
#include "tests/support/MemoryStreamTest.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/numeric/WorkBuffers.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace k2200;
using plat::append_le;

// Leaves the reserved word and the record size at their defaults, so tests that care about them
// set them on their own.
SpecWindowSettings window(SpecWindows kind, float shift, float length) {
    SpecWindowSettings w;
    w.kind = kind;
    w.shift = shift;
    w.length = length;
    return w;
}

TEST(SpecWindowSettings, Comparisons) {
    // The column equal stands for operator== and same for SameWindow(). Two rectangular windows of
    // length 100 and 50 differ as settings but are the same window, because that kind does not use
    // the length. For a transient window the length matters, so both comparisons fail.
    struct Case { SpecWindowSettings a, b; bool equal, same; };
    const Case cases[] = {
        {window(WinRectangular, 0, 100), window(WinRectangular, 0, 50), false, true},
        {window(WinTransient, 0, 100), window(WinTransient, 0, 50), false, false},
        {window(WinExponential, 1, 100), window(WinExponential, 2, 100), false, false},
        {window(WinFlatTop, 5, 100), window(WinFlatTop, 5, 100), true, true},
        {window(WinHanning, 0, 100), window(WinRectangular, 0, 100), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.kind << " " << c.a.length << " " << c.b.length;
        EXPECT_EQ(c.a.SameWindow(c.b), c.same) << c.a.kind << " " << c.a.length << " " << c.b.length;
    }
    SpecWindowSettings a = window(WinHanning, 0, 100), b = a;
    b.reserved = 9;  // the reserved word is no part of the window
    EXPECT_TRUE(a == b);
}

TEST(SpecWindowSettings, TimeParamsOnlyForTransientAndExponential) {
    for (SpecWindows kind : {WinHanning, WinRectangular, WinTransient, WinExponential, WinFlatTop}) {
        // Shift and length differ, and the accessors must return the addresses of the object's own
        // fields. Checking for null as well rules out a pointer to anything else for kinds without
        // time parameters.
        SpecWindowSettings w = window(kind, 1, 2);
        const bool timed = kind == WinTransient || kind == WinExponential;
        EXPECT_EQ(w.ShiftParam() == &w.shift, timed) << kind;
        EXPECT_EQ(w.LengthParam() == &w.length, timed) << kind;
        EXPECT_EQ(w.ShiftParam() == nullptr, !timed) << kind;
        EXPECT_EQ(w.LengthParam() == nullptr, !timed) << kind;
    }
}

TEST(SpecWindowSettings, Enbw) {
    // The kind is a plain integer here so that values outside the enumeration, 5 and -1, can be
    // tried too. They give 1.0, like the kinds without an entry of their own. The results are
    // compared exactly, without a tolerance.
    struct Case { int32_t kind; double enbw; };
    const Case cases[] = {{0, 1.5}, {1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 3.7693699432470793}, {5, 1.0}, {-1, 1.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(window_enbw(static_cast<SpecWindows>(c.kind)), c.enbw) << c.kind;
        EXPECT_EQ(window(static_cast<SpecWindows>(c.kind), 0, 0).Enbw(), c.enbw) << c.kind;
    }
}

class SpecWindowBlock : public testsupport::MemoryStreamTest {
protected:
    // Puts the integer words before the floats, in the order of the stored fields, with the low
    // byte first. The first word is the block's length and counts itself: five fields of four
    // bytes make 20.
    static std::string Block(std::initializer_list<uint32_t> words, std::initializer_list<float> floats = {}) {
        std::string s;
        for (uint32_t v : words) append_le(s, v);
        for (float f : floats) append_le(s, f);
        return s;
    }
};

TEST_F(SpecWindowBlock, ExactBytesAndBack) {
    SpecWindowSettings w = window(WinExponential, 2.5f, 40.0f);
    // The reserved word does not take part in operator==, so its round trip needs the separate
    // check further down.
    w.reserved = 0xDEADBEEF;
    EXPECT_EQ(SpecWindowSettings::SerializedSize(), 20u);
    ASSERT_TRUE(w.Write(stream));
    EXPECT_EQ(Bytes(), Block({20, 3, 0xDEADBEEF}, {2.5f, 40.0f}));

    ASSERT_TRUE(stream.Rewind());
    SpecWindowSettings back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_TRUE(back == w);
    EXPECT_EQ(back.reserved, 0xDEADBEEFu);
    EXPECT_EQ(back.recordSize, 20u);
}

TEST_F(SpecWindowBlock, ShortAndLongBlocks) {
    // Here want holds the settings after reading and end the stream position. With a length of 16
    // only kind, reserved word and shift are present, so the shift is 1.5 and the window length
    // takes its default of 100. With 24 the surplus float 3 is skipped and the position is 24.
    struct Case { const char* name; std::string bytes; SpecWindowSettings want; uint32_t reserved; int64_t end; };
    const Case cases[] = {
        {"kind and reserved word only", Block({12, 2, 7}), window(WinTransient, 0, 100), 7, 12},
        {"length only", Block({4}), window(WinHanning, 0, 100), 0, 4},
        {"without the length", Block({16, 3, 0}, {1.5f}), window(WinExponential, 1.5f, 100), 0, 16},
        {"trailing field of a newer writer", Block({24, 4, 0}, {1, 2, 3}), window(WinFlatTop, 1, 2), 0, 24},
        {"unknown kind kept", Block({20, 9, 0}, {0, 100}), window(static_cast<SpecWindows>(9), 0, 100), 0, 20},
    };
    for (const Case& c : cases) {
        // The extra text behind the block shows that reading ends at the announced length, even
        // when the stream has more bytes.
        Load(c.bytes + "tail");
        // These values differ from the defaults, so a field that was merely left alone would be
        // noticed.
        SpecWindowSettings w = window(WinExponential, 5, 6);
        w.reserved = 3;
        ASSERT_TRUE(w.Read(stream)) << c.name;
        EXPECT_TRUE(w == c.want) << c.name;
        EXPECT_EQ(w.reserved, c.reserved) << c.name;
        EXPECT_EQ(stream.Tell(), c.end) << c.name;
    }
}

TEST_F(SpecWindowBlock, FieldCutShortFails) {
    // The block announces 20 bytes but ends after 14, in the middle of the shift. The length 2 is
    // given because a literal of zero bytes would otherwise count as empty.
    Load(Block({20, 2, 0}) + std::string("\x00\x00", 2));
    SpecWindowSettings w;
    EXPECT_FALSE(w.Read(stream));
    EXPECT_EQ(stream.lastResult, RC_SIZE_MISMATCH);
}

TEST(SpecWindowJson, WritesAndReads) {
    // 0.5 and 20 are exact in float and double, so the values can be compared without a tolerance.
    // The reserved word is not among the three members.
    const Json::Value json = window(WinTransient, 0.5f, 20.0f).ToJson();
    ASSERT_TRUE(json.isObject());
    EXPECT_EQ(json.size(), 3u);
    EXPECT_EQ(json["type"].asInt(), 2);
    EXPECT_EQ(json["shift_ms"].asDouble(), 0.5);
    EXPECT_EQ(json["length_ms"].asDouble(), 20.0);

    SpecWindowSettings back;
    ASSERT_TRUE(back.FromJson(json));
    EXPECT_TRUE(back == window(WinTransient, 0.5f, 20.0f));
}

TEST(SpecWindowJson, MissingOrWrongMembersKeepTheirFields) {
    // A member of the wrong type is passed over without an error; false is returned only when the
    // value is no object at all. The type must be a whole number, so 1.5 is ignored, while the
    // shift also accepts an integer.
    struct Case { const char* name; Json::Value json; SpecWindowSettings want; bool ok; };
    auto object = [](const char* key, Json::Value v) {
        Json::Value o(Json::objectValue);
        o[key] = v;
        return o;
    };
    const SpecWindowSettings start = window(WinExponential, 1, 2);
    const Case cases[] = {
        {"empty object", Json::Value(Json::objectValue), start, true},
        {"type only", object("type", 4), window(WinFlatTop, 1, 2), true},
        {"type as text", object("type", "4"), start, true},
        {"type with a fraction", object("type", 1.5), start, true},
        {"shift as integer", object("shift_ms", 3), window(WinExponential, 3, 2), true},
        {"shift as bool", object("shift_ms", true), start, true},
        {"length as null", object("length_ms", Json::Value()), start, true},
        {"not an object", Json::Value(Json::arrayValue), start, false},
        {"null", Json::Value(), start, false},
    };
    for (const Case& c : cases) {
        SpecWindowSettings w = start;
        EXPECT_EQ(w.FromJson(c.json), c.ok) << c.name;
        EXPECT_TRUE(w == c.want) << c.name;
    }
}

TEST(SpecHelpers, ExpAvgCoefficient) {
    // The result is the factor whose n-th power is 0.05, so n = 2 gives the square root of 0.05.
    // Values of n below 1, and NaN, are treated as 1 and give 0.05 itself.
    struct Case { double n, want; };
    const Case cases[] = {
        {0, 0.05}, {1, 0.05}, {-3, 0.05}, {0.5, 0.05}, {10, 0.7411344491069477}, {2, std::sqrt(0.05)},
    };
    for (const Case& c : cases) EXPECT_NEAR(exp_avg_coefficient(c.n), c.want, 1e-15) << c.n;
    EXPECT_NEAR(exp_avg_coefficient(std::nan("")), 0.05, 1e-15);
    EXPECT_NEAR(std::pow(exp_avg_coefficient(37), 37), 0.05, 1e-14);
}

TEST(SpecHelpers, IndexAndMilliseconds) {
    // The arguments are milliseconds, seconds per sample and the index of time zero. 2.5 ms at 1
    // ms per sample is cut to 2 samples, and 10 + 2 = 12. The way back gives 2.0, so the fraction
    // is lost.
    EXPECT_EQ(ms_to_index(2.5, 0.001, 10), 12);
    EXPECT_EQ(index_to_ms(12, 0.001, 10), 2.0);
    EXPECT_EQ(index_to_ms(0, 0.001, 10), -10.0);
    EXPECT_EQ(ms_to_index(-2.5, 0.001, 10), 8);  // towards zero
    EXPECT_EQ(ms_to_index(0.999, 0.001, 0), 0);
    EXPECT_EQ(ms_to_index(15, 0.005, 0), 3);

    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // A quotient that is not a number counts as no offset and returns the start index 7. Infinite
    // or too large ones stop at the ends of the int64 range, and so does the sum: kMax - 2 + 5
    // must not wrap.
    EXPECT_EQ(ms_to_index(0, 0, 7), 7);  // 0 / 0
    EXPECT_EQ(ms_to_index(1, 0, 7), kMax);
    EXPECT_EQ(ms_to_index(-1, 0, 7), kMin);
    EXPECT_EQ(ms_to_index(std::nan(""), 0.001, 7), 7);
    EXPECT_EQ(ms_to_index(1e30, 0.001, 0), kMax);
    EXPECT_EQ(ms_to_index(5, 0.001, kMax - 2), kMax);
    EXPECT_EQ(ms_to_index(-5, 0.001, kMin + 2), kMin);
}

TEST(SpecHelpers, VersionAtLeast) {
    // Parts are compared as numbers from the left, so 1.10 is above 1.9. Missing parts count as 0,
    // which makes 1.2 and 1.2.0 equal and puts an empty version below 0.1.
    struct Case { std::vector<uint32_t> a, b; bool want; };
    const Case cases[] = {
        {{1, 2}, {1, 2, 0}, true},   {{1, 2}, {1, 2, 1}, false}, {{2}, {1, 9, 9}, true},
        {{1, 2, 0}, {1, 2}, true},   {{}, {}, true},             {{}, {0, 0}, true},
        {{}, {0, 1}, false},         {{1, 10}, {1, 9}, true},    {{0xFFFFFFFF}, {1}, true},
        {{3, 0, 1}, {3, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(version_at_least(c.a, c.b), c.want)
            << ::testing::PrintToString(c.a) << " vs " << ::testing::PrintToString(c.b);
    }
}

TEST(WorkBuffers, GrowOnlyAboveCapacity) {
    WorkBuffers w;
    EXPECT_EQ(w.Count(), 0u);
    EXPECT_EQ(w.Capacity(), 0u);
    EXPECT_EQ(w.First(), nullptr);
    EXPECT_EQ(w.SecondBuffer(), nullptr);

    ASSERT_TRUE(w.Resize(100));
    ASSERT_NE(w.First(), nullptr);
    ASSERT_NE(w.SecondBuffer(), nullptr);
    // Writing the last element of both buffers touches the far end of what Resize() promised.
    w.First()[99] = 1.0;
    w.SecondBuffer()[99] = 2.0;
    const double* first = w.First();

    ASSERT_TRUE(w.Resize(50));  // below the capacity: nothing reallocated
    EXPECT_EQ(w.Count(), 50u);
    EXPECT_EQ(w.Capacity(), 100u);
    EXPECT_EQ(w.First(), first);

    // Growing past 100 allocates exactly what was asked for. The old pointer is not used again,
    // since the buffers may have moved.
    ASSERT_TRUE(w.Resize(200));
    EXPECT_EQ(w.Count(), 200u);
    EXPECT_EQ(w.Capacity(), 200u);
    w.First()[199] = 3.0;

    w.Clear();
    EXPECT_EQ(w.Count(), 0u);
    EXPECT_EQ(w.Capacity(), 0u);
    EXPECT_EQ(w.First(), nullptr);
    // A cleared object stays usable, and the new capacity starts from 10, not from the earlier
    // 200.
    ASSERT_TRUE(w.Resize(10));
    EXPECT_EQ(w.Capacity(), 10u);

    w.Free();
    EXPECT_EQ(w.Count(), 0u);
    EXPECT_EQ(w.Capacity(), 0u);
    EXPECT_EQ(w.First(), nullptr);
}

TEST(WorkBuffers, CountsBeyondTheLimitFail) {
    WorkBuffersBytes w;
    ASSERT_TRUE(w.Resize(16));
    w.SecondBuffer()[15] = 0xAB;
    // The limit itself is already refused. The failed call also gives up the 16 elements held
    // before, so callers must not go on using old pointers or counts.
    EXPECT_FALSE(w.Resize(WorkBuffersBytes::kMaxCount));
    EXPECT_EQ(w.Count(), 0u);
    EXPECT_EQ(w.Capacity(), 0u);
    EXPECT_EQ(w.First(), nullptr);
    EXPECT_EQ(w.SecondBuffer(), nullptr);
    EXPECT_FALSE(w.Resize(0xFFFFFFFF));
    // This leaves 16 only if the limit is 0x20000000, so the line also fixes that constant. It
    // shows too that a failure does not block later calls.
    ASSERT_TRUE(w.Resize(WorkBuffersBytes::kMaxCount - 0x1FFFFFF0));
    EXPECT_EQ(w.Capacity(), 16u);
}

} // namespace
