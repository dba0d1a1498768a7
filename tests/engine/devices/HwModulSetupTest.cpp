// The module's set-up: the rate rule, the processing order, the device
// options handed to the source, and the start decision of each run mode.
#include <cfloat>
#include <limits>

#include "tests/engine/devices/ModuleFixture.h"

#include "core/records/DataCell.h"
#include "processing/speed/SpeedSource.h"
#include "processing/speed/FftProcessorView.h"
#include "core/records/SpeedCheckSettings.h"
#include "settings/store/ModuleSettings.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/params/SpeedSourceParam.h"

namespace {

using namespace moduletest;

// Adds nothing to the shared fixture; the subclass just gives these tests a suite of their own.
// `feed` is a plain pointer to the source that the module under test uses, so a test sets its
// fields before the step that reads them.
class HwModulSetupTest : public ModuleTest {};

// Processors go through `AddDataProcessor` directly because a refusal is an expected result here.
// They are offered in order to one module per case, so a later one meets the rate that the earlier
// ones left behind.
TEST_F(HwModulSetupTest, TheRateRuleAcceptsOrRefusesWithCode7) {
    struct Want {
        int32_t preferred;
        // The rate a processor can still work with when the source lacks the preferred one. With a
        // source of 65536 only and 196608 preferred, a lowest of 65536 is accepted and a lowest of
        // 98304 is refused.
        int32_t lowest;
        int code;  // 0 accepted
    };
    struct Case {
        const char* what;
        int32_t moduleRate;
        std::set<int32_t> sourceRates;
        std::vector<Want> processors;
        // Read after the last processor was offered, refused ones included, so it also shows that
        // a refusal leaves the rate as it was.
        int32_t finalRate;
    };
    // The ratios decide. 196608 / 65536 = 3 and 196608 / 24576 = 8 are reachable, while 196608 /
    // 40000 = 4.9152 and 65536 / 20000 = 3.2768 are not. The same 3.2768 stops the raise from
    // 40000 to 65536 once 20000 has been accepted. A raise from 65536 to 196608 turns the ratio
    // for 32768 from 2 into 6, which still has no factors but 2 and 3.
    const Case cases[] = {
        {"196608 takes 65536, 24576, 196608; refuses 40000", 196608, {},
         {{65536, 0, 0}, {24576, 0, 0}, {196608, 0, 0}, {40000, 0, 7}}, 196608},
        {"65536 refuses 20000", 65536, {}, {{20000, 0, 7}}, 65536},
        {"196608 unsupported, lowest not above 65536", 65536, {65536}, {{196608, 65536, 0}}, 65536},
        {"196608 unsupported, lowest above 65536 unsupported", 65536, {65536}, {{196608, 98304, 7}}, 65536},
        {"raised when the source supports it", 65536, {65536, 196608}, {{196608, 0, 0}}, 196608},
        // Raising the rate re-checks the processors already accepted.
        {"raising keeps accepted rates reachable", 40000, {40000, 65536}, {{20000, 0, 0}, {65536, 0, 7}}, 40000},
        {"raising by 3 keeps a 2-and-3 rate", 65536, {65536, 196608}, {{32768, 0, 0}, {196608, 0, 0}}, 196608},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(MakeModule(1, c.moduleRate, c.sourceRates)) << c.what;
        uint32_t id = 1;
        for (const Want& w : c.processors) {
            auto p = MakeProcessor(id++);
            p->rates.preferred = w.preferred;
            p->rates.lowest = w.lowest;
            // Starts at a value that no case expects, so an accepted processor passes only if the
            // call itself wrote 0.
            int code = -1;
            std::vector<std::string> errors;
            const bool ok = module->AddDataProcessor(std::move(p), &code, errors, nullptr);
            EXPECT_EQ(ok, w.code == 0) << c.what << " wants " << w.preferred;
            EXPECT_EQ(code, w.code) << c.what << " wants " << w.preferred;
            if (w.code == 7) {
                // Compares the whole list: the refusal must add this one text and nothing beside
                // it.
                EXPECT_EQ(errors, std::vector<std::string>{"Improper frequency ranges"}) << c.what;
            }
        }
        EXPECT_EQ(module->SamplingFrequency(), c.finalRate) << c.what;
    }
}

// The rates of a cell's own type: an order band above 25600 Hz is analysed
// from 196608 Hz, so the module rises to it where the source has it, and the
// cell is refused where the source has not.
TEST_F(HwModulSetupTest, OrderBandsAbove25600HzAskFor196608Hz) {
    struct Case {
        const char* what;
        std::set<int32_t> sourceRates;
        float fmax;
        int code;
        int32_t finalRate;
    };
    // The limit itself belongs to the lower rate: exactly 25600 Hz keeps the module at 65536
    // although the source could go higher.
    const Case cases[] = {
        {"90000 Hz, the source has 196608 Hz", {65536, 196608}, 90000.0f, 0, 196608},
        {"90000 Hz, the source has not", {65536}, 90000.0f, 7, 65536},
        {"25600 Hz stays at 65536 Hz", {65536, 196608}, 25600.0f, 0, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeModule(1, 65536, c.sourceRates));
        // Takes the test's own rate query out, so that the wanted rate follows from the cell's
        // type and top frequency and not from the `rates` field of the `TestProcessor`.
        module->SetRateQuery(nullptr);
        auto p = MakeProcessor(1);
        // An order waveform cell (a time buffer too) in place of the plain one.
        k2200::k2200_item item = buffers.back()->Item();
        item.Cell().typeParam.SetType(k2200::DataType::OrderTime, 0, true);
        *item.Cell().typeParam.GetFmax() = c.fmax;
        // `item` is a copy, so the changed cell has to be handed back to the buffer. This comes
        // before `AddDataProcessor`, which judges the rate by that cell.
        buffers.back()->SetItem(item);
        int code = -1;
        std::vector<std::string> errors;
        EXPECT_EQ(module->AddDataProcessor(std::move(p), &code, errors, nullptr), c.code == 0);
        EXPECT_EQ(code, c.code);
        if (c.code == 7) {
            EXPECT_EQ(errors, std::vector<std::string>{"Improper frequency ranges"});
        }
        EXPECT_EQ(module->SamplingFrequency(), c.finalRate);
    }
}

TEST_F(HwModulSetupTest, ProcessorsOthersDependOnComeFirst) {
    struct Case {
        const char* what;
        // condition cell id of processors 1, 2, 3 (0: none)
        std::array<uint32_t, 3> conditions;
        // Item ids in the order expected after set-up. Ids start at 1, so a leading 0 marks a case
        // without a fixed order, where just the number of processors is checked.
        std::vector<uint32_t> order;
    };
    // A dependent processor ends up directly behind the one it needs, and the others keep their
    // order: with 1 depending on 3, the list 1, 2, 3 becomes 2, 3, 1 and not 3, 1, 2. In the
    // chain, 1 needs 2 and 2 needs 3, which turns the list round completely.
    const Case cases[] = {
        {"independent", {0, 0, 0}, {1, 2, 3}},
        {"first on second", {2, 0, 0}, {2, 1, 3}},
        {"first on third", {3, 0, 0}, {2, 3, 1}},
        {"a chain", {2, 3, 0}, {3, 2, 1}},
        {"mutual", {2, 1, 0}, {1, 2, 3}},
        // Each would move ahead of the next for ever: the moves are bounded.
        {"a cycle of three", {2, 3, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(MakeModule(1));
        for (uint32_t id = 1; id <= 3; ++id) {
            auto p = MakeProcessor(id);
            // `Item()` gives access to the buffer's own item here, so the condition is set in
            // place. It has to be there before `End()`, after which the order is read.
            buffers.back()->Item().Cell().conditionCellId = c.conditions[id - 1];
            Add(std::move(p));
        }
        // For the cycle of three this call is the real test: it must return, and with success,
        // although no order can satisfy the three conditions.
        ASSERT_TRUE(End()) << c.what;
        std::vector<uint32_t> order;
        for (auto* p : module->Processors()) order.push_back(p->GetBuffer()->ItemId());
        if (c.order[0] != 0) {
            EXPECT_EQ(order, c.order) << c.what;
        } else {
            // No processor may be lost or doubled by the moves that were given up.
            EXPECT_EQ(order.size(), 3u) << c.what;
        }
    }
    EXPECT_GE(Count("sorted processors:"), 1);
}

// A processor that feeds a spectrum speed source, and that source.
class FeedingProcessor : public TestProcessor, public SignalAnalysis::SpectrumProcessorView {
public:
    void AddListener(SignalAnalysis::DataProcessorSpecListener*) override {}
    void AddReadingStoredCallback(std::function<void()>) override {}
    // The view has no spectrum to offer. The ordering test reads the item id through the pointers
    // in the module's processor list, not through this view.
    SignalAnalysis::SpectrumBuffer* GetBuffer() override { return nullptr; }
    int64_t GetReadingTime() const override { return 0; }
};

// Never has a valid speed; what counts for the ordering is `GetSourceProcessor()`, which leads
// from the speed source back to the processor that feeds it.
class FedSpeedSource : public SignalAnalysis::SpeedSource {
public:
    explicit FedSpeedSource(SignalAnalysis::SpectrumProcessorView* feeder) : feeder_(feeder) {}
    void GetSpeeds(bool, double*, uint8_t*, unsigned, bool& valid) override { valid = false; }
    double GetSpeed(unsigned) override { return 0.0; }
    bool HasSpeed() override { return false; }
    SignalAnalysis::SpectrumProcessorView* GetSourceProcessor() const override { return feeder_; }

private:
    // Not owned. The processor belongs to the test's `unique_ptr` at first and is then handed on
    // by `Add`.
    SignalAnalysis::SpectrumProcessorView* feeder_;
};

// The processor behind the module's speed source moves ahead of the others.
TEST_F(HwModulSetupTest, TheSpeedSourcesProcessorComesFirst) {
    ASSERT_TRUE(MakeModule(1));
    Add(MakeProcessor(1));
    Add(MakeProcessor(2));
    buffers.push_back(proctest::MakeTimeBuffer(3));
    auto feeder = std::make_unique<FeedingProcessor>();
    int code = 0;
    std::vector<std::string> errors, warnings;
    ASSERT_TRUE(feeder->Init(buffers.back().get(), 0, &code, errors, &warnings, rig.naming));
    // Has to come before the `Add` below: once `feeder` is moved from, `feeder.get()` is null and
    // the source would name no processor. The address stays right after the move, since moving a
    // `unique_ptr` does not move the object.
    module->SetTachoSink(std::make_shared<FedSpeedSource>(feeder.get()));
    Add(std::move(feeder));
    ASSERT_TRUE(End());
    std::vector<uint32_t> order;
    for (auto* p : module->Processors()) order.push_back(p->GetBuffer()->ItemId());
    // The feeder changes places with the first processor and 2 stays in the middle. Inserting it
    // at the front instead would give 3, 1, 2.
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 2, 1}));
}

