/*
 * Lets a test run the real MeasEngine without devices or signal processing. Rig puts the factories
 * into an engine; Build then adds measurements, for which the engine obtains FakeProcessors and
 * Modules and takes ownership of them. Starting a Module launches a thread that merely sleeps,
 * counts blocks and, on request, stores readings. Tests steer new and running modules through the
 * one ModuleShared of the factory and read the recorded calls from the fakes' public fields. Plain
 * fields read by module threads have to be set before the measurement starts; the atomic ones may
 * change while it runs.
 */
#pragma once
// Stand-ins around the measurement engine: source slots, an instrument view,
// processors made by a replaceable factory, hardware modules whose
// measurement thread runs a given number of 10 ms blocks (or until stopped)
// and a multiplexer that fails on demand. Every module records its calls.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/params/SpeedSourceParam.h"
#include "core/records/ProjectItem.h"
#include "engine/meas/EngineModule.h"
#include "engine/meas/MeasEngine.h"
#include "engine/meas/ProcessorFactory.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/DataProcessorFft.h"
#include "processing/speed/SignalListener.h"
#include "settings/instrument/InstrumentStatus.h"
#include "system/threads/WorkerThread.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/Eventually.h"

namespace enginetest {

using namespace SignalAnalysis;

class TestSlot : public proctest::FakeSlot {
public:
    uint32_t BoardIndex() const override { return board; }
    uint32_t board = 0;
};

// Does no processing. It keeps the groups it is added to as bare pointers in call order, so a test
// can see how the engine grouped it; the pointers are valid just as long as the groups live.
class FakeProcessor : public DataProcessor {
public:
    // Sets the inherited buffer directly, because the factory below hands out processors without
    // running any real preparation.
    void Bind(k2200::DataBuffer* b) { buffer = b; }
    std::vector<TresholdGroup*> tresholdGroups;
    std::vector<SpeedDetectionGroup*> detectionGroups;
    void AddToTresholdGroup(TresholdGroup* g) override { tresholdGroups.push_back(g); }
    void AddToSpeedDetectionGroup(SpeedDetectionGroup* g) override { detectionGroups.push_back(g); }

protected:
    bool Prepare(k2200::DataBuffer*, int*, Errors&, Errors*) override { return true; }
    bool BeginMeasuring(int) override { return true; }
    void ResetReading() override {}
};

// Makes FakeProcessors; item ids listed in failures fail Init with their code.
class FakeProcessorFactory : public ProcessorFactory {
public:
    std::unique_ptr<DataProcessor> Create(const k2200::DataBuffer* buffer, bool useSourceType) override {
        // Counts every request, including those refused below. The lookup in the real processor
        // table keeps the fake honest: a cell type without a row gets no processor here either.
        ++created;
        if (!buffer || !find_processor_row(buffer->CellParams(), useSourceType)) return nullptr;
        return std::make_unique<FakeProcessor>();
    }
    bool Initialise(DataProcessor& processor, k2200::DataBuffer* buffer, int* errorCode, Errors& errors, Errors*,
                    std::shared_ptr<ProcessorNaming>) override {
        // The cast relies on Create making nothing but FakeProcessors. Binding comes before the
        // failure lookup, so a processor that fails still knows its buffer.
        static_cast<FakeProcessor&>(processor).Bind(buffer);
        auto it = failures.find(buffer->ItemId());
        if (it != failures.end()) {
            *errorCode = it->second;
            errors.push_back("init failed");
            return false;
        }
        *errorCode = 0;
        return true;
    }
    // Maps an item id to the error code its initialisation reports; empty means that every item
    // succeeds.
    std::map<uint32_t, int> failures;
    int created = 0;
};

// Each slot carries its index both as source and as board number, so a channel number alone
// determines the slot. The remaining answers come from public fields that a test sets beforehand
// or reads afterwards.
class Instrument : public EngineInstrument {
public:
    explicit Instrument(uint32_t slots = 1) {
        for (uint32_t i = 0; i < slots; ++i) {
            auto s = std::make_unique<TestSlot>();
            s->sourceIndex = i;
            s->board = i;
            slotList.push_back(std::move(s));
        }
    }
    uint32_t SlotCount() const override { return uint32_t(slotList.size()); }
    const SlotView* Slot(uint32_t i) const override { return i < slotList.size() ? slotList[i].get() : nullptr; }
    // The slot of a cell: the one its first channel's board gives.
    const SlotView* SlotOf(const k2200::DataCellTypeParam& cell) const override {
        uint8_t ch = 0;
        cell.GetChannel1(ch);
        // Four channels to a board and one board to a source, in line with the counts reported
        // below: channel 6 belongs to slot 1. A channel beyond the last slot gives null.
        return Slot(ch / 4);
    }
    std::string NameOf(uint32_t id) const override { return "item " + std::to_string(id); }
    uint32_t AcPerBoard() const override { return 4; }
    uint32_t DcPerBoard() const override { return 4; }
    uint32_t BoardsPerSource() const override { return 1; }
    bool HasInvalidTachoPulses() const override { return invalidTacho; }
    bool IsMeasAllowed(const k2200::DataCellTypeParam& cell) const override {
        return !refusedTypes.count(int(cell.type));
    }
    bool HasHardwareSource() const override { return hardware; }
    bool IsHardwareSlot(const SlotView*) const override { return hardware; }
    void ResetActiveMeasSettings() override {}
    void SetMultiplexed(bool on) override { multiplexed = on; }
    bool IsMultiplexed() const override { return multiplexed; }
    // The flag follows the latest call, while the counter grows with each report of an error and
    // is not lowered when the error is cleared.
    void SetMultiplexerError(bool on) override {
        if (on) multiplexerErrors++;
        multiplexerError = on;
    }
    std::shared_ptr<const k2200::SpeedSourceParam> SpeedSetting(const SlotView* slot) const override {
        auto it = speedSettings.find(slot);
        return it == speedSettings.end() ? nullptr : it->second;
    }
    // A single matching channel decides for the whole list, and channels repeat by four: {4, 7}
    // gives the wireless key because 7 % 4 is 3. The slot plays no part, so channel 3 of slot 0
    // and channel 7 of slot 1 share one key. Other lists give the default key.
    ModuleKey KeyOf(const SlotView*, const std::vector<uint8_t>& ac) const override {
        // Channel 3 stands for a channel of a wireless device numbered 7.
        for (uint8_t c : ac)
            if (c % 4 == 3) return {true, 7};
        return {};
    }
    ModuleKey KeyOfCell(const SlotView* slot, const k2200::DataCellTypeParam& cell) const override {
        uint8_t ch = 0;
        cell.GetChannel1(ch);
        return KeyOf(slot, {ch});
    }
    std::array<uint8_t, 4> IcpFlags(const SlotView*) const override { return {}; }
    // Without a function in makeMultiplexer there is no multiplexer and the result is null. With
    // one, the test's function is called for each request.
    std::unique_ptr<MultiplexerSwitch> CreateMultiplexer() override {
        return makeMultiplexer ? makeMultiplexer() : nullptr;
    }
    void StartWendlePool() override { poolStarted = true; }

