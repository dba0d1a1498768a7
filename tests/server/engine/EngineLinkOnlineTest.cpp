// The service's engine link against the engine's own loopback servers: a real
// measurement engine on an endless generated source queues readings of two
// online cells, and the link fetches, acknowledges and drives them.
#include <gtest/gtest.h>

#include <set>

#include "core/sensors/Sensor.h"
#include "server/engine/EngineLink.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "tests/online/OnlineEngineFixture.h"
#include "tests/peers/SimulatedService.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

namespace {

using k2200::service::EngineLink;

TEST(EngineLinkOnline, FetchesAcknowledgesAndDrivesTheEnginesCells) {
    onlinetest::Restore restore;
    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    k2200::register_online_factories();
    auto kept = std::make_shared<onlinetest::KeptInterface>();
    SignalAnalysis::online_interface_factory().Set(kept);
    ::signal_source_maker().Set(std::make_shared<onlinetest::EndlessGenerator>());
    k2200::online_run_settings().queueDirectory = dir.File("queue");
    k2200::online_run_settings().firstPort = "0";
    k2200::online_run_settings().secondPort = "0";
    k2200::online_queue_cfg().optimalPacket = 1 << 20;

    Instrument instrument;
    instrument.InitCnt(1, 1);
    auto a = onlinetest::OnlineWideband(1), b = onlinetest::OnlineWideband(2);
    ASSERT_TRUE(a && b);
    k2200::Sensor sensor;
    if (const k2200::Unit* unit = a->CellParams().GetUnit()) sensor.unit = *unit;
    sensor.sensitivity = 100.0f;
    instrument.slots[0]->SetStoredAcChannel(0, &sensor);
    SignalAnalysis::InstrumentEngineView view(instrument);
    SignalAnalysis::MeasEngine engine(view);
    std::vector<std::string> errors, warnings;
    ASSERT_TRUE(engine.Init(errors, "Unit", nullptr));
    std::vector<k2200::DataBuffer*> all{a.get(), b.get()};
    int32_t code = -1;
    ASSERT_TRUE(engine.AddMeas(a.get(), all, code, errors, warnings)) << code;
    ASSERT_TRUE(engine.AddMeas(b.get(), all, code, errors, warnings)) << code;
    ASSERT_TRUE(engine.EndInitialisation(errors, false)) << (errors.empty() ? "" : errors.back());
    k2200::OnlineInterface* online = kept->made;
    ASSERT_NE(online, nullptr);
    ASSERT_TRUE(online->HasServers());
    ASSERT_TRUE(engine.StartMeasuring());

    EngineLink::Options options;
    options.commandPort = online->FirstPort();
    options.dataPort = online->SecondPort();
    options.timeoutMs = uint32_t(testsupport::WaitBoundMs());
    EngineLink link(options);
    int error = -1;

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
