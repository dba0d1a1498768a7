// The module's shared rules: dependency chains of auxiliary processors and
// reading groups, the checks before a start, condition cells that gate the
// other readings, the measurement cycle shared by a set (pause, stop-all, the
// first start time), the analyser's readings limit and speed window, and the
// busy and terminated marks of the status.
#include "tests/engine/devices/ModuleFixture.h"

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/GlobalStartTime.h"
#include "core/buffers/MeasCycleRequests.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/DataCell.h"
#include "processing/processors/ProcessorCheck.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/ModuleSettings.h"

namespace {

using namespace moduletest;
using namespace std::chrono_literals;

// The engine's factory as far as the module asks it for auxiliary processors.
class AuxServices : public ModuleServices {
public:
    explicit AuxServices(proctest::Rig& rig) : rig_(rig) {}
    std::unique_ptr<SignalAnalysis::DataProcessor> CreateDataProcessor(k2200::DataBuffer* buffer, int* code,
                                                                       Errors& errors, Errors* warnings) override {
        auto p = std::make_unique<TestProcessor>();
        if (!p->Init(buffer, 0, code, errors, warnings, rig_.naming)) return nullptr;
        return p;
    }
    void CountDownConsider(SignalAnalysis::DataProcessor& p) override { considered.push_back(&p); }

    std::vector<SignalAnalysis::DataProcessor*> considered;

private:
    proctest::Rig& rig_;
};

// A processor that, while it attaches, asks the module for an auxiliary one
// over a cell of its own (half its low-pass).
class ParentProcessor : public TestProcessor {
public:
    k2200::DataBuffer* aux = nullptr;

protected:
    bool AttachToModul(SignalAnalysis::HwModul* m, int*, Errors&, int) override {
        k2200::DataCellTypeParam cell = buffer->CellParams();
        float fmax = 0;
        if (!cell.GetFmax(fmax)) return false;
        fmax /= 2;
        cell.SetLowpass(&fmax);
        aux = m->AddAdditional(cell);
        return aux != nullptr;
    }
};

// Asks to be checked before a start.
class CheckedProcessor : public TestProcessor, public SignalAnalysis::ProcessorCheck {
public:
    bool CheckBeforeStart(std::string& text) const override {
        ++asked;
        if (!pass) text += reason + "\n";
        return pass;
    }
    bool pass = true;
    std::string reason;
    mutable int asked = 0;
};

// The processor of a condition cell: its condition holds once the test says so.
// While idle it starts no reading of its own, so it may start at any block.
class ConditionProcessor : public TestProcessor {
public:
    void ProcessBlock() override {
        if (met) buffer->conditionMet = true;
        TestProcessor::ProcessBlock();
    }
    void CheckStart(SignalAnalysis::HwModul* m) override {
        if (idle)
            ++startChecks;
        else
            TestProcessor::CheckStart(m);
    }
    std::atomic<bool> met{false};
    std::atomic<bool> idle{false};
};

class HwModulRulesTest : public ModuleTest {
protected:
    HwModulRulesTest() {
        k2200::meas_cycle_requests().Reset();
        savedModule = Instrument::Global().currentModule;
        savedMaxReadings = ModuleSettings::Global().runup.maxReadings;
    }
    ~HwModulRulesTest() override {
        module.reset();
        k2200::meas_cycle_requests().Reset();
        Instrument::Global().currentModule = savedModule;
        ModuleSettings::Global().runup.maxReadings = savedMaxReadings;
        meas_settings::SetRunupMinSpeed(slot.active, 0.0f);
        meas_settings::RunupMaxSpeed(slot.active) = 0.0f;
    }
    // A module with the engine's factory behind it.
    bool MakeServedModule(int32_t runMode) {
        auto source = std::make_unique<FeedSource>();
        feed = source.get();
        maker->next = std::move(source);
        slot.activeTrigger = runMode;
        meas_settings::Trig(slot.active) = 0;
        module = std::make_unique<HwModul>(&services);
        module->SetRateQuery([](const SignalAnalysis::DataProcessor& p) {
            const auto* t = dynamic_cast<const TestProcessor*>(&p);
            return t ? t->rates : ProcessorRates{};
        });
        int code = 0;
        std::vector<std::string> errors;
        return module->Init(&slot, false, 0, &code, errors);
    }
    template <class P>
    P* AddOwn(uint32_t id, uint32_t steps = 300) {
        buffers.push_back(proctest::MakeTimeBuffer(id));
        auto p = std::make_unique<P>();
        p->blocks = steps;
        int code = 0;
        std::vector<std::string> errors, warnings;
        EXPECT_TRUE(p->Init(buffers.back().get(), 0, &code, errors, &warnings, rig.naming));
        P* raw = p.get();
        errors.clear();
        EXPECT_TRUE(module->AddDataProcessor(std::move(p), &code, errors, nullptr));
        return raw;
    }
    static size_t MembersOf(const SignalAnalysis::DataProcessor* p) { return p->GetStarter()->members.size(); }

