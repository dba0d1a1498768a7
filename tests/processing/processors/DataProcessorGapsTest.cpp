// The centre-line processor over the module's DC values (one averaged value
// per DC update, the centre position of the probe frame, no position for
// equal probe angles) and the filtered orbit gathered from two order-analysis
// readings made through the module.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "processing/processors/DataProcessorFOrbit.h"
#include "processing/processors/DataProcessorGaps.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"

using namespace proctest;

namespace {

class DcModule : public FakeModule {
public:
    // The test sets the flag for each block, to say whether that block brings a new DC value.
    bool GetDcTrigger() const override { return dcTrigger; }
    bool dcTrigger = false;
};

struct GapsRun {
    bool Bind(float a1, float a2, uint32_t averages, bool withSecondChannel = true) {
        k2200::k2200_item item = MakeTimeItem(61);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::CenterLine, 0, true);
        if (uint32_t* a = cell.GetAvgNum()) *a = averages;
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferGaps>>();
        buffer->SetItem(item);
        const k2200::Unit* unit = cell.GetUnit();
        for (unsigned ch = 0; ch < 4; ++ch) {
            k2200::ChannelSettings c;
            if (unit) c.unit = *unit;
            // Neither the sensitivity nor the offset is neutral, so a gap computed without the
            // gain or without the offset would not match.
            c.sensitivity = 2.0f;
            c.offset = 1.0f;
            c.angle = ch == 1 ? 90.0f : 0.0f;  // what the set-up checks
            rig.slot.dcChannels[ch] = c;
            module.dcChannels[ch] = c;
        }
        // Only the module's angles change. The slot keeps 0 and 90 degrees, so Bind can succeed
        // even for probes that define no position.
        module.dcChannels[0].angle = a1;
        module.dcChannels[1].angle = a2;
        if (!withSecondChannel) module.dcChannels.erase(1);
        std::vector<std::string> errors;
        int code = 0;
        return p.Init(buffer.get(), 0, &code, errors, nullptr, rig.naming) && p.Attach(&module, &code, errors, 0) &&
               p.Start(&module, 0);
    }
    // One block; a new DC value (raw inputs r1, r2) when given.
    void Block(bool newValue, double r1 = 0.0, double r2 = 0.0) {
        // The flag and the raw values must be in place before the processor runs. The start is
        // checked anew for each block, and the module's time moves on only after the block has
        // been handled.
        module.dcTrigger = newValue;
        module.dcValues = {r1, r2, 0.0, 0.0};
        p.GetStarter()->UpdateMayStart();
        p.CheckStart(&module);
        p.ProcessBlock();
        p.AfterBlock();
        module.Advance(1024);
    }
    // The expected gap uses the processor's own gains and offsets, so the tests check what is done
    // with the values and not how the gains are derived.
    double Gap(unsigned i, double raw) const { return raw * p.DcGains()[i] + p.DcOffsets()[i]; }
    testsupport::SettingsScope scope;
    Rig rig;
    DcModule module;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferGaps>> buffer;
    DataProcessorGaps p;
};

TEST(Gaps, OneValueCompletesWithTheCentreOfTheProbeFrame) {
    GapsRun r;
    ASSERT_TRUE(r.Bind(0, 90, 1));
    ASSERT_EQ(r.p.DcChannels().size(), 2u);
    EXPECT_TRUE(r.p.PositionDefined());
    r.Block(true, 40.0, 21.0);
    ASSERT_EQ(r.buffer->recordCount, 1);
    EXPECT_TRUE(r.buffer->storeFlag);
    const double g1 = r.Gap(0, 40.0), g2 = r.Gap(1, 21.0);
    EXPECT_DOUBLE_EQ(r.buffer->gap1, g1);
    EXPECT_DOUBLE_EQ(r.buffer->gap2, g2);
    // A probe at 0 degrees reads minus y and one at 90 degrees minus x, so the second gap gives
    // the x position and the first gap gives y.
    EXPECT_NEAR(r.buffer->centreX, -g2, 1e-12) << "probes at 0 and 90 degrees";
    EXPECT_NEAR(r.buffer->centreY, -g1, 1e-12);
}

