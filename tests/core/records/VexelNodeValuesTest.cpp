/*
 * Checks the node record, which gathers a speed, three values and six point records, through its
 * byte image, its merging of children and its evaluation. The image is one block of 2244 bytes: 4
 * for the length, four timed values of 28, six points of 354 and a final four-byte semaphore. A
 * value of DBL_MAX stands for no number, and status bit 0x2000 (8192) for not available; together
 * they decide whether a record holds a reading. That answer controls MergeMax, which leaves out a
 * child without one, so the merge tests first give their records a measured value.
 */
#include "core/records/VexelNodeValues.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>
#include <vector>

#include "core/streams/StreamMem.h"

namespace {

using namespace k2200;

template <class T>
T field(const uint8_t* b, size_t offset) {
    // Fields in the image are packed and can lie at odd offsets, so the bytes are copied out
    // instead of being read through a cast pointer.
    T v;
    std::memcpy(&v, b + offset, sizeof v);
    return v;
}

std::vector<uint8_t> NodeImage(const VexelNodeValues& v) {
    std::vector<uint8_t> bytes;
    StreamMem out;
    out.OpenVector(&bytes);
    EXPECT_TRUE(v.WriteBlock(out));
    return bytes;
}

bool ReadNodeImage(VexelNodeValues& v, const std::vector<uint8_t>& bytes) {
    StreamMem in;
    in.OpenReadOnly(bytes.data(), uint32_t(bytes.size()));
    return v.ReadBlock(in);
}

TEST(VexelNodeValues, InitialImageAtItsOffsets) {
    const VexelNodeValues node;
    const std::vector<uint8_t> bytes = NodeImage(node);
    ASSERT_EQ(bytes.size(), 2244u);
    const uint8_t* b = bytes.data();
    EXPECT_EQ(field<uint32_t>(b, 0), 2244u);
    for (size_t w = 0; w < 4; ++w) {
        // The speed comes first, then the three values. Within each entry the number is at 4, the
        // status at 12, the id at 16 and the time at 20.
        const size_t o = 4 + 28 * w;
        EXPECT_EQ(field<uint32_t>(b, o), 28u);
        EXPECT_EQ(field<double>(b, o + 4), DBL_MAX);
        EXPECT_EQ(field<uint32_t>(b, o + 12), 8192u);
        EXPECT_EQ(field<int32_t>(b, o + 16), 0);
        EXPECT_EQ(field<uint64_t>(b, o + 20), 0u);
    }
    for (size_t p = 0; p < 6; ++p) {
        // 116 is the length field plus the four timed values, 4 + 4 * 28. The last point therefore
        // ends at 116 + 6 * 354 = 2240, where the semaphore starts.
        const size_t o = 116 + 354 * p;
        EXPECT_EQ(field<uint32_t>(b, o), 354u);
        EXPECT_EQ(b[o + 4], 0);
        for (size_t w = 0; w < 4; ++w) {
            const size_t a = o + 5 + 57 * w;
            EXPECT_EQ(field<uint32_t>(b, a), 57u);
            EXPECT_EQ(field<double>(b, a + 25), DBL_MAX);
            // The minimum starts at plus infinity and the maximum at minus infinity, so every
            // finite number is below the one and above the other.
            EXPECT_EQ(field<double>(b, a + 33), std::numeric_limits<double>::infinity());
            EXPECT_EQ(field<double>(b, a + 41), -std::numeric_limits<double>::infinity());
        }
        // The live block follows the length, the used byte and four averages of 57 bytes: 4 + 1 +
        // 228 = 233 bytes into the point.
        const size_t live = o + 5 + 228;
        EXPECT_EQ(field<uint32_t>(b, live), 45u);
        EXPECT_EQ(field<uint32_t>(b, live + 12), 8192u);
        EXPECT_EQ(field<double>(b, live + 16), DBL_MAX);
        EXPECT_EQ(field<double>(b, live + 32), DBL_MAX);
        const size_t fast = live + 45;
        EXPECT_EQ(field<uint32_t>(b, fast), 32u);
        // 2.0 and 4.0 are the default warning and danger limits for the fast-change ratio.
        EXPECT_EQ(field<double>(b, fast + 12), 2.0);
        EXPECT_EQ(field<double>(b, fast + 20), 4.0);
        EXPECT_EQ(field<int32_t>(b, fast + 32), 0);            // point id
        EXPECT_EQ(field<uint32_t>(b, fast + 36), 40u);         // severity block
    }
    EXPECT_EQ(field<uint32_t>(b, 2240), 0u);
}

TEST(VexelNodeValues, WrittenAndReadBackByteForByte) {
    VexelNodeValues node;
    node.speed.value = 25.0;
    node.values[1].status = 0x30;
    node.values[2].time = 133000000000000000;
    node.SetIds(77);
    node.points[3].used = true;
    node.points[3].avg2.avg = 4.5;
    node.points[5].live.live = 1.25;
    node.max_semaphore = 2;
    const std::vector<uint8_t> bytes = NodeImage(node);
    // Offset 8 is the speed's number, 4 + 4. Offset 48 is the id of the first value, which shows
    // that SetIds reaches the timed values.
    EXPECT_EQ(field<double>(bytes.data(), 8), 25.0);
    EXPECT_EQ(field<int32_t>(bytes.data(), 4 + 28 + 16), 77);
    VexelNodeValues back;
    ASSERT_TRUE(ReadNodeImage(back, bytes));
    EXPECT_EQ(NodeImage(back), bytes);
    EXPECT_TRUE(back == node);
}

TEST(VexelNodeValues, ShortAndCutBlocks) {
    std::vector<uint8_t> bytes = NodeImage(VexelNodeValues());
    std::vector<uint8_t> timedOnly(bytes.begin(), bytes.begin() + 116);
    // The length 2244 is stored as C4 08 00 00, so rewriting the two low bytes is enough to make
    // it 116.
    timedOnly[0] = 116;
    timedOnly[1] = 0;
    VexelNodeValues back;
    // The stale 3 has to be cleared by the read, because the shortened block no longer contains a
    // semaphore.
    back.max_semaphore = 3;
    ASSERT_TRUE(ReadNodeImage(back, timedOnly));
    EXPECT_EQ(back.max_semaphore, 0);
    for (const VexelPointValues& p : back.points) {
        EXPECT_FALSE(p.used);
        EXPECT_EQ(p.point_id, 0);
        EXPECT_EQ(p.severity.warning, 0.0);
    }
    // The length still promises 2244 bytes while the data stops inside the last point, which is an
    // error, unlike a block that declares itself short.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 2000);
    EXPECT_FALSE(ReadNodeImage(back, cut));
}

TEST(VexelNodeValues, MergeMaxSpeedsAndValues) {
    // Two children with a reading each (a velocity measured).
    VexelNodeValues a, b;
    // Without a number here neither record would hold a reading, and the merge would leave the
    // other one out before comparing speeds.
    a.values[0] = b.values[0] = {28, 2.0, 0, 0, 1000};
    a.speed.value = b.speed.value = 25.0;
    a.MergeMax(b);
    EXPECT_EQ(a.speed.value, 25.0);
    b.speed.value = 26.0;
    a.MergeMax(b);
    // Two different speeds have no common value, so the parent shows none and is marked not
    // available (8192) instead of taking the larger.
    EXPECT_EQ(a.speed.value, DBL_MAX);
    EXPECT_EQ(a.speed.status, 8192u);

    struct Case { double mine, theirs, expected; };
    // DBL_MAX is the largest double, yet it must lose against 3.0 because it means no number. A
    // plain maximum would fail the last two cases.
    for (const Case c : {Case{3.0, 5.0, 5.0}, Case{5.0, 3.0, 5.0}, Case{DBL_MAX, 3.0, 3.0}, Case{3.0, DBL_MAX, 3.0}}) {
        VexelNodeValues x, y;
        x.values[0].value = c.mine;
        x.values[0].status = 0x10;
        y.values[0].value = c.theirs;
        y.values[0].status = 0x20;
        y.max_semaphore = 2;
        x.MergeMax(y);
        EXPECT_EQ(x.values[0].value, c.expected) << c.mine << " " << c.theirs;
        // Both sides' bits survive, 0x10 | 0x20, even when one side has no number. Such a side
        // still takes part because its status lacks the not-available bit.
        EXPECT_EQ(x.values[0].status, 0x30u);
        EXPECT_EQ(x.max_semaphore, 2);
    }
}

// What a point's record holds before its first reading (or for ever, when it
// is not measured): the start's time, no value, "not available" everywhere.
VexelNodeValues NotMeasuredYet() {
    VexelNodeValues r;
    for (VexelPointValues& p : r.points) {
        p.used = true;
        p.live.time = 1000;
        p.avg1.avg = 0.5; // an average of the last run
    }
    // Evaluating after the times are set spreads the first point's time to the node's speed and
    // values, so the record carries times everywhere without a measurement.
    r.Evaluate();
    return r;
}

// A reading of a point: speed, velocity and acceleration, the machine
// condition's live value.
VexelNodeValues Reading(double speed, double velocity, plat::FileTime time, uint32_t status = 0) {
    VexelNodeValues r;
    r.speed = {28, speed, 0, 0, time};
    r.values[0] = {28, velocity, status, 0, time};
    r.values[1] = {28, velocity / 10, status, 0, time};
    r.points[0].used = true;
    r.points[0].live.valid = true;
    r.points[0].live.live = velocity;
    r.points[0].live.status = status;
    r.points[0].live.time = time;
    r.max_semaphore = 1;
    return r;
}

// A number counts as measured whatever its status bits say. Without a number, the status decides:
// a stopped machine counts, not available does not. The speed is left out of the question
// altogether.
TEST(VexelNodeValues, HoldsAReadingOnceAMeasuredQuantityWasMeasured) {
    VexelNodeValues r;
    EXPECT_FALSE(r.HoldsReading()) << "the defaults";
    EXPECT_FALSE(NotMeasuredYet().HoldsReading()) << "times and averages, nothing measured";
    r.speed = {28, 25.0, 0, 0, 1000};
    EXPECT_FALSE(r.HoldsReading()) << "a speed alone is none";
    struct Case {
        const char* name;
        double value;
        uint32_t status;
        bool measured;
    } cases[] = {
        {"a number", 3.5, 0, true},
        {"a number with warning bits", 3.5, 0x10, true},
        {"not available, yet a number", 3.5, 0x2000, true},
        {"no number: the machine stopped", DBL_MAX, VexelNodeValues::kMarkMachineStopped, true},
        {"no number, not available", DBL_MAX, 0x2000, false},
    };
    for (const Case& c : cases) {
        // Any one of the three values is enough, so each is tried alone while the other two keep
        // their unmeasured defaults.
        for (size_t i = 0; i < 3; ++i) {
            VexelNodeValues one;
            one.values[i].value = c.value;
            one.values[i].status = c.status;
            EXPECT_EQ(one.values[i].Measured(), c.measured) << c.name;
            EXPECT_EQ(one.HoldsReading(), c.measured) << c.name << " in value " << i;
        }
    }
}

// A child without a reading takes no part in its parent's record, in
// whichever order the children come: a machine with one point measured and
// one never measured shows the measured one's speed and values, Good.
TEST(VexelNodeValues, MergeMaxLeavesOutAChildWithoutAReading) {
    const VexelNodeValues measured = Reading(24.5, 3.25, 2000);
    const VexelNodeValues never = NotMeasuredYet();
    for (const bool measuredFirst : {true, false}) {
        SCOPED_TRACE(measuredFirst ? "the measured point first" : "the measured point second");
        VexelNodeValues parent = measuredFirst ? measured : never;
        parent.MergeMax(measuredFirst ? never : measured);
        // Comparing the whole record also proves that the unmeasured child's used flags, times and
        // 0.5 averages did not slip in.
        EXPECT_EQ(parent, measured);
        EXPECT_EQ(parent.speed.value, 24.5);
        EXPECT_EQ(parent.values[0].status, 0u) << "no \"not available\" of the other";
        EXPECT_EQ(parent.points[0].live.status, 0u);
    }
    VexelNodeValues none = never;
    none.MergeMax(NotMeasuredYet());
    EXPECT_EQ(none, never) << "neither has one: the first stays";
    EXPECT_FALSE(none.HoldsReading());

    // Both with readings: as always, a speed only while they agree, the
    // larger values, every status bit.
    VexelNodeValues both = measured;
    // This merge must change nothing; otherwise the 0x2000 bit would still be in the status
    // checked below.
    both.MergeMax(never);
    both.MergeMax(Reading(24.5, 2.0, 3000, 0x10));
    EXPECT_EQ(both.speed.value, 24.5);
    EXPECT_EQ(both.values[0].value, 3.25);
    EXPECT_EQ(both.values[0].status, 0x10u);
    both.MergeMax(Reading(26.0, 1.0, 4000));
    EXPECT_EQ(both.speed.value, DBL_MAX) << "the speeds differ";
    EXPECT_EQ(both.speed.time, 4000);
    // A stopped machine's reading is one: it takes part.
    VexelNodeValues stopped = Reading(24.5, 0, 5000);
    stopped.MarkStatus(VexelNodeValues::kMarkMachineStopped);
    // The number is taken away but the mark stays, so these values still count as measured and the
    // merge passes the mark on to the parent.
    stopped.values[0].value = stopped.values[1].value = DBL_MAX;
    VexelNodeValues withStopped = measured;
    withStopped.MergeMax(stopped);
    EXPECT_EQ(withStopped.values[0].value, 3.25);
    EXPECT_EQ(withStopped.values[0].status, VexelNodeValues::kMarkMachineStopped);
}

TEST(VexelNodeValues, EvaluateGroupRuleAndMaxSemaphore) {
    VexelNodeValues node;
    VexelSeverity common;
    common.warning = 2;
    common.danger = 5;
    // With a reference of 100 the conversion to percent changes no number, so the limits 2 and 5
    // apply to the live values as written.
    common.ref100 = 100;
    VexelSeverity own = common;
    own.warning = 1;
    node.SetSeverities(common, own);
    const double lives[6] = {1, 9, DBL_MAX, 3, DBL_MAX, DBL_MAX};  // states 1, 3, 0, 2, 0, 0
    for (size_t i = 0; i < 6; ++i) node.points[i].live.live = lives[i];
    node.points[0].live.time = 1234;
    // Both neighbours of point 3 are in use, but the time, status and multiplier expected below
    // are those of point 4.
    node.points[2].used = node.points[4].used = true;
    node.points[4].live.time = 99;
    node.points[4].live.status = 0x40;
    node.points[4].severity.multiplier = 7;
    node.Evaluate();
    EXPECT_EQ(node.max_semaphore, 3);
    EXPECT_EQ(node.values[2].time, 1234u);
    EXPECT_EQ(node.speed.time, 1234u);
    EXPECT_EQ(node.points[3].live.time, 99u);
    EXPECT_EQ(node.points[3].live.status, 0x40u);
    EXPECT_EQ(node.points[3].severity.multiplier, 7);
    // The second set of limits is the one given to point 1, hence a warning of 1 and not the
    // common 2.
    EXPECT_EQ(node.points[1].severity.warning, 1.0);

    VexelNodeValues none;
    none.points[3].live.time = 5;
    none.Evaluate();
    EXPECT_EQ(none.max_semaphore, 0);
    // With no point in use there is nothing to take over, so the time set on point 3 stays.
    EXPECT_EQ(none.points[3].live.time, 5u);
}

TEST(VexelNodeValues, MarkedRecordsSendNoLiveValues) {
    VexelNodeValues node;
    for (VexelPointValues& p : node.points) {
        p.live.valid = true;
        p.live.live = 4.0;
    }
    node.MarkStatus(VexelNodeValues::kMarkOverload);
    const VexelNodeValues copy = node.OutputCopy();
    for (const VexelPointValues& p : copy.points) EXPECT_EQ(p.live.live, 0.0);
    // The live values are zeroed in the copy alone; the record itself keeps its 4.0 for later use.
    EXPECT_EQ(node.points[0].live.live, 4.0);
    EXPECT_EQ(node.values[1].status, VexelNodeValues::kMarkOverload);
}

}  // namespace
