/*
 * Checks how trigger flags, one byte per sample, are brought into step with streams that are
 * delayed, decimated or interpolated, and how a gate then opens on such a flag. A pool holds
 * pointers to the source flags and hands out connectors; each call of its Process turns the
 * current source block into the connectors' flags. Flags that fall beyond a block are carried into
 * the next one, so the order of the blocks matters. The gate tests cover the wait after a trigger
 * and the conversion of percentages to samples.
 */
#include "processing/triggers/TriggerConnectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "processing/chain/SignalStream.h"
#include "processing/triggers/TriggerGate.h"

using namespace SignalAnalysis;

namespace {

SignalStream stream(int delay, int rateNum, int count, int rateDen = 1) {
    SignalStream s;
    s.delay = delay;
    s.rateNum = rateNum;
    s.rateDen = rateDen;
    s.count = count;
    return s;
}

std::vector<uint8_t> bytes(const uint8_t* p, size_t n) { return {p, p + n}; }

} // namespace

TEST(FlagDelayLine, DelaysAcrossBlocks) {
    std::vector<uint8_t> src(8);
    FlagDelayLine line(src.data(), 8, 3);
    const std::vector<uint8_t> a = {1, 2, 3, 4, 5, 6, 7, 8}, b = {9, 10, 11, 12, 13, 14, 15, 16};
    // The line keeps the pointer it got at construction, so src must not move; assigning a vector
    // of equal length copies into the same storage.
    src = a;
    line.Process();
    EXPECT_EQ(bytes(line.Output(), 8), (std::vector<uint8_t>{0, 0, 0, 1, 2, 3, 4, 5}));
    src = b;
    line.Process();
    EXPECT_EQ(bytes(line.Output(), 8), (std::vector<uint8_t>{6, 7, 8, 9, 10, 11, 12, 13}));

    // Longer than a block: the flags come out delay samples later all the same.
    FlagDelayLine longer(src.data(), 4, 6);
    std::vector<uint8_t> seen;
    for (uint8_t k = 0; k < 4; ++k) {
        for (uint8_t i = 0; i < 4; ++i) src[i] = static_cast<uint8_t>(4 * k + i + 1);
        longer.Process();
        seen.insert(seen.end(), longer.Output(), longer.Output() + 4);
    }
    // With a delay of 6 and blocks of 4, the first flag leaves at index 2 of the second block, and
    // the last six inputs are still inside the line at the end.
    EXPECT_EQ(seen, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(FlagDecimator, NearestOutputAndCollisions) {
    std::vector<uint8_t> src(16, 0);
    FlagDecimator d(src.data(), 16, 4);
    // Only the source is cleared between runs. The decimator keeps its carried flag and its
    // collision state, so the runs below depend on their order.
    auto run = [&](std::initializer_list<int> flags) {
        std::fill(src.begin(), src.end(), 0);
        for (int f : flags) src[static_cast<size_t>(f)] = 1;
        d.Process();
        return bytes(d.Output(), 4);
    };
    EXPECT_EQ(run({1}), (std::vector<uint8_t>{1, 0, 0, 0}));
    // Halves round up: input 2 is at 2 / 4 = 0.5 and goes to output 1, whereas input 1 at 0.25
    // goes to output 0.
    EXPECT_EQ(run({2}), (std::vector<uint8_t>{0, 1, 0, 0}));
    EXPECT_FALSE(d.CollisionSeen());
    // 14 / 4 = 3.5 rounds to 4, one past the last output, so this block stays empty.
    EXPECT_EQ(run({14}), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(run({}), (std::vector<uint8_t>{1, 0, 0, 0}));  // carried to the next block
    EXPECT_EQ(run({5, 6}), (std::vector<uint8_t>{0, 1, 1, 0}));
    EXPECT_FALSE(d.CollisionInBlock());
    // Inputs 4 and 5 (1.0 and 1.25) both land on output 1, where two triggers become one flag. The
    // 5 and 6 before them part at 1.25 and 1.5.
    EXPECT_EQ(run({4, 5}), (std::vector<uint8_t>{0, 1, 0, 0}));
    EXPECT_TRUE(d.CollisionInBlock());
    EXPECT_TRUE(d.CollisionSeen());
    run({});
    // The block's mark is cleared by the next block, while the seen mark stays set.
    EXPECT_FALSE(d.CollisionInBlock());
    EXPECT_TRUE(d.CollisionSeen());
}

TEST(TriggerConnectorPool, SharesLinesDecimatorsAndOutputs) {
    std::vector<uint8_t> trig(64, 0), tacho(64, 0);
    TriggerConnectorPool pool;
    pool.Init(trig.data(), tacho.data(), 64);
    const SignalStream root = stream(0, 1, 64);
    // Without delay or rate change the connector points straight at the source flags, so nothing
    // is copied.
    const TriggerConnector* r = pool.Connect(root);
    EXPECT_EQ(r->firstFlags, trig.data());
    EXPECT_EQ(r->secondFlags, tacho.data());
    EXPECT_EQ(r->length, 64);
    EXPECT_EQ(r->secondDecimator, nullptr);
    EXPECT_EQ(pool.Connect(root), r);

    const TriggerConnector* a = pool.Connect(stream(43, 4, 16));
    const TriggerConnector* b = pool.Connect(stream(43, 8, 8));
    // Both streams are delayed by 43 and share one delay line, but their rates of 4 and 8 need a
    // decimator each.
    EXPECT_EQ(pool.DelayLineCount(), 1u);
    EXPECT_EQ(pool.DecimatorCount(), 2u);
    EXPECT_EQ(pool.LargestDelay(), 43);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->length, 16);
    EXPECT_EQ(b->length, 8);
    EXPECT_EQ(pool.Connect(stream(43, 4, 16)), a);
    // Root, a and b make three; connecting an equal stream again returns the existing connector
    // and adds none.
    EXPECT_EQ(pool.OutputCount(), 3u);

    // The flags reach each stream delayed and reduced: a trigger at input 10
    // is at 53 of the delayed flags, the nearest to output 13 at rate 4
    // (53 / 4 = 13.25) and to 7 at rate 8 (6.6); a tacho pulse at input 20
    // is at 63, nearer output 0 of the next block than output 15.
    trig[10] = 1;
    tacho[20] = 1;
    pool.Process();
    EXPECT_EQ(a->firstFlags[13], 1);
    EXPECT_EQ(b->firstFlags[7], 1);
    EXPECT_EQ(std::count(a->firstFlags, a->firstFlags + a->length, 1), 1);
    EXPECT_EQ(std::count(a->secondFlags, a->secondFlags + a->length, 1), 0);
    // The sources are emptied so that a flag in the next block can only come from what the pool
    // carried over.
    std::fill(trig.begin(), trig.end(), 0);
    std::fill(tacho.begin(), tacho.end(), 0);
    pool.Process();
    EXPECT_EQ(a->secondFlags[0], 1);
    EXPECT_EQ(std::count(a->firstFlags, a->firstFlags + a->length, 1), 0);

    // A new set-up keeps the outputs made before.
    pool.Init(trig.data(), tacho.data(), 64);
    EXPECT_EQ(pool.DelayLineCount(), 0u);
    EXPECT_EQ(pool.LargestDelay(), 0);
    EXPECT_EQ(pool.OutputCount(), 3u);
}

TEST(TriggerConnectorPool, InterpolatedStreamsReadWithinTheirFlags) {
    // A stream interpolated by 3 has three samples per input sample; its
    // processors read flags up to its own count, so the flags are stretched
    // to it rather than read beyond the block's bytes.
    std::vector<uint8_t> trig(64, 0), tacho(64, 0);
    TriggerConnectorPool pool;
    pool.Init(trig.data(), tacho.data(), 64);
    // The rate is the fraction 1 / 3, so 64 inputs give 64 x 3 = 192 flags.
    const TriggerConnector* up = pool.Connect(stream(0, 1, 192, 3));
    ASSERT_EQ(up->length, 192);
    trig[5] = 1;
    pool.Process();
    EXPECT_EQ(up->firstFlags[15], 1);
    // Input 5 sets flag 5 x 3 = 15 alone; setting all three stretched samples would turn one
    // trigger into three.
    EXPECT_EQ(std::count(up->firstFlags, up->firstFlags + 192, 1), 1);
    // Down by 16, up by 3: 4 outputs, read at 0, 3, 6, 9.
    const TriggerConnector* mixed = pool.Connect(stream(0, 16, 12, 3));
    EXPECT_EQ(mixed->length, 12);
    std::fill(trig.begin(), trig.end(), 0);
    // Decimation comes first: 33 / 16 = 2.06 goes to output 2, which stretches to flag 2 x 3 = 6.
    trig[33] = 1;
    pool.Process();
    EXPECT_EQ(mixed->firstFlags[6], 1);
}

TEST(TriggerConnectorPool1, RawTachoBits) {
    std::vector<uint8_t> bits(32, 0);
    TriggerConnectorPool1 pool;
    pool.Init(bits.data(), 32);
    const TriggerConnector1* a = pool.Connect(stream(0, 1, 32));
    EXPECT_EQ(a->flags, bits.data());
    // The delay of 65 is longer than two blocks of 32, and the connector's length still follows
    // the stream's count of 16.
    const TriggerConnector1* b = pool.Connect(stream(65, 2, 16));
    EXPECT_EQ(pool.Connect(stream(65, 2, 16)), b);
    EXPECT_EQ(pool.DelayLineCount(), 1u);
    EXPECT_EQ(pool.DecimatorCount(), 1u);
    EXPECT_EQ(pool.LargestDelay(), 65);
    EXPECT_EQ(b->length, 16);
}

TEST(TriggerGate, OpensAfterTheDelay) {
    TriggerGate g;
    // A negative percentage is a wait after the trigger: 10 % of 1000 gives 100 samples.
    ASSERT_TRUE(g.Init(false, -10, 1000));
    EXPECT_EQ(g.Delay(), 100u);
    const uint8_t zero = 0, one = 1, two = 2;
    int opened = -1;
    for (int k = 0; k < 400 && opened < 0; ++k)
        if (g.Update(k == 50 ? one : zero)) opened = k;
    // The trigger comes at update 50, the 100 updates after it are the wait, and the next one
    // opens the gate: 50 + 100 + 1.
    EXPECT_EQ(opened, 151);
    for (int percent : {0, 25}) {
        g.Init(false, percent, 1000);
        // A flag of 2 does not open the gate; with no wait, a flag of 1 opens it in the same call.
        EXPECT_FALSE(g.Update(two));
        EXPECT_TRUE(g.Update(one));
    }
    EXPECT_FALSE(g.Reset());
    EXPECT_FALSE(g.IsOpen());
    g.Latch(true);
    EXPECT_TRUE(g.IsOpen());
    g.Init(true, -10, 1000);
    EXPECT_TRUE(g.IsOpen());
    // A gate set up with true is open from the start and Reset leaves it open, whereas the one
    // above closes again. Reset returns the resulting state.
    EXPECT_TRUE(g.Reset());
    EXPECT_TRUE(g.IsOpen());
    // INT_MIN has no positive counterpart in an int, so it is taken as no delay instead of being
    // negated.
    g.Init(false, INT_MIN, 1000);
    EXPECT_EQ(g.Delay(), 0u);
}

TEST(TriggerGate, PretriggerHelpersAndRounding) {
    EXPECT_EQ(PretrigSamples(25, 1000), 250u);
    // The full length is capped at one sample less, 999 of 1000.
    EXPECT_EQ(PretrigSamples(100, 1000), 999u);
    EXPECT_EQ(PretrigSamples(-25, 1000), 0u);
    EXPECT_EQ(PretrigSamples(25, 0), 0u);
    EXPECT_EQ(PretrigOffset(25, 1000), 250);
    EXPECT_EQ(PretrigOffset(-25, 1000), -250);
    // 150 % would be -1500; the offset keeps its sign but is limited to the length less one.
    EXPECT_EQ(PretrigOffset(-150, 1000), -999);
    EXPECT_EQ(PretrigOffset(INT_MIN, 1000), 0);
    EXPECT_EQ(PretrigOffset(0, 1000), 0);
    // Halves round away from zero on both sides, and results are limited to 10000 either way.
    EXPECT_EQ(RoundClamped(2.5), 3);
    EXPECT_EQ(RoundClamped(-2.5), -3);
    EXPECT_EQ(RoundClamped(2.4), 2);
    EXPECT_EQ(RoundClamped(23456.7), 10000);
    EXPECT_EQ(RoundClamped(-1e9), -10000);
}