TEST(Gaps, AveragesOneValuePerDcUpdate) {
    GapsRun r;
    ASSERT_TRUE(r.Bind(30, 120, 3));
    r.Block(true, 10.0, 4.0);
    // The 99s would pull the averages far from the expected values, so they show that a block
    // without the flag is ignored.
    r.Block(false, 99.0, 99.0);  // no new DC value: nothing taken
    r.Block(true, 20.0, 8.0);
    ASSERT_EQ(r.buffer->recordCount, 2);
    EXPECT_FALSE(r.p.IsFinished());
    r.Block(true, 30.0, 12.0);
    ASSERT_EQ(r.buffer->recordCount, 3);
    EXPECT_TRUE(r.p.IsFinished());
    EXPECT_EQ(r.buffer->CurrentHeader().avgCount, 3u);
    // The raw means are (10 + 20 + 30) / 3 = 20 and (4 + 8 + 12) / 3 = 8. Gain and offset are
    // linear, so the mean of the gaps equals the gap of the mean.
    const double g1 = r.Gap(0, 20.0), g2 = r.Gap(1, 8.0);
    EXPECT_NEAR(r.buffer->gap1, g1, 1e-12) << "the mean of three";
    EXPECT_NEAR(r.buffer->gap2, g2, 1e-12);
    OrbitConverter frame;
    ASSERT_TRUE(frame.SetAngles(30, 120));
    double x = 0, y = 0;
    frame.ConvertPoint(g1, g2, x, y);
    EXPECT_NEAR(r.buffer->centreX, x, 1e-12);
    EXPECT_NEAR(r.buffer->centreY, y, 1e-12);
}

TEST(Gaps, ProbesWithoutAFrameStoreNoPosition) {
    // Probes on one line, and a missing or out-of-range angle.
    std::vector<ProbePair> pairs = ProbesOnOneLine();
    pairs.push_back({0, FLT_MAX});
    pairs.push_back({-400, 90});
    for (const ProbePair c : pairs) {
        SCOPED_TRACE(testing::Message() << c.a << "/" << c.b);
        GapsRun r;
        // Bind still succeeds here: the missing frame costs the position but not the measurement.
        ASSERT_TRUE(r.Bind(c.a, c.b, 1));
        EXPECT_FALSE(r.p.PositionDefined());
        r.Block(true, 40.0, 21.0);
        ASSERT_EQ(r.buffer->recordCount, 1);
        EXPECT_TRUE(k2200::is_invalid_value(r.buffer->centreX));
        EXPECT_TRUE(k2200::is_invalid_value(r.buffer->centreY));
        EXPECT_DOUBLE_EQ(r.buffer->gap1, r.Gap(0, 40.0)) << "the gaps themselves are measured";
    }
}

TEST(Gaps, NoDcValueNoStart) {
    GapsRun r;
    // Without the second channel's DC settings in the module, one of the set-up steps must fail.
    EXPECT_FALSE(r.Bind(0, 90, 1, false));
}

// An order analysis whose readings are given by the test.
class OrdaSource : public BlockProcessor {
public:
    // Stands in for a real analysis: it copies the test's arrays into the buffer, refreshes the
    // statistics from them and stores a reading. It runs only while its trigger is open, and
    // resets it afterwards so that the next reading needs a new start.
    void ProcessBlock() override {
        if (finished || !trigger.IsOpen()) return;
        auto* orda = dynamic_cast<k2200::DataBufferOrda*>(buffer);
        // The buffer stays locked from the first array to the store, so no other thread that takes
        // the lock sees a half-written reading. The mutex is recursive, so calls made below may
        // lock it again.
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        orda->orderAmplitude = amplitude;
        orda->orderPhase = phase;
        orda->UpdateStatistics();
        header.avgCount = avgCount;
        StoreReading(true, true);
        trigger.Reset();
    }
    // In these tests the index is the order: 0, 1 and 2 carry the values that are set.
    std::array<double, 11> amplitude{}, phase{};
    uint32_t avgCount = 1;
};