    AuxServices services{rig};
    uint32_t savedModule = 0;
    int32_t savedMaxReadings = -1;
};

// A processor's auxiliary processor, the processor feeding it and an equal
// cell's processor end in one chain with it; a refused parent leaves no
// member behind.
TEST_F(HwModulRulesTest, AuxiliaryProcessorsShareTheirParentsChain) {
    struct Case {
        const char* what;
        int32_t parentRate;  // 40000 cannot be reached from 65536: refused
        bool kept;
    };
    for (const Case c : {Case{"kept", 65536, true}, Case{"refused", 40000, false}}) {
        ASSERT_TRUE(MakeServedModule(1)) << c.what;
        buffers.push_back(proctest::MakeTimeBuffer(1));
        auto parent = std::make_unique<ParentProcessor>();
        parent->rates.preferred = c.parentRate;
        int code = 0;
        std::vector<std::string> errors, warnings;
        ASSERT_TRUE(parent->Init(buffers.back().get(), 0, &code, errors, &warnings, rig.naming));
        ParentProcessor* raw = parent.get();
        EXPECT_EQ(module->AddDataProcessor(std::move(parent), &code, errors, nullptr), c.kept) << c.what;
        // The auxiliary processor stays either way.
        ASSERT_EQ(module->Processors().size(), c.kept ? 2u : 1u) << c.what;
        SignalAnalysis::DataProcessor* aux = module->Processors().front();
        EXPECT_EQ(aux->GetBuffer()->ItemId(), uint32_t(-1)) << c.what;
        if (c.kept) {
            EXPECT_EQ(raw->GetStarter(), aux->GetStarter()) << c.what;
            EXPECT_EQ(MembersOf(aux), 2u) << c.what;
        } else {
            EXPECT_EQ(MembersOf(aux), 1u) << c.what;
        }
        ASSERT_TRUE(End()) << c.what;
        EXPECT_EQ(module->ChainCount(), 1u) << c.what;
        module.reset();
    }
}

TEST_F(HwModulRulesTest, AnAuxiliaryProcessorJoinsTheProcessorItReads) {
    ASSERT_TRUE(MakeServedModule(1));
    TestProcessor* source = AddOwn<TestProcessor>(1);
    TestProcessor* parent = AddOwn<TestProcessor>(2);
    TestProcessor* alone = AddOwn<TestProcessor>(3);
    k2200::DataCellTypeParam cell = source->GetBuffer()->CellParams();
    float fmax = 0;
    ASSERT_TRUE(cell.GetFmax(fmax));
    fmax /= 4;
    ASSERT_TRUE(cell.SetLowpass(&fmax));
    int code = 0;
    std::vector<std::string> errors;
    SignalAnalysis::DataProcessor* aux =
        module->CreateAdditionalProcessor(parent, cell, source->GetBuffer(), &code, errors, nullptr);
    ASSERT_NE(aux, nullptr);
    EXPECT_EQ(aux->GetStarter(), source->GetStarter());
    EXPECT_EQ(aux->GetStarter(), parent->GetStarter());
    EXPECT_EQ(MembersOf(aux), 3u);
    // An equal cell asked again: the same processor, now also in the asker's chain.
    TestProcessor* late = AddOwn<TestProcessor>(4);
    EXPECT_EQ(module->CreateAdditionalProcessor(late, cell, nullptr, &code, errors, nullptr), aux);
    EXPECT_EQ(late->GetStarter(), aux->GetStarter());
    EXPECT_NE(alone->GetStarter(), aux->GetStarter());
    ASSERT_TRUE(End());
    EXPECT_EQ(module->ChainCount(), 2u);
}

// Cells of one reading group share one retrigger group of that number; group
// 0 is no group. The groups leave the dependency chains as they are.
TEST_F(HwModulRulesTest, ReadingGroupsAreRetriggerGroupsAndLeaveTheChainsAlone) {
    ASSERT_TRUE(MakeModule(1));
    const int32_t groups[] = {5, 0, 5, 7, 0};
    std::vector<TestProcessor*> p;
    for (uint32_t i = 0; i < 5; ++i) {
        p.push_back(AddOwn<TestProcessor>(i + 1));
        p.back()->GetBuffer()->readingGroup = groups[i];
    }
    ASSERT_TRUE(End());
    for (uint32_t i = 0; i < 5; ++i) {
        const SignalAnalysis::RetrigEntry* entry = p[i]->GetRetrig();
        EXPECT_EQ(MembersOf(p[i]), 1u) << i;
        if (groups[i] == 0) {
            EXPECT_EQ(entry, nullptr) << i;
            continue;
        }
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->groupId, groups[i]) << i;
    }
    EXPECT_EQ(p[0]->GetRetrig(), p[2]->GetRetrig());
    EXPECT_NE(p[0]->GetRetrig(), p[3]->GetRetrig());
    EXPECT_EQ(module->ChainCount(), 5u);
}

