/*
 * Checks the stored form of a measurement header, 131 packed little-endian bytes, and the rules
 * for the status bits, channel copies, no-value marks and cell conditions that go with it.
 * BufferStream keeps the written bytes in memory and at() picks single fields out of them, so the
 * layout is compared at raw offsets before a round trip is tried. The later tests need no stream:
 * they set header fields or status words and check which bits a function moves, clears or leaves
 * out.
 */
#include "core/records/MeasHeader.h"
#include "core/streams/Stream.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace k2200;

// A byte buffer behind the stream interface, enough for whole-record reads and writes.
class BufferStream : public Stream {
public:
    std::string bytes;
    // Position of the next read or write. It may lie beyond the end after a seek; a write then
    // enlarges the buffer to reach it.
    int64_t pos = 0;

    // Grows the buffer when the write ends past its end and otherwise overwrites in place, keeping
    // the bytes behind. With 6 bytes stored and pos at 4, writing 4 bytes resizes to 8.
    bool Write(const void* data, uint32_t length) override {
        if (static_cast<int64_t>(bytes.size()) < pos + length) bytes.resize(pos + length);
        std::memcpy(bytes.data() + pos, data, length);
        pos += length;
        return true;
    }
    // All or nothing: when fewer than length bytes remain, neither data nor pos changes and the
    // call fails with RC_END_OF_DATA.
    bool Read(void* data, uint32_t length) override {
        if (pos + length > static_cast<int64_t>(bytes.size())) return Fail(RC_END_OF_DATA);
        std::memcpy(data, bytes.data() + pos, length);
        pos += length;
        return true;
    }
    int64_t Size() override { return static_cast<int64_t>(bytes.size()); }
    bool Seek(int64_t p) override { pos = p; return true; }
    bool Skip(int64_t d) override { pos += d; return true; }
    // The distance is added to the size, so a negative one steps back from the end.
    bool SeekFromEnd(int64_t d) override { pos = Size() + d; return true; }
    bool Rewind() override { pos = 0; return true; }
    int64_t Tell() override { return pos; }
    bool Truncate(int64_t s) override { bytes.resize(s); return true; }
};

// Copies bytes instead of casting the pointer because fields start at unaligned offsets, such as a
// double at 41. T decides how many bytes are taken, and off plus that size must stay within b.
template <typename T>
T at(const std::string& b, size_t off) {
    T v;
    std::memcpy(&v, b.data() + off, sizeof v);  // the test host is little-endian
    return v;
}

TEST(MeasHeader, NewHeaderIs127ZerosThenOne) {
    BufferStream s;
    ASSERT_TRUE(MeasHeader().Write(s));
    ASSERT_EQ(s.bytes.size(), 131u);
    // The explicit length 4 is needed because the literal contains zero bytes and would otherwise
    // end after \x01. The four bytes are the default 1 of recordWord127, low byte first, and 127 +
    // 4 makes the 131 bytes.
    EXPECT_EQ(s.bytes, std::string(127, '\0') + std::string("\x01\x00\x00\x00", 4));
}