// Makes the order-analysis processors that the filtered orbit asks for.
class OrdaModule : public FakeModule {
public:
    // Records the requested cell, then builds a buffer and a source for it. The module keeps
    // ownership of both and returns a plain pointer to the buffer, or null if Init or Attach
    // fails. The naming must have been set before, which FOrbitRun::Bind does first.
    k2200::DataBuffer* AddAdditional(const k2200::DataCellTypeParam& cell) override {
        cells.push_back(cell);
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferOrda>>();
        k2200::k2200_item item = MakeTimeItem(100 + uint32_t(buffers.size()));
        item.Cell().typeParam = cell;
        b->SetItem(item);
        auto p = std::make_unique<OrdaSource>();
        std::vector<std::string> errors;
        int code = 0;
        if (!p->Init(b.get(), 0, &code, errors, nullptr, naming) || !p->Attach(this, &code, errors, 0)) return nullptr;
        // The plain pointer is taken before p is moved into sources, because p is empty
        // afterwards. Moving b does not move the buffer itself, so the pointer that the source got
        // in Init stays valid.
        processors.push_back(p.get());
        buffers.push_back(std::move(b));
        sources.push_back(std::move(p));
        return buffers.back().get();
    }
    std::shared_ptr<ProcessorNaming> naming;
    std::vector<k2200::DataCellTypeParam> cells;
    std::vector<std::unique_ptr<k2200::DataBuffer>> buffers;
    // Declared after the buffers and so destroyed before them: no source outlives the buffer it
    // writes to.
    std::vector<std::unique_ptr<OrdaSource>> sources;
};

struct FOrbitRun {
    bool Bind(bool halfOrder, uint8_t maxOrder, uint32_t averages) {
        module.naming = rig.naming;
        k2200::k2200_item item = MakeTimeItem(62);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::FilteredOrbit, 0, true);
        auto* f = cell.Member<k2200::FilteredOrbitParams>();
        if (!f) return false;
        // Channels 2 and 3 instead of the first two show that the cell's own choice of probes
        // reaches the order analyses.
        f->channel = 2;
        f->channel2 = 3;
        f->orders.halfOrder = halfOrder;
        f->orders.maxOrder = maxOrder;
        f->avgnum = averages;
        f->resolution = 8;
        const k2200::Unit* unit = cell.GetUnit();
        for (auto& [ch, s] : rig.slot.sensors)
            if (unit) s.unit = *unit;
        module.sensors = rig.slot.sensors;
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferFOrbit>>();
        buffer->SetItem(item);
        std::vector<std::string> errors;
        int code = 0;
        if (!p.Init(buffer.get(), 0, &code, errors, nullptr, rig.naming) || !p.Attach(&module, &code, errors, 0))
            return false;
        // The sources exist only once Attach has asked the module for them. They are started
        // before the orbit processor that gathers from them.
        for (auto& s : module.sources)
            if (!s->Start(&module, 0)) return false;
        return p.Start(&module, 0);
    }
    // Drives one source through a single block. The orbit processor is not called here, so its
    // gathering has to follow from the source's store.
    void Run(OrdaSource& s) {
        s.GetStarter()->UpdateMayStart();
        s.CheckStart(&module);
        s.ProcessBlock();
        s.AfterBlock();
    }
    testsupport::SettingsScope scope;
    Rig rig;
    OrdaModule module;
    RecordingOnline online;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferFOrbit>> buffer;
    DataProcessorFOrbit p;
};