    std::vector<std::unique_ptr<TestSlot>> slotList;
    // Holds data types as integers; IsMeasAllowed refuses exactly these, so an empty set allows
    // everything.
    std::set<int> refusedTypes;
    bool invalidTacho = false;
    bool hardware = false;
    std::atomic<bool> multiplexed{false};
    std::atomic<bool> multiplexerError{false};
    std::atomic<int> multiplexerErrors{0};
    std::atomic<bool> poolStarted{false};
    // Keyed by the address of a slot in slotList. A slot without an entry has no speed setting and
    // gives null.
    std::map<const SlotView*, std::shared_ptr<const k2200::SpeedSourceParam>> speedSettings;
    std::function<std::unique_ptr<MultiplexerSwitch>()> makeMultiplexer;
};

// The list of groups is shared with the test, so it can still be read after the multiplexer has
// been destroyed. It has no lock and should be read when switching has stopped. A failing switch
// returns before it is noted, so the list holds successful switches alone.
class Multiplexer : public MultiplexerSwitch {
public:
    explicit Multiplexer(std::shared_ptr<std::vector<int32_t>> log, bool failing = false)
        : switched(std::move(log)), fail(failing) {}
    bool Switch(int32_t group, int32_t, const uint8_t*) override {
        if (fail) return false;
        switched->push_back(group);
        return true;
    }
    std::shared_ptr<std::vector<int32_t>> switched;
    bool fail;
};

// What every module of a test shares: the order in which measurement
// threads started (by source index) and the behaviour of new modules.
struct ModuleShared {
    // Guards starts, nothing else. The counters are atomic, and the plain settings below are read
    // by module threads without it.
    std::mutex lock;
    std::vector<uint32_t> starts;
    // Blocks a measurement runs; 0: until stopped.
    int blocks = 2;
    // With 0 a measurement that runs to its end marks its module as finished; with any other value
    // it ends without doing so.
    int32_t runMode = 0;
    // Called on the module's thread when it starts (e.g. a call back into the engine).
    std::function<void()> onStart;
    // Holds modules in their measurement thread until released.
    std::atomic<bool> hold{false};
    // Module threads now inside their measurement. It falls as the very last step, so at 0 the
    // results of those threads are already in place.
    std::atomic<int> alive{0};
    // Blocks of every module, also of modules already deleted.
    std::atomic<int> blocksDone{0};
    bool endInitFails = false;
    // A measurement ends with the source's end of data.
    bool endOfData = false;
    // Each block stores a reading into the buffer of every processor.
    bool storesReadings = false;
};

// Owns its processors and one thread that works on them. StartMeas launches the thread, Stop
// merely asks it to end, and WaitMeas waits for it. Stop and Clear are the calls that raise
// stopRequested, so a module that is paused, held or running without a block count needs one of
// them before it is waited for.
class Module : public EngineModule {
public:
    explicit Module(std::shared_ptr<ModuleShared> s) : shared(std::move(s)) {}
    // The thread's function uses this object, so it has to end before any member goes away.
    ~Module() override { thread.Stop(static_cast<uint32_t>(testsupport::WaitBoundMs())); }

