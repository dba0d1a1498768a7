// The whole online path of a unit: a real measurement engine on an endless
// generated source measures online cells; their regulators queue readings;
// the simulated service fetches them and drives the cells over both ports of
// the engine's servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <set>
#include <thread>

#include "core/buffers/DataBuffer.h"
#include "core/records/ProjectItem.h"
#include "engine/devices/SourceFactory.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "online/OnlineCell.h"
#include "online/OnlineInterface.h"
#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "online/server/OnlineServerFn.h"
#include "tests/engine/devices/FeedSource.h"
#include "tests/online/OnlineEngineFixture.h"
#include "tests/peers/SimulatedService.h"
#include "tests/support/Eventually.h"

namespace onlinetest {
namespace {

using testpeers::SimulatedService;
using Answer = SimulatedService::Answer;

TEST(OnlineEnginePath, TheServiceFetchesReadingsAndDrivesCells) {
    OnlineUnit unit;
    ASSERT_NO_FATAL_FAILURE(unit.Start());
    SignalAnalysis::MeasEngine& engine = *unit.engine;
    k2200::OnlineInterface* online = unit.online;

    SimulatedService queue(online->FirstPort());
    SimulatedService cells(online->SecondPort());
    Answer answer;
    // The first reading of each cell is stored (reason S) and reaches the service.
    std::vector<testpeers::ServiceReading> readings;
    ASSERT_TRUE(testsupport::Eventually([&] {
        if (!queue.Request(answer, k2200::CMD_SEND, 50000000) || !answer.crcOk) return false;
        if (answer.r1 > 0) {
            EXPECT_TRUE(testpeers::ReadServiceReadings(answer.payload, readings));
            queue.Request(answer, k2200::CMD_ACK);
        }
        std::set<uint32_t> ids;
        for (const auto& r : readings) ids.insert(r.itemId);
        return ids.count(1) && ids.count(2);
    })) << "readings of both cells";
    // Records carry the cell's OPC name (id prefix, then its description),
    // which the service matches; never the user's item name.
    for (const auto& r : readings) {
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%03u_", r.itemId);
        EXPECT_EQ(r.name.rfind(prefix, 0), 0u) << r.name;
    }

    // The latest reading of a cell, and none of an unknown id.
    ASSERT_TRUE(cells.Request(answer, k2200::CMD_ACTUAL, 2));
    EXPECT_TRUE(answer.crcOk);
    EXPECT_GT(answer.r1, 128 + 131);
    ASSERT_TRUE(cells.Request(answer, k2200::CMD_ACTUAL, 77));
    EXPECT_EQ(answer.r1, 0);

    // One reading of cell 1 only: the next reading each cell completes (as
    // its processor hands it over once the set has measured) is stored for
    // cell 1 whatever its value, and not for cell 2 (unchanged).
    const size_t before = readings.size();
    ASSERT_TRUE(cells.Request(answer, k2200::CMD_ONE_READING, 0, 1, 0, {1}));
    EXPECT_EQ(answer.code, 0);
    ASSERT_TRUE(testsupport::Eventually([&] { return !engine.IsThreadRunning(); }));
    for (const uint32_t id : {1u, 2u}) {
        k2200::MeasHeader h = online->FindCell(id)->Data().Source()->CurrentHeader();
        h.startTime += plat::kTicksPerSecond;
        {
            k2200::DataBuffer* buffer = online->FindCell(id)->Data().Source();
            std::lock_guard guard(buffer->Mutex());
            buffer->StoreRecord(h, false, false);
        }
        online->FindCell(id)->SaveReading();
    }
    EXPECT_EQ(online->FindCell(1)->Data().SaveReason(), 'R');
    EXPECT_EQ(online->FindCell(2)->Data().SaveReason(), 'X');
    ASSERT_TRUE(testsupport::Eventually([&] {
        if (!queue.Request(answer, k2200::CMD_SEND, 50000000)) return false;
        if (answer.r1 > 0) {
            testpeers::ReadServiceReadings(answer.payload, readings);
            queue.Request(answer, k2200::CMD_ACK);
        }
        for (size_t i = before; i < readings.size(); ++i) {
            EXPECT_EQ(readings[i].itemId, 1u);
            if (readings[i].itemId == 1) return true;
        }
        return false;
    }));

    // All readings for every cell, without end; then asked back, and off again.
    ASSERT_TRUE(cells.Request(answer, k2200::CMD_ALL_READINGS, 1, 0, 0));
    ASSERT_TRUE(cells.Request(answer, k2200::CMD_ALL_READINGS_GET));
    EXPECT_EQ(answer.r1, 1);
    ASSERT_TRUE(cells.Request(answer, k2200::CMD_ALL_READINGS, 0, 0, 0));
    ASSERT_TRUE(cells.Request(answer, k2200::CMD_ALL_READINGS_GET));
    EXPECT_EQ(answer.r1, 0);
    ASSERT_TRUE(cells.Request(answer, k2200::CMD_SIZE));
    EXPECT_EQ(answer.code, 0);
    ASSERT_TRUE(cells.Request(answer, k2200::CMD_VEXEL_TEXT, 1));
    EXPECT_EQ(answer.code, 0);

    engine.Stop(false, false);
    EXPECT_TRUE(engine.Close());
}

} // namespace
} // namespace onlinetest
