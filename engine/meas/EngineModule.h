#pragma once
// What the measurement engine asks of a hardware module and of the
// instrument around it. The hardware module (a device with its measurement
// thread) implements EngineModule; the engine makes modules through the
// installed EngineModuleFactory, so tests run the engine over fake modules
// and the program installs the real one at start-up. EngineInstrument is the
// engine's view of the instrument's slots, counts and flags.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Time.h"
#include "system/utils/ServiceSlot.h"

namespace k2200 {
class DataBuffer;
class DataCellTypeParam;
class SpeedSourceParam;
} // namespace k2200

class InstrumentStatus;
struct DcValueProvider;
class TemperatureBoard;

namespace SignalAnalysis {

class AcSignalListener;
class DataProcessor;
class DcSignalListener;
class OnlineInterface;
class ProcessorNaming;
class SlotView;
class SpeedSource;
class TachoSignalListener;
class MeasEngine;

// Which module of a slot serves a processor: channels from a source device
// (a wireless device's number) get a module of their own.
struct ModuleKey {
    bool fromSource = false;
    uint32_t number = 0;
    bool operator==(const ModuleKey& o) const { return fromSource == o.fromSource && (!fromSource || number == o.number); }
};

class EngineModule {
public:
    using Errors = std::vector<std::string>;
    virtual ~EngineModule() = default;

    // ---- set-up ----
    virtual bool Init(const SlotView* slot, ModuleKey key, int* errorCode, Errors& errors) = 0;
    // Takes the processor (moves from it) on success; leaves it with the
    // caller on failure.
    virtual bool AddDataProcessor(std::unique_ptr<DataProcessor>& processor, int* errorCode, Errors& errors,
                                  Errors* warnings) = 0;
    virtual bool EndInitialisation(OnlineInterface* online, Errors& errors, MeasEngine* engine) = 0;
    // A processor for an auxiliary cell, made through the engine and kept by
    // the module; null with the code and texts.
    virtual DataProcessor* CreateAdditionalProcessor(const k2200::DataCellTypeParam& cell, int* errorCode,
                                                     Errors& errors) = 0;
    virtual const SlotView* Slot() const = 0;
    virtual ModuleKey Key() const = 0;
    virtual std::vector<DataProcessor*> Processors() const = 0;
    virtual bool HasProcessors() const { return !Processors().empty(); }
    virtual bool CheckProcessors(std::string& text) const = 0;
    virtual DataProcessor* FindProcessorByBuffer(const k2200::DataBuffer* buffer) const = 0;
    virtual std::shared_ptr<InstrumentStatus> Status() const = 0;
    // The slot's active trigger mode and the module's run mode.
    virtual int32_t TriggerMode() const = 0;
    virtual int32_t RunMode() const = 0;

    // ---- data path hooks ----
    virtual void AddAcListener(std::shared_ptr<AcSignalListener> listener) = 0;
    virtual void AddDcListener(std::shared_ptr<DcSignalListener> listener) = 0;
    virtual void AddTachoListener(std::shared_ptr<TachoSignalListener> listener) = 0;
    virtual void SetTachoSink(std::shared_ptr<SpeedSource> source) = 0;
    virtual void SetDcChannelSource(int32_t channel, DcValueProvider* provider) = 0;

    // ---- run ----
    // Starts the measurement thread; false when none was started.
    virtual bool StartMeas() = 0;
    // Waits until the measurement thread has ended (at once without one).
    virtual void WaitMeas() = 0;
    virtual bool HasFinished() const = 0;
    virtual void FinishMeas() = 0;
    virtual void Stop(bool keepSource, bool waitForReadings) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Stops the measurement loop and deletes the processors.
    virtual void Clear() = 0;
    virtual void SetMultiplexed(bool on) = 0;
    virtual void SetRestartPermitted(bool on) = 0;
    virtual void SignalInterval() = 0;
    virtual void SetReferenceTime(plat::FileTime time, int32_t bias) = 0;
    virtual std::recursive_mutex& ProcessingLock() = 0;
};

class EngineModuleFactory {
public:
    virtual ~EngineModuleFactory() = default;
    virtual std::unique_ptr<EngineModule> Create(MeasEngine& engine) = 0;
};

// A factory installed here replaces the hardware module (tests).
utils::ServiceSlot<EngineModuleFactory>& engine_module_factory();

// The multiplexer board as the engine switches it.
class MultiplexerSwitch {
public:
    virtual ~MultiplexerSwitch() = default;
    virtual bool Switch(int32_t group, int32_t boardsPerSource, const uint8_t icpFlags[4]) = 0;
};

class EngineInstrument {
public:
    virtual ~EngineInstrument() = default;
    virtual uint32_t SlotCount() const = 0;
    virtual const SlotView* Slot(uint32_t index) const = 0;
    virtual const SlotView* SlotOf(const k2200::DataCellTypeParam& cell) const = 0;
    virtual std::string NameOf(uint32_t itemId) const = 0;
    virtual uint32_t AcPerBoard() const = 0;
    virtual uint32_t DcPerBoard() const = 0;
    virtual uint32_t BoardsPerSource() const = 0;
    virtual bool HasInvalidTachoPulses() const = 0;
    virtual bool IsMeasAllowed(const k2200::DataCellTypeParam& cell) const = 0;
    virtual bool HasHardwareSource() const = 0;
    virtual bool IsHardwareSlot(const SlotView* slot) const = 0;
    virtual void ResetActiveMeasSettings() = 0;
    virtual void SetMultiplexed(bool on) = 0;
    virtual bool IsMultiplexed() const = 0;
    virtual void SetMultiplexerError(bool on) = 0;
    // The slot's speed-source setting; null without one.
    virtual std::shared_ptr<const k2200::SpeedSourceParam> SpeedSetting(const SlotView* slot) const = 0;
    // The key of the slot for the given module channels (the first AC
    // channel whose sensor comes from the source device).
    virtual ModuleKey KeyOf(const SlotView* slot, const std::vector<uint8_t>& acChannels) const = 0;
    // The same over the AC channels of a cell.
    virtual ModuleKey KeyOfCell(const SlotView* slot, const k2200::DataCellTypeParam& cell) const = 0;
    virtual std::array<uint8_t, 4> IcpFlags(const SlotView* slot) const = 0;
    virtual void StartWendlePool() {}
    // Removes long-term-average state files of other sets.
    virtual void RemoveOldAverageStates(const std::string& keepName) { (void)keepName; }
    // None by default.
    virtual std::unique_ptr<TemperatureBoard> CreateTemperatureBoard();
    virtual std::unique_ptr<MultiplexerSwitch> CreateMultiplexer() { return nullptr; }
    // The settings' two count-down minimums (graph, global), in seconds.
    virtual std::array<double, 2> CountDownMinimums() const { return {4.0, 4.0}; }
};

} // namespace SignalAnalysis