// Neighbouring fields get different values, so a swapped pair or a wrong width shows in the bytes.
// Where a field name ends in a number, as in faultWord32 or recordWord82, that number is its byte
// offset.
TEST(MeasHeader, FieldsAtTheirStoredOffsets) {
    MeasHeader h;
    h.itemId = 0x11223344;
    h.timeStamp = 0x0102030405060708;
    h.startTime = -2;
    h.settingsWord = 0xA1A2A3A4;
    h.avgCountByte = 0xB5;
    h.triggerOffset = -100;
    h.hasCellParams = 1;
    h.hasSensor1 = 2;
    h.hasSensor2 = 3;
    h.faultWord32 = 0xC1C2C3C4;
    h.faultWord36 = 0xD1D2D3D4;
    h.faultByte40 = 0xE5;
    h.speed = 24.75;
    h.speedUnit = 13;
    h.valueCount = 3200;
    h.dataSize = 12800;
    h.status = 0x04400001;
    h.auxValue1 = 1.5f;
    h.auxValue2 = -2.25f;
    h.spectrumValue = 1e-3;
    h.startFlag = 0x81;
    h.recordWord82 = 0x82828282;
    h.waveFinished = 1;
    h.avgCount = 300;
    h.mcaValue = 9.5f;
    h.hwWord = 0x95959595;
    h.elapsedSeconds = 99;
    h.flags = 0x01;
    h.convertedSetting = 104.5f;
    h.recordByte108 = 0x6C;
    for (int i = 0; i < 16; ++i) h.recordField109[i] = static_cast<uint8_t>(0xF0 + i);
    h.recordWord125 = 0x7D7E;
    h.recordWord127 = 0x7F7F7F7F;

    BufferStream s;
    ASSERT_TRUE(h.Write(s));
    const std::string& b = s.bytes;
    ASSERT_EQ(b.size(), MeasHeader::kSize);
    // The fields follow each other without padding: speed, a double, takes bytes 41 to 48 and
    // speedUnit starts at 49.
    EXPECT_EQ(at<uint32_t>(b, 0), 0x11223344u);
    EXPECT_EQ(at<int64_t>(b, 4), 0x0102030405060708);
    EXPECT_EQ(static_cast<uint8_t>(b[4]), 0x08);  // little-endian
    EXPECT_EQ(at<int64_t>(b, 12), -2);
    EXPECT_EQ(at<uint32_t>(b, 20), 0xA1A2A3A4u);
    EXPECT_EQ(at<uint8_t>(b, 24), 0xB5);
    EXPECT_EQ(at<int32_t>(b, 25), -100);
    EXPECT_EQ(at<uint8_t>(b, 29), 1);
    EXPECT_EQ(at<uint8_t>(b, 30), 2);
    EXPECT_EQ(at<uint8_t>(b, 31), 3);
    EXPECT_EQ(at<uint32_t>(b, 32), 0xC1C2C3C4u);
    EXPECT_EQ(at<uint32_t>(b, 36), 0xD1D2D3D4u);
    EXPECT_EQ(at<uint8_t>(b, 40), 0xE5);
    EXPECT_EQ(at<double>(b, 41), 24.75);
    EXPECT_EQ(at<uint32_t>(b, 49), 13u);
    EXPECT_EQ(at<uint32_t>(b, 53), 3200u);
    EXPECT_EQ(at<uint32_t>(b, 57), 12800u);
    EXPECT_EQ(at<uint32_t>(b, 61), 0x04400001u);
    EXPECT_EQ(at<float>(b, 65), 1.5f);
    EXPECT_EQ(at<float>(b, 69), -2.25f);
    EXPECT_EQ(at<double>(b, 73), 1e-3);
    EXPECT_EQ(at<uint8_t>(b, 81), 0x81);
    EXPECT_EQ(at<uint32_t>(b, 82), 0x82828282u);
    EXPECT_EQ(at<uint8_t>(b, 86), 1);
    EXPECT_EQ(at<uint32_t>(b, 87), 300u);
    EXPECT_EQ(at<float>(b, 91), 9.5f);
    EXPECT_EQ(at<uint32_t>(b, 95), 0x95959595u);
    EXPECT_EQ(at<uint32_t>(b, 99), 99u);
    EXPECT_EQ(at<uint8_t>(b, 103), 1);
    EXPECT_EQ(at<float>(b, 104), 104.5f);
    EXPECT_EQ(at<uint8_t>(b, 108), 0x6C);
    // Sixteen single bytes from 109 to 124; the 16-bit word follows directly at 125.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(at<uint8_t>(b, 109 + i), 0xF0 + i);
    EXPECT_EQ(at<uint16_t>(b, 125), 0x7D7E);
    EXPECT_EQ(at<uint32_t>(b, 127), 0x7F7F7F7Fu);

    // Read back: the same 131 bytes again.
    s.Rewind();
    MeasHeader back;
    ASSERT_TRUE(back.Read(s));
    // Writing the header that was just read must reproduce b, which covers the whole record
    // without comparing field by field.
    BufferStream again;
    ASSERT_TRUE(back.Write(again));
    EXPECT_EQ(again.bytes, b);
    EXPECT_EQ(back.speed, 24.75);
    EXPECT_EQ(back.recordField109, h.recordField109);
}

// The data is one byte short of a record. Although the bytes of itemId are there, its 5 must
// survive, so the header may change only after a complete read.
TEST(MeasHeader, ShortReadFailsAndKeepsTheHeader) {
    BufferStream s;
    s.bytes.assign(130, '\x7F');
    MeasHeader h;
    h.itemId = 5;
    EXPECT_FALSE(h.Read(s));
    EXPECT_EQ(s.lastResult, RC_END_OF_DATA);
    EXPECT_EQ(h.itemId, 5u);
    EXPECT_EQ(h.recordWord127, 1u);
}