TEST_F(HwModulSetupTest, DeviceOptionsFollowTheSlotsSettings) {
    ASSERT_TRUE(MakeModule(2));
    slot.index = 1;
    meas_settings::Trig(slot.active) = 3;
    meas_settings::ThresholdChannel(slot.active) = 2;
    meas_settings::ThresholdLevel(slot.active) = 1.5f;
    auto p = MakeProcessor(1);
    // Set while the test still holds the processor, and before `End()`, where the module turns the
    // needs of its processors into options for the source.
    p->rates.zeroLowLimit = true;
    Add(std::move(p));
    ASSERT_TRUE(End());
    // What the source was handed at set-up, as the test source recorded it; it means something
    // only after `End()` has succeeded.
    const k2200::SignalSourceSettings& setup = feed->prepared;
    EXPECT_EQ(setup.fs, 65536);
    EXPECT_TRUE(setup.boardOption);  // a processor measures down to 0 Hz
    EXPECT_TRUE(setup.acEnabled[2]);  // the amplitude trigger's channel
    EXPECT_EQ(setup.group, 1u);
    EXPECT_EQ(module->GetIcpSeconds(), 10u);
}

TEST_F(HwModulSetupTest, SetUpFailuresAppendOneText) {
    struct Case {
        const char* what;
        int32_t trigMode;
        uint8_t channel;
        bool prepareOk;
        const char* text;
    };
    // Each case has one cause of failure. In the first the source would accept the set-up, so the
    // text must come from the channel check; in the second the trigger mode is 0, so the channel
    // cannot be the reason.
    const Case cases[] = {
        {"amplitude trigger beyond the board", 3, 7, true, "Invalid treshold channel"},
        {"source refuses the set-up", 0, 0, false, "Signal source error"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(MakeModule(1));
        meas_settings::Trig(slot.active) = c.trigMode;
        meas_settings::ThresholdChannel(slot.active) = c.channel;
        feed->prepareOk = c.prepareOk;
        Add(MakeProcessor(1));
        std::vector<std::string> errors;
        EXPECT_FALSE(module->EndInitialisation(nullptr, errors)) << c.what;
        EXPECT_EQ(errors, std::vector<std::string>{c.text}) << c.what;
    }
    meas_settings::Trig(slot.active) = 0;
}

// The speed check belongs to the module of its channel's board.
TEST_F(HwModulSetupTest, TheSpeedCheckChannelDecidesItsModule) {
    // These settings are global to the process and would carry over into other tests, so the test
    // puts the old value back at its end.
    const k2200::SpeedCheckSettings saved = ModuleSettings::Global().speedCheck;
    struct Case {
        const char* what;
        uint8_t channel;
        uint32_t slotIndex;
        bool missing;
        bool ok;
        bool channelInUse;
    };
    // Channel numbers run on across the boards: channel 6 is channel 2 of the board with slot
    // index 1 (6 - 4 = 2), which is why `acEnabled[2]` and missing channel 2 are the ones that
    // matter. With slot index 0 the speed check belongs elsewhere, so the same missing channel
    // does no harm and stays switched off.
    const Case cases[] = {
        {"on this board", 6, 1, false, true, true},
        {"on another board", 6, 0, false, true, false},
        {"unsupported on this board", 6, 1, true, false, false},
        {"unsupported on another board", 6, 0, true, true, false},
    };
    for (const Case& c : cases) {
        ModuleSettings::Global().speedCheck.on = 1;
        ModuleSettings::Global().speedCheck.channel = c.channel;
        ASSERT_TRUE(MakeModule(1));
        slot.index = c.slotIndex;
        if (c.missing) feed->missingChannels = {2};
        Add(MakeProcessor(1));
        std::vector<std::string> errors;
        EXPECT_EQ(module->EndInitialisation(nullptr, errors), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(errors, std::vector<std::string>{"Invalid speed check channel"}) << c.what;
        } else {
            // Looked at just for accepted set-ups; after a refusal the options of the source are
            // not compared.
            EXPECT_EQ(feed->prepared.acEnabled[2], c.channelInUse) << c.what;
        }
    }
    ModuleSettings::Global().speedCheck = saved;
    slot.index = 0;
}

TEST_F(HwModulSetupTest, SourceCreationFailuresKeepTheirCodes) {
    slot.kind = 7;
    HwModul m;
    // 0 is the code of success in these tests, so the 10 below can only have been written by
    // `Init`.
    int code = 0;
    std::vector<std::string> errors;
    EXPECT_FALSE(m.Init(&slot, true, 0, &code, errors));
    EXPECT_EQ(code, 10);
    EXPECT_EQ(errors, std::vector<std::string>{"Undefined sensor serial number"});
}

// The engine's side as the module sees it: processors made for auxiliary
// cells, speed sources asked for, readings offered to the count-down.
class RecordingServices : public ModuleServices {
public:
    explicit RecordingServices(proctest::Rig& rig) : rig_(rig) {}
    std::unique_ptr<SignalAnalysis::DataProcessor> CreateDataProcessor(k2200::DataBuffer* buffer, int* code,
                                                                       Errors& errors, Errors* warnings) override {
        // Counts requests, not results: it goes up even if `Init` fails below or the module then
        // refuses the processor.
        ++made;
        auto p = std::make_unique<TestProcessor>();
        p->rates.preferred = nextRate;
        if (!p->Init(buffer, 0, code, errors, warnings, rig_.naming)) return nullptr;
        return p;
    }
    std::shared_ptr<SignalAnalysis::SpeedSource> CreateSpeedSource(const k2200::SpeedSourceParam& setting,
                                                                   HwModul&) override {
        speedKinds.push_back(setting.GetKind());
        // Recording the kind and returning no source sends the module down its "not created" path,
        // whose log line the test counts. `End()` must still succeed.
        return nullptr;
    }
    void CountDownConsider(SignalAnalysis::DataProcessor&) override { ++considered; }

    int made = 0;
    int considered = 0;
    // Preferred rate of the next processor made; a test changes it between two calls to
    // `AddAdditional`.
    int32_t nextRate = 65536;
    std::vector<int32_t> speedKinds;

private:
    proctest::Rig& rig_;
};

TEST_F(HwModulSetupTest, AuxiliaryProcessorsAreSharedOrMadeByTheEngine) {
    RecordingServices services(rig);
    slot.activeTrigger = 1;
    meas_settings::Trig(slot.active) = 0;
    auto source = std::make_unique<FeedSource>();
    // Kept before the move below, after which `source` no longer leads to the object. The module
    // is built by hand here because it needs `services`.
    feed = source.get();
    maker->next = std::move(source);
    module = std::make_unique<HwModul>(&services);
    module->SetRateQuery([](const SignalAnalysis::DataProcessor& p) {
        const auto* t = dynamic_cast<const TestProcessor*>(&p);
        // A processor of another type makes the pointer cast give null, and default rates are
        // returned for it.
        return t ? t->rates : ProcessorRates{};
    });
    int code = 0;
    std::vector<std::string> errors;
    ASSERT_TRUE(module->Init(&slot, false, 0, &code, errors));
    auto own = MakeProcessor(7);
    // Gives the set's own cell a speed source setting, without which there would be no request to
    // record. It must be in place before `End()`, where the module asks for it.
    buffers.back()->Item().Cell().speedSource = std::make_unique<k2200::SpeedSourceDcParam>();
    TestProcessor* first = Add(std::move(own));

    // An equal cell is measured already: its processor serves.
    EXPECT_EQ(module->AddAdditional(first->GetBuffer()->CellParams()), first->GetBuffer());
    EXPECT_EQ(services.made, 0);

    k2200::DataCellTypeParam other = first->GetBuffer()->CellParams();
    float fmax = 0;
    ASSERT_TRUE(other.GetFmax(fmax));
    // Half the top frequency makes this cell differ from the one already measured, so no existing
    // processor can serve it and the engine has to make one.
    fmax /= 2;
    ASSERT_TRUE(other.SetLowpass(&fmax));
    k2200::DataBuffer* made = module->AddAdditional(other);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ItemId(), uint32_t(-1));  // a transient buffer the module keeps
    EXPECT_EQ(services.made, 1);
    EXPECT_EQ(module->Processors().size(), 2u);

    // The engine's processor whose rate the module cannot reach is not kept.
    services.nextRate = 40000;
    // Halved again so that the cell matches neither of the two processors present; a match would
    // be served from the list and the rate of 40000 would never be tried.
    fmax /= 2;
    ASSERT_TRUE(other.SetLowpass(&fmax));
    EXPECT_EQ(module->AddAdditional(other), nullptr);
    EXPECT_EQ(module->Processors().size(), 2u);

    ASSERT_TRUE(End());
    // Only the set's own measurement counts down and asks for its speed source.
    EXPECT_EQ(services.considered, 1);
    EXPECT_EQ(services.speedKinds, std::vector<int32_t>{k2200::kSpeedSourceDc});
    EXPECT_EQ(Count("HwModul::EndInitialisation: Speed source for processor"), 1);
    EXPECT_EQ(Count("not created"), 1);
}

