// The noise-reference recorders: the first skip, the ring that stops when
// full, the early mark that restarts it after a longer skip, and the newest
// frame handed over oldest first.
#include <gtest/gtest.h>

#include "processing/processors/NoiseReference.h"

using namespace SignalAnalysis;

namespace {

TEST(NoiseReference, SkipFillAndTake) {
    NoiseReference r(4, 3);  // skip 4, ring of 7
    EXPECT_EQ(r.Capacity(), 7u);
    uint8_t none = 0;
    EXPECT_FALSE(r.Check(none));
    for (int i = 0; i < 4 + 6; ++i) r.Push(i);
    EXPECT_FALSE(r.IsFull());
    uint8_t early = 1;
    EXPECT_FALSE(r.Check(early));
    EXPECT_EQ(early, 0) << "an early mark is cleared";
    EXPECT_EQ(r.Skip(), 20u) << "and the ring restarts after five seconds";
    for (int i = 0; i < 20 + 7 + 5; ++i) r.Push(100 + i);  // the last five do not fit
    ASSERT_TRUE(r.IsFull());
    uint8_t mark = 1;
    EXPECT_TRUE(r.Check(mark));
    EXPECT_EQ(mark, 1);
    SampleCollector frame;
    frame.Init(3);
    r.Take(frame);
    EXPECT_TRUE(frame.full);
    EXPECT_EQ(frame.position, 0u);
    // The ring holds 120 ... 126: the newest three, oldest first.
    EXPECT_EQ(frame.samples[0], 124);
    EXPECT_EQ(frame.samples[2], 126);
}

TEST(NoiseReference, IqKindSkipsTwoSecondsAndKeepsBothInStep) {
    NoiseReferenceIq r(2, 2);  // skip 4, rings of 4
    for (int i = 0; i < 8; ++i) r.Push(i, -i);
    ASSERT_TRUE(r.IsFull());
    SampleCollector a, b;
    a.Init(2);
    b.Init(2);
    r.Take(a, b);
    EXPECT_EQ(a.samples[0], 6);
    EXPECT_EQ(b.samples[0], -6);
    EXPECT_EQ(b.samples[1], -7);
}

} // namespace
