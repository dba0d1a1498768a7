// The frequency-response processor: H1, H2, H3 and PAS of a known system with
// noise against numpy, block lengths per line count, the coherence limit and
// the averaging cycle.
#include <gtest/gtest.h>

#include <cmath>

#include "core/buffers/FrespBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/signals/SignalView.h"
#include "processing/processors/DataProcessorFresp.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/TwoChannelFakes.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;

namespace {

// The seed itself is not returned: each value comes after one step of the generator, whose
// uint32_t arithmetic wraps modulo 2^32. Dividing by 2^32 and subtracting 0.5 puts the samples in
// [-0.5, 0.5). A seed gives the same samples on every run, which the comparison with stored
// reference data depends on.
std::vector<double> Lcg(uint32_t s, size_t n) {
    std::vector<double> x(n);
    for (double& v : x) {
        s = 1664525u * s + 1013904223u;
        v = s / 4294967296.0 - 0.5;
    }
    return x;
}

// The system of the reference script: a short filter and a little noise.
void System(size_t n, std::vector<double>& x, std::vector<double>& y) {
    x = Lcg(12345, n);
    // A second seed is needed: with the seed of x, e would equal x and merely change the first
    // filter tap instead of acting as noise.
    const std::vector<double> e = Lcg(777, n);
    y.resize(n);
    // Samples before the start count as zero, so y[0] is 0.5 * x[0] + 0.05 * e[0], and all three
    // taps apply from index 2 on.
    for (size_t i = 0; i < n; ++i)
        y[i] = 0.5 * x[i] + 0.3 * (i >= 1 ? x[i - 1] : 0.0) - 0.2 * (i >= 2 ? x[i - 2] : 0.0) + 0.05 * e[i];
}

struct FrespRun {
    template <class Buffer = k2200::DataBufferFrf>
    bool Bind(k2200::FrespResult result, int32_t lines = 400, uint32_t averages = 4) {
        k2200::k2200_item item = MakeTimeItem(91);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::Fresp, 0, true);
        if (int32_t* l = cell.GetLines()) *l = lines;
        if (uint32_t* a = cell.GetAvgNum()) *a = averages;
        if (uint8_t* o = cell.GetOverlap()) *o = 0;
        if (auto* r = cell.GetFrespResult()) *r = result;
        if (auto* w = cell.GetWindow()) w->kind = k2200::WinHanning;
        if (auto* w = cell.GetSecondWindow()) w->kind = k2200::WinFlatTop;
        const k2200::Unit* unit = cell.GetUnit();
        for (auto& [ch, s] : rig.slot.sensors)
            if (unit) s.unit = *unit;
        module.sensors = rig.slot.sensors;
        slot.sensors = rig.slot.sensors;
        // The naming is pointed at this run's slot before Init, so a test that needs another
        // triggerPercent sets it before calling Bind.
        rig.naming->slot = &slot;
        buffer = std::make_unique<k2200::FinalBuffer<Buffer>>();
        buffer->SetItem(item);
        std::vector<std::string> errors;
        int code = 0;
        // The chain stops at the first step that fails, so false can come from Init, Attach or
        // Start.
        return p.Init(buffer.get(), 0, &code, errors, nullptr, rig.naming) && p.Attach(&module, &code, errors, 0) &&
               p.Start(&module, 0);
    }
    void Feed(std::vector<double> x, std::vector<double> y) {
        // Dividing by the channel gain cancels the processor's calibration, so the views can be
        // compared with x and y directly. The vectors are taken by value, which leaves the
        // caller's copies unscaled for those comparisons.
        for (double& v : x) v /= p.AcGains()[0];
        for (double& v : y) v /= p.AcGains()[1];
        FeedPairs(p, module, x, y);
    }
    // The tests read these views: 56 and 57 the time blocks, 58 and 59 the input and output
    // spectra, 69 real, 71 imaginary, 73 magnitude, 75 phase and 77 coherence.
    const std::vector<double>& View(int op) const { return buffer->View(op)->Samples(0); }
    // Members are destroyed in reverse order, so the processor goes first, while the buffer,
    // module and slot it was given pointers to still exist.
    testsupport::SettingsScope scope;
    Rig rig;
    FakeSlot slot;
    PairModule module;
    std::unique_ptr<k2200::DataBufferFresp> buffer;
    DataProcessorFresp p;
};

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double relative, const char* what) {
    ASSERT_GE(got.size(), want.size()) << what;
    int bad = 0;
    for (size_t i = 0; i < want.size() && bad < 5; ++i) {
        // The tolerance scales with the wanted value but never falls below 1e-12, so a wanted zero
        // still allows rounding. A wanted 0.5 with relative 1e-9 allows 5e-10. The loop ends after
        // five misses to keep a failure readable.
        const double tol = std::max(relative * std::fabs(want[i]), 1e-12);
        if (std::fabs(got[i] - want[i]) > tol) ++bad;
        EXPECT_NEAR(got[i], want[i], tol) << what << " line " << i;
    }
}

