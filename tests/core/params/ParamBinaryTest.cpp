// The raw binary form of each parameter value type: exact little-endian bytes
// written, read back straight into the field without check or hooks.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/params/ParamDstTemplate.h"
#include "core/streams/StreamMem.h"

namespace {

using namespace k2200;

// The fixed int32_t base makes the enum four bytes wide, so its binary form has the same length as
// that of an int.
enum TestKind : int32_t { kKindA = 0, kKindB = 7 };

// Accepts every value; notes whether a check or a hook ran.
template <class T>
class RawParam : public ParamDstTemplate<T> {
public:
    explicit RawParam(T* bound) : ParamDstTemplate<T>(bound) {
        // The listener keeps a pointer to this object, so a RawParam must not be copied or moved
        // while it is in use. Its count shows whether a load went through the notifying path.
        this->AddListener([this](const T&, const T&) { ++hooks; });
    }
    std::string GetCaption() const override { return "Raw"; }
    T GetDefault() const override { return T{}; }
    std::string FormatValue(const T&) const override { return {}; }
    T ParseValue(const std::string&) const override { return T{}; }
    void CheckValue(const T&) const override { ++checks; }
    ChoiceList GetChoices() const override { return {}; }

    // Mutable because CheckValue is const and still has to count its calls.
    mutable int checks = 0;
    int hooks = 0;
};

std::vector<uint8_t> bytes_of(std::initializer_list<int> list) {
    std::vector<uint8_t> out;
    for (int b : list) out.push_back(uint8_t(b));
    return out;
}

// Writes through one param and reads through another bound to a separate field, so the loaded
// value can only come from the bytes. A failed ASSERT leaves just this helper; the calling test
// goes on with its next type.
template <class T>
void ExpectRoundTrip(const T& value, const std::vector<uint8_t>& expected, const char* name) {
    T field = value;
    RawParam<T> writer(&field);
    std::vector<uint8_t> buffer;
    StreamMem out;
    ASSERT_TRUE(out.OpenVector(&buffer));
    ASSERT_TRUE(writer.Write(out)) << name;
    EXPECT_EQ(buffer, expected) << name;

    T loaded{};
    RawParam<T> reader(&loaded);
    StreamMem in;
    ASSERT_TRUE(in.OpenReadOnly(buffer.data(), uint32_t(buffer.size())));
    ASSERT_TRUE(reader.Read(in)) << name;
    EXPECT_TRUE(ParamValueTraits<T>::Equal(loaded, value)) << name;
    // The position shows that the read took the whole value and no more, so a value stored behind
    // it would start at the right byte.
    EXPECT_EQ(in.Tell(), int64_t(expected.size())) << name;
    EXPECT_EQ(reader.checks, 0) << name;
    EXPECT_EQ(reader.hooks, 0) << name;
}

TEST(ParamBinaryForm, ExactBytesPerValueType) {
    ExpectRoundTrip<bool>(true, bytes_of({1}), "bool");
    ExpectRoundTrip<unsigned char>(0xAB, bytes_of({0xAB}), "byte");
    ExpectRoundTrip<int32_t>(-2, bytes_of({0xFE, 0xFF, 0xFF, 0xFF}), "int");
    ExpectRoundTrip<uint32_t>(0x01020304u, bytes_of({4, 3, 2, 1}), "unsigned");
    // 1.0f has the bits 0x3F800000 and is stored low byte first; -2.5 below is 0xC004000000000000.
    ExpectRoundTrip<float>(1.0f, bytes_of({0, 0, 0x80, 0x3F}), "float");
    ExpectRoundTrip<double>(-2.5, bytes_of({0, 0, 0, 0, 0, 0, 0x04, 0xC0}), "double");
    ExpectRoundTrip<TestKind>(kKindB, bytes_of({7, 0, 0, 0}), "enum");
}

TEST(ParamBinaryForm, UnitRecordAsHeld) {
    Unit unit = kMmPerS;  // made without a record size
    // The record is 36 bytes: size, id and prefix with four each, 20 bytes of text and four more
    // at the end. The size field is 0 in this unit and has to be written as 0, not filled in on
    // the way out.
    std::vector<uint8_t> expected = bytes_of({0, 0, 0, 0});
    const auto add32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) expected.push_back(uint8_t(v >> (8 * i)));
    };
    add32(unit.id);
    add32(unit.prefix);
    expected.insert(expected.end(), 20, 0);
    add32(0);
    ExpectRoundTrip<Unit>(unit, expected, "unit");

    Unit user;
    user.SetUser("rev");
    // SetUser fills in the size of 36 and sets the id to 1. The text "rev" takes three of its 20
    // bytes, and 17 zeros pad the rest.
    std::vector<uint8_t> userBytes = bytes_of({36, 0, 0, 0, 1, 0, 0, 0});
    for (int i = 0; i < 4; ++i) userBytes.push_back(uint8_t(user.prefix >> (8 * i)));
    userBytes.insert(userBytes.end(), {'r', 'e', 'v'});
    userBytes.insert(userBytes.end(), 17, 0);
    userBytes.insert(userBytes.end(), {0, 0, 0, 0});
    ExpectRoundTrip<Unit>(user, userBytes, "user unit");
}

TEST(ParamBinaryForm, AnyNonZeroByteReadsAsTrue) {
    // A bool may hold only true or false, so a byte such as 2 has to be compared with zero rather
    // than copied into the field.
    for (int b : {0, 1, 2, 0x80, 0xFF}) {
        const uint8_t byte = uint8_t(b);
        bool field = false;
        RawParam<bool> param(&field);
        StreamMem in;
        ASSERT_TRUE(in.OpenReadOnly(&byte, 1));
        ASSERT_TRUE(param.Read(in));
        EXPECT_EQ(field, b != 0) << b;
    }
}

TEST(ParamBinaryForm, ShortStreamFailsAndLeavesTheField) {
    // Three bytes are one short of an int32_t. The read has to fail as a whole: a partial copy
    // would change the 42.
    const uint8_t three[] = {1, 2, 3};
    int32_t field = 42;
    RawParam<int32_t> param(&field);
    StreamMem in;
    ASSERT_TRUE(in.OpenReadOnly(three, 3));
    EXPECT_FALSE(param.Read(in));
    EXPECT_EQ(in.lastResult, RC_END_OF_DATA);
    EXPECT_EQ(field, 42);

    uint8_t one[1] = {};
    StreamMem out;
    // This buffer has a fixed size of one byte, so writing four bytes reports failure.
    ASSERT_TRUE(out.Open(one, 1));
    EXPECT_FALSE(param.Write(out));
}

} // namespace