TEST(MeasHeader, FlagsAndChannelBits) {
    MeasHeader h;
    // 0x80 stands next to the phase flag to show that neighbouring bits survive: setting the flag
    // gives 0x81, clearing it gives 0x80 again.
    h.flags = 0x80;
    h.SetPhaseAgainstRotation(true);
    EXPECT_TRUE(h.IsPhaseAgainstRotation());
    EXPECT_EQ(h.flags, 0x81);
    h.SetPhaseAgainstRotation(false);
    EXPECT_EQ(h.flags, 0x80);

    for (int ch = 0; ch < 4; ++ch) {
        // Both bits of a channel are set together and then one is cleared, which shows that they
        // are independent of each other.
        h.status = 0;
        h.SetIcpError(ch, true);
        h.SetOverload(ch, true);
        EXPECT_EQ(h.status, icp_bit(ch) | overload_bit(ch));
        EXPECT_TRUE(has_icp_error_on(ch, h.status));
        EXPECT_TRUE(has_overload_on(ch, h.status));
        h.SetIcpError(ch, false);
        EXPECT_EQ(h.status, overload_bit(ch));
    }
    // The four channel bits together fill the group masks exactly, so neither mask has a bit
    // outside channels 0 to 3.
    EXPECT_EQ(icp_bit(0) | icp_bit(1) | icp_bit(2) | icp_bit(3), MS_ICP_BITS);
    EXPECT_EQ(overload_bit(0) | overload_bit(1) | overload_bit(2) | overload_bit(3),
              MS_OVERLOAD_BITS);
    // A channel outside 0 to 3 has no bit: the test is false even when all status bits are set,
    // and the setter below leaves the status as it was.
    EXPECT_FALSE(has_icp_error_on(4, 0xFFFFFFFF));
    EXPECT_FALSE(has_overload_on(-1, 0xFFFFFFFF));
    h.status = 0;
    h.SetIcpError(4, true);
    EXPECT_EQ(h.status, 0u);

    h.speed = 5;
    h.status = 7;
    h.avgCount = 3;
    h.elapsedSeconds = 9;
    h.valueCount = 10;
    // Clears what was measured but keeps valueCount, which describes the size of the data.
    h.ClearMeasValues();
    EXPECT_EQ(h.speed, 0.0);
    EXPECT_EQ(h.status, 0u);
    EXPECT_EQ(h.avgCount, 0u);
    EXPECT_EQ(h.elapsedSeconds, 0u);
    EXPECT_EQ(h.valueCount, 10u);
}

TEST(MeasHeader, CopyStatusFromChannel) {
    // Channel 1 to channel 0, not replacing: the source's overload on channel 1
    // sets the target's channel-0 overload, its clear ICP bit clears the
    // target's channel-0 ICP bit, whole-reading bits are added.
    MeasStatus target = MS_ICP_CH1 | MS_OVERLOAD_CH3 | MS_LOW_SPEED;
    // The MS_ names count channels from one and the arguments from zero, source before target, so
    // MS_OVERLOAD_CH2 is source channel 1. MS_ICP_CH4 belongs to a channel that is not being
    // copied and stays behind, while the target's own MS_OVERLOAD_CH3 is untouched.
    CopyStatusFromChannel(target, MS_OVERLOAD_CH2 | MS_MACHINE_NOT_RUNNING | MS_ICP_CH4, 1, 0,
                          false);
    EXPECT_EQ(target, MS_OVERLOAD_CH1 | MS_OVERLOAD_CH3 | MS_LOW_SPEED | MS_MACHINE_NOT_RUNNING);

    // Replacing: the target's own bits go, channel 3's ICP bit lands on channel 1.
    target = MS_LOW_SPEED | MS_OVERLOAD_CH2;
    CopyStatusFromChannel(target, MS_STREAM_ERROR | MS_ICP_CH4, 3, 1, true);
    EXPECT_EQ(target, MS_STREAM_ERROR | MS_ICP_CH2);

    // A channel above 3: only the whole-reading bits move.
    target = MS_ICP_CH1;
    // Channel 0 has an overload in the source, but target channel 4 has no bit to receive it.
    CopyStatusFromChannel(target, MS_OVERLOAD_CH1 | MS_NO_TRIGGER, 0, 4, false);
    EXPECT_EQ(target, MS_ICP_CH1 | MS_NO_TRIGGER);
}