TEST_F(HwModulRulesTest, CheckProcessorsAsksThoseThatOfferACheck) {
    struct Case {
        const char* what;
        std::vector<bool> checks;  // one checked processor each
        bool result;
        std::string text;
    };
    const Case cases[] = {
        {"none asks", {}, true, ""},
        {"one passes", {true}, true, ""},
        {"one fails", {true, false}, false, "reason 2\n"},
        {"every failure is told", {false, true, false}, false, "reason 1\nreason 3\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(MakeModule(1)) << c.what;
        AddOwn<TestProcessor>(100);
        std::vector<CheckedProcessor*> checked;
        for (size_t i = 0; i < c.checks.size(); ++i) {
            checked.push_back(AddOwn<CheckedProcessor>(static_cast<uint32_t>(i + 1)));
            checked.back()->pass = c.checks[i];
            checked.back()->reason = "reason " + std::to_string(i + 1);
        }
        std::string text;
        EXPECT_EQ(module->CheckProcessors(text), c.result) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        for (auto* p : checked) EXPECT_EQ(p->asked, 1) << c.what;
        module.reset();
    }
}

// The cell another measurement names as its condition is a condition cell:
// listed, marked in the order log, and neither counted down nor online.
TEST_F(HwModulRulesTest, ConditionCellsAreFoundAndListed) {
    ASSERT_TRUE(MakeServedModule(1));
    TestProcessor* gated = AddOwn<TestProcessor>(1);
    gated->GetBuffer()->Item().Cell().conditionCellId = 2;
    TestProcessor* condition = AddOwn<TestProcessor>(2);
    TestProcessor* other = AddOwn<TestProcessor>(3);
    ASSERT_TRUE(End());
    EXPECT_EQ(module->ConditionProcessors(), std::vector<SignalAnalysis::DataProcessor*>{condition});
    EXPECT_TRUE(condition->GetBuffer()->conditionCell);
    EXPECT_FALSE(gated->GetBuffer()->conditionCell);
    EXPECT_EQ(services.considered, (std::vector<SignalAnalysis::DataProcessor*>{gated, other}));
    // The condition's processor comes first.
    EXPECT_EQ(module->Processors().front(), condition);
    EXPECT_EQ(Count("(cond)"), 1);
}

// Until the condition holds no reading starts, though the condition's own
// processor is asked every block; the mark left from before the transfer
// does not count.
TEST_F(HwModulRulesTest, AConditionNotMetHoldsEveryStart) {
    ASSERT_TRUE(MakeModule(1));
    feed->Endless(100000000);
    TestProcessor* gated = AddOwn<TestProcessor>(1, 200);
    gated->GetBuffer()->Item().Cell().conditionCellId = 2;
    ConditionProcessor* condition = AddOwn<ConditionProcessor>(2, 200);
    ASSERT_TRUE(End());
    condition->GetBuffer()->conditionMet = true;
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return module->GetBlockNumber() > 50; }));
    EXPECT_EQ(gated->startChecks.load(), 0);
    EXPECT_GE(condition->startChecks.load(), 50);
    EXPECT_EQ(module->ReadingCount(), 0);
    condition->met = true;
    ASSERT_TRUE(Eventually([&] { return module->ReadingCount() >= 2; }));
    EXPECT_GE(gated->startChecks.load(), 2);
    module->FinishMeas();
}

