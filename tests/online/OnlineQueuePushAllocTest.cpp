// A stored reading pushed into an open memory packet costs no allocation: the
// packet holds its whole capacity from its opening.
#include <gtest/gtest.h>

#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "online/queue/OnlineQueuePacket.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempDir.h"

namespace {

TEST(OnlineQueuePushAlloc, PushIntoAnOpenMemoryPacketAllocatesNothing) {
    k2200::OnlineQueuePacketMem packet("mem.0", 1 << 20);
    ASSERT_TRUE(packet.Open(1 << 20));
    const std::vector<uint8_t> block(6671, 0x5A);
    ASSERT_EQ(packet.Write(block), 6671);  // the first one as well
    {
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) ASSERT_EQ(packet.Write(block), 6671);
        EXPECT_EQ(counter.Count(), 0u);
    }
    // Released and opened again, it keeps its storage.
    packet.Release();
    {
        testsupport::AllocationCounter counter;
        ASSERT_TRUE(packet.Open(1 << 20));
        ASSERT_EQ(packet.Write(block), 6671);
        EXPECT_EQ(counter.Count(), 0u);
    }
}

TEST(OnlineQueuePushAlloc, QueuePushIntoItsOpenMemoryPacketAllocatesNothing) {
    testsupport::TempDir dir;
    k2200::online_queue_cfg().optimalPacket = 1 << 20;
    k2200::online_queue_cfg().memoryPackets = 2;
    k2200::online_queue_cfg().filePackets = 1;
    {
        k2200::OnlineQueue queue(false, dir.File("queue"));
        const std::vector<uint8_t> block(6671, 0x5A);
        queue.Push(block);  // opens the packet
        testsupport::AllocationCounter counter;
        for (int i = 0; i < 50; ++i) queue.Push(block);
        EXPECT_EQ(counter.Count(), 0u);
    }
    k2200::online_queue_cfg().SetDefaults();
}

} // namespace
