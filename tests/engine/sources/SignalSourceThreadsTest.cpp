// The hand-over with both threads running at full speed, on the real clock
// (also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <thread>

#include "tests/engine/sources/TestSource.h"

using namespace enginetest;

TEST(SignalSourceThreads, EveryBlockArrivesOnceAndInOrder) {
    TestSource source;
    source.blockBytes = 64;
    source.ringBytes = 5 * 64;  // 8 blocks: the reader often finds the ring full
    source.limit = 20000;
    ASSERT_TRUE(source.StartTransfer(0));
    uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t expected = 0;
    while (source.GetNextBlock(data, length)) {
        ASSERT_EQ(length, 64u);
        ASSERT_EQ(TestSource::Number(data), expected);
        // The whole block is the reader's, untouched since it was counted.
        ASSERT_EQ(data[63], static_cast<uint8_t>(expected & 0xFF));
        ++expected;
    }
    EXPECT_EQ(expected, 20000u);
    EXPECT_TRUE(source.IsFinished());
}

TEST(SignalSourceThreads, StopWhileBothSidesRun) {
    for (int round = 0; round < 8; ++round) {
        TestSource source;
        source.blockBytes = 32;
        source.ringBytes = 4 * 32;
        ASSERT_TRUE(source.StartTransfer(0));
        std::atomic<uint32_t> taken{0};
        std::thread consumer([&] {
            uint8_t* data = nullptr;
            uint32_t length = 0;
            while (source.GetNextBlock(data, length)) ++taken;
        });
        while (taken < 50) std::this_thread::yield();
        source.StopTransfer();
        consumer.join();
        EXPECT_FALSE(source.IsThreadAlive());
        uint8_t* data = nullptr;
        uint32_t length = 0;
        EXPECT_FALSE(source.GetNextBlock(data, length));
    }
}
