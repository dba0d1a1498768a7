/*
 * Checks a single point's record: four long-term averages, a live value, a fast-change ratio, an
 * id and severity limits. The first tests cover the 354-byte block, the JSON form, equality and
 * reset; the later ones cover the calculations. Evaluate turns values and limits into percent of
 * ref100 and sets semaphore states from 0 (no value) to 3 (danger reached). ForOutput then
 * replaces missing numbers by zero, and MergeMax joins two points. DBL_MAX marks a number that is
 * not there.
 */
#include "core/records/VexelPointValues.h"

#include <cfloat>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "core/streams/StreamMem.h"

namespace {

using namespace k2200;

// Little-endian fields of a written image, read by the test's own code.
struct Image {
    std::vector<uint8_t> b;
    uint64_t Get(size_t at, int width) const {
        uint64_t v = 0;
        // Starts at the highest byte and shifts down to the lowest, so 2A 00 00 00 gives 42 on a
        // machine of any byte order. An offset past the end throws instead of reading stray
        // memory.
        for (int i = width - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
        return v;
    }
    double F64(size_t at) const {
        const uint64_t bits = Get(at, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
};

VexelPointValues Sample() {
    VexelPointValues v;
    v.used = true;
    v.avg2.completed = true;
    v.avg2.begin = 1000;
    v.avg2.end = 2000;
    v.avg2.cnt = 7;
    v.avg2.avg = 3.5;
    v.avg2.minimum = 1;
    v.avg2.maximum = 6;
    v.avg2.num_samples = 9;
    v.avg2.semaphore_status = 2;
    v.live.time = 555;
    v.live.status = 0x81;
    v.live.live = 4.25;
    v.live.valid = true;
    v.fast_change.live = 1.5;
    v.point_id = 42;
    v.severity.warning = 10;
    v.severity.danger = 20;
    return v;
}

TEST(VexelPointValues, BlockImageAtItsOffsets) {
    const VexelPointValues v = Sample();
    Image img;
    StreamMem out;
    ASSERT_TRUE(out.OpenVector(&img.b));
    ASSERT_TRUE(v.WriteBlock(out));
    ASSERT_EQ(img.b.size(), 354u);
    EXPECT_EQ(img.Get(0, 4), 354u);
    EXPECT_EQ(img.b[4], 1);
    // The averages start after the length and the used byte, at 5, and follow each other every 57
    // bytes; the fourth ends at 233, where the live block begins.
    for (size_t at : {5, 62, 119, 176}) EXPECT_EQ(img.Get(at, 4), 57u) << at;
    EXPECT_EQ(img.b[62 + 4], 1);             // avg2 completed
    EXPECT_EQ(img.Get(62 + 5, 8), 1000u);    // begin
    EXPECT_EQ(img.Get(62 + 21, 4), 7u);      // cnt
    EXPECT_EQ(img.F64(62 + 25), 3.5);        // avg
    EXPECT_EQ(img.Get(62 + 49, 4), 9u);      // num_samples
    EXPECT_EQ(img.Get(62 + 53, 4), 2u);      // semaphore_status
    EXPECT_EQ(img.F64(5 + 25), DBL_MAX);     // avg1 without value
    EXPECT_EQ(img.F64(5 + 33), std::numeric_limits<double>::infinity());
    EXPECT_EQ(img.Get(233, 4), 45u);
    EXPECT_EQ(img.Get(237, 8), 555u);
    EXPECT_EQ(img.Get(245, 4), 0x81u);
    EXPECT_EQ(img.F64(249), 4.25);
    EXPECT_EQ(img.b[277], 1);
    EXPECT_EQ(img.Get(278, 4), 32u);
    EXPECT_EQ(img.F64(282), 1.5);
    EXPECT_EQ(img.Get(310, 4), 42u);
    EXPECT_EQ(img.Get(314, 4), 40u);
    // The warning limit lies 8 bytes into the severity block, which starts at 310 + 4 = 314 and
    // fills the rest up to 354.
    EXPECT_EQ(img.F64(314 + 8), 10.0);

    VexelPointValues back;
    StreamMem in;
    ASSERT_TRUE(in.OpenReadOnly(img.b.data(), uint32_t(img.b.size())));
    ASSERT_TRUE(back.ReadBlock(in));
    EXPECT_EQ(back, v);
}

TEST(VexelPointValues, ShortBlocksKeepDefaultsAndCutFieldsFail) {
    const VexelPointValues v = Sample();
    std::vector<uint8_t> bytes;
    StreamMem out;
    out.OpenVector(&bytes);
    ASSERT_TRUE(v.WriteBlock(out));
    // The outer block ends after avg1: the rest keeps its defaults, the
    // severity stays all zero.
    std::vector<uint8_t> shortBlock(bytes.begin(), bytes.begin() + 62);
    // 354 is stored as 62 01 in hex, so both low bytes have to be replaced to give a length of 62,
    // just after the first average.
    shortBlock[0] = 62;
    shortBlock[1] = 0;
    VexelPointValues r;
    StreamMem in;
    in.OpenReadOnly(shortBlock.data(), uint32_t(shortBlock.size()));
    ASSERT_TRUE(r.ReadBlock(in));
    EXPECT_TRUE(r.used);
    EXPECT_EQ(r.avg2, LongTermAverage());
    EXPECT_EQ(r.live, VexelLiveValue());
    EXPECT_EQ(r.point_id, 0);
    EXPECT_EQ(r.severity.warning, 0.0);
    // Cut inside the live block: a stream error.
    VexelPointValues c;
    StreamMem cut;
    // The live number occupies bytes 249 to 256, so 250 bytes leave only the first of its eight.
    cut.OpenReadOnly(bytes.data(), 250);
    EXPECT_FALSE(c.ReadBlock(cut));
    EXPECT_EQ(cut.lastResult, 20);
}

TEST(VexelPointValues, JsonEqualityAndReset) {
    const VexelPointValues v = Sample();
    Json::Value j;
    v.ToJson(j);
    EXPECT_EQ(j["point_id"].asInt(), 42);
    EXPECT_FALSE(j["live"].isMember("status"));
    VexelPointValues back;
    EXPECT_TRUE(back.FromJson(j));
    // This holds although the JSON carries no status and the sample has 0x81, because equality
    // ignores the live status.
    EXPECT_EQ(back, v);
    j.removeMember("severity");
    EXPECT_FALSE(back.FromJson(j));

    VexelPointValues nan = v, nan2 = v;
    nan.avg2.avg = nan2.avg2.avg = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(nan, nan2);
    nan2.live.status = 0;  // not compared
    EXPECT_EQ(nan, nan2);
    nan2.avg2.cnt = 8;
    EXPECT_FALSE(nan == nan2);

    VexelPointValues reset = v;
    reset.Reset();
    EXPECT_FALSE(reset.used);
    EXPECT_EQ(reset.avg2, LongTermAverage());
    // Reset clears the measured data but keeps the point's identity.
    EXPECT_EQ(reset.point_id, 42);

    std::ostringstream dump;
    v.Dump(dump);
    EXPECT_EQ(dump.str().substr(0, 16), "used: 1\navg 1: u");
    EXPECT_NE(dump.str().find("\nlive: "), std::string::npos);
    EXPECT_NE(dump.str().find("\nfast change: "), std::string::npos);
}

// Values with ref100 and limits set, every window sampled.
VexelPointValues Evaluable(double ref100, double warning, double danger) {
    VexelPointValues v;
    v.severity.ref100 = ref100;
    v.severity.warning = warning;
    v.severity.danger = danger;
    // An average without samples is left out by Evaluate, so the windows need a count before their
    // numbers can matter.
    for (LongTermAverage* w : {&v.avg1, &v.avg2, &v.avg3, &v.avg4}) w->num_samples = 3;
    return v;
}

TEST(VexelPointValuesEvaluate, PercentAndStates) {
    VexelPointValues v = Evaluable(10, 2, 5);
    v.live.live = 3;
    v.avg3.avg = 6;
    v.avg4.num_samples = 0;
    v.avg4.avg = 7;
    v.Evaluate();
    // Percent of the reference: 2 * 100 / 10 = 20, and likewise 5 becomes 50 and the live 3
    // becomes 30. 30 lies between the limits and gives state 2, while the third average, 60, is
    // past danger and gives 3.
    EXPECT_DOUBLE_EQ(v.severity.warning, 20);
    EXPECT_DOUBLE_EQ(v.severity.danger, 50);
    EXPECT_DOUBLE_EQ(v.severity.ref100, 10);
    EXPECT_DOUBLE_EQ(v.live.live, 30);
    EXPECT_EQ(v.live.semaphore_status, 2);
    EXPECT_EQ(v.avg3.semaphore_status, 3);
    EXPECT_EQ(v.avg1.semaphore_status, 0);  // no value
    EXPECT_EQ(v.avg4.semaphore_status, 0);  // no samples: kept as it was
    EXPECT_DOUBLE_EQ(v.avg4.avg, 7);
}

TEST(VexelPointValuesEvaluate, FastChange) {
    struct Case {
        double avg1, avg2, warning, ratio;
        int32_t state;
    };
    // The ratio is avg1 / avg2, formed only when avg1 is positive and has reached the warning
    // limit. So 8 / 2 against a warning of 10 gives 0, and -4 gives 0 although it is above -10. 5
    // / 0.001 would be 5000 and is capped at 1000. A ratio of 3 is between the limits 2 and 4, and
    // 4 already counts as danger.
    for (const Case c : {Case{8, 2, 10, 0.0, 0}, Case{8, 2, 5, 4.0, 3}, Case{5, 0.001, 1, 1000.0, 3},
                         Case{6, 2, 1, 3.0, 2}, Case{-4, 2, -10, 0.0, 0}}) {
        VexelPointValues v = Evaluable(100, c.warning, 50);
        v.avg1.avg = c.avg1;
        v.avg2.avg = c.avg2;
        v.Evaluate();
        EXPECT_DOUBLE_EQ(v.fast_change.live, c.ratio) << c.avg1 << "/" << c.avg2;
        EXPECT_EQ(v.fast_change.semaphore_status, c.state) << c.avg1 << "/" << c.avg2;
    }
}

TEST(VexelPointValuesEvaluate, NoReferenceConvertsNothing) {
    // Zero, infinity and the largest float and double all mean that no reference was set; dividing
    // by them would give useless percentages.
    for (const double ref : {0.0, DBL_MAX, static_cast<double>(FLT_MAX), std::numeric_limits<double>::infinity()}) {
        VexelPointValues v = Evaluable(ref, 2, 5);
        v.live.live = 3;
        v.live.semaphore_status = 2;
        v.avg1.avg = 8;
        v.avg2.avg = 2;
        v.avg1.semaphore_status = 3;
        v.Evaluate();
        EXPECT_DOUBLE_EQ(v.severity.warning, 2) << ref;
        EXPECT_DOUBLE_EQ(v.live.live, 3);
        EXPECT_DOUBLE_EQ(v.avg1.avg, 8);
        // The states preset to 2 and 3 must fall back to 0, since a state left from an earlier
        // evaluation would no longer match the numbers.
        EXPECT_EQ(v.live.semaphore_status, 0);
        EXPECT_EQ(v.avg1.semaphore_status, 0);
        EXPECT_EQ(v.fast_change.semaphore_status, 0);
    }
}

TEST(VexelPointValuesEvaluate, ForOutputMarksNoValueAsZero) {
    VexelPointValues v;
    v.live.valid = true;
    v.live.status = 0;
    v.live.live = 0.0;
    v.avg2.avg = 0.0;
    v.avg3.avg = 4.5;
    v.ForOutput();
    // Zero means no value in the output, so a measured 0.0 is sent as the tiny 0.000123 to stay
    // distinguishable. The averages follow the same rule: avg1 holds no number and becomes 0.0,
    // avg2 was a real zero.
    EXPECT_DOUBLE_EQ(v.live.live, 0.000123);
    EXPECT_DOUBLE_EQ(v.avg1.avg, 0.0);  // no value
    EXPECT_DOUBLE_EQ(v.avg1.minimum, 0.0);
    EXPECT_DOUBLE_EQ(v.avg2.avg, 0.000123);
    EXPECT_DOUBLE_EQ(v.avg3.avg, 4.5);

    VexelPointValues overloaded;
    overloaded.live.valid = true;
    overloaded.live.live = 7;
    overloaded.live.status = 0x800000;
    overloaded.ForOutput();
    // The status alone suppresses the number: it is valid and 7, and still goes out as zero.
    EXPECT_DOUBLE_EQ(overloaded.live.live, 0.0);
    EXPECT_DOUBLE_EQ(overloaded.live.ValueOrZero(), 0.0);
}

TEST(VexelPointValuesEvaluate, MergeMaxKeepsTheLargerLiveValueAndOrsStatus) {
    VexelPointValues seven, five;
    seven.used = five.used = true;
    seven.live.live = 7;
    seven.live.status = 1;
    five.live.live = 5;
    five.live.status = 4;
    five.point_id = 55;
    VexelPointValues merged = seven;
    merged.MergeMax(five);
    EXPECT_DOUBLE_EQ(merged.live.live, 7);
    // 1 | 4 = 5: the status bits of the smaller value are kept even though its number is dropped.
    EXPECT_EQ(merged.live.status, 5u);

    VexelPointValues unused;
    unused.live.status = 2;
    unused.MergeMax(five);
    // A target not yet in use takes over the other point's id and used flag, but its own status
    // bit stays: 2 | 4 = 6.
    EXPECT_EQ(unused.point_id, 55);
    EXPECT_TRUE(unused.used);
    EXPECT_EQ(unused.live.status, 6u);

    merged = five;
    merged.MergeMax(seven);
    EXPECT_DOUBLE_EQ(merged.live.live, 7);
    VexelPointValues notUsed = seven;
    notUsed.used = false;
    merged = five;
    merged.MergeMax(notUsed);
    // The larger 7 is ignored because its point is not in use.
    EXPECT_DOUBLE_EQ(merged.live.live, 5);
}

}  // namespace
