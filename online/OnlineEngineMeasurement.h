#pragma once
// The supervisor's measurement set over MeasEngine: the script loader fills
// the script slot, one condition buffer per condition entry and one data
// buffer per measurement item are made, each data buffer is bound to the
// condition its item names, and the engine measures them all continuously.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/MeasScript.h"
#include "online/OnlineAdmin.h"
#include "online/VexelProject.h"
#include "system/utils/ServiceSlot.h"

class Instrument;
class SettingsStore;

namespace SignalAnalysis {
class InstrumentEngineView;
class MeasEngine;
class ProcessorFactory;
}

namespace k2200 {

class DataBuffer;
class Logger;
class VexelValueContext;
struct CellCondition;

// What the script loader hands the supervisor.
struct OnlineScriptSlot {
    MeasScript script;
    // The set's name for the engine and the cells' logs.
    std::string setName;
    // The loader's shared context for the engine's set.
    std::shared_ptr<void> context;
    // The condition project behind the script, when there is one: its
    // node tree becomes the set's condition values.
    bool hasProject = false;
    VexelProjectDescription project;
};

class OnlineScriptLoader {
public:
    virtual ~OnlineScriptLoader() = default;
    // Fills the slot; applyChannels also applies the script's channel
    // settings to the instrument. False when no script could be loaded.
    virtual bool Load(OnlineScriptSlot& slot, bool applyChannels) = 0;
};
// The installed loader; without one the supervisor loads "script.k58" and
// "script.vexel" of its folder (OnlineScriptFileLoader).
utils::ServiceSlot<OnlineScriptLoader>& online_script_loader();

// "name: <name>, opcname: <generated name>" of an item, for the log.
std::string item_description(const k2200_item& item);

class OnlineEngineMeasurement : public OnlineAdmin::Measurement {
public:
    explicit OnlineEngineMeasurement(Instrument& instrument);
    // Closes the engine before the buffers it measures are freed.
    ~OnlineEngineMeasurement() override;
    OnlineEngineMeasurement(const OnlineEngineMeasurement&) = delete;
    OnlineEngineMeasurement& operator=(const OnlineEngineMeasurement&) = delete;

    // Processors of the engine (tests); before Prepare.
    void SetProcessorFactory(std::shared_ptr<SignalAnalysis::ProcessorFactory> factory);
    // Where the start writes the unit's identity file ("info") and the store
    // whose settings it saves (tests: a temporary folder and their own
    // store). Defaults: the data folder and the process's store.
    void SetSettingsFolder(std::string folder, SettingsStore* store);
    // Writes the identity file when its content changed. A user abort passes
    // unchanged; a failed write is a utility error "Error while writing info
    // file" around the cause; anything else is ignored.
    void WriteIdentityFile();

    bool Prepare(std::vector<std::string>& errors) override;
    bool Start(std::vector<std::string>& errors) override;
    int32_t CardCount() override;
    void Stop() override;
    bool IsRunning() override;

    bool CreateConditions();
    bool CreateDataBuffers();
    void BindCondition(DataBuffer* buffer);
    bool StartEngine();

    SignalAnalysis::MeasEngine& Engine() { return *engine_; }
    const OnlineScriptSlot& Script() const { return slot_; }
    const std::vector<std::unique_ptr<DataBuffer>>& DataBuffers() const { return dataBuffers_; }
    const std::vector<std::unique_ptr<DataBuffer>>& ConditionBuffers() const { return conditionBuffers_; }
    VexelValueContext* ConditionValues() const { return conditionValues_.get(); }

private:
    Instrument& instrument_;
    OnlineScriptSlot slot_;
    std::unique_ptr<SignalAnalysis::InstrumentEngineView> view_;
    std::unique_ptr<SignalAnalysis::MeasEngine> engine_;
    std::vector<std::unique_ptr<CellCondition>> conditions_;
    std::vector<std::unique_ptr<DataBuffer>> conditionBuffers_;
    std::vector<std::unique_ptr<DataBuffer>> dataBuffers_;
    std::unique_ptr<VexelValueContext> conditionValues_;
    std::unique_ptr<Logger> loopLog_;
    std::string settingsFolder_;
    SettingsStore* store_ = nullptr;
};

} // namespace k2200
