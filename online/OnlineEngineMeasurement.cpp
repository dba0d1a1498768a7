/*
 * Builds a measurement set from a loaded script and runs it on the engine. Prepare loads the
 * script, saves identity and settings, readies the instrument and makes the condition buffers
 * before the data buffers, because a data buffer is bound to its condition as soon as it is made.
 * Start runs StartEngine, which publishes the outputs, initialises the engine, adds the buffers,
 * loads the online configuration and starts measuring. Single items that fail are logged and
 * skipped; a missing script, a set without data buffers or a refusal by the engine ends the start.
 * The engine works on buffers owned here.
 */
#include "online/OnlineEngineMeasurement.h"

#include "core/policy/EngineBuildPolicy.h"
#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "engine/meas/ProcessorFactory.h"
#include "online/OnlineInterface.h"
#include "online/OnlineScript.h"
#include "online/VexelTreeContext.h"
#include "online/io/OnlineIO.h"
#include "online/queue/OnlineQueueCfg.h"
#include "settings/instrument/DeviceIdentity.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "system/utils/UtilsError.h"

namespace k2200 {

namespace {

// The separator is added only once there is text in front of it, so "a" and "b" with a space give
// "a b", and empty texts at the start leave no leading separator.
std::string joined(const std::vector<std::string>& texts, const char* separator) {
    std::string out;
    for (const std::string& t : texts) {
        if (!out.empty()) out += separator;
        out += t;
    }
    return out;
}

// "loops.log" when the script has loops and "log loops" (section "LOG" of
// the settings store) is on, with the store's lines per file and files.
std::unique_ptr<Logger> open_loop_log(const MeasScript& script) {
    // A null result is a normal outcome: StartEngine then publishes a null loop log along with the
    // outputs.
    if (script.Loops.empty()) return nullptr;
    const LogSettings& settings = ModuleSettings::Global().log;
    if (!settings.logLoops) return nullptr;
    const std::string path = path_join(AppPaths::LogDir(), "loops.log");
    auto log = std::make_unique<Logger>();
    log->Open(path, settings.logLoopsLines, settings.logLoopsFiles, false);
    app_log().Logf(0, "Loop log %s: %d lines per file, %d files", path.c_str(), static_cast<int>(settings.logLoopsLines),
                   static_cast<int>(settings.logLoopsFiles));
    return log;
}

} // namespace

utils::ServiceSlot<OnlineScriptLoader>& online_script_loader() {
    static utils::ServiceSlot<OnlineScriptLoader> slot;
    return slot;
}

std::string item_description(const k2200_item& item) {
    return "name: " + item.GetName() + ", opcname: " + item.GetAutoName();
}

// The engine is built on a reference to the view, and the view on the instrument. view_ is
// declared before engine_ in the class, so it is constructed first; swapping the two members would
// hand the engine an unbuilt view. The instrument must outlive this object.
OnlineEngineMeasurement::OnlineEngineMeasurement(Instrument& instrument)
    : instrument_(instrument),
      view_(std::make_unique<SignalAnalysis::InstrumentEngineView>(instrument)),
      engine_(std::make_unique<SignalAnalysis::MeasEngine>(*view_)) {}

// The order follows who points to whom. The engine was given bare buffer pointers, so it is closed
// and freed first; data buffers may refer to condition buffers, and condition buffers were given
// bare CellCondition pointers. The shared outputs are reset last, which also drops their pointer
// to loopLog_ before that member is freed.
OnlineEngineMeasurement::~OnlineEngineMeasurement() {
    engine_->Close();
    engine_.reset();
    dataBuffers_.clear();
    conditionBuffers_.clear();
    conditions_.clear();
    online_io_outputs() = OnlineIoOutputs();
}

void OnlineEngineMeasurement::SetProcessorFactory(std::shared_ptr<SignalAnalysis::ProcessorFactory> factory) {
    engine_->SetProcessorFactory(std::move(factory));
}

// no program calls this: the program keeps the data folder and its own store; tests give theirs
void OnlineEngineMeasurement::SetSettingsFolder(std::string folder, SettingsStore* store) {
    settingsFolder_ = std::move(folder);
    store_ = store;
}

// A failing return code is thrown inside the try block on purpose of reaching the UtilsError
// handler below, so callers get the same outer message with the detailed cause inside it, whether
// SaveIfChanged returned a code or threw.
void OnlineEngineMeasurement::WriteIdentityFile() {
    const std::string folder = settingsFolder_.empty() ? AppPaths::DataDir() : settingsFolder_;
    try {
        DeviceIdentity record;
        instrument_.FillDeviceIdentity(record);
        const ResultCode code = record.SaveIfChanged(folder);
        if (code != RC_OK)
            throw utils::UtilsError("Cannot write " + path_join(folder, "info"),
                                    "DeviceIdentity::SaveIfChanged: code " + std::to_string(code));
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& error) {
        throw utils::UtilsError("Error while writing info file", {}, error);
    } catch (...) {
        // The unit measures without its identity file rather than not at all.
    }
}

// Returns false without a script or without a single data buffer. An identity file error leaves as
// an exception, before the settings are saved and before buffers exist. The file loader is only a
// fallback for an empty loader slot and gets the same folder and store as the rest of this class.
bool OnlineEngineMeasurement::Prepare(std::vector<std::string>& errors) {
    std::shared_ptr<OnlineScriptLoader> loader = online_script_loader().Get();
    if (!loader) loader = std::make_shared<OnlineScriptFileLoader>(instrument_, settingsFolder_, store_);
    if (!loader->Load(slot_, true)) {
        errors.push_back("script not loaded");
        return false;
    }
    WriteIdentityFile();
    (store_ ? *store_ : SettingsStore::Global()).SaveAll();
    app_log().Logf(0, "Meas interval: %d", static_cast<int>(slot_.script.MeasInterval));
    instrument_.LoadSignalSources();
    // Every slot's run value follows its machine's diameter.
    instrument_.SetRunValueFromDiameter();
    // Must precede CreateDataBuffers: BindCondition searches conditionBuffers_, and with an empty
    // list each item that names a condition would be logged as not finding it. The result is not
    // needed, as it is true even when entries were skipped.
    CreateConditions();
    return CreateDataBuffers();
}

bool OnlineEngineMeasurement::Start(std::vector<std::string>& errors) {
    (void)errors;  // each step logs its own errors
    return StartEngine();
}

int32_t OnlineEngineMeasurement::CardCount() { return static_cast<int32_t>(instrument_.slots.size()); }

void OnlineEngineMeasurement::Stop() { engine_->Stop(false, false); }

bool OnlineEngineMeasurement::IsRunning() { return engine_->IsThreadRunning(); }

// Makes one buffer per usable script entry and skips the others after logging the cause:
// parameters that fail the check, no buffer for the item, or a data type that takes no condition.
// A data buffer naming a skipped condition is later reported by BindCondition.
bool OnlineEngineMeasurement::CreateConditions() {
    std::shared_ptr<ParamsConditions> checks = instrument_.CreateParamsConditions(false);
    for (const ScriptCondition& entry : slot_.script.Conditions) {
        const std::string description = item_description(entry.item);
        std::vector<std::string> issues;
        if (!entry.item.Cell().typeParam.CheckParams(checks, &issues)) {
            app_log().Logf(0, "Condition %s not created. %s", description.c_str(), joined(issues, " ").c_str());
            continue;
        }
        std::unique_ptr<DataBuffer> buffer = create_buffer_for_item(&entry.item, nullptr);
        if (!buffer) {
            app_log().Logf(0, "Condition %s not created.", description.c_str());
            continue;
        }
        auto condition = std::make_unique<CellCondition>();
        condition->kind = static_cast<int32_t>(entry.value.word);
        condition->threshold = entry.value.first;
        condition->upper = entry.value.second;
        // The buffer gets a bare pointer and conditions_ takes the ownership below. Moving the
        // unique_ptr does not move the object, so the pointer stays good when the vector grows.
        if (!buffer->SetCondition(condition.get())) {
            app_log().Logf(0, "Condition %s not created.\nunacceptable data type", description.c_str());
            continue;
        }
        app_log().Logf(0, "Condition %s: %g, %g, %d", entry.value.name.c_str(), entry.value.first,
                       entry.value.second, static_cast<int>(entry.value.word));
        // Both lists grow together, so entries with the same index belong together.
        conditions_.push_back(std::move(condition));
        conditionBuffers_.push_back(std::move(buffer));
    }
    return true;
}

// One failed item does not stop the set: of three items with one failure, two buffers remain and
// the result is true. It is false only when none could be made.
bool OnlineEngineMeasurement::CreateDataBuffers() {
    for (const ScriptMeas& meas : slot_.script.Meases) {
        const std::string description = item_description(meas.Item);
        std::unique_ptr<DataBuffer> buffer = create_buffer_for_item(&meas.Item, nullptr);
        if (!buffer) {
            app_log().Logf(0, "Databuf %s not created.", description.c_str());
            continue;
        }
        const DataCell& cell = meas.Item.Cell();
        app_log().Logf(0, "Databuf %s created succesfully. Ctrlbutton = %d. Treshold = %g, Treshold id = %d",
                       description.c_str(), static_cast<int>(cell.controlButtons), cell.thresholdValue,
                       static_cast<int>(cell.thresholdCellId));
        BindCondition(buffer.get());
        dataBuffers_.push_back(std::move(buffer));
    }
    if (dataBuffers_.empty()) {
        app_log().Log(0, "No databufs created.");
        return false;
    }
    app_log().Logf(0, "Databuffs created succesfuly (%d meases).", static_cast<int>(dataBuffers_.size()));
    return true;
}

// Id 0 means the item names no condition. The first condition buffer with the wanted id ends the
// search, even if it is invalid or refused. The outcome is only logged, so the data buffer stays
// in the set in each case.
void OnlineEngineMeasurement::BindCondition(DataBuffer* buffer) {
    const uint32_t id = buffer->Item().Cell().conditionCellId;
    if (id == 0) return;
    const std::string bufText = item_description(buffer->Item());
    for (const auto& condition : conditionBuffers_) {
        if (condition->ItemId() != id) continue;
        const std::string condText = item_description(condition->Item());
        if (!condition->Item().Cell().valid) {
            app_log().Logf(0, "Condition unvalid: condition(%s); buf(%s)", condText.c_str(), bufText.c_str());
        } else if (buffer->SetEndConditionBuffer(condition.get())) {
            app_log().Logf(0, "Condition valid: condition(%s); buf(%s)", condText.c_str(), bufText.c_str());
        } else {
            app_log().Logf(0, "Condition error: condition(%s); buf(%s)", condText.c_str(), bufText.c_str());
        }
        return;
    }
    app_log().Logf(0, "Condition error: buf(%s); could not find condition id %d", bufText.c_str(),
                   static_cast<int>(id));
}

// The order matters: outputs before Init, buffers after it, the online configuration before
// EndInitialisation, and StartMeasuring last. Returning false leaves what was done so far in
// place; the destructor closes the engine.
bool OnlineEngineMeasurement::StartEngine() {
    instrument_.ResetActiveMeasSettings();
    // The boards of the set take the script's outputs when the engine makes them.
    loopLog_ = open_loop_log(slot_.script);
    OnlineIoOutputs& outputs = online_io_outputs();
    outputs.relays = slot_.script.Relays;
    outputs.loops = slot_.script.Loops;
    outputs.loopLog = loopLog_.get();
    std::vector<std::string> errors, warnings;
    if (!engine_->Init(errors, slot_.setName, slot_.context)) {
        app_log().Logf(0, "Error meas: \n%s", joined(errors, "\n").c_str());
        return false;
    }
    instrument_.SetTrigAll(1);
    engine_->SetMeasInterval(slot_.script.MeasInterval);
    // The list is complete before the first AddMeas, so each call sees the whole set, including
    // buffers that are added later.
    std::vector<DataBuffer*> all;
    for (const auto& b : conditionBuffers_) all.push_back(b.get());
    for (const auto& b : dataBuffers_) all.push_back(b.get());
    // A buffer the engine rejects is logged and the loop goes on. Both lists are cleared first
    // because the lambda reuses them, and old messages would otherwise be reported for the next
    // buffer.
    auto add = [&](DataBuffer* buffer, const char* kind) {
        errors.clear();
        warnings.clear();
        int32_t code = 0;
        const std::string description = item_description(buffer->Item());
        if (!engine_->AddMeas(buffer, all, code, errors, warnings)) {
            app_log().Logf(0, "Error %s: %s (%s)\n%s", kind, description.c_str(),
                           SignalAnalysis::buffer_error_name(code), joined(errors, "\n").c_str());
        } else if (!warnings.empty()) {
            app_log().Logf(0, "Warning %s: %s (%s)\n%s", kind, description.c_str(),
                           SignalAnalysis::buffer_error_name(code), joined(warnings, "\n").c_str());
        }
    };
    for (const auto& b : conditionBuffers_) add(b.get(), "condition");
    for (const auto& b : dataBuffers_) add(b.get(), "meas");
    if (slot_.hasProject) {
        std::shared_ptr<VexelValueNode> root = CreateVexelValueNode(*engine_, slot_.project.root);
        conditionValues_ = std::make_unique<VexelTreeContext>(std::move(root));
    }
    // Without a project this passes null, and the set has no condition values.
    engine_->SetConditionValues(conditionValues_.get());
    // The online interface factory reads the set name and the online configuration from
    // process-wide objects, so both must be filled in before EndInitialisation gets the
    // data-logger flag.
    online_run_settings().setName = slot_.setName;
    // The online configuration decides whether the set gets an online
    // interface; written straight back so the file lists every key in force.
    const std::string cfgPath =
        settingsFolder_.empty() ? AppPaths::OnlineCfg() : path_join(settingsFolder_, "online.cfg");
    OnlineQueueCfg& cfg = online_queue_cfg();
    cfg.LoadOnlineCfg(cfgPath);
    // The engine writes every key back, so the file shows the values in use.
    const EngineBuildPolicy* policy = engine_build_policy();
    // With no policy installed the file is written; a policy can turn that off, and then
    // SaveOnlineCfg is not called. A failed write is only logged, since the loaded values are
    // already in use.
    if ((!policy || policy->writeBackOnlineCfg) && !cfg.SaveOnlineCfg(cfgPath))
        app_log().Logf(0, "OnlineQueueCfg: cannot write %s", cfgPath.c_str());
    errors.clear();
    if (!engine_->EndInitialisation(errors, slot_.script.DataLogger != 0)) {
        app_log().Logf(0, "Error meas: \n%s", joined(errors, "\n").c_str());
        return false;
    }
    if (!engine_->StartMeasuring()) {
        app_log().Logf(0, "Meas loop not started. %s", joined(errors, "\n").c_str());
        return false;
    }
    app_log().Log(0, "Meas loop started.");
    return true;
}

} // namespace k2200