TEST(MeasHeader, CopyFromChannelKeepsTheTargetsOwnFields) {
    MeasHeader src;
    src.itemId = 1;
    src.timeStamp = 100;
    src.startTime = 90;
    src.speed = 12.5;
    src.speedUnit = 13;
    src.valueCount = 400;
    src.dataSize = 1600;
    src.status = MS_ICP_CH1 | MS_UNSTABLE_SPEED;
    src.auxValue1 = 1.0f;
    src.auxValue2 = 2.0f;
    src.avgCount = 4;
    src.flags = 1;
    src.recordWord127 = 7;
    src.spectrumValue = 3.0;

    MeasHeader dst;
    // These values have to survive the copy. dataSize is left at its default, so the source's 1600
    // would be noticed if it came across.
    dst.itemId = 2;
    dst.valueCount = 800;
    dst.spectrumValue = 4.0;
    // Source channel 0 goes to target channel 1, so MS_ICP_CH1 arrives as MS_ICP_CH2, while
    // MS_UNSTABLE_SPEED belongs to no channel and keeps its bit.
    dst.CopyFromChannel(src, 0, 1, true);
    EXPECT_EQ(dst.itemId, 2u);
    EXPECT_EQ(dst.valueCount, 800u);
    EXPECT_EQ(dst.dataSize, 0u);
    EXPECT_EQ(dst.spectrumValue, 4.0);
    EXPECT_EQ(dst.timeStamp, 100);
    EXPECT_EQ(dst.startTime, 90);
    EXPECT_EQ(dst.speed, 12.5);
    EXPECT_EQ(dst.avgCount, 4u);
    EXPECT_TRUE(dst.IsPhaseAgainstRotation());
    EXPECT_EQ(dst.recordWord127, 7u);
    EXPECT_EQ(dst.status, MS_ICP_CH2 | MS_UNSTABLE_SPEED);
    EXPECT_EQ(dst.auxValue1, 0.0f);  // channels differ: neither auxiliary value moves
    EXPECT_EQ(dst.auxValue2, 0.0f);

    // An auxiliary value moves only when source and target channel are equal: channel 1 brings
    // auxValue2 and channel 0 brings auxValue1.
    dst.CopyFromChannel(src, 1, 1, true);
    EXPECT_EQ(dst.auxValue2, 2.0f);
    EXPECT_EQ(dst.auxValue1, 0.0f);
    dst.CopyFromChannel(src, 0, 0, true);
    EXPECT_EQ(dst.auxValue1, 1.0f);
}

TEST(MeasStatus, ErrorTests) {
    EXPECT_FALSE(has_meas_error(false, false, true, MS_CONDITION_NOT_MET));
    EXPECT_TRUE(has_meas_error(false, false, false, MS_CONDITION_NOT_MET));
    // The first flag leaves out the ICP bits and the second the overload bits. With both set
    // nothing remains; with the first alone, MS_OVERLOAD_CH3 still counts as an error.
    EXPECT_FALSE(has_meas_error(true, true, false, MS_ICP_CH4 | MS_OVERLOAD_CH3));
    EXPECT_TRUE(has_meas_error(true, false, false, MS_ICP_CH4 | MS_OVERLOAD_CH3));
    // This variant does not count a failed condition, a failed speed condition or a machine at
    // rest as errors, alone or together. A missing trigger and a control cell error do count.
    EXPECT_TRUE(has_meas_error_except(false, false, MS_CONTROL_CELL_ERROR));
    EXPECT_FALSE(has_meas_error_except(false, false, MS_SPEED_CONDITION_NOT_MET));
    EXPECT_FALSE(has_meas_error_except(
        false, false, MS_MACHINE_NOT_RUNNING | MS_CONDITION_NOT_MET | MS_SPEED_CONDITION_NOT_MET));
    EXPECT_TRUE(has_meas_error_except(false, false, MS_NO_TRIGGER));
    // The mask names further bits to ignore: the first flag removes MS_ICP_CH1, the mask removes
    // MS_LOW_SPEED, and MS_HIGH_SPEED is what remains.
    EXPECT_EQ(meas_error_bits_masked(true, false, MS_LOW_SPEED,
                                     MS_ICP_CH1 | MS_LOW_SPEED | MS_HIGH_SPEED),
              MS_HIGH_SPEED);
    EXPECT_FALSE(has_meas_error_masked(false, true, MS_LOW_SPEED, MS_OVERLOAD_CH4 | MS_LOW_SPEED));
    // 0x007E0000 sets six condition bits. The fourth flag filters some of them and lets two
    // through, while the third flag, used below, removes all six and leaves the stream error.
    EXPECT_EQ(meas_error_bits(false, false, false, true, 0x007E0000u),
              MS_NO_TRIGGER | MS_RESERVED_CONDITION);
    EXPECT_EQ(meas_error_bits(false, false, true, false, 0x007E0000u | MS_STREAM_ERROR),
              MS_STREAM_ERROR);
    EXPECT_TRUE(is_reserved_condition(MS_RESERVED_CONDITION));
    EXPECT_TRUE(is_control_cell_error(0x00400000));
    EXPECT_FALSE(is_end_of_record(MS_STREAM_ERROR));
}