    bool Init(const SlotView* s, ModuleKey k, int* code, Errors&) override {
        slot = s;
        key = k;
        *code = 0;
        return true;
    }
    bool AddDataProcessor(std::unique_ptr<DataProcessor>& p, int* code, Errors&, Errors*) override {
        *code = 0;
        // Ownership moves out of the caller's pointer, which is null afterwards.
        owned.push_back(std::move(p));
        return true;
    }
    bool EndInitialisation(OnlineInterface*, Errors&, MeasEngine*) override {
        ++endInits;
        // Initialisation can be made to fail for one module through its own field or for all of
        // them through the shared one. The call is counted either way.
        return endInitResult && !shared->endInitFails;
    }
    DataProcessor* CreateAdditionalProcessor(const k2200::DataCellTypeParam&, int* code, Errors&) override {
        *code = 0;
        // This is a DataProcessorSpec with no buffer bound here, so code that walks owned must not
        // assume FakeProcessor or a buffer. The module keeps it, and the returned pointer is valid
        // until Clear.
        owned.push_back(std::make_unique<DataProcessorSpec>());
        return owned.back().get();
    }
    const SlotView* Slot() const override { return slot; }
    ModuleKey Key() const override { return key; }
    std::vector<DataProcessor*> Processors() const override {
        std::vector<DataProcessor*> list;
        for (auto& p : owned) list.push_back(p.get());
        return list;
    }
    bool CheckProcessors(std::string&) const override { return true; }
    DataProcessor* FindProcessorByBuffer(const k2200::DataBuffer* b) const override {
        for (auto& p : owned)
            if (p->GetBuffer() == b) return p.get();
        return nullptr;
    }
    std::shared_ptr<InstrumentStatus> Status() const override { return status; }
    int32_t TriggerMode() const override { return 0; }
    int32_t RunMode() const override { return shared->runMode; }
    void AddAcListener(std::shared_ptr<AcSignalListener> l) override { acListeners.push_back(l); }
    void AddDcListener(std::shared_ptr<DcSignalListener> l) override { dcListeners.push_back(l); }
    void AddTachoListener(std::shared_ptr<TachoSignalListener> l) override { tachoListeners.push_back(l); }
    void SetTachoSink(std::shared_ptr<SpeedSource> s) override {
        // Tells a sink set to null apart from one never set.
        sinkSet = true;
        sink = std::move(s);
    }
    void SetDcChannelSource(int32_t, DcValueProvider*) override {}

