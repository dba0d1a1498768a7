#include "engine/meas/HwModulAdapter.h"

#include <algorithm>

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/params/SpeedSourceParam.h"
#include "engine/boards/MultiplexerBoard.h"
#include "engine/boards/TemperatureBoard.h"
#include "engine/devices/HwModul.h"
#include "engine/meas/MeasCountDown.h"
#include "engine/meas/MeasEngine.h"
#include "processing/averaging/LongTermAverager.h"
#include "processing/processors/DataProcessor.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"

namespace SignalAnalysis {

// ---- the slot view -----------------------------------------------------------------------

class SourceSlotView : public SlotView {
public:
    SourceSlotView(::SourceSlot& slot, Instrument& instrument) : slot_(slot), instrument_(instrument) {}
    ::SourceSlot& Source() const { return slot_; }

    int32_t Kind() const override { return slot_.kind; }
    uint32_t SourceIndex() const override { return slot_.muxPosition; }
    uint32_t BoardIndex() const override { return slot_.boardNumber; }
    uint32_t BoardsTotal() const override { return instrument_.boardCount; }
    uint32_t BoardsPerSource() const override { return std::max<uint32_t>(instrument_.boardCount, 1); }
    uint32_t AcPerBoard() const override { return instrument_.acPerBoard; }
    uint32_t DcPerBoard() const override { return instrument_.dcPerBoard; }
    bool HasAcChannel(unsigned n) const override { return Played() ? slot_.IsAcChannelEnabled(n) : n < 4; }
    bool HasDcChannel(unsigned n) const override { return Played() ? slot_.IsDcChannelEnabled(n) : n < 4; }
    bool HasTacho() const override { return slot_.GetTacho(0) != nullptr; }
    const k2200::Sensor* GetAcSensor(unsigned n) const override { return slot_.GetAcChannel(n); }
    const k2200::ChannelSettings* GetDcChannel(unsigned n) const override { return slot_.GetDcChannel(n); }
    // The active "trig" value (0 none, 1 external, 2 manual, 3 amplitude, 4
    // tacho, 5 manual sequential); "TrigMode" is the run mode, not the kind.
    uint32_t TriggerKind() const override {
        return static_cast<uint32_t>(std::max(0, meas_settings::Trig(slot_.active)));
    }
    int32_t TriggerPercent() const override { return meas_settings::Pretrig(slot_.active); }
    bool UsesMeasuredSpeed() const override {
        const k2200::SpeedSourceParam* s = slot_.settings.speedSource.get();
        return s && s->GetKind() > k2200::kSpeedSourceNoSpeed;
    }
    double LineFrequency() const override { return slot_.lineFrequency; }
    double FixedSpeed() const override { return slot_.runSpeed; }
    bool PulsesPerRotationValid() const override { return !slot_.IsTachoPulsesFractional(); }
    bool SpeedMultiplierIsOne() const override { return slot_.HasSpeedMultiplierOne(); }
    bool LengthInMetres(double& metres) const override {
        metres = 0.0;
        return false;
    }

private:
    bool Played() const { return slot_.kind == ::SourceSlot::kRecording || slot_.kind == ::SourceSlot::kWav; }