TEST(MeasValues, NoValueAndHelpers) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(invalid_value(), DBL_MAX);
    double x = 1;
    set_invalid_value(x);
    EXPECT_TRUE(is_invalid_value(x));
    // This is FLT_MAX as a double, so a mark that was stored in a float is recognised too. The
    // test is no simple threshold: 1e300 is larger and still counts as a value, while positive
    // infinity does not.
    EXPECT_TRUE(is_invalid_value(3.4028234663852886e38));
    EXPECT_FALSE(is_invalid_value(1e300));
    EXPECT_TRUE(is_invalid_value(inf));
    // NaN is neither invalid nor valid, so the two functions are not opposites and cannot replace
    // each other.
    EXPECT_FALSE(is_invalid_value(nan));
    EXPECT_FALSE(is_valid_value(nan));
    EXPECT_TRUE(is_valid_value(-inf));
    EXPECT_TRUE(is_positive_value(2.0));
    EXPECT_FALSE(is_positive_value(0.0));
    EXPECT_FALSE(is_positive_value(DBL_MAX));
    EXPECT_EQ(value_or_zero(FLT_MAX), 0.0);
    EXPECT_EQ(value_or_zero(-3.0), -3.0);

    uint8_t flags = 0x10;
    // True adds the mask, 0x10 with 0x03 giving 0x13; false removes it, 0x13 without 0x11 giving
    // 0x02.
    set_flags(true, flags, 0x03);
    EXPECT_EQ(flags, 0x13);
    EXPECT_TRUE(test_flags(flags, 0x02));
    set_flags(false, flags, 0x11);
    EXPECT_EQ(flags, 0x02);

    // 0 to 2 stay as they are and 3 falls back to 0, while the other inputs here, including -1,
    // give 3. to_avg_kind maps differently and turns 3 into 4.
    const int basic[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 3}, {7, 3}, {-1, 3}};
    for (auto [in, out] : basic) EXPECT_EQ(to_basic_avg_type(in), out) << in;
    EXPECT_EQ(to_avg_kind(2), 2);
    EXPECT_EQ(to_avg_kind(3), 4);
    EXPECT_TRUE(is_special_avg_type(5));
    EXPECT_FALSE(is_special_avg_type(0));
    EXPECT_TRUE(is_avg_type_3(3));
}

TEST(MeasValues, CellCondition) {
    // With limits 5 and 8, kind 0 is met even without a value, kind 1 needs at most 5, kind 2 at
    // least 5 and kind 4 a value from 5 to 8, both ends included. A no-value mark fails kinds 1
    // and 4, and the kinds 3 and 9 are not met.
    const struct {
        int32_t kind;
        double value;
        bool met;
    } cases[] = {
        {0, DBL_MAX, true}, {1, 5.0, true},    {1, 5.1, false}, {1, DBL_MAX, false},
        {2, 5.0, true},     {2, 4.9, false},   {4, 5.0, true},  {4, 8.0, true},
        {4, 8.1, false},    {4, FLT_MAX, false}, {3, 6.0, false}, {9, 6.0, false},
    };
    for (const auto& c : cases) {
        CellCondition cond{c.kind, 5.0, 8.0};
        EXPECT_EQ(cond.IsMet(c.value), c.met) << c.kind << " " << c.value;
    }
    // Kind 1 does not use its limit here: 1 lies below 5 and still fails, while 0 passes. Kind 4
    // accepts 6 and rejects 9, in line with its range of 5 to 8.
    EXPECT_TRUE((CellCondition{1, 5, 8}).IsMetBinary(0));
    EXPECT_FALSE((CellCondition{1, 5, 8}).IsMetBinary(1));
    EXPECT_TRUE((CellCondition{2, 5, 8}).IsMetBinary(3));
    EXPECT_TRUE((CellCondition{4, 5, 8}).IsMetBinary(6));
    EXPECT_FALSE((CellCondition{4, 5, 8}).IsMetBinary(9));
    EXPECT_FALSE((CellCondition{3, 5, 8}).IsMetBinary(6));
}

} // namespace
