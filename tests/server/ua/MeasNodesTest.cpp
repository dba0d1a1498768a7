/*
 * Checks how a measurement reading turns into OPC UA variables and writes: which variables
 * MeasVariables lists for a class, and which values and status codes MeasUpdateWrites derives from
 * the payload bytes and the status bits. The functions are called directly, with no server. The
 * helpers build a plain reading without a limit or an alternative name, so each test sets just
 * what it is about. Results are mostly checked by index, so the order of the returned vectors is
 * part of what the tests fix.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/records/MeasHeader.h"
#include "server/ua/UaStatusCodes.h"
#include "server/ua/MeasNodes.h"

using namespace k2200::service;

namespace {

std::vector<uint8_t> doubles(std::initializer_list<double> values) {
    std::vector<uint8_t> out;
    for (double v : values) {
        uint8_t b[8];
        std::memcpy(b, &v, 8); // the test machine is little-endian like the wire
        out.insert(out.end(), b, b + 8);
    }
    return out;
}

// The limit starts as invalid_value(), with which a single value gives one write and no "lim" or
// "pct". Tests that need a limit or another data type set it afterwards.
MeasReading reading(MeasClass c, uint32_t status, std::vector<uint8_t> payload) {
    MeasReading r;
    r.measClass = c;
    r.dataType = 1;
    r.limit = k2200::invalid_value();
    r.status = status;
    r.payload = std::move(payload);
    return r;
}

// Folds order, suffix and the alternative flag into one string for a single comparison. An
// alternative variable with an empty suffix shows up as "*,".
std::string names(const std::vector<MeasVariable>& vs) {
    std::string out;
    for (const MeasVariable& v : vs) out += (v.alternative ? "*" : "") + v.suffix + ",";
    return out;
}

} // namespace

TEST(MeasNodes, VariablesOfEachClass) {
    EXPECT_EQ(names(MeasVariables(MeasClass::Double, false, false)), "value,");
    // The first flag adds "pct" and "lim", the second adds the alternative variables.
    EXPECT_EQ(names(MeasVariables(MeasClass::Double, true, true)), "value,pct,lim,*,");
    EXPECT_EQ(names(MeasVariables(MeasClass::APS, false, true)), "value-ampl,value-phase,*-ampl,*-phase,");
    EXPECT_EQ(MeasVariables(MeasClass::Korim, false, false).size(), 14u);
    // The 14 main variables come first, so index 14 is the first alternative one.
    EXPECT_EQ(MeasVariables(MeasClass::Korim, false, true)[14].suffix, "-bearingRms");
    const std::vector<MeasVariable> ord = MeasVariables(MeasClass::OrdA, false, false);
    // 11 orders with an amplitude and a phase each make 22, interleaved so that order k sits at 2k
    // and 2k+1.
    ASSERT_EQ(ord.size(), 22u);
    EXPECT_EQ(ord[0].suffix, "value-ampl_05");
    EXPECT_EQ(ord[1].suffix, "value-phase_05");
    EXPECT_EQ(ord[2].suffix, "value-ampl_1");
    EXPECT_EQ(ord[21].suffix, "value-phase_10");
    const std::vector<MeasVariable> ordAlt = MeasVariables(MeasClass::OrdA, false, true);
    // Here the alternative pair directly follows the main pair of the same order, so index 2 is
    // "*-ampl_05" and not "value-ampl_1". Korim instead appends its alternatives after all the
    // main variables.
    ASSERT_EQ(ordAlt.size(), 44u);
    EXPECT_EQ(names({ordAlt[2], ordAlt[3]}), "*-ampl_05,*-phase_05,");
    EXPECT_TRUE(MeasVariables(MeasClass::Generic, true, true).empty());
}

TEST(MeasNodes, SingleValueStatusRules) {
    struct Case {
        // Type 6 ignores the status: 0x2000 with an empty payload still gives one Good write of
        // 0.0, where type 1 under the old behaviour gives none.
        int32_t type;
        uint32_t status;
        // The length selects the decoding: 8 bytes are a double, 4 a float, 1 an unsigned byte.
        // Two bytes fit none of these and count as no data.
        std::vector<uint8_t> payload;
        // For type 1, the old behaviour drops the write for 0x2000 and 0x20000, while the new one
        // writes 0.0 with GoodNoData.
        bool oldBehaviour;
        size_t writes;
        double value;
        // Failure bits outrank no-data bits: 0x40000 | 0x80 must give BadSensorFailure, although
        // 0x40000 alone gives GoodNoData.
        uint32_t code;
    } cases[] = {
        {1, 0, doubles({2.5}), false, 1, 2.5, UaStatus::Good},
        {1, 0, {0, 0, 0x20, 0x40}, false, 1, 2.5, UaStatus::Good},    // float 2.5
        {1, 0, {7}, false, 1, 7.0, UaStatus::Good},                    // one byte
        {1, 0, {1, 2}, false, 1, 0.0, UaStatus::GoodNoData},           // no value
        {1, 0x2000, doubles({2.5}), false, 1, 0.0, UaStatus::GoodNoData},
        {1, 0x2000, doubles({2.5}), true, 0, 0.0, 0},
        {1, 0x40000, {}, false, 1, 0.0, UaStatus::GoodNoData},
        {1, 0x20000, {}, true, 0, 0.0, 0},
        {1, 0x80000, {}, false, 1, 0.0, UaStatus::GoodNoData},
        {1, 0x100000, {}, false, 1, 0.0, UaStatus::GoodNoData},
        {1, 0x40000 | 0x80, {}, false, 1, 0.0, UaStatus::BadSensorFailure},
        {1, 0x4, doubles({2.5}), false, 1, 0.0, UaStatus::BadSensorFailure},
        {6, 0x2000, {}, true, 1, 0.0, UaStatus::Good},                 // speed: any status
    };
    for (const Case& c : cases) {
        MeasReading r = reading(MeasClass::Double, c.status, c.payload);
        r.dataType = c.type;
        const std::vector<MeasWrite> w = MeasUpdateWrites(r, c.oldBehaviour);
        ASSERT_EQ(w.size(), c.writes) << c.status;
        // Rows that expect no write end here, since w[0] would not exist.
        if (w.empty()) continue;
        EXPECT_EQ(w[0].suffix, "value");
        EXPECT_EQ(w[0].value, c.value) << c.status;
        EXPECT_EQ(w[0].status, c.code) << c.status;
    }
}

TEST(MeasNodes, LimitPercentAndAlternativeName) {
    MeasReading r = reading(MeasClass::Double, 0, doubles({1.0}));
    r.limit = 4.0;
    r.hasAlternative = true;
    std::vector<MeasWrite> w = MeasUpdateWrites(r, false);
    ASSERT_EQ(w.size(), 4u);
    // Writes put "lim" before "pct", the reverse of the order in MeasVariables, so the two lists
    // can't be matched by index.
    EXPECT_EQ(w[1].suffix, "lim");
    EXPECT_EQ(w[1].value, 4.0);
    EXPECT_EQ(w[2].suffix, "pct");
    // 1.0 of a limit of 4.0 is 25 percent.
    EXPECT_EQ(w[2].value, 25.0);
    EXPECT_TRUE(w[3].alternative);
    EXPECT_EQ(w[3].suffix, "");
    EXPECT_EQ(w[3].value, 1.0);
    // A zero limit must not lead to a division by zero: the percentage becomes 0.0.
    r.limit = 0.0;
    w = MeasUpdateWrites(r, false);
    EXPECT_EQ(w[2].value, 0.0);
}

TEST(MeasNodes, AmplitudeAndPhase) {
    // For a pair, 0x80 means no data and clears both values, unlike the single value, where it
    // gives BadSensorFailure. With 0x4 the pair keeps its decoded 3 and 45 and only the status
    // turns bad.
    std::vector<MeasWrite> w = MeasUpdateWrites(reading(MeasClass::APS, 0x80, doubles({3, 45})), false);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].value, 0.0);
    EXPECT_EQ(w[1].value, 0.0);
    EXPECT_EQ(w[0].status, UaStatus::GoodNoData);
    w = MeasUpdateWrites(reading(MeasClass::APS, 0x4, doubles({3, 45})), false);
    EXPECT_EQ(w[0].value, 3.0);
    EXPECT_EQ(w[1].value, 45.0);
    EXPECT_EQ(w[1].status, UaStatus::BadSensorFailure);
    // One double is half a pair, so nothing is decoded from it, not even the amplitude.
    w = MeasUpdateWrites(reading(MeasClass::APS, 0, doubles({3})), false);
    EXPECT_EQ(w[0].value, 0.0);
    EXPECT_EQ(w[0].status, UaStatus::GoodNoData);
}

TEST(MeasNodes, ShortFaultSourcePayloads) {
    // 30 bytes: the two RMS values, six percentages and the machine alert.
    std::vector<uint8_t> p = doubles({1.5, 2.5});
    for (uint8_t pct : {10, 20, 30, 40, 50, 60}) p.push_back(pct);
    const std::vector<uint8_t> alert = doubles({7.5});
    p.insert(p.end(), alert.begin(), alert.end());
    ASSERT_EQ(p.size(), 30u);
    const std::vector<MeasWrite> w = MeasUpdateWrites(reading(MeasClass::Korim, 0, p), false);
    ASSERT_EQ(w.size(), 14u);
    // The payload ends after the ninth value (2 * 8 + 6 + 8 = 30 bytes), so the last five
    // variables must read 0.
    const double expected[14] = {1.5, 2.5, 10, 20, 30, 40, 50, 60, 7.5, 0, 0, 0, 0, 0};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(w[size_t(i)].value, expected[i]) << w[size_t(i)].suffix;
    EXPECT_EQ(w[8].suffix, "machineRmsAlert");
    // Whatever the length, even 0 or more than is needed, each of the 14 variables still gets a
    // write.
    for (size_t length : {0u, 1u, 79u, 200u}) {
        std::vector<uint8_t> q(length, 0x11);
        EXPECT_EQ(MeasUpdateWrites(reading(MeasClass::Korim, 0, q), false).size(), 14u) << length;
    }
    // Status 0x100 discards a payload that decoded properly above.
    const std::vector<MeasWrite> none = MeasUpdateWrites(reading(MeasClass::Korim, 0x100, p), false);
    EXPECT_EQ(none[0].value, 0.0);
    EXPECT_EQ(none[0].status, UaStatus::GoodNoData);
}

TEST(MeasNodes, OrderPayloadSizes) {
    std::vector<uint8_t> p;
    for (int n = 0; n < 11; ++n) {
        // Pair n holds n + 0.5 and 10n. The amplitude of pair 3 is DBL_MAX, which has to come out
        // as 0 while its phase of 30 survives.
        const std::vector<uint8_t> pair = doubles({n == 3 ? DBL_MAX : n + 0.5, 10.0 * n});
        p.insert(p.end(), pair.begin(), pair.end());
    }
    ASSERT_EQ(p.size(), 176u);
    std::vector<MeasWrite> w = MeasUpdateWrites(reading(MeasClass::OrdA, 0, p), false);
    ASSERT_EQ(w.size(), 22u);
    EXPECT_EQ(w[0].value, 0.5);
    EXPECT_EQ(w[6].suffix, "value-ampl_3");
    EXPECT_EQ(w[6].value, 0.0);
    EXPECT_EQ(w[7].value, 30.0);
    // Only exactly 176 bytes (11 pairs of 16) are accepted; other lengths give no writes at all,
    // unlike Korim. The resize to 0 comes first, so the two later payloads are all zeros and
    // differ in length alone.
    for (size_t length : {0u, 175u, 177u}) {
        p.resize(length);
        EXPECT_TRUE(MeasUpdateWrites(reading(MeasClass::OrdA, 0, p), false).empty()) << length;
    }
}

TEST(MeasNodes, Sanitising) {
    // DBL_MIN is the smallest normal double, so a quarter of it is nonzero but subnormal and must
    // become 0, while DBL_MIN itself passes unchanged.
    const double subnormal = DBL_MIN / 4;
    struct Case {
        double in, out;
    } cases[] = {{DBL_MAX, 0}, {NAN, 0}, {INFINITY, 0}, {-INFINITY, 0}, {subnormal, 0}, {0, 0}, {-2.5, -2.5},
                 {DBL_MIN, DBL_MIN}};
    for (const Case& c : cases) EXPECT_EQ(SanitiseValue(c.in), c.out) << c.in;
}