    bool StartMeas() override {
        {
            // Noted on the caller's thread before the new one exists, so the list shows the order
            // of the StartMeas calls, not of thread scheduling. The inner block frees the lock
            // before the launch; 99 marks a module without a slot.
            std::lock_guard guard(shared->lock);
            shared->starts.push_back(slot ? slot->SourceIndex() : 99);
        }
        // Reset ahead of the launch. Resetting it inside the thread could erase a Stop that
        // arrived right after the start.
        stopRequested = false;
        return thread.Start([this] {
            ++shared->alive;
            if (shared->onStart) shared->onStart();
            // With blocks at 2 and no hold, two passes run, about 20 ms. While hold is set the
            // count is ignored, and after its release the loop ends at the next check if the count
            // has been reached. A stop during a pause leaves the inner wait, and that pass still
            // counts its block.
            for (int i = 0; (shared->blocks == 0 || i < shared->blocks || shared->hold) && !stopRequested; ++i) {
                while (paused && !stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                ++blocksDone;
                ++shared->blocksDone;
                // Runs on the module's thread without a lock on owned, so the processors and their
                // buffers must stay in place until the thread has ended. Processors without a
                // buffer are passed over.
                if (shared->storesReadings)
                    for (auto& p : owned)
                        if (p->GetBuffer()) p->GetBuffer()->StoreRecord(k2200::MeasHeader{}, true, false);
            }
            // A stopped measurement does not count as finished; HasFinished becomes true just for
            // one that used up its blocks.
            if (!stopRequested && shared->runMode == 0) finished = true;
            if (shared->endOfData) status->SetEndOfData(true);
            --shared->alive;
        });
    }
    void WaitMeas() override { thread.Stop(static_cast<uint32_t>(testsupport::WaitBoundMs())); }
    bool HasFinished() const override { return finished; }
    void FinishMeas() override { ++finishCalls; }
    void Stop(bool, bool) override { stopRequested = true; }
    void Pause() override { paused = true; }
    void Resume() override { paused = false; }
    // The order matters: the thread may still be storing readings through owned, so it is asked to
    // stop and waited for before the processors are deleted.
    void Clear() override {
        stopRequested = true;
        thread.Stop(static_cast<uint32_t>(testsupport::WaitBoundMs()));
        owned.clear();
        cleared = true;
    }
    void SetMultiplexed(bool on) override { multiplexed = on; }
    void SetRestartPermitted(bool on) override { restartPermitted = on; }
    void SignalInterval() override { ++intervals; }
    void SetReferenceTime(plat::FileTime t, int32_t) override {
        referenceTime = t;
        // Called after the time is stored, so the callback can already read the new value.
        if (onReferenceTime) onReferenceTime();
    }
    std::function<void()> onReferenceTime;
    std::recursive_mutex& ProcessingLock() override { return processingLock; }

    std::shared_ptr<ModuleShared> shared;
    const SlotView* slot = nullptr;
    ModuleKey key;
    std::vector<std::unique_ptr<DataProcessor>> owned;
    std::shared_ptr<InstrumentStatus> status = std::make_shared<InstrumentStatus>();
    std::vector<std::shared_ptr<AcSignalListener>> acListeners;
    std::vector<std::shared_ptr<DcSignalListener>> dcListeners;
    std::vector<std::shared_ptr<TachoSignalListener>> tachoListeners;
    std::shared_ptr<SpeedSource> sink;
    bool sinkSet = false;
    bool endInitResult = true;
    int endInits = 0;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> multiplexed{false};
    std::atomic<bool> restartPermitted{false};
    std::atomic<int> blocksDone{0};
    std::atomic<int> finishCalls{0};
    std::atomic<int> intervals{0};
    std::atomic<plat::FileTime> referenceTime{0};
    bool cleared = false;
    std::recursive_mutex processingLock;
    // Declared last and therefore destroyed first, while the members its function uses still
    // exist.
    WorkerThread thread;
};

class ModuleFactory : public EngineModuleFactory {
public:
    std::unique_ptr<EngineModule> Create(MeasEngine&) override {
        auto m = std::make_unique<Module>(shared);
        // The engine owns the module; this list merely observes it, in order of creation. An entry
        // dangles once the engine deletes its module, which is why block counts are also kept in
        // ModuleShared.
        made.push_back(m.get());
        return m;
    }
    std::shared_ptr<ModuleShared> shared = std::make_shared<ModuleShared>();
    std::vector<Module*> made;
};

// A measurement item of the type on a global AC channel, as its own buffer.
inline std::unique_ptr<k2200::DataBuffer> MakeBuffer(uint32_t id, k2200::DataType type, uint8_t channel) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    item.Cell().typeParam.SetType(type, 0, true);
    item.Cell().typeParam.SetChannel1(&channel);
    const k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    // The kind of buffer follows from the cell, so type and channel are set first. The result is
    // null when no buffer can be made for the type.
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    // Gives the buffer its item and id, the id by which FakeProcessorFactory looks up failures.
    if (buffer) buffer->SetItem(item);
    return buffer;
}

// An engine over fakes with its seams in place.
struct Rig {
    explicit Rig(uint32_t slots = 1) : instrument(slots), engine(instrument) {
        engine.SetProcessorFactory(processors);
        engine.SetModuleFactory(modules);
    }
    // Init, one Time measurement per channel given, EndInitialisation.
    bool Build(const std::vector<uint8_t>& channels) {
        std::vector<std::string> errors, warnings;
        if (!engine.Init(errors, "set", nullptr)) return false;
        // Ids count from 1 in the order of the channels: {0, 5} makes item 1 on slot 0 and item 2
        // on slot 1.
        for (uint8_t ch : channels) buffers.push_back(MakeBuffer(uint32_t(buffers.size() + 1), k2200::DataType::Time, ch));
        std::vector<k2200::DataBuffer*> all;
        for (auto& b : buffers) all.push_back(b.get());
        // Every buffer exists before the first is added, because each AddMeas is given the whole
        // list. The first refusal ends the build with false, leaving the earlier measurements in
        // the engine.
        for (auto* b : all) {
            int32_t code = 0;
            if (!engine.AddMeas(b, all, code, errors, warnings)) return false;
        }
        return engine.EndInitialisation(errors, false);
    }
    // Waits until the engine thread has ended (false only at the suite's bound).
    bool WaitEnd() {
        return testsupport::Eventually([this] { return !engine.IsThreadRunning(); });
    }

    // The engine is built on a reference to this object, so it must be declared, and thus
    // constructed, before the engine.
    Instrument instrument;
    std::shared_ptr<FakeProcessorFactory> processors = std::make_shared<FakeProcessorFactory>();
    std::shared_ptr<ModuleFactory> modules = std::make_shared<ModuleFactory>();
    std::vector<std::unique_ptr<k2200::DataBuffer>> buffers;
    // Declared last so that it is destroyed first: its modules and processors hold bare pointers
    // to the buffers above and to the instrument's slots.
    MeasEngine engine;
};

} // namespace enginetest
