#include <gtest/gtest.h>

#include <atomic>

#include "core/buffers/ResultBuffers.h"
#include "core/records/ProjectItem.h"
#include "core/buffers/VexelValueNode.h"
#include "core/streams/StreamMem.h"
#include "system/threads/WorkerThread.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/support/WaitBound.h"

namespace onlinetest {
namespace {

using namespace k2200;

// Two connections asking for the values at once get whole, equal answers.
TEST(VexelValueTreeThreads, OneTreeServedToTwoConnections) {
    auto a = ConditionPoint(11, 3.0), b = ConditionPoint(12, 5.0);
    auto root = std::make_shared<VexelValueParentNode>(1, "M");
    auto part = std::make_shared<VexelValueParentNode>(2, "P");
    part->AddChild(std::make_shared<VexelValuePointNode>(a.get()));
    root->AddChild(part);
    root->AddChild(std::make_shared<VexelValuePointNode>(b.get()));
    std::vector<uint8_t> reference;
    root->Copy(reference);
    std::atomic<int> differences{0};
    std::vector<std::unique_ptr<WorkerThread>> threads;
    for (int t = 0; t < 2; ++t) {
        threads.push_back(std::make_unique<WorkerThread>());
        threads.back()->Start([&, t] {
            for (int i = 0; i < 200; ++i) {
                std::vector<uint8_t> bytes;
                if (t == 0) {
                    root->Copy(bytes);
                } else {
                    StreamMem out;
                    out.OpenVector(&bytes);
                    part->Serialize(out);
                    bytes.clear();
                    root->Copy(bytes);
                }
                if (bytes != reference) ++differences;
            }
        });
    }
    for (auto& t : threads) t->Stop(uint32_t(testsupport::WaitBoundMs()));
    EXPECT_EQ(differences, 0);
}

} // namespace
} // namespace onlinetest
