/*
 * Builds a measurement set and answers questions about it while it runs. Init closes the previous
 * set and prepares names, boards and the multiplexer; AddMeas then turns each accepted cell into a
 * processor and hands it to the module for its slot and key, or to an input board for a binary
 * input. EndInitialisation links what needs the complete set: temperature and speed sources,
 * thresholds, the count-down, the online server and multiplexing. The modules take over the
 * processors, while processors_ and measurements_ hold plain pointers for the later queries, so
 * those lists must not outlive what they point to.
 */
#include "engine/meas/MeasEngine.h"

#include <algorithm>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/GlobalStartTime.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/params/ParamsConditions.h"
#include "core/texts/MessagesSection.h"
#include "engine/boards/TemperatureBoard.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasCountDown.h"
#include "engine/meas/ProcessorFactory.h"
#include "processing/chain/ProcessingChain.h"
#include "processing/processors/DataProcessor.h"
#include "processing/speed/SpeedSource.h"
#include "processing/speed/SpeedSourceCache.h"
#include "settings/instrument/InstrumentStatus.h"

namespace SignalAnalysis {

namespace {

k2200::Logger& log() { return k2200::app_log(); }

// The line is a literal chosen by the caller, not the position in the source, so it stays the same
// when code above it moves.
void add_internal_error(MeasEngine::Errors& errors, const char* message, int line) {
    DataProcessor::AddErrorWithSource(errors, message, "MeasEngine", line);
}

} // namespace

// The slot is a local static, made on first use, so a factory can be registered during static
// initialisation whatever the order of the translation units. The two functions below work alike.
utils::ServiceSlot<EngineModuleFactory>& engine_module_factory() {
    static utils::ServiceSlot<EngineModuleFactory> slot;
    return slot;
}

utils::ServiceSlot<OnlineIoFactory>& online_io_factory() {
    static utils::ServiceSlot<OnlineIoFactory> slot;
    return slot;
}

utils::ServiceSlot<OnlineInterfaceFactory>& online_interface_factory() {
    static utils::ServiceSlot<OnlineInterfaceFactory> slot;
    return slot;
}

// The default for instruments without such a board: the engine then holds null and
// EndInitialisation leaves out the routing of the temperature channel.
std::unique_ptr<TemperatureBoard> EngineInstrument::CreateTemperatureBoard() { return nullptr; }

// The code is the index into the table, so the names must stand in the order of the error values;
// code 9 gives BUFFER_ERROR_SIGNAL_SOURCE. A new code needs a name here and a higher bound in the
// check below.
const char* buffer_error_name(int32_t code) {
    static const char* const names[] = {
        "BUFFER_ERROR_OK",
        "BUFFER_ERROR_UNKNOWN_DATA_TYPE",
        "BUFFER_ERROR_MEAS_SETTINGS",
        "BUFFER_ERROR_CHANNELS_SETTINGS",
        "BUFFER_ERROR_SENSOR_SETTINGS",
        "BUFFER_ERROR_SENSOR_ANGLES",
        "BUFFER_ERROR_TRIGGER_SETTINGS",
        "BUFFER_ERROR_IMPROPER_FREQ_RANGES",
        "BUFFER_ERROR_MORE_CHANNELS_OR_IMPROPER_FREQ_RANGES",
        "BUFFER_ERROR_SIGNAL_SOURCE",
        "BUFFER_ERROR_SENSOR_SN",
        "BUFFER_ERROR_SENSOR_TYPE",
    };
    if (code >= 0 && code <= 11) return names[code];
    return "BUFFER_ERROR_UNKNOWN";
}

// The set's own lookup goes first; an empty answer counts as not found and passes the question on
// to the instrument. Without an instrument the name is empty.
std::string EngineNaming::NameOf(uint32_t itemId) const {
    if (names_) {
        std::string name = names_(itemId);
        if (!name.empty()) return name;
    }
    return instrument_ ? instrument_->NameOf(itemId) : "";
}

const SlotView* EngineNaming::FindSlot(const k2200::DataCellTypeParam& cell) const {
    return instrument_ ? instrument_->SlotOf(cell) : nullptr;
}

MeasEngine::MeasEngine(EngineInstrument& instrument)
    : instrument_(instrument),
      processorFactory_(std::make_shared<ProcessorFactory>()),
      speedCache_(std::make_unique<SpeedSourceCache>()) {
    // The flag lives in the instrument, which exists before the engine, so a value left by an
    // earlier run is cleared here.
    instrument_.SetMultiplexed(false);
}

MeasEngine::~MeasEngine() {
    if (!Close()) {
        // Destroyed by its own thread: nothing may be torn down under it, so
        // the run is only asked to end.
        Stop(false, false);
    }
    DeleteIoBoards();
    ioBoards_.clear();
    multiplexer_.reset();
    temperatureBoard_.reset();
    online_.reset();
}

// Null brings back the default factory, so processorFactory_ is never null and its users need no
// check.
void MeasEngine::SetProcessorFactory(std::shared_ptr<ProcessorFactory> factory) {
    processorFactory_ = factory ? std::move(factory) : std::make_shared<ProcessorFactory>();
}

void MeasEngine::SetModuleFactory(std::shared_ptr<EngineModuleFactory> factory) { moduleFactory_ = std::move(factory); }

// The engine's own factory wins over the registered one, and the hardware module is used when
// neither is set. A factory may return null, so callers test the result.
std::unique_ptr<EngineModule> MeasEngine::NewModule() {
    std::shared_ptr<EngineModuleFactory> factory = moduleFactory_ ? moduleFactory_ : engine_module_factory().Get();
    if (!factory) return make_hardware_module(*this);
    return factory->Create(*this);
}

const SlotView* MeasEngine::SlotAt(uint32_t index) const {
    return index < instrument_.SlotCount() ? instrument_.Slot(index) : nullptr;
}

bool MeasEngine::Init(Errors& errors, const std::string& setName, std::shared_ptr<void> context) {
    // Both lists are emptied before Close, so they hold no pointers of the old set even when Close
    // refuses and Init returns early.
    measurements_.clear();
    processors_.clear();
    if (!Close()) return false;
    // A new set starts with no first start time: its first module sets it.
    k2200::GlobalStartTime::Reset();
    // The chains integrate from the band limits the program allows for
    // integrated quantities: a request without a lower limit (an octave
    // spectrum, an order waveform) integrates from the lowest one instead of
    // passing the sensor's quantity on unintegrated.
    const k2200::ParamsConditions& limits = k2200::params_conditions();
    SignalAnalysis::ProcessingChain::SetCornerLimits(limits.integratedFminMin1, limits.integratedFminMin2,
                                                     limits.integratedFminMax);
    // Processors name the cells of the set (conditions, thresholds) in their
    // log lines; the set-up runs on one thread, so the lookup needs no lock.
    conditions_ = std::make_shared<EngineNaming>(setName, std::move(context), &instrument_, [this](uint32_t id) {
        // Finds only cells already added; for one that AddMeas has not seen yet the name is empty
        // and EngineNaming asks the instrument instead.
        k2200::DataBuffer* buffer = GetDataBufferById(id, false);
        return buffer ? buffer->Item().GetName() : std::string();
    });
    instrument_.ResetActiveMeasSettings();
    if (instrument_.HasInvalidTachoPulses()) {
        errors.push_back(k2200::texts::Messages.TachoPulsesPerRotationInvalidValue);
        return false;
    }
    // The boards must exist before the first AddMeas, because binary inputs are attached to them
    // there.
    CreateIoBoards();
    temperatureBoard_ = instrument_.CreateTemperatureBoard();
    multiplexer_ = instrument_.HasHardwareSource() ? instrument_.CreateMultiplexer() : nullptr;
    instrument_.RemoveOldAverageStates(setName);
    return true;
}

// True means that the set can go on, not that a processor exists: invalid cells, manual entries
// and the camera and image types also return true without one.
bool MeasEngine::AddMeas(k2200::DataBuffer* buffer, const Buffers& allBuffers, int32_t& errorCode, Errors& errors,
                         Errors& warnings) {
    errorCode = BUFFER_ERROR_OK;
    if (!buffer) {
        errorCode = BUFFER_ERROR_UNKNOWN;
        add_internal_error(errors, "null buffer", 888);
        return false;
    }
    // Why a measurement is not measured also stands in the log: a run without
    // a user (headless, a script) shows its message boxes to no one.
    const size_t firstError = errors.size();
    // Joins only the errors this call added: with two on entry and "a" and "b" added since, the
    // log shows "a; b". It returns false so that callers can return it directly.
    auto refused = [&] {
        std::string why;
        for (size_t i = firstError; i < errors.size(); ++i) why += (why.empty() ? "" : "; ") + errors[i];
        log().Logf(0, "meas %s not measured (%s): %s", buffer->Item().GetName().c_str(), buffer_error_name(errorCode),
                   why.c_str());
        return false;
    };
    // Entered before the checks, so that a cell that is refused or gets no processor can still be
    // found by its id, for a name or as a threshold.
    measurements_.push_back(buffer);
    buffer->newData = false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    if (!buffer->Item().Cell().valid) {
        log().Logf(0, "meas %s not valid", buffer->Item().GetName().c_str());
        // This processor lives only for this statement: it receives the invalid context and is
        // destroyed without reaching a module.
        if (std::unique_ptr<DataProcessor> p = processorFactory_->Create(buffer, false))
            p->SetInvalidContext(buffer, conditions_);
        buffer->Clear();
        return true;
    }
    if (!instrument_.IsMeasAllowed(cell)) {
        buffer->Clear();
        errorCode = BUFFER_ERROR_UNKNOWN_DATA_TYPE;
        errors.push_back(k2200::texts::Messages.UnknownDataType);
        return refused();
    }
    // Leaves before the Clear below, so these cells keep what their buffer holds.
    if (cell.IsManualEntry() || cell.type == k2200::DataType::IRCamera || cell.type == k2200::DataType::Image) {
        // No step attaches a value source to a buffer (nothing in the online
        // supervisor sets one), so such a cell simply gets no processor.
        return true;
    }
    buffer->Clear();
    return AddDataProcessor(buffer, allBuffers, errorCode, errors, warnings) || refused();
}

bool MeasEngine::AddDataProcessor(k2200::DataBuffer* buffer, const Buffers& allBuffers, int32_t& errorCode,
                                  Errors& errors, Errors& warnings) {
    if (buffer && buffer->IsBinaryInput()) {
        uint8_t channel = 0;
        buffer->CellParams().GetChannel1(channel);
        // Channels 0 to 3 belong to the first board and higher ones to the second, so channel 5
        // goes to the second. With a single board both pointers name the same one, and without
        // boards both are null.
        OnlineIoBoard* board = channel < 4 ? firstInputBoard_ : secondInputBoard_;
        if (board && board->AddBinaryInput(buffer, errorCode, errors)) measurements_.push_back(buffer);
        return true;
    }
    std::unique_ptr<DataProcessor> processor =
        CreateDataProcessor(buffer, allBuffers, errorCode, errors, warnings, conditions_);
    // A failed creation arrives here as null, which AssignToModul refuses without touching the
    // errorCode already set.
    if (!AssignToModul(processor, errorCode, errors, warnings)) return false;
    // The boards learn of the buffer only after a module has accepted its processor.
    for (auto& board : ioBoards_)
        if (board) board->RegisterBuffer(buffer);
    return true;
}

std::unique_ptr<DataProcessor> MeasEngine::CreateDataProcessor(k2200::DataBuffer* buffer, const Buffers& allBuffers,
                                                               int32_t& errorCode, Errors& errors, Errors& warnings,
                                                               std::shared_ptr<ProcessorNaming> conditions) {
    (void)allBuffers;
    // Set in advance as the answer for a failure without a more exact code; Initialise receives it
    // and may replace it.
    errorCode = BUFFER_ERROR_UNKNOWN;
    if (!buffer) {
        add_internal_error(errors, "null buffer", 888);
        return nullptr;
    }
    std::unique_ptr<DataProcessor> processor = processorFactory_->Create(buffer, false);
    if (!processor) {
        errorCode = BUFFER_ERROR_UNKNOWN_DATA_TYPE;
        errors.push_back(k2200::texts::Messages.UnknownDataType);
        return nullptr;
    }
    int code = errorCode;
    const bool ok = processorFactory_->Initialise(*processor, buffer, &code, errors, &warnings, std::move(conditions));
    errorCode = code;
    if (!ok) return nullptr;
    return processor;
}

// Looks for a module with the same slot and key and makes one if there is none. The first match
// decides: if that module refuses the processor, no second one is tried.
bool MeasEngine::AssignToModul(std::unique_ptr<DataProcessor>& processor, int32_t& errorCode, Errors& errors,
                               Errors& warnings) {
    if (!processor) return false;
    k2200::DataBuffer* buffer = processor->GetBuffer();
    const SlotView* slot = buffer && conditions_ ? conditions_->FindSlot(buffer->CellParams()) : nullptr;
    // Hardware slots take a key from the cell, so cells of one slot with different keys get
    // separate modules. Other slots use the default key and so share one module per slot.
    const ModuleKey key = slot && instrument_.IsHardwareSlot(slot) ? instrument_.KeyOfCell(slot, buffer->CellParams())
                                                                   : ModuleKey{};
    // Kept before the call, since AddDataProcessor receives the owning pointer by reference and
    // can take it over; processors_ needs the address afterwards.
    DataProcessor* raw = processor.get();
    int code = errorCode;
    for (auto& module : modules_) {
        if (module->Slot() == slot && module->Key() == key) {
            const bool ok = module->AddDataProcessor(processor, &code, errors, &warnings);
            errorCode = code;
            if (ok) processors_.push_back(raw);
            return ok;
        }
    }
    if (!slot) {
        add_internal_error(errors, "null pModul", 971);
        return false;
    }
    std::unique_ptr<EngineModule> module = NewModule();
    if (!module) {
        errorCode = BUFFER_ERROR_SIGNAL_SOURCE;
        log().Log(0, "MeasEngine::AssignToModul: no hardware module factory");
        return false;
    }
    // Init has to succeed before the processor is offered. The module joins modules_ only after
    // both steps, so a failure leaves the lists of the set unchanged.
    if (!module->Init(slot, key, &code, errors) || !module->AddDataProcessor(processor, &code, errors, &warnings)) {
        errorCode = code;
        module->Clear();
        return false;
    }
    errorCode = code;
    processors_.push_back(raw);
    modules_.push_back(std::move(module));
    AddModuleId(static_cast<int32_t>(slot->SourceIndex()));
    return true;
}

// Finds or makes a module for a slot without adding a processor. Errors go only to the log, and
// the caller sees null.
EngineModule* MeasEngine::GetModul(const SlotView* slot, const std::vector<uint8_t>& acChannels,
                                   const std::vector<uint8_t>& dcChannels, const std::vector<uint8_t>& tachoChannels) {
    (void)dcChannels;
    (void)tachoChannels;
    if (!slot) return nullptr;
    const ModuleKey key = instrument_.IsHardwareSlot(slot) ? instrument_.KeyOf(slot, acChannels) : ModuleKey{};
    for (auto& module : modules_)
        if (module->Slot() == slot && module->Key() == key) return module.get();
    std::unique_ptr<EngineModule> module = NewModule();
    // Preset so that the log names the signal source as the cause when no module could be made at
    // all.
    int code = BUFFER_ERROR_SIGNAL_SOURCE;
    Errors errors;
    if (!module || !module->Init(slot, key, &code, errors)) {
        log().Logf(0, "MeasEngine::GetModul: Error while initializing hw modul %s", buffer_error_name(code));
        return nullptr;
    }
    modules_.push_back(std::move(module));
    AddModuleId(static_cast<int32_t>(slot->SourceIndex()));
    // modules_ keeps the ownership. The address stays valid when the vector grows, because only
    // the owning pointers move.
    return modules_.back().get();
}

// Holds each source once: indices 2, 2, 1 leave 2 and 1. EndInitialisation relies on this when it
// takes the size as the number of different sources.
void MeasEngine::AddModuleId(int32_t id) {
    if (std::find(moduleIds_.begin(), moduleIds_.end(), id) == moduleIds_.end()) moduleIds_.push_back(id);
}

// Must run after the last AddMeas, as it works on the complete lists. A failing module makes the
// result false, but the steps after the module loop still run.
bool MeasEngine::EndInitialisation(Errors& errors, bool onlineOption) {
    // At least 1, because the channel is divided by it below.
    const uint32_t dcPerBoard = std::max<uint32_t>(instrument_.DcPerBoard(), 1);
    if (temperatureBoard_ && temperatureBoard_->GetDcChannel() >= 0) {
        const int32_t c = temperatureBoard_->GetDcChannel();
        // With 8 inputs per board, channel 11 is input 3 of board 1. Several modules can share a
        // board, so the loop goes on after a match.
        const uint32_t m = static_cast<uint32_t>(c) / dcPerBoard;
        const int32_t k = static_cast<int32_t>(static_cast<uint32_t>(c) % dcPerBoard);
        for (auto& module : modules_) {
            if (module->Slot() && module->Slot()->BoardIndex() == m) {
                log().Logf(0, "Setting temperature board as dc source / modul = %u / ch = %d", m, k);
                module->SetDcChannelSource(k, &temperatureBoard_->GetValueProvider());
            }
        }
    }
    for (size_t i = 0; i < modules_.size(); ++i) {
        std::shared_ptr<const k2200::SpeedSourceParam> setting = instrument_.SpeedSetting(modules_[i]->Slot());
        if (!setting) continue;
        log().Logf(0, "MeasEngine::EndInitialisation: Creating speed source for modul %zu...", i);
        std::shared_ptr<SpeedSource> s = CreateSpeedSource(setting.get());
        modules_[i]->SetTachoSink(s);
        log().Logf(0, s ? "MeasEngine::EndInitialisation: Speed source for modul %zu created."
                        : "MeasEngine::EndInitialisation: Speed source for modul %zu not created.",
                   i);
    }
    bool result = true;
    // The online part is optional: without a factory, or when it returns null, cells stays null
    // for the modules and boards and no server starts.
    if (std::shared_ptr<OnlineInterfaceFactory> factory = online_interface_factory().Get()) {
        if (std::unique_ptr<EngineOnlineInterface> online = factory->Create(conditions_, onlineOption)) {
            log().Log(0, "MeasEngine: registering OnlineInterface");
            online_ = std::move(online);
            online_->SetConditionValues(conditionValues_);
        }
    }
    // Done only now because a threshold cell may have been added after the cell that refers to it.
    for (k2200::DataBuffer* buffer : measurements_) {
        const k2200::DataType type = buffer->CellParams().type;
        if (type != k2200::DataType::Density && type != k2200::DataType::MinMax) BindTreshold(buffer);
    }
    MeasCountDown& countDown = MeasCountDown::Global();
    const auto minimums = instrument_.CountDownMinimums();
    countDown.SetMinimums(minimums[0], minimums[1]);
    // Readings must be considered between this Reset and the Start below: a later Reset would drop
    // the reference, and an earlier Start would find none. Reset leaves the minimums just set.
    countDown.Reset();
    OnlineInterface* cells = online_ ? online_->Cells() : nullptr;
    for (auto& module : modules_) {
        // The first failure ends the loop, so the modules after it are not initialised to the end.
        if (!module->EndInitialisation(cells, errors, this)) {
            result = false;
            break;
        }
    }
    const std::vector<std::shared_ptr<InstrumentStatus>> statuses = GetInstrumentStatuses();
    for (auto& board : ioBoards_)
        if (board) board->EndInitialisation(cells, conditions_, statuses);
    countDown.Start();
    if (online_) {
        log().Log(0, "MeasEngine: creating OnlineServer");
        // The speed sources are handed over before the server starts, so it has them from the
        // beginning.
        online_->SetServerSpeedSources(serverSpeeds_);
        online_->StartServer();
    }
    groupIndex_ = 0;
    std::sort(moduleIds_.begin(), moduleIds_.end());
    // Takes both a switch and two different sources. Two modules on the same source count as one
    // id and run without multiplexing.
    if (multiplexer_ && moduleIds_.size() >= 2) {
        instrument_.SetMultiplexed(true);
        for (auto& module : modules_) module->SetMultiplexed(true);
    } else {
        instrument_.SetMultiplexed(false);
    }
    return result;
}

// Id 0 means that the cell has no threshold. An id that is not in the set is only logged, and the
// cell is measured without a threshold buffer.
void MeasEngine::BindTreshold(k2200::DataBuffer* buffer) {
    const uint32_t id = buffer->Item().Cell().thresholdCellId;
    if (id == 0) return;
    k2200::DataBuffer* found = GetDataBufferById(id, true);
    if (found) {
        buffer->SetThresholdBuffer(found);
        log().Logf(0, "Treshold: treshold buf(%p %s); buf(%p %s)", static_cast<void*>(found),
                   found->Item().GetName().c_str(), static_cast<void*>(buffer), buffer->Item().GetName().c_str());
    } else {
        log().Logf(0, "Treshold error: buf(%s); could not find treshold id %u", buffer->Item().GetName().c_str(), id);
    }
}

void MeasEngine::CreateIoBoards() {
    DeleteIoBoards();
    ioBoards_.clear();
    // Cleared first, so both stay null when there is no factory or it supplies no boards.
    firstInputBoard_ = secondInputBoard_ = nullptr;
    std::shared_ptr<OnlineIoFactory> factory = online_io_factory().Get();
    if (!factory) return;
    ioBoards_ = factory->CreateBoards();
    if (ioBoards_.empty()) return;
    firstInputBoard_ = ioBoards_.front().get();
    secondInputBoard_ = ioBoards_.size() > 1 ? ioBoards_[1].get() : firstInputBoard_;
}

// Destroys the boards but leaves empty entries in the vector, which is why loops over ioBoards_
// test each entry. The two plain pointers are cleared along with the boards they point to.
void MeasEngine::DeleteIoBoards() {
    for (auto& board : ioBoards_) board.reset();
    firstInputBoard_ = secondInputBoard_ = nullptr;
}

// One entry per module, in the order of modules_; an entry can be null, as HasSourceEnded allows
// for.
std::vector<std::shared_ptr<InstrumentStatus>> MeasEngine::GetInstrumentStatuses() const {
    std::vector<std::shared_ptr<InstrumentStatus>> statuses;
    for (const auto& module : modules_) statuses.push_back(module->Status());
    return statuses;
}

// Searches in the order of adding and returns the first match, or null for an unknown id.
k2200::DataBuffer* MeasEngine::GetDataBufferById(uint32_t id, bool skipAttached) const {
    // No step attaches a value source to a buffer, so skipAttached passes
    // over nothing.
    (void)skipAttached;
    for (k2200::DataBuffer* buffer : measurements_)
        if (buffer && buffer->ItemId() == id) return buffer;
    return nullptr;
}

// A set with nothing but binary inputs also counts, since those sit on the boards and not in a
// module.
bool MeasEngine::HasProcessors() const {
    for (const auto& module : modules_)
        if (module->HasProcessors()) return true;
    for (const auto& board : ioBoards_)
        if (board && board->HasInputs()) return true;
    return false;
}

// no program calls this: a query of the set offered to screens and the engine runner
bool MeasEngine::CheckAllModules(std::string& text) const {
    // Stops at the first module that fails its check, so the later ones add nothing to the text.
    for (const auto& module : modules_)
        if (!module->CheckProcessors(text)) return false;
    return true;
}

// One ended source is enough, even while other modules still deliver data. Modules without a
// status are passed over.
bool MeasEngine::HasSourceEnded() const {
    for (const auto& module : modules_) {
        std::shared_ptr<InstrumentStatus> status = module->Status();
        if (status && status->IsEndOfData()) return true;
    }
    return false;
}

bool MeasEngine::UsesIntervalTicks() const {
    for (const auto& module : modules_) {
        const int32_t trig = module->TriggerMode();
        if (trig == 2 || trig == 5 || module->RunMode() == 5) return true;
    }
    return false;
}

// Asks the modules only, so a buffer attached to an input board as a binary input is not found
// here.
bool MeasEngine::UsesBuffer(const k2200::DataBuffer* buffer) const {
    for (const auto& module : modules_)
        if (module->FindProcessorByBuffer(buffer)) return true;
    return false;
}

// Reads the trigger kind from the slot, unlike UsesIntervalTicks, which asks the module for its
// mode. A module without a slot counts as kind 0.
bool MeasEngine::HasManualTrigger() const {
    for (const auto& module : modules_) {
        const SlotView* slot = module->Slot();
        const uint32_t kind = slot ? slot->TriggerKind() : 0;
        if (kind == 2 || kind == 5) return true;
    }
    return false;
}

// Processors without a dump are skipped. The first one that fails to open ends the call, and dumps
// opened before it stay open.
bool MeasEngine::OpenTxtDumps(const std::string& folder) {
    for (DataProcessor* processor : processors_) {
        if (!processor || !processor->HasResultDump()) continue;
        if (!processor->OpenResultDump(folder)) {
            const k2200::DataBuffer* buffer = processor->GetBuffer();
            log().Logf(0, "MeasEngine: txt dump of item %u not opened in %s", buffer ? buffer->ItemId() : 0u,
                       folder.c_str());
            return false;
        }
    }
    return true;
}

void MeasEngine::Trigger() {
    // Counted before the processors are told, and also when the set has none.
    triggerPresses_.fetch_add(1);
    for (DataProcessor* processor : processors_)
        if (processor) processor->OnOneReadingButton();
}

} // namespace SignalAnalysis