// `DecideStart` works on the given values alone, so the rules are checked without a module, a
// thread or a clock.
TEST(HwModulStartDecision, EachRunModeStartsByItsRule) {
    using In = HwModul::StartInputs;
    // One second in ticks of 100 ns, the unit of `t`, `interval` and `remaining`.
    const int64_t s = 10000000;
    struct Case {
        const char* what;
        In in;
        bool start;
        int64_t remaining;
        bool outOfWindow;
    };
    auto in = [](int32_t mode, bool all, bool any) {
        In i;
        i.runMode = mode;
        i.allFinished = all;
        i.anyFinished = any;
        return i;
    };
    // Takes the inputs by value, so each case changes a copy and leaves unnamed fields at their
    // defaults.
    auto with = [](In i, auto f) {
        f(i);
        return i;
    };
    // Worked through: in mode 3 at 4 s of a 10 s interval, 6 s remain. Mode 4 compares the change
    // of speed since the last start, 3 against 5 and then 6 against 5; with no last speed set it
    // starts at once. Mode 7 takes either reason: a change of 9 starts it after 1 s, yet the
    // remaining 9 s are still reported. The speed window comes before the mode: 1200 lies above
    // 1100, so even mode 1 does not start.
    const Case cases[] = {
        {"mode 1, any finished", in(1, false, true), true, 0, false},
        {"mode 1, none finished", in(1, false, false), false, 0, false},
        {"mode 2 needs all", in(2, false, true), false, 0, false},
        {"mode 2, all finished", in(2, true, true), true, 0, false},
        {"mode 3 before the interval", with(in(3, true, true), [&](In& i) { i.t = 4 * s, i.interval = 10 * s; }), false,
         6 * s, false},
        {"mode 3 at the interval", with(in(3, true, true), [&](In& i) { i.t = 10 * s, i.interval = 10 * s; }), true, 0,
         false},
        {"mode 4 first start", with(in(4, true, true), [](In& i) { i.speed = 0, i.threshold = 5; }), true, 0, false},
        {"mode 4 change 3 < 5", with(in(4, true, true), [](In& i) { i.speed = 3, i.lastSpeed = 0, i.threshold = 5; }),
         false, 0, false},
        {"mode 4 change 6 >= 5", with(in(4, true, true), [](In& i) { i.speed = 6, i.lastSpeed = 0, i.threshold = 5; }),
         true, 0, false},
        {"mode 5 without a tick", in(5, true, true), false, 0, false},
        {"mode 5 with a tick", with(in(5, true, true), [](In& i) { i.tick = true; }), true, 0, false},
        {"mode 6 any finished and a tick", with(in(6, false, true), [](In& i) { i.tick = true; }), true, 0, false},
        {"mode 7 speed change before the interval",
         with(in(7, true, true), [&](In& i) { i.t = s, i.interval = 10 * s, i.speed = 9, i.lastSpeed = 0, i.threshold = 5; }),
         true, 9 * s, false},
        {"mode 7 neither", with(in(7, true, true), [&](In& i) { i.t = s, i.interval = 10 * s, i.speed = 1, i.lastSpeed = 0, i.threshold = 5; }),
         false, 9 * s, false},
        {"outside the speed window", with(in(1, true, true), [](In& i) { i.speed = 1200, i.low = 1000, i.high = 1100; }),
         false, 0, true},
    };
    for (const Case& c : cases) {
        const auto d = HwModul::DecideStart(c.in);
        EXPECT_EQ(d.start, c.start) << c.what;
        EXPECT_EQ(d.remaining, c.remaining) << c.what;
        EXPECT_EQ(d.outOfWindow, c.outOfWindow) << c.what;
    }
}

} // namespace

