#pragma once
// A unit's online engine for path tests: a real measurement engine on an
// endless generated source, with online wideband cells whose interface the
// test keeps, and the process-wide slots restored however the test ends.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "engine/devices/SourceFactory.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "online/OnlineCell.h"
#include "online/OnlineInterface.h"
#include "online/OnlineRegulator.h"
#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "online/server/OnlineServerFn.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "tests/engine/devices/FeedSource.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

namespace onlinetest {

class EndlessGenerator : public ::SignalSourceMaker {
public:
    std::unique_ptr<SignalSource> Make(SourceSlot&, bool, uint32_t) override {
        auto source = std::make_unique<enginetest::FeedSource>();
        source->Endless(1000000);
        return source;
    }
};

// The interface the engine makes, remembered for the test (the engine owns it).
class KeptInterface : public SignalAnalysis::OnlineInterfaceFactory {
public:
    std::unique_ptr<SignalAnalysis::EngineOnlineInterface> Create(std::shared_ptr<SignalAnalysis::ProcessorNaming>,
                                                                  bool onlineOption) override {
        auto online = std::make_unique<k2200::OnlineInterface>("Unit", onlineOption, true);
        made = online.get();
        return online;
    }
    k2200::OnlineInterface* made = nullptr;
};

inline std::unique_ptr<k2200::DataBuffer> OnlineWideband(uint32_t id) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    item.Cell().typeParam.SetType(k2200::DataType::Wideband, 0, true);
    item.Cell().hasOptions = true;  // stored online
    item.Cell().options.checkChanges = true;
    item.Cell().options.saveInterval = 3600;
    auto buffer = k2200::create_buffer_by_type(int32_t(item.Cell().typeParam.type),
                                               int32_t(item.Cell().typeParam.sourcetype), &item.Cell().typeParam);
    if (buffer) {
        buffer->SetItem(item);
        buffer->SetItemName("Cell " + std::to_string(id));
    }
    return buffer;
}

// The process-wide slots and settings the test sets, restored however it ends.
struct Restore {
    ~Restore() {
        SignalAnalysis::online_interface_factory().Set(nullptr);
        SignalAnalysis::online_io_factory().Set(nullptr);
        k2200::online_regulator_maker().Set(nullptr);
        k2200::online_server_maker().Set(nullptr);
        ::signal_source_maker().Set(nullptr);
        k2200::online_run_settings() = k2200::OnlineRunSettings();
        k2200::online_queue_cfg().SetDefaults();
    }
};

// A unit's settings for the path: the engine's online interface kept, the
// endless generator as every slot's source, the queue in a folder of its own
// and both servers on ports the system picks.
struct OnlineUnitSettings {
    OnlineUnitSettings() {
        settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
        k2200::register_online_factories();
        SignalAnalysis::online_interface_factory().Set(kept);
        ::signal_source_maker().Set(std::make_shared<EndlessGenerator>());
        k2200::online_run_settings().queueDirectory = dir.File("queue");
        k2200::online_run_settings().firstPort = "0";
        k2200::online_run_settings().secondPort = "0";
        k2200::online_queue_cfg().optimalPacket = 1 << 20;
    }
    Restore restore;
    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    testsupport::SettingsScope settings;
    std::shared_ptr<KeptInterface> kept = std::make_shared<KeptInterface>();
};

// The unit measuring two online wideband cells (ids 1 and 2) on one board,
// its servers listening.
struct OnlineUnit : OnlineUnitSettings {
    // Call under ASSERT_NO_FATAL_FAILURE: the engine set up and measuring.
    void Start() {
        instrument.InitCnt(1, 1);
        a = OnlineWideband(1);
        b = OnlineWideband(2);
        ASSERT_TRUE(a && b);
        if (const k2200::Unit* unit = a->CellParams().GetUnit()) sensor.unit = *unit;
        sensor.sensitivity = 100.0f;
        instrument.slots[0]->SetStoredAcChannel(0, &sensor);
        view = std::make_unique<SignalAnalysis::InstrumentEngineView>(instrument);
        engine = std::make_unique<SignalAnalysis::MeasEngine>(*view);
        std::vector<std::string> errors, warnings;
        ASSERT_TRUE(engine->Init(errors, "Unit", nullptr));
        std::vector<k2200::DataBuffer*> all{a.get(), b.get()};
        int32_t code = -1;
        ASSERT_TRUE(engine->AddMeas(a.get(), all, code, errors, warnings)) << code;
        ASSERT_TRUE(engine->AddMeas(b.get(), all, code, errors, warnings)) << code;
        ASSERT_TRUE(engine->EndInitialisation(errors, false)) << (errors.empty() ? "" : errors.back());
        online = kept->made;
        ASSERT_NE(online, nullptr);
        ASSERT_EQ(online->CellCount(), 2u);
        ASSERT_TRUE(online->HasServers());
        ASSERT_TRUE(engine->StartMeasuring());
    }
    Instrument instrument;
    std::unique_ptr<k2200::DataBuffer> a, b;
    k2200::Sensor sensor;
    std::unique_ptr<SignalAnalysis::InstrumentEngineView> view;
    std::unique_ptr<SignalAnalysis::MeasEngine> engine;
    k2200::OnlineInterface* online = nullptr;
};

} // namespace onlinetest
