#pragma once
// A unit's online engine for path tests: a real measurement engine on an
// endless generated source, with online wideband cells whose interface the
// test keeps, and the process-wide slots restored however the test ends.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/records/ProjectItem.h"
#include "engine/devices/SourceFactory.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "online/OnlineCell.h"
#include "online/OnlineInterface.h"
#include "online/OnlineRegulator.h"
#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "online/server/OnlineServerFn.h"
#include "tests/engine/devices/FeedSource.h"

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

} // namespace onlinetest