TEST(Fresp, FormsOfAKnownSystemAgainstNumpy) {
    const testsupport::ReferenceData ref("processing/twochannel.txt");
    struct Case {
        k2200::FrespResult result;
        const char* name;
        bool pas;
    };
    for (const Case c : {Case{k2200::FrespResult::H1, "h1", false}, Case{k2200::FrespResult::H2, "h2", false},
                         Case{k2200::FrespResult::H3, "h3", false}, Case{k2200::FrespResult::Pas, "pas", true}}) {
        SCOPED_TRACE(c.name);
        FrespRun run;
        ASSERT_TRUE(c.pas ? run.Bind<k2200::DataBufferPas>(c.result) : run.Bind(c.result));
        EXPECT_EQ(run.p.BlockLength(), 1024u);
        EXPECT_EQ(run.p.Lines(), 401u);
        std::vector<double> x, y;
        // With no overlap, four averages need exactly four blocks of 1024 pairs.
        System(4 * 1024, x, y);
        run.Feed(x, y);
        ASSERT_EQ(run.buffer->recordCount, 4) << "every block is stored, the fourth completes";
        EXPECT_EQ(run.buffer->CurrentHeader().avgCount, 4u);
        EXPECT_TRUE(run.p.IsFinished());
        const std::string form = std::string("fresp_") + c.name;
        ExpectNear(run.View(69), ref[form + "_real"], 1e-9, "real");
        ExpectNear(run.View(71), ref[form + "_imag"], 1e-9, "imaginary");
        ExpectNear(run.View(73), ref[form + "_magnitude"], 1e-9, "magnitude");
        ExpectNear(run.View(77), ref["fresp_coherence"], 1e-9, "coherence");
        const auto& phase = ref["fresp_phase"];
        const auto& got = run.View(75);
        ASSERT_GE(got.size(), phase.size());
        for (size_t i = 1; i < phase.size(); i += 7) EXPECT_NEAR(got[i], phase[i], 1e-7) << i;
        ExpectNear(run.View(58), ref["fresp_input_spectrum"], 1e-9, "input spectrum");
        if (!c.pas) ExpectNear(run.View(59), ref["fresp_output_spectrum"], 1e-9, "output spectrum");
        // The time views hold the last block of each channel.
        ASSERT_EQ(run.View(56).size(), 1024u);
        EXPECT_NEAR(run.View(56)[5], x[3 * 1024 + 5], 1e-12);
        EXPECT_NEAR(run.View(57)[5], y[3 * 1024 + 5], 1e-12);
    }
}