// Waiting for a condition counts as waiting for a trigger: past the longest
// wait the processors give up.
TEST_F(HwModulRulesTest, WaitingForAConditionEndsAtTheLongestWait) {
    ASSERT_TRUE(MakeModule(1));
    // Manual triggers: a block without a request is not triggered.
    meas_settings::Trig(slot.active) = 2;
    feed->Endless(100000000);
    TestProcessor* gated = AddOwn<TestProcessor>(1, 200);
    gated->GetBuffer()->Item().Cell().conditionCellId = 2;
    AddOwn<ConditionProcessor>(2, 200)->idle = true;
    ModuleWaitLimits limits;
    limits.triggerWaitMaxSeconds = 0.1;
    module->SetWaitLimits(limits);
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return gated->timeouts.load() >= 1; }));
    EXPECT_EQ(gated->startChecks.load(), 0);
    module->FinishMeas();
}

// The condition scripts' pause holds the next block until it ends; a stop
// from another thread lets a held block go at once.
TEST_F(HwModulRulesTest, TheCyclePauseHoldsBlocksAndAStopEndsIt) {
    struct Case {
        const char* what;
        bool stopWhilePaused;
    };
    for (const Case c : {Case{"resumed", false}, Case{"stopped", true}}) {
        ASSERT_TRUE(MakeModule(1)) << c.what;
        feed->Endless(100000000);
        AddOwn<TestProcessor>(1, 200);
        ASSERT_TRUE(End());
        ASSERT_TRUE(module->StartMeas());
        ASSERT_TRUE(Eventually([&] { return module->GetBlockNumber() > 10; })) << c.what;
        k2200::meas_cycle_requests().SetPause(true);
        // The block counted before the pause may be past its pause check;
        // the next one is held.
        const uint32_t held = module->GetBlockNumber() + 1;
        EXPECT_TRUE(testsupport::HoldsThroughout([&] { return module->GetBlockNumber() <= held; }, 300ms)) << c.what;
        if (c.stopWhilePaused) {
            // Held for good unless the stop lets the block go.
            module->Stop(false, false);
            ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); })) << c.what;
            EXPECT_TRUE(module->Status().IsTerminated()) << c.what;
        } else {
            k2200::meas_cycle_requests().SetPause(false);
            ASSERT_TRUE(Eventually([&] { return module->GetBlockNumber() > held + 10; })) << c.what;
        }
        k2200::meas_cycle_requests().SetPause(false);
        module->FinishMeas();
        module.reset();
    }
}

TEST_F(HwModulRulesTest, StopAllEndsTheModuleAndShowsTheRequest) {
    ASSERT_TRUE(MakeModule(1));
    feed->Endless(100000000);
    AddOwn<TestProcessor>(1, 200);
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return module->ReadingCount() >= 1; }));
    EXPECT_FALSE(module->Status().IsStopRequested());
    k2200::meas_cycle_requests().RequestStopAll(true);
    ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
    EXPECT_TRUE(module->Status().IsStopRequested());
    EXPECT_TRUE(module->Status().IsTerminated());
    module->FinishMeas();
    // A new module starts a new cycle.
    module = std::make_unique<HwModul>();
    EXPECT_FALSE(k2200::meas_cycle_requests().IsStopAllRequested());
}

// The first module's first block time stands for the set.
TEST_F(HwModulRulesTest, TheFirstStartTimeOfTheSetIsKept) {
    k2200::GlobalStartTime::Reset();
    plat::FileTime first = 0;
    EXPECT_FALSE(k2200::GlobalStartTime::Get(first));
    ASSERT_TRUE(MakeModule(0));
    feed->Endless(100000);
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
    module->FinishMeas();
    ASSERT_TRUE(k2200::GlobalStartTime::Get(first));
    EXPECT_GT(first, 0);
    EXPECT_FALSE(k2200::GlobalStartTime::SetOnce(first + 1));
    plat::FileTime again = 0;
    ASSERT_TRUE(k2200::GlobalStartTime::Get(again));
    EXPECT_EQ(again, first);
    k2200::GlobalStartTime::Reset();
}