    ::SourceSlot& slot_;
    Instrument& instrument_;
};

// ---- the instrument view -----------------------------------------------------------------

namespace {

class MultiplexerAdapter : public MultiplexerSwitch {
public:
    explicit MultiplexerAdapter(std::unique_ptr<MultiplexerBoard> board) : board_(std::move(board)) {}
    bool Switch(int32_t group, int32_t boardsPerSource, const uint8_t icpFlags[4]) override {
        return board_->Switch(group, boardsPerSource, icpFlags);
    }

private:
    std::unique_ptr<MultiplexerBoard> board_;
};

ModuleKey key_of(std::pair<bool, uint32_t> p) { return {p.first, p.second}; }

} // namespace

InstrumentEngineView::InstrumentEngineView(Instrument& instrument) : instrument_(instrument) {
    for (auto& slot : instrument_.slots) views_.push_back(std::make_unique<SourceSlotView>(*slot, instrument_));
}

InstrumentEngineView::~InstrumentEngineView() = default;

::SourceSlot* InstrumentEngineView::SourceOf(const SlotView* slot) {
    const auto* view = dynamic_cast<const SourceSlotView*>(slot);
    return view ? &view->Source() : nullptr;
}

uint32_t InstrumentEngineView::SlotCount() const { return static_cast<uint32_t>(views_.size()); }

const SlotView* InstrumentEngineView::Slot(uint32_t index) const {
    return index < views_.size() ? views_[index].get() : nullptr;
}

const SlotView* InstrumentEngineView::SlotOf(const k2200::DataCellTypeParam& cell) const {
    ::SourceSlot* slot = instrument_.GetSlotForCell(cell);
    for (const auto& view : views_)
        if (&view->Source() == slot) return view.get();
    return nullptr;
}

std::string InstrumentEngineView::NameOf(uint32_t itemId) const { return std::to_string(itemId); }
uint32_t InstrumentEngineView::AcPerBoard() const { return instrument_.acPerBoard; }
uint32_t InstrumentEngineView::DcPerBoard() const { return instrument_.dcPerBoard; }
uint32_t InstrumentEngineView::BoardsPerSource() const { return std::max<uint32_t>(instrument_.boardCount, 1); }
bool InstrumentEngineView::HasInvalidTachoPulses() const { return instrument_.AnyFractionalTachoPulses(); }
void InstrumentEngineView::SetMultiplexed(bool on) { instrument_.multiplexed = on; }
bool InstrumentEngineView::IsMultiplexed() const { return instrument_.multiplexed.load(); }
bool InstrumentEngineView::IsMeasAllowed(const k2200::DataCellTypeParam& cell) const {
    return instrument_.IsMeasAllowed(static_cast<int32_t>(cell.type));
}
bool InstrumentEngineView::HasHardwareSource() const { return instrument_.FindHardwareSource().first; }

bool InstrumentEngineView::IsHardwareSlot(const SlotView* slot) const {
    ::SourceSlot* s = SourceOf(slot);
    return s && s->kind == ::SourceSlot::kBoard;
}

void InstrumentEngineView::ResetActiveMeasSettings() { instrument_.ResetActiveMeasSettings(); }

std::shared_ptr<const k2200::SpeedSourceParam> InstrumentEngineView::SpeedSetting(const SlotView* slot) const {
    ::SourceSlot* s = SourceOf(slot);
    if (!s || !s->settings.speedSource) return nullptr;
    // The slot keeps the setting; the set-up reads it while the slot stands.
    return std::shared_ptr<const k2200::SpeedSourceParam>(s->settings.speedSource.get(),
                                                           [](const k2200::SpeedSourceParam*) {});
}

ModuleKey InstrumentEngineView::KeyOf(const SlotView* slot, const std::vector<uint8_t>& acChannels) const {
    ::SourceSlot* s = SourceOf(slot);
    return s ? key_of(s->GetSourceDeviceChannel(acChannels)) : ModuleKey{};
}

ModuleKey InstrumentEngineView::KeyOfCell(const SlotView* slot, const k2200::DataCellTypeParam& cell) const {
    ::SourceSlot* s = SourceOf(slot);
    return s ? key_of(s->GetSourceDeviceChannel(cell)) : ModuleKey{};
}

std::array<uint8_t, 4> InstrumentEngineView::IcpFlags(const SlotView* slot) const {
    std::array<uint8_t, 4> flags{};
    if (::SourceSlot* s = SourceOf(slot)) s->GetIcpFlags(flags);
    return flags;
}

void InstrumentEngineView::StartWendlePool() { instrument_.EnsureWendlePool(true); }

void InstrumentEngineView::RemoveOldAverageStates(const std::string& keepName) {
    ::LongTermAverager::RemoveOldStateFiles(keepName);
}

std::unique_ptr<TemperatureBoard> InstrumentEngineView::CreateTemperatureBoard() { return TemperatureBoard::Create(); }

std::unique_ptr<MultiplexerSwitch> InstrumentEngineView::CreateMultiplexer() {
    std::unique_ptr<MultiplexerBoard> board = MultiplexerBoard::Create();
    if (!board) return nullptr;
    return std::make_unique<MultiplexerAdapter>(std::move(board));
}

std::array<double, 2> InstrumentEngineView::CountDownMinimums() const {
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    return {double(g.minimalMeasCountDownGraph), double(g.minimalMeasCountDownGlobal)};
}

// ---- the module ----------------------------------------------------------------------------

namespace {

// A processor's reading as the count-down reads it.
class ProcessorReading : public CountDownReading {
public:
    explicit ProcessorReading(DataProcessor& p) : p_(p) {}
    double TotalSeconds() const override { return p_.GetBuffer() ? p_.GetBuffer()->GetTotalDuration(0) : 0.0; }
    double FirstSeconds() const override { return p_.GetBuffer() ? p_.GetBuffer()->GetRecordDuration() : 0.0; }
    double PerReadingSeconds() const override { return FirstSeconds(); }
    int32_t CompletedReadings() const override { return p_.StoredCount(); }
    // A reading of several averages counts them all, not only the frame in work.
    double ElapsedSeconds() const override { return p_.ReadingSeconds(); }
    void EnableCountDown() override { p_.SetCountDownOn(true); }

private:
    DataProcessor& p_;
};

class EngineServices : public ModuleServices {
public:
    explicit EngineServices(MeasEngine& engine) : engine_(engine) {}
    std::unique_ptr<DataProcessor> CreateDataProcessor(k2200::DataBuffer* buffer, int* errorCode, Errors& errors,
                                                       Errors* warnings) override {
        Errors ignored;
        int32_t code = 0;
        auto p = engine_.CreateDataProcessor(buffer, {}, code, errors, warnings ? *warnings : ignored,
                                             engine_.InitConditions());
        if (errorCode) *errorCode = code;
        return p;
    }
    std::shared_ptr<SpeedSource> CreateSpeedSource(const k2200::SpeedSourceParam& setting, ::HwModul&) override {
        return engine_.CreateSpeedSource(&setting);
    }
    std::shared_ptr<TresholdGroup> CreateTresholdGroup(int32_t machine) override {
        return engine_.CreateTresholdGroup(machine);
    }
    std::shared_ptr<SpeedDetectionGroup> CreateSpeedDetectionGroup(uint32_t machine, uint32_t source) override {
        return engine_.CreateSpeedDetectionGroup(machine, source);
    }
    void CountDownConsider(DataProcessor& processor) override {
        readings_.push_back(std::make_unique<ProcessorReading>(processor));
        MeasCountDown::Global().Consider(readings_.back().get());
    }
    void CountDownUpdate() override { MeasCountDown::Global().Update(); }
    void CountDownClearStarted() override { MeasCountDown::Global().ClearStarted(); }

private:
    MeasEngine& engine_;
    std::vector<std::unique_ptr<ProcessorReading>> readings_;
};

class HardwareModule : public EngineModule {
public:
    explicit HardwareModule(MeasEngine& engine) : services_(engine), module_(&services_) {}
    ~HardwareModule() override {
        // The count-down may still point at a reading of this module.
        MeasCountDown::Global().Reset();
        module_.Clear();
    }

