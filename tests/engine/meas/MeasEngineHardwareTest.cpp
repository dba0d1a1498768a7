// The engine over the real hardware module and the instrument's slots: a
// source of board frames (encoded by the test) feeds one module, whose
// processor stores its reading; Close from another thread ends every
// thread; the runner measures headless through the same path.
#include "tests/processing/processors/ProcessorFakes.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <future>
#include <thread>

#include "core/records/MeasPlaceSettings.h"
#include "engine/devices/SourceFactory.h"
#include "engine/meas/EngineRunner.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "engine/meas/ProcessorFactory.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "tests/engine/devices/FeedSource.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"

namespace enginetest {
namespace {

using namespace SignalAnalysis;

class Maker : public SignalSourceMaker {
public:
    std::unique_ptr<SignalSource> Make(SourceSlot&, bool, uint32_t) override {
        auto source = std::make_unique<FeedSource>();
        source->Endless(100000);
        made.push_back(source.get());
        return source;
    }
    std::vector<FeedSource*> made;
};

// Processors that end a reading after a number of samples, bound to the
// processor tests' slot (its sensors convert), placed by the engine on the
// instrument's slot of their cell.
class Processors : public ProcessorFactory {
public:
    std::unique_ptr<DataProcessor> Create(const k2200::DataBuffer*, bool) override {
        auto p = std::make_unique<proctest::BlockProcessor>();
        p->blocks = blocks;
        made.push_back(p.get());
        return p;
    }
    bool Initialise(DataProcessor& p, k2200::DataBuffer* buffer, int* code, Errors& errors, Errors* warnings,
                    std::shared_ptr<ProcessorNaming>) override {
        return p.Init(buffer, 0, code, errors, warnings, rig.naming);
    }
    proctest::Rig rig;
    std::vector<proctest::BlockProcessor*> made;
    int blocks = 2000;
};

// Init, one measurement of the buffer and the end of initialisation.
::testing::AssertionResult SetUpOneMeasurement(MeasEngine& engine, std::shared_ptr<Processors> processors,
                                               k2200::DataBuffer* buffer) {
    engine.SetProcessorFactory(std::move(processors));
    std::vector<std::string> errors, warnings;
    if (!engine.Init(errors, "set", nullptr)) return ::testing::AssertionFailure() << "Init failed";
    int32_t code = -1;
    std::vector<k2200::DataBuffer*> all{buffer};
    if (!engine.AddMeas(buffer, all, code, errors, warnings))
        return ::testing::AssertionFailure() << "AddMeas failed: " << code;
    if (!engine.EndInitialisation(errors, false)) return ::testing::AssertionFailure() << "EndInitialisation failed";
    return ::testing::AssertionSuccess();
}

// Blocks this thread gave up the processor for (a sleep, a wait, a lock), as
// the kernel counts them.
long VoluntarySwitches() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// One board of one source whose frames come from the maker, a processor
// factory and a time buffer to measure; the maker is in place for the test.
class MeasEngineHardware : public ::testing::Test {
protected:
    MeasEngineHardware() { signal_source_maker().Set(maker); }
    ~MeasEngineHardware() override { signal_source_maker().Set(nullptr); }
    static Instrument& OneSlot(Instrument& instrument) {
        instrument.InitCnt(1, 1);
        return instrument;
    }