// Only the analyser module has a readings limit; the readings in progress end
// before the module stops.
TEST_F(HwModulRulesTest, TheReadingsLimitStopsOnlyTheAnalyser) {
    struct Case {
        const char* what;
        uint32_t currentModule;
        int32_t maxReadings;
        bool stops;
    };
    const Case cases[] = {
        {"analyser, limit 2", RunupGlobals::kAnalyserModule, 2, true},
        {"analyser, no limit", RunupGlobals::kAnalyserModule, -1, false},
        {"another module, limit 2", 0, 2, false},
    };
    for (const Case& c : cases) {
        Instrument::Global().currentModule = c.currentModule;
        ModuleSettings::Global().runup.maxReadings = c.maxReadings;
        ASSERT_TRUE(MakeModule(1)) << c.what;
        feed->Endless(100000000);
        TestProcessor* p = AddOwn<TestProcessor>(1, 200);
        ASSERT_TRUE(End()) << c.what;
        ASSERT_TRUE(module->StartMeas()) << c.what;
        if (c.stops) {
            ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); })) << c.what;
            EXPECT_EQ(module->ReadingCount(), 3) << c.what;
            EXPECT_TRUE(p->HasFinishedReading()) << c.what;
        } else {
            ASSERT_TRUE(Eventually([&] { return module->ReadingCount() >= 5; })) << c.what;
            EXPECT_TRUE(module->IsThreadAlive()) << c.what;
        }
        module->FinishMeas();
        module.reset();
    }
}

// The analyser measures inside the settings' speed window; without a speed
// source the speed is 0.
TEST_F(HwModulRulesTest, TheSpeedWindowBelongsToTheAnalyser) {
    struct Case {
        const char* what;
        uint32_t currentModule;
        float low, high;
        bool starts;
    };
    const Case cases[] = {
        {"analyser, 0 outside 1000-1100", RunupGlobals::kAnalyserModule, 1000.0f, 1100.0f, false},
        {"analyser, 0 inside 0-1100", RunupGlobals::kAnalyserModule, 0.0f, 1100.0f, true},
        {"another module ignores the window", 0, 1000.0f, 1100.0f, true},
    };
    for (const Case& c : cases) {
        Instrument::Global().currentModule = c.currentModule;
        ASSERT_TRUE(MakeModule(1)) << c.what;
        meas_settings::SetRunupMinSpeed(slot.active, c.low);
        meas_settings::RunupMaxSpeed(slot.active) = c.high;
        feed->Endless(100000000);
        AddOwn<TestProcessor>(1, 200);
        ASSERT_TRUE(End()) << c.what;
        ASSERT_TRUE(module->StartMeas()) << c.what;
        if (c.starts) {
            ASSERT_TRUE(Eventually([&] { return module->ReadingCount() >= 1; })) << c.what;
            EXPECT_FALSE(module->Status().IsWaitingForRunupSpeed()) << c.what;
        } else {
            // Past 2.5 s of blocks the status shows the speed out of its window.
            ASSERT_TRUE(Eventually([&] { return module->Status().IsWaitingForRunupSpeed(); })) << c.what;
            EXPECT_EQ(module->ReadingCount(), 0) << c.what;
        }
        module->FinishMeas();
        module.reset();
    }
}

// Busy while a processor takes data; a user's stop leaves the status
// terminated.
TEST_F(HwModulRulesTest, TheStatusShowsBusyAndTheUsersStop) {
    ASSERT_TRUE(MakeModule(1));
    feed->Endless(100000000);
    AddOwn<TestProcessor>(1, 100000000);
    ASSERT_TRUE(End());
    ASSERT_TRUE(module->StartMeas());
    ASSERT_TRUE(Eventually([&] { return module->Status().IsBusy(); }));
    EXPECT_FALSE(module->Status().IsTerminated());
    module->Stop(false, false);
    ASSERT_TRUE(Eventually([&] { return !module->IsThreadAlive(); }));
    EXPECT_TRUE(module->Status().IsTerminated());
    module->FinishMeas();
}

} // namespace