// A slot's options come from settings and project files: whatever they hold,
// the start rule gets a finite time step in ticks that adding to a block's
// time cannot overflow, a finite speed step and a finite window.
TEST(HwModulStartDecision, RunupInputsAreFiniteWhateverTheOptionsHold) {
    namespace ms = meas_settings;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const int64_t s = 10000000;
    // About 3.2e17 ticks, far below the largest `int64_t` of about 9.2e18, which leaves room to
    // add a block's time.
    const int64_t thousandYears = int64_t(1000.0 * 365.25 * 86400.0) * s;
    struct Case {
        float value;
        int64_t interval;  // from the time step
        double speedStep;  // from the speed step
        double low, high;  // from the window's ends
    };
    // One value is put into all four options, and each treats it in its own way. NaN and both
    // infinities fall back to one second, a step of 1 and a window from 0 to `FLT_MAX`. A negative
    // time step becomes 0, while -3 stays as a speed. `FLT_MAX` is finite and stays as a speed,
    // but the interval is cut to a thousand years.
    const Case cases[] = {
        {2.5f, 25 * s / 10, 2.5, 2.5, 2.5},
        {nan, s, 1.0, 0.0, FLT_MAX},
        {inf, s, 1.0, 0.0, FLT_MAX},
        {-inf, s, 1.0, 0.0, FLT_MAX},
        {-3.0f, 0, -3.0, -3.0, -3.0},
        {FLT_MAX, thousandYears, FLT_MAX, FLT_MAX, FLT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        k2200::PlaceOptions o;
        ms::RunupTime(o) = c.value;
        ms::RunupSpeed(o) = c.value;
        ms::SetRunupMinSpeed(o, c.value);
        ms::RunupMaxSpeed(o) = c.value;
        const HwModul::RunupInputs in = HwModul::RunupFromOptions(o, true);
        // Allows a millionth for the way through floating point and one tick for rounding, which
        // also covers the case with an interval of 0.
        EXPECT_NEAR(double(in.interval), double(c.interval), 1e-6 * double(c.interval) + 1);
        EXPECT_EQ(in.threshold, c.speedStep);
        EXPECT_EQ(in.low, c.low);
        EXPECT_EQ(in.high, c.high);
        // Outside the analyser every speed lies inside the window.
        const HwModul::RunupInputs other = HwModul::RunupFromOptions(o, false);
        EXPECT_EQ(other.low, 0.0);
        EXPECT_EQ(other.high, FLT_MAX);
        // The remaining time of a start at a block's time cannot overflow.
        HwModul::StartInputs start;
        start.runMode = 3;
        // The lower end of the window lies inside it in each case, so the window cannot refuse the
        // start and hide the remaining time.
        start.speed = c.low;
        start.low = in.low;
        start.high = in.high;
        start.allFinished = true;
        start.lastStart = int64_t(13) << 56;  // a FILETIME far beyond today's
        // No time has passed since the last start, so the whole interval must come back as
        // remaining. At the largest interval the next start is due at about 9.4e17 + 3.2e17 =
        // 1.25e18 ticks, still well within `int64_t`.
        start.t = start.lastStart;
        start.interval = in.interval;
        EXPECT_EQ(HwModul::DecideStart(start).remaining, in.interval);
    }
}