    testsupport::AppLogCapture log;
    std::shared_ptr<Maker> maker = std::make_shared<Maker>();
    Instrument instrument;
    InstrumentEngineView view{OneSlot(instrument)};
    std::shared_ptr<Processors> processors = std::make_shared<Processors>();
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferTime>> buffer = proctest::MakeTimeBuffer(1);
};

TEST_F(MeasEngineHardware, RunsTheHardwareModuleAndClosesIt) {
    ASSERT_EQ(instrument.slots.size(), 1u);
    MeasEngine engine(view);
    engine.SetProcessorFactory(processors);
    std::vector<std::string> errors, warnings;
    ASSERT_TRUE(engine.Init(errors, "set", nullptr));
    int32_t code = -1;
    std::vector<k2200::DataBuffer*> all{buffer.get()};
    ASSERT_TRUE(engine.AddMeas(buffer.get(), all, code, errors, warnings)) << code;
    ASSERT_EQ(engine.ModuleCount(), 1u);
    ASSERT_TRUE(engine.EndInitialisation(errors, false));
    EXPECT_EQ(engine.GetInstrumentStatuses().size(), 1u);
    ASSERT_TRUE(engine.StartMeasuring());
    ASSERT_EQ(maker->made.size(), 1u);
    EXPECT_TRUE(testsupport::Eventually([&] { return maker->made[0]->Delivered() >= 20; }));
    // Close from another thread ends the engine thread and the
    // module's measurement thread before it returns.
    bool closed = false;
    std::thread([&] { closed = engine.Close(); }).join();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(engine.IsThreadRunning());
    EXPECT_EQ(engine.ModuleCount(), 0u);
    EXPECT_TRUE(log.Contains("Board 1: MeasLoop BEGIN"));
}

// Waiting for a module's measurement thread blocks until it ends: the
// waiting thread does not wake while the module measures.
TEST_F(MeasEngineHardware, WaitingForAModuleSleepsUntilItsThreadEnds) {
    processors->blocks = 1 << 30;
    MeasEngine engine(view);
    ASSERT_TRUE(SetUpOneMeasurement(engine, processors, buffer.get()));
    ASSERT_TRUE(engine.StartMeasuring());
    ASSERT_EQ(maker->made.size(), 1u);
    ASSERT_TRUE(testsupport::Eventually([&] { return maker->made[0]->Delivered() >= 5; }));
    EngineModule* module = engine.Module(0);
    auto waiter = std::async(std::launch::async, [module] {
        const long before = VoluntarySwitches();
        module->WaitMeas();
        return VoluntarySwitches() - before;
    });
    EXPECT_TRUE(testsupport::HoldsThroughout(
        [&] { return waiter.wait_for(std::chrono::seconds(0)) == std::future_status::timeout; },
        std::chrono::milliseconds(400)))
        << "the wait returned while the module measured";
    // A stop ends the module's thread; the module stays until the close.
    engine.Stop(false, false);
    ASSERT_EQ(waiter.wait_for(testsupport::WaitBound()), std::future_status::ready);
    // One block for the wait and a few to spare; short sleeps would give dozens.
    EXPECT_LE(waiter.get(), 5);
    EXPECT_TRUE(engine.Close());
}

} // namespace
} // namespace enginetest

namespace enginetest {
namespace {

// Run mode 0: the set ends by itself once the processor has its reading.
TEST_F(MeasEngineHardware, MeasuresFromSourceToBuffer) {
    {
        MeasEngine engine(view);
        ASSERT_TRUE(SetUpOneMeasurement(engine, processors, buffer.get()));
        ASSERT_TRUE(engine.StartMeasuring());
        EXPECT_TRUE(testsupport::Eventually([&] { return !engine.IsThreadRunning(); }));
        ASSERT_EQ(processors->made.size(), 1u);
        EXPECT_TRUE(processors->made[0]->HasFinishedReading());
        EXPECT_TRUE(engine.Close());
    }
    EXPECT_GE(buffer->recordCount, 1);
}

} // namespace
} // namespace enginetest


namespace enginetest {
namespace {

// The runner without a window: the record stands as the slot's source (the
// frames of the source maker), the project holds one measurement.
class OneMeasurementProject : public RunnerProject {
public:
    explicit OneMeasurementProject(k2200::DataBuffer* b) : buffer(b) {}
    bool OpenProject(const std::string&, const std::string&, int32_t&, Errors&) override { return true; }
    bool LoadSet(uint32_t) override { return true; }
    std::string GetSetName() const override { return "set"; }
    const k2200::MeasPlaceSettings* GetPlaceSettings() const override { return &place; }
    std::vector<k2200::DataBuffer*> GetBuffers() const override { return {buffer}; }
    bool SaveData() override {
        saved = buffer->recordCount >= 1;
        return saved;
    }
    k2200::DataBuffer* buffer;
    k2200::MeasPlaceSettings place;
    bool saved = false;
};

class RecordAsSource : public RunnerInstrument {
public:
    std::string RecordsFolder() const override { return "records"; }
    bool OpenRecordAsSource(const std::string&, const std::string&) override { return true; }
    void ApplyPlaceSettings(const k2200::MeasPlaceSettings&) override {}
    void SetSingleReadings() override {}
};

TEST_F(MeasEngineHardware, RunnerMeasuresARecordHeadless) {
    RecordAsSource place;
    auto project = std::make_unique<OneMeasurementProject>(buffer.get());
    OneMeasurementProject* raw = project.get();
    EngineRunner runner("rec", "projects/p", 1, std::move(project), place, view);
    runner.Engine().SetProcessorFactory(processors);
    EXPECT_EQ(runner.Run(), 0);
    EXPECT_TRUE(raw->saved);
    EXPECT_TRUE(log.Contains("SaveData OK"));
}

} // namespace
} // namespace enginetest