TEST(FOrbit, TwoOrderAnalysesOnTheTwoProbes) {
    FOrbitRun r;
    ASSERT_TRUE(r.Bind(false, 1, 1));
    ASSERT_EQ(r.module.cells.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const k2200::DataCellTypeParam& c = r.module.cells[i];
        EXPECT_EQ(c.type, k2200::DataType::Orders);
        const auto* o = c.Member<k2200::OrdersCellParams>();
        ASSERT_NE(o, nullptr);
        // The source order matters: the first analysis supplies amplitude1 and phase1, the second
        // amplitude2 and phase2.
        EXPECT_EQ(o->channel, i ? 3 : 2) << "the first on the first probe";
        EXPECT_EQ(o->resolution, 8u);
        EXPECT_EQ(o->orders.maxOrder, 1);
    }
    EXPECT_EQ(r.p.SourceCount(), 2u);
}

TEST(FOrbit, GathersBothProbesAndTheirOverallValues) {
    struct Case {
        bool halfOrder;
        uint8_t maxOrder;
        double r1, r2;
    };
    // Amplitudes 0.5 (order 0), 3 (order 1), 4 (order 2) on probe 1; twice that on probe 2.
    for (const Case c : {Case{false, 1, 3.0, 6.0}, Case{false, 2, 5.0, 10.0}, Case{true, 2, std::sqrt(25.25),
                                                                                       2 * std::sqrt(25.25)}}) {
        SCOPED_TRACE(int(c.maxOrder));
        FOrbitRun r;
        ASSERT_TRUE(r.Bind(c.halfOrder, c.maxOrder, 1));
        r.p.AttachOnlineCell(&r.online, 0);
        ASSERT_EQ(r.module.sources.size(), 2u);
        OrdaSource& a = *r.module.sources[0];
        OrdaSource& b = *r.module.sources[1];
        a.amplitude.fill(0.0);
        b.amplitude.fill(0.0);
        a.amplitude[0] = 0.5, a.amplitude[1] = 3.0, a.amplitude[2] = 4.0;
        b.amplitude[0] = 1.0, b.amplitude[1] = 6.0, b.amplitude[2] = 8.0;
        // Different phases on the two probes would reveal a mix-up of the sources.
        a.phase[1] = 30.0;
        b.phase[1] = 120.0;
        r.Run(a);
        EXPECT_EQ(r.buffer->recordCount, 0) << "waits for the second probe";
        r.Run(b);
        ASSERT_EQ(r.buffer->recordCount, 1);
        // Order 2 is stored even in the case with maxOrder 1, whose overall value stays at 3. The
        // limit therefore acts on the overall values and not on the copied arrays.
        EXPECT_EQ(r.buffer->amplitude1[2], 4.0);
        EXPECT_EQ(r.buffer->amplitude2[2], 8.0);
        EXPECT_EQ(r.buffer->phase1[1], 30.0);
        EXPECT_EQ(r.buffer->phase2[1], 120.0);
        EXPECT_GE(r.buffer->scaleMaximum, 8.0) << "the larger of the two";
        EXPECT_TRUE(r.buffer->storeFlag) << "one reading wanted";
        ASSERT_EQ(r.p.Values().size(), 1u);
        EXPECT_NEAR(r.p.Values()[0].first, c.r1, 1e-12);
        EXPECT_NEAR(r.p.Values()[0].second, c.r2, 1e-12);
    }
}

TEST(FOrbit, WithoutOrderAnalysesNoAttach) {
    Rig rig;
    k2200::k2200_item item = MakeTimeItem(63);
    item.Cell().typeParam.SetType(k2200::DataType::FilteredOrbit, 0, true);
    auto buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferFOrbit>>();
    buffer->SetItem(item);
    DataProcessorFOrbit p;
    std::vector<std::string> errors;
    int code = 0;
    // Init needs no order analyses, so it must pass. The failure has to come from Attach, where
    // they are requested.
    ASSERT_TRUE(p.Init(buffer.get(), 0, &code, errors, nullptr, rig.naming));
    EXPECT_FALSE(p.Attach(&rig.module, &code, errors, 0)) << "the plain fake module makes no auxiliary processors";
}

} // namespace
