// A stored reading pushed through the queue into its open memory packet costs
// no allocation: the packet holds its whole capacity from its opening.
#include <gtest/gtest.h>

#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempDir.h"

namespace {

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