    bool Init(const SlotView* slot, ModuleKey key, int* errorCode, Errors& errors) override {
        slot_ = slot;
        key_ = key;
        ::SourceSlot* source = InstrumentEngineView::SourceOf(slot);
        if (!source) {
            *errorCode = BUFFER_ERROR_SIGNAL_SOURCE;
            return false;
        }
        return module_.Init(source, key.fromSource, key.number, errorCode, errors);
    }
    bool AddDataProcessor(std::unique_ptr<DataProcessor>& processor, int* errorCode, Errors& errors,
                          Errors* warnings) override {
        return module_.AddDataProcessor(std::move(processor), errorCode, errors, warnings);
    }
    bool EndInitialisation(OnlineInterface* online, Errors& errors, MeasEngine*) override {
        return module_.EndInitialisation(online, errors);
    }
    DataProcessor* CreateAdditionalProcessor(const k2200::DataCellTypeParam& cell, int* errorCode,
                                             Errors& errors) override {
        return module_.CreateAdditionalProcessor(cell, errorCode, errors, nullptr);
    }
    const SlotView* Slot() const override { return slot_; }
    ModuleKey Key() const override { return key_; }
    std::vector<DataProcessor*> Processors() const override { return module_.Processors(); }
    bool HasProcessors() const override { return module_.HasProcessors(); }
    bool CheckProcessors(std::string&) const override { return true; }
    DataProcessor* FindProcessorByBuffer(const k2200::DataBuffer* buffer) const override {
        return module_.FindProcessorByBuffer(buffer);
    }
    std::shared_ptr<InstrumentStatus> Status() const override { return module_.SharedStatus(); }
    int32_t TriggerMode() const override {
        ::SourceSlot* s = InstrumentEngineView::SourceOf(slot_);
        return s ? meas_settings::Trig(s->active) : 0;
    }
    int32_t RunMode() const override { return module_.RunMode(); }
    void AddAcListener(std::shared_ptr<AcSignalListener> l) override { module_.AddAcListener(std::move(l)); }
    void AddDcListener(std::shared_ptr<DcSignalListener> l) override { module_.AddDcListener(std::move(l)); }
    void AddTachoListener(std::shared_ptr<TachoSignalListener> l) override { module_.AddTachoListener(std::move(l)); }
    void SetTachoSink(std::shared_ptr<SpeedSource> s) override { module_.SetTachoSink(std::move(s)); }
    void SetDcChannelSource(int32_t channel, DcValueProvider* provider) override {
        module_.SetDcChannelSource(channel, provider);
    }
    bool StartMeas() override { return module_.StartMeas(); }
    void WaitMeas() override { module_.WaitMeasLoopEnd(); }
    bool HasFinished() const override { return module_.HasFinished(); }
    void FinishMeas() override { module_.FinishMeas(); }
    void Stop(bool keepSource, bool waitForReadings) override { module_.Stop(keepSource, waitForReadings); }
    void Pause() override { module_.Pause(); }
    void Resume() override { module_.Resume(); }
    void Clear() override { module_.Clear(); }
    void SetMultiplexed(bool on) override { module_.SetMultiplexed(on); }
    void SetRestartPermitted(bool on) override { module_.SetRestartPermitted(on); }
    void SignalInterval() override { module_.SignalInterval(); }
    void SetReferenceTime(plat::FileTime time, int32_t bias) override { module_.SetReferenceTime(time, bias); }
    std::recursive_mutex& ProcessingLock() override { return module_.ProcessingLock(); }

private:
    EngineServices services_;
    ::HwModul module_;
    const SlotView* slot_ = nullptr;
    ModuleKey key_;
};

} // namespace

std::unique_ptr<EngineModule> make_hardware_module(MeasEngine& engine) {
    return std::make_unique<HardwareModule>(engine);
}

} // namespace SignalAnalysis