TEST(Fresp, BlockLengthFollowsTheLineCount) {
    struct Case {
        int32_t lines;
        uint32_t n;
    };
    // The expected lengths are the smallest powers of two not below 2.56 times the line count: 400
    // gives 1024 exactly, 401 gives 1026.56 and so moves up to 2048.
    for (const Case c : {Case{400, 1024}, Case{401, 2048}, Case{800, 2048}, Case{25, 64}}) {
        FrespRun run;
        ASSERT_TRUE(run.Bind(k2200::FrespResult::H1, c.lines, 1));
        EXPECT_EQ(run.p.BlockLength(), c.n) << c.lines;
        EXPECT_EQ(run.p.Lines(), uint32_t(c.lines + 1));
    }
}

TEST(Fresp, LinesBelowTheCoherenceLimitAreZeroed) {
    const testsupport::ReferenceData ref("processing/twochannel.txt");
    const double saved = InstrumentGlobals::Global().minimalCoherence;
    for (const double limit : {0.0, 0.995}) {
        SCOPED_TRACE(limit);
        InstrumentGlobals::Global().minimalCoherence = limit;
        FrespRun run;
        ASSERT_TRUE(run.Bind(k2200::FrespResult::H1));
        std::vector<double> x, y;
        System(4 * 1024, x, y);
        run.Feed(x, y);
        const auto& coherence = ref["fresp_coherence"];
        const auto& magnitude = ref["fresp_h1_magnitude"];
        int zeroed = 0;
        for (size_t i = 1; i < coherence.size(); ++i) {
            // The comparison is strict, so a line whose coherence equals the limit keeps its
            // value, and a limit of 0 zeroes nothing.
            const bool below = coherence[i] < limit;
            zeroed += below;
            if (below) {
                EXPECT_EQ(run.View(73)[i], 0.0) << i;
                EXPECT_EQ(run.View(69)[i], 0.0) << i;
            } else {
                EXPECT_NEAR(run.View(73)[i], magnitude[i], 1e-9 * magnitude[i]) << i;
            }
            EXPECT_NEAR(run.View(77)[i], coherence[i], 1e-9) << "the coherence itself is kept";
        }
        // The count comes from the reference data, so this shows that the 0.995 pass really had
        // lines to zero.
        if (limit > 0) {
            EXPECT_GT(zeroed, 0);
        } else {
            EXPECT_EQ(zeroed, 0);
        }
    }
    InstrumentGlobals::Global().minimalCoherence = saved;
}

TEST(Fresp, TheBlockStartsWithThePairsBeforeTheTrigger) {
    FrespRun run;
    // A quarter of the 1024-pair block gives the ring its 256 pairs.
    run.slot.triggerPercent = 25;
    run.module.freeRun = false;
    ASSERT_TRUE(run.Bind(k2200::FrespResult::H1, 400, 1));
    EXPECT_EQ(run.p.Ring().capacity, 256u);
    std::vector<double> x(4096), y(4096);
    // Each value is its own index, negated on the second channel, so a stored sample tells where
    // it came from and on which channel.
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i);
        y[i] = -double(i);
    }
    std::vector<uint8_t> marks(x.size(), 0);
    marks[100] = 1;   // the ring is not full yet: no start
    marks[2000] = 1;  // the trigger
    FeedPairs(run.p, run.module, x, y, marks);
    ASSERT_EQ(run.buffer->recordCount, 1);
    const auto& in = run.View(56);
    const auto& out = run.View(57);
    ASSERT_EQ(in.size(), 1024u);
    EXPECT_EQ(in[0], 2000.0 - 256) << "the oldest pair of the ring first";
    EXPECT_EQ(in[256], 2000.0) << "the trigger's pair after the ring";
    // The ring fills 256 places and the trigger's pair starts the remaining 768, so the last one
    // is pair 2000 + 767.
    EXPECT_EQ(in[1023], 2000.0 + 767);
    EXPECT_EQ(out[10], -(2000.0 - 246));
    EXPECT_EQ(run.buffer->CurrentHeader().triggerOffset, 256);
}

TEST(Fresp, NoTwoChannelStreamNoStart) {
    FrespRun run;
    run.module.refuse = true;
    EXPECT_FALSE(run.Bind(k2200::FrespResult::H1));
}

} // namespace
