#pragma once
// The hardware module (engine/devices/HwModul) as the engine's module, with
// the engine as the module's services (processor factory, speed sources,
// groups and the set's count-down), and the instrument's source slots as the
// views the processors and the engine read.
#include <atomic>
#include <memory>
#include <vector>

#include "engine/meas/EngineModule.h"

class Instrument;
class SourceSlot;

namespace SignalAnalysis {

class MeasEngine;

std::unique_ptr<EngineModule> make_hardware_module(MeasEngine& engine);

// The slot of the instrument as a processor's SlotView.
class SourceSlotView;

// The instrument (settings/instrument) as the engine sees it. The slot views
// are made for the slots present at construction; make a new view after the
// instrument rebuilds its slots.
class InstrumentEngineView : public EngineInstrument {
public:
    explicit InstrumentEngineView(Instrument& instrument);
    ~InstrumentEngineView() override;

    uint32_t SlotCount() const override;
    const SlotView* Slot(uint32_t index) const override;
    const SlotView* SlotOf(const k2200::DataCellTypeParam& cell) const override;
    std::string NameOf(uint32_t itemId) const override;
    uint32_t AcPerBoard() const override;
    uint32_t DcPerBoard() const override;
    uint32_t BoardsPerSource() const override;
    bool HasInvalidTachoPulses() const override;
    // The instrument's answer for the cell's data type (Instrument::IsMeasAllowed:
    // DC types need DC inputs, the speed a tacho).
    bool IsMeasAllowed(const k2200::DataCellTypeParam& cell) const override;
    bool HasHardwareSource() const override;
    bool IsHardwareSlot(const SlotView* slot) const override;
    void ResetActiveMeasSettings() override;
    // The instrument's own flag, which the status display reads.
    void SetMultiplexed(bool on) override;
    bool IsMultiplexed() const override;
    void SetMultiplexerError(bool on) override { multiplexerError_ = on; }
    bool IsMultiplexerError() const { return multiplexerError_; }
    std::shared_ptr<const k2200::SpeedSourceParam> SpeedSetting(const SlotView* slot) const override;
    ModuleKey KeyOf(const SlotView* slot, const std::vector<uint8_t>& acChannels) const override;
    ModuleKey KeyOfCell(const SlotView* slot, const k2200::DataCellTypeParam& cell) const override;
    std::array<uint8_t, 4> IcpFlags(const SlotView* slot) const override;
    void StartWendlePool() override;
    void RemoveOldAverageStates(const std::string& keepName) override;
    std::unique_ptr<TemperatureBoard> CreateTemperatureBoard() override;
    std::unique_ptr<MultiplexerSwitch> CreateMultiplexer() override;
    std::array<double, 2> CountDownMinimums() const override;

    // The instrument's slot behind a view of this instrument; null otherwise.
    static ::SourceSlot* SourceOf(const SlotView* slot);

private:
    Instrument& instrument_;
    std::vector<std::unique_ptr<SourceSlotView>> views_;
    std::atomic<bool> multiplexerError_{false};
};

} // namespace SignalAnalysis
