// The service's engine link against the engine's own loopback servers: a real
// measurement engine on an endless generated source queues readings of two
// online cells, and the link fetches, acknowledges and drives them.
#include <gtest/gtest.h>

#include <set>

#include "server/engine/EngineLink.h"
#include "tests/online/OnlineEngineFixture.h"
#include "tests/peers/SimulatedService.h"
#include "tests/support/Eventually.h"

namespace {

using k2200::service::EngineLink;

TEST(EngineLinkOnline, FetchesAcknowledgesAndDrivesTheEnginesCells) {
    onlinetest::OnlineUnit unit;
    ASSERT_NO_FATAL_FAILURE(unit.Start());
    SignalAnalysis::MeasEngine& engine = *unit.engine;
    k2200::OnlineInterface* online = unit.online;

    EngineLink::Options options;
    options.commandPort = online->FirstPort();
    options.dataPort = online->SecondPort();
    options.timeoutMs = uint32_t(testsupport::WaitBoundMs());
    EngineLink link(options);
    int error = -1;

    // An acknowledgement with no packet out releases nothing and fails.
    bool more = false;
    EXPECT_FALSE(link.AckPacket(0, more, error));
    EXPECT_EQ(error, k2200::service::kLinkAnswerCode);

    // Both cells' first readings come through the queue, each acknowledged.
    std::vector<testpeers::ServiceReading> readings;
    std::set<uint32_t> ids;
    ASSERT_TRUE(testsupport::Eventually([&] {
        std::vector<uint8_t> packet;
        if (!link.GetQueuePacket(packet, error)) return false;
        if (!packet.empty()) {
            EXPECT_TRUE(testpeers::ReadServiceReadings(packet, readings));
            bool acknowledged = false;
            EXPECT_TRUE(link.AckPacket(0, acknowledged, error)) << error;
        }
        for (const auto& r : readings) ids.insert(r.itemId);
        return ids.count(1) && ids.count(2);
    })) << "readings of both cells, last error " << error;

    // A cell's latest reading over the data link, none for an unknown id.
    std::vector<uint8_t> actual;
    ASSERT_TRUE(link.GetActual(2, actual, error)) << error;
    EXPECT_GT(actual.size(), 128u + 131u);
    ASSERT_TRUE(link.GetActual(77, actual, error)) << error;
    EXPECT_TRUE(actual.empty());

    // All readings on, asked back, off again (the service's state 2 is "off").
    int state = -1;
    ASSERT_TRUE(link.StartAllReadings(0, {}, error)) << error;
    ASSERT_TRUE(link.GetAllReadingsState(state, error)) << error;
    EXPECT_EQ(state, 1);
    ASSERT_TRUE(link.StopAllReadings({}, error)) << error;
    ASSERT_TRUE(link.GetAllReadingsState(state, error)) << error;
    EXPECT_EQ(state, 2);
    int32_t first = -1, second = -1;
    EXPECT_TRUE(link.GetQueueSize(first, second, error)) << error;

    link.CloseSockets();
    engine.Stop(false, false);
    EXPECT_TRUE(engine.Close());
}

} // namespace
