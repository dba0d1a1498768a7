#include "core/recordings/SampleConverter.h"
#include "core/recordings/SampleEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/sensors/Sensor.h"
#include "platform/ByteOrder.h"

namespace {

using namespace k2200;

std::vector<uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> v;
    for (int b : list) v.push_back(static_cast<uint8_t>(b));
    return v;
}

TEST(SampleEncoderPcm, EncodeTable) {
    struct Case {
        uint32_t size;
        double fullScale, value;
        std::vector<uint8_t> out;
        bool overflow;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        // A code equal to the largest code counts as overflow.
        {3, 13800.0, 13800.0, bytes({0xFF, 0xFF, 0x7F}), true},
        {3, 13800.0, -13800.0, bytes({0x01, 0x00, 0x80}), false},
        {3, 13800.0, -13801.0, bytes({0x00, 0x00, 0x80}), true},
        {3, 8388607.0, 2.5, bytes({0x03, 0x00, 0x00}), false},    // halves away from zero
        {3, 8388607.0, -2.5, bytes({0xFD, 0xFF, 0xFF}), false},
        {3, 8388607.0, 2.49, bytes({0x02, 0x00, 0x00}), false},
        {2, 32767.0, 0x5A3C, bytes({0x3C, 0x5A}), false},
        {2, 1.0, 0.5, bytes({0x00, 0x40}), false},                // 16383.5 -> 16384
        {2, 1.0, 1e9, bytes({0xFF, 0x7F}), true},
        {1, 127.0, -128.0, bytes({0x80}), true},
        {1, 127.0, -127.0, bytes({0x81}), false},
        {4, 2147483647.0, -2.0, bytes({0xFE, 0xFF, 0xFF, 0xFF}), false},
        {4, 1.0, -1.0, bytes({0x01, 0x00, 0x00, 0x80}), false},
        {4, 1.0, std::numeric_limits<double>::infinity(), bytes({0xFF, 0xFF, 0xFF, 0x7F}), true},
        // No value: silence, reported as overflow.
        {3, 13800.0, nan, bytes({0, 0, 0}), true},
        {4, 1.0, -nan, bytes({0, 0, 0, 0}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.fullScale << " " << c.value);
        SampleEncoderPcm e(c.fullScale, c.size);
        EXPECT_EQ(e.GetSampleSize(), c.size);
        std::vector<uint8_t> out(c.size, 0xAA);
        bool overflow = false;
        e.Encode(c.value, out.data(), overflow);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(overflow, c.overflow);
        // The float form widens first.
        if (float(c.value) == c.value || std::isnan(c.value)) {
            std::vector<uint8_t> out2(c.size, 0xAA);
            bool overflow2 = false;
            e.Encode(float(c.value), out2.data(), overflow2);
            EXPECT_EQ(out2, c.out);
            EXPECT_EQ(overflow2, c.overflow);
        }
    }
}

TEST(SampleEncoderPcm, FlagsAreOnlySetNeverCleared) {
    SampleEncoderPcm e(13800.0, 3);
    uint8_t out[3];
    bool overflow = true;
    e.Encode(1.0, out, overflow);
    EXPECT_TRUE(overflow);
    bool overload = true;
    double v;
    e.Decode(out, v, overload);
    EXPECT_TRUE(overload);

    e.EncodeFlag(true, out);
    EXPECT_EQ(bytes({out[0], out[1], out[2]}), bytes({0xFF, 0xFF, 0x7F}));
    bool flag = false;
    e.DecodeFlag(out, flag);
    EXPECT_TRUE(flag);
    e.EncodeFlag(false, out);
    EXPECT_EQ(bytes({out[0], out[1], out[2]}), bytes({0, 0, 0}));
    e.DecodeFlag(out, flag);
    EXPECT_FALSE(flag);
    const uint8_t low[3] = {0, 1, 0};
    e.DecodeFlag(low, flag);
    EXPECT_TRUE(flag);
}

TEST(SampleEncoderPcm, DecodeOverloadLimitsAndSignExtension) {
    SampleEncoderPcm e(13800.0, 3);
    EXPECT_EQ(e.GetOverloadHigh(), 0x7E0000);
    EXPECT_EQ(e.GetOverloadLow(), -0x7E0000);
    struct Case {
        std::vector<uint8_t> in;
        int32_t code;
        bool overload;
    };
    const Case cases[] = {
        {bytes({0x00, 0x00, 0x7E}), 0x7E0000, false},
        {bytes({0x01, 0x00, 0x7E}), 0x7E0001, true},
        {bytes({0x00, 0x00, 0x82}), -0x7E0000, false},
        {bytes({0xFF, 0xFF, 0x81}), -0x7E0001, true},
        {bytes({0xFF, 0xFF, 0xFF}), -1, false},
    };
    for (const Case& c : cases) {
        bool overload = false;
        double v;
        e.Decode(c.in.data(), v, overload);
        EXPECT_EQ(overload, c.overload) << c.code;
        EXPECT_DOUBLE_EQ(v, c.code * (13800.0 / 8388607.0));
        float f;
        overload = false;
        e.Decode(c.in.data(), f, overload);
        EXPECT_EQ(f, float(v));
    }
    // The 32-bit code 0xFFFFFFFE is -2 code steps.
    SampleEncoderPcm e4(1000.0, 4);
    const uint8_t m2[4] = {0xFE, 0xFF, 0xFF, 0xFF};
    bool overload = false;
    double v;
    e4.Decode(m2, v, overload);
    EXPECT_DOUBLE_EQ(v, -2.0 * e4.GetScale());
    EXPECT_FALSE(overload);
    EXPECT_DOUBLE_EQ(decode_pcm(m2, 1000.0, 4), v);
}

TEST(SampleEncoderPcm, EveryCodeOf16BitsRoundTrips) {
    SampleEncoderPcm e(13800.0, 2);
    for (int32_t code = -32768; code <= 32767; ++code) {
        const uint8_t in[2] = {uint8_t(code), uint8_t(code >> 8)};
        double value;
        bool overload = false;
        e.Decode(in, value, overload);
        EXPECT_EQ(overload, code > 126 * 256 || code < -126 * 256);
        uint8_t out[2];
        bool overflow = false;
        e.Encode(value, out, overflow);
        ASSERT_EQ(out[0], in[0]) << code;
        ASSERT_EQ(out[1], in[1]) << code;
        // The two end codes count as overflow on the way back.
        EXPECT_EQ(overflow, code == 32767 || code == -32768) << code;
    }
}

TEST(SampleEncoderFactories, TypesSizesAndRefusals) {
    EXPECT_EQ(sample_size_of_type(0), 4u);
    EXPECT_EQ(sample_size_of_type(1), 3u);
    EXPECT_EQ(sample_size_of_type(2), 2u);
    EXPECT_EQ(sample_size_of_type(3), 1u);
    EXPECT_EQ(sample_size_of_type(4), 0u);
    EXPECT_EQ(sample_size_of_type(-1), 0u);
    EXPECT_FALSE(is_valid_sample_type(4));
    for (int bits : {8, 16, 24, 32}) EXPECT_TRUE(is_valid_sample_bits(bits));
    for (int bits : {0, 12, 20, 64}) EXPECT_FALSE(is_valid_sample_bits(bits));
    EXPECT_TRUE(is_valid_sample_rate(196608));
    EXPECT_TRUE(is_valid_sample_rate(32));
    EXPECT_FALSE(is_valid_sample_rate(131072));
    EXPECT_FALSE(is_valid_sample_rate(44100));

    auto e = make_pcm_encoder(13800.0, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetSampleSize(), 3u);
    EXPECT_EQ(make_pcm_encoder(13800.0, 4), nullptr);
    for (double bad : {0.0, -0.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_EQ(make_pcm_encoder(bad, 1), nullptr) << bad;
        EXPECT_EQ(make_sample_converter(bad, 1, bad, 1), nullptr) << bad;
        EXPECT_EQ(make_sample_converter(13800.0, 2, bad, 1), nullptr) << bad;
        EXPECT_EQ(make_sample_converter_sized(bad, 2, 13800.0, 3), nullptr) << bad;
    }
    EXPECT_EQ(make_sample_converter(1.0, 4, 1.0, 1), nullptr);
    EXPECT_EQ(make_sample_converter_sized(1.0, 0, 1.0, 3), nullptr);
    EXPECT_EQ(make_sample_converter_sized(1.0, 2, 1.0, 5), nullptr);

    EXPECT_DOUBLE_EQ(overload_level_mv(), 13584.376619383886);
    EXPECT_DOUBLE_EQ(overload_level_mv(), Sensor::MaxBoardMillivolts());
}

std::vector<uint8_t> convert(const SampleConverter& c, const std::vector<uint8_t>& in, size_t outSize) {
    std::vector<uint8_t> out(outSize, 0xAA);
    const uint8_t* src = in.data();
    uint8_t* dst = out.data();
    c.Convert(src, dst);
    EXPECT_EQ(src, in.data() + in.size());
    EXPECT_EQ(dst, out.data() + out.size());
    return out;
}

TEST(SampleConverters, PcmMovesBytesAndGeneralRescales) {
    auto widen = make_sample_converter_sized(13800.0, 2, 13800.0, 3);
    ASSERT_NE(dynamic_cast<SampleConverterPcm*>(widen.get()), nullptr);
    EXPECT_EQ(convert(*widen, bytes({0x3C, 0x5A}), 3), bytes({0x00, 0x3C, 0x5A}));

    auto narrow = make_sample_converter(5.0, 0, 5.0, 1);
    ASSERT_NE(dynamic_cast<SampleConverterPcm*>(narrow.get()), nullptr);
    EXPECT_EQ(convert(*narrow, bytes({0x48, 0x59, 0x6A, 0x7B}), 3), bytes({0x59, 0x6A, 0x7B}));

    auto same = make_sample_converter_sized(1.0, 1, 1.0, 1);
    EXPECT_EQ(convert(*same, bytes({0x85}), 1), bytes({0x85}));
    auto byteTo32 = make_sample_converter_sized(1.0, 1, 1.0, 4);
    EXPECT_EQ(convert(*byteTo32, bytes({0x85}), 4), bytes({0, 0, 0, 0x85}));

    // Another full scale: decoded and encoded. Half of 1000 in a 16-bit code is
    // a quarter of 2000 in a 24-bit code.
    auto general = make_sample_converter_sized(1000.0, 2, 2000.0, 3);
    ASSERT_NE(dynamic_cast<SampleConverterGeneral*>(general.get()), nullptr);
    SampleEncoderPcm a(1000.0, 2), b(2000.0, 3);
    std::vector<uint8_t> half(2);
    bool flag = false;
    a.Encode(500.0, half.data(), flag);
    std::vector<uint8_t> expected(3);
    double value;
    a.Decode(half.data(), value, flag);
    b.Encode(value, expected.data(), flag);
    EXPECT_EQ(convert(*general, half, 3), expected);
    EXPECT_NEAR(decode_pcm_code(expected.data(), 3), 2097152, 100);  // the 16-bit step shows
    // Out of the destination's range: clipped, nothing reported.
    auto shrink = make_sample_converter(2000.0, 2, 1000.0, 2);
    EXPECT_EQ(convert(*shrink, bytes({0xFF, 0x7F}), 2), bytes({0xFF, 0x7F}));
}

TEST(SampleConverters, FloatsStandForTheirFullScale) {
    // 1.0 is the source's full scale: 6900 of 13800 is half the 24-bit range.
    struct Case {
        double x;
        int32_t code;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{0.0, 0},          {1.0, 4194304},        {-1.0, -4194304}, {2.0, 8388607},
                          {2.5, 8388607},    {-2.5, -8388608},      {inf, 8388607},   {-inf, -8388608},
                          {std::nan(""), 0}, {0.25, 1048576}};
    for (uint32_t size : {4u, 8u}) {
        auto c = make_float_sample_converter(6900.0, size, 13800.0, 3);
        ASSERT_NE(c, nullptr);
        for (const Case& k : cases) {
            std::vector<uint8_t> in(size);
            if (size == 4) plat::store_le(in.data(), float(k.x));
            else plat::store_le(in.data(), k.x);
            EXPECT_EQ(decode_pcm_code(convert(*c, in, 3).data(), 3), k.code) << size << " " << k.x;
        }
    }
    EXPECT_EQ(make_float_sample_converter(1.0, 2, 1.0, 3), nullptr);
    EXPECT_EQ(make_float_sample_converter(1.0, 4, 1.0, 5), nullptr);
    EXPECT_EQ(make_float_sample_converter(0.0, 4, 1.0, 3), nullptr);
    EXPECT_EQ(make_float_sample_converter(1.0, 8, std::nan(""), 3), nullptr);
}

} // namespace
