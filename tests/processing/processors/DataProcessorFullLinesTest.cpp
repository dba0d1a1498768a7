// The full-spectrum processor and the pair collector: forward and reverse
// whirl against numpy for three probe pairs, probes that give no orbit, a
// no-value sample, overlap and the collector's ring and overlap moves.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>

#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "processing/processors/DataProcessorFullLines.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AllocationCounter.h"
#include "tests/processing/processors/TwoChannelFakes.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;
using testsupport::AllocationCounter;

namespace {

TEST(TwoChannelCollector, RingTakenOldestFirst) {
    TwoChannelCollector ring, block;
    ring.Init(3, 0);
    block.Init(8, 0);
    // The fourth and fifth pairs overwrite the first two slots, so the oldest pair left, 3, sits
    // at the write position, and reading has to begin there and wrap round.
    for (int i = 1; i <= 5; ++i) ring.Append(i, -i);  // holds 4 5 3 with position 2
    ASSERT_TRUE(ring.full);
    block.TakeRing(ring);
    EXPECT_EQ(block.position, 3u);
    EXPECT_FALSE(block.full);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(block.first[i], 3.0 + i);
        EXPECT_EQ(block.second[i], -(3.0 + i));
    }
    TwoChannelCollector partial;
    partial.Init(4, 0);
    partial.Append(7, 7);
    // The block still holds three pairs from the ring before. Ending at position 1 shows that
    // TakeRing starts again at the front instead of appending.
    block.TakeRing(partial);
    EXPECT_EQ(block.position, 1u) << "a ring not yet full gives only what it holds";
    EXPECT_EQ(block.first[0], 7.0);

    TwoChannelCollector small;
    small.Init(2, 0);
    // Three pairs go into room for two, so the block ends full with its position wrapped to 0,
    // just as after ordinary appends.
    small.TakeRing(ring);
    EXPECT_TRUE(small.full);
    EXPECT_EQ(small.position, 0u) << "a block filled by the ring never writes past its end";
}

TEST(TwoChannelCollector, OverlapMovesTheNewestPairs) {
    struct Case {
        uint32_t capacity, percent, overlap, position;
        bool full;
    };
    // The overlap is the percentage of the capacity rounded down: 33 percent of 10 is 3. At 100
    // percent nothing is dropped, so the block stays full, with its position at 0 instead of 4.
    for (const Case c : {Case{8, 50, 4, 4, false}, Case{8, 0, 0, 0, false}, Case{8, 25, 2, 2, false},
                         Case{10, 33, 3, 3, false}, Case{4, 100, 4, 0, true}}) {
        SCOPED_TRACE(c.percent);
        TwoChannelCollector b;
        b.Init(c.capacity, c.percent);
        EXPECT_EQ(b.overlap, c.overlap);
        for (uint32_t i = 0; i < c.capacity; ++i) b.Append(i, 10.0 * i);
        ASSERT_TRUE(b.full);
        b.KeepOverlap();
        EXPECT_EQ(b.position, c.position);
        EXPECT_EQ(b.full, c.full);
        for (uint32_t i = 0; i < c.overlap && !c.full; ++i) {
            // With capacity 8 and overlap 4, pairs 4 to 7 move to places 0 to 3, still in order,
            // and the next pair goes to place 4.
            EXPECT_EQ(b.first[i], double(c.capacity - c.overlap + i));
            EXPECT_EQ(b.second[i], 10.0 * (c.capacity - c.overlap + i));
        }
    }
    TwoChannelCollector none;
    none.Init(0, 50);
    EXPECT_FALSE(none.enabled);
    EXPECT_TRUE(none.full) << "a disabled ring counts as full";
    // With no capacity there is no place to write, so Append and Restart must both leave the
    // collector in its full state.
    none.Append(1, 1);
    none.Restart();
    EXPECT_TRUE(none.full);
}

struct Whirl {
    // The shaft's motion of the reference script and the probes' readings.
    static void Probes(double a1, double a2, std::vector<double>& v1, std::vector<double>& v2, size_t n = 1024) {
        v1.resize(n);
        v2.resize(n);
        const double r1 = a1 * M_PI / 180, r2 = a2 * M_PI / 180;
        for (size_t i = 0; i < n; ++i) {
            // Taking the index modulo 1024 makes every block of a longer record repeat the first
            // one exactly. The components turn 10 and 25 whole times per block, so a rectangular
            // window keeps each on a single line.
            const double t = 2 * M_PI * double(i % 1024) / 1024;
            // The sum holds a positive rotation of 3.0 at 10 turns, a negative one of 1.25 at 25
            // turns and a positive one of 0.5 at 25 turns. Having both directions at 25 shows
            // whether the two sides of the spectrum are kept apart.
            const std::complex<double> z = 3.0 * std::polar(1.0, 10 * t + 0.4) + 1.25 * std::polar(1.0, -(25 * t - 0.7)) +
                                           0.5 * std::polar(1.0, 25 * t + 1.1);
            // A probe at 0 degrees reads minus the imaginary part of the motion, and one at 90
            // degrees minus the real part.
            v1[i] = -(z.real() * std::sin(r1) + z.imag() * std::cos(r1));
            v2[i] = -(z.real() * std::sin(r2) + z.imag() * std::cos(r2));
        }
    }
};

struct FullSpecRun {
    bool Bind(float a1, float a2, uint32_t averages = 1, uint8_t overlap = 0, int avgType = 0, uint32_t seconds = 0) {
        k2200::k2200_item item = MakeTimeItem(81);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::Spec, 0, true);
        // A full spectrum has these 400 lines on each side of a zero line, hence the 801 lines and
        // centre 400 that the tests expect.
        if (int32_t* l = cell.GetLines()) *l = 400;
        if (bool* f = cell.GetFull()) *f = true;
        if (uint32_t* a = cell.GetAvgNum()) *a = averages;
        if (uint8_t* o = cell.GetOverlap()) *o = overlap;
        if (auto* t = cell.GetSpecAvgTypeEx()) *t = k2200::SpecAveragingTypesEx(avgType);
        if (auto* w = cell.GetWindow()) w->kind = k2200::WinRectangular;
        if (auto* w = cell.GetSecondWindow()) w->kind = k2200::WinRectangular;
        if (seconds) {
            // A min/max cell over these lines averages over a time.
            cell.SetType(k2200::DataType::MinMax, 0, true);
            cell.duration = seconds;
        }
        const k2200::Unit* unit = cell.GetUnit();
        for (auto& [ch, s] : rig.slot.sensors)
            if (unit) s.unit = *unit;
        // The set-up checks the slot's sensors; the reading takes the
        // module's, which may have changed since.
        rig.slot.sensors[0].angle = 0;
        rig.slot.sensors[1].angle = 90;
        // The module gets a copy of the sensors, units included, before only its angles are
        // changed. Bind can therefore succeed with angles that the set-up would not have seen.
        module.sensors = rig.slot.sensors;
        module.sensors[0].angle = a1;
        module.sensors[1].angle = a2;
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferSpec>>();
        buffer->SetItem(item);
        std::vector<std::string> errors;
        int code = 0;
        return p.Init(buffer.get(), 0, &code, errors, nullptr, rig.naming) && p.Attach(&module, &code, errors, 0) &&
               p.Start(&module, 0);
    }
    // The probes' readings before calibration, so that the calibrated
    // samples are the readings.
    void Feed(std::vector<double> v1, std::vector<double> v2) {
        // A no-value sample is a marker, not a reading. Dividing it by the gain could turn it into
        // an ordinary number, so it is passed on as it is.
        for (double& v : v1)
            if (!k2200::is_invalid_value(v)) v /= p.AcGains()[0];
        for (double& v : v2)
            if (!k2200::is_invalid_value(v)) v /= p.AcGains()[1];
        FeedPairs(p, module, v1, v2);
    }
    testsupport::SettingsScope scope;
    Rig rig;
    PairModule module;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferSpec>> buffer;
    DataProcessorFullSpec p;
};

TEST(FullSpec, ForwardAndReverseWhirlAgainstNumpy) {
    const testsupport::ReferenceData ref("processing/twochannel.txt");
    struct Case {
        float a1, a2;
        const char* name;
        double determinant;
    };
    // From the probe equations the determinant is sin(a1 - a2): angles 0 and 90 give sin(-90) =
    // -1, and swapping the probes gives +1.
    for (const Case c : {Case{0, 90, "whirl_0_90", -1.0}, Case{30, 120, "whirl_30_120", -1.0},
                         Case{90, 0, "whirl_90_0", 1.0}}) {
        SCOPED_TRACE(c.name);
        FullSpecRun run;
        ASSERT_TRUE(run.Bind(c.a1, c.a2));
        EXPECT_EQ(run.p.TransformLength(), 1024u);
        EXPECT_EQ(run.p.Lines(), 801u);
        EXPECT_EQ(run.p.Centre(), 400u);
        EXPECT_NEAR(run.p.Determinant(), c.determinant, 1e-12);
        std::vector<double> v1, v2;
        Whirl::Probes(c.a1, c.a2, v1, v2);
        run.Feed(v1, v2);
        ASSERT_EQ(run.buffer->recordCount, 1);
        EXPECT_EQ(run.buffer->CurrentHeader().avgCount, 1u);
        EXPECT_EQ(run.buffer->ValueCount(), 801u);
        const auto& amplitude = ref[std::string(c.name) + "_amplitude"];
        const auto& phase = ref[std::string(c.name) + "_phase"];
        ASSERT_EQ(amplitude.size(), 801u);
        int bad = 0;
        for (size_t i = 0; i < amplitude.size() && bad < 5; ++i) {
            if (std::fabs(run.buffer->Spectrum()[i] - amplitude[i]) > 1e-9) ++bad;
            EXPECT_NEAR(run.buffer->Spectrum()[i], amplitude[i], 1e-9) << i;
            // On a line with almost no amplitude the phase is only that of rounding noise, so it
            // is compared just where there is real motion.
            if (amplitude[i] > 0.1) {
                EXPECT_NEAR(run.buffer->Spectrum2()[i], phase[i], 1e-6) << i;
            }
        }
        // The comparison is exact: a small rounding remainder on the centre line would fail.
        EXPECT_EQ(run.buffer->Spectrum()[400], 0.0) << "the zero line";
    }
}

TEST(FullSpec, ProbesWithoutOrbitStoreNoValues) {
    struct Case {
        float a1, a2;
    };
    // The pairs are only 20 degrees apart, equal, lacking a second angle, and outside the range of
    // angles.
    for (const Case c : {Case{0, 20}, Case{45, 45}, Case{0, FLT_MAX}, Case{400, 90}}) {
        SCOPED_TRACE(c.a2);
        FullSpecRun run;
        ASSERT_TRUE(run.Bind(c.a1, c.a2));
        EXPECT_FALSE(run.p.AnglesUsable());
        std::vector<double> v1, v2;
        // The samples are a proper whirl for probes at 0 and 90 degrees, so only the angles can be
        // the cause of the no-value lines.
        Whirl::Probes(0, 90, v1, v2);
        run.Feed(v1, v2);
        ASSERT_EQ(run.buffer->recordCount, 1) << "the reading is still stored";
        for (uint32_t i = 0; i < 801; ++i) {
            ASSERT_TRUE(k2200::is_invalid_value(run.buffer->Spectrum()[i])) << i;
            ASSERT_TRUE(k2200::is_invalid_value(run.buffer->Spectrum2()[i])) << i;
        }
    }
}

TEST(FullSpec, ANoValueSampleMakesTheReadingNoValue) {
    FullSpecRun r;
    ASSERT_TRUE(r.Bind(0, 90));
    std::vector<double> v1, v2;
    Whirl::Probes(0, 90, v1, v2);
    // One sample is enough, because each line of a transform depends on all the samples of its
    // block.
    v2[300] = k2200::invalid_value();
    r.Feed(v1, v2);
    ASSERT_EQ(r.buffer->recordCount, 1);
    EXPECT_TRUE(k2200::is_invalid_value(r.buffer->Spectrum()[390]));
    // The no-value marker is not a NaN, and no line may become one through arithmetic on the
    // marker.
    for (uint32_t i = 0; i < 801; ++i) ASSERT_FALSE(std::isnan(r.buffer->Spectrum()[i])) << i;
}

TEST(FullSpec, HalfOverlapNeedsHalfABlockPerAverage) {
    FullSpecRun r;
    ASSERT_TRUE(r.Bind(0, 90, 4, 50));
    EXPECT_EQ(r.p.Block().overlap, 512u);
    std::vector<double> v1, v2;
    // The first block takes 1024 pairs and each later one 512 new pairs, so the four blocks end at
    // 1024, 1536, 2048 and 2560.
    Whirl::Probes(0, 90, v1, v2, 1024 + 3 * 512);
    r.Feed(v1, v2);
    ASSERT_EQ(r.buffer->recordCount, 4);
    EXPECT_EQ(r.buffer->CurrentHeader().avgCount, 4u);
    EXPECT_TRUE(r.p.IsFinished()) << "no ring before the trigger: complete at once";
    // A periodic whirl gives the same lines in every block.
    const testsupport::ReferenceData ref("processing/twochannel.txt");
    EXPECT_NEAR(r.buffer->Spectrum()[390], ref["whirl_0_90_amplitude"][390], 1e-9);
}

TEST(FullSpec, AveragingKindsOfARepeatedWhirl) {
    const testsupport::ReferenceData ref("processing/twochannel.txt");
    const auto& amplitude = ref["whirl_0_90_amplitude"];
    // Linear, peak hold and time-synchronous averages of identical blocks
    // all give the block's own lines.
    for (const int kind : {0, 1, 3}) {
        SCOPED_TRACE(kind);
        FullSpecRun r;
        ASSERT_TRUE(r.Bind(0, 90, 3, 0, kind));
        std::vector<double> v1, v2;
        Whirl::Probes(0, 90, v1, v2, 3 * 1024);
        r.Feed(v1, v2);
        ASSERT_EQ(r.buffer->recordCount, 3);
        EXPECT_EQ(r.buffer->CurrentHeader().avgCount, 3u);
        EXPECT_TRUE(r.buffer->storeFlag);
        for (size_t i : {375, 390, 400, 425, 500}) EXPECT_NEAR(r.buffer->Spectrum()[i], amplitude[i], 1e-9) << i;
    }
}

TEST(FullSpec, AveragingOverATimeKeepsMinimumAndMaximum) {
    const testsupport::ReferenceData ref("processing/twochannel.txt");
    const auto& amplitude = ref["whirl_0_90_amplitude"];
    FullSpecRun r;
    ASSERT_TRUE(r.Bind(0, 90, 1, 0, 0, 1));
    // One second is ten million steps of 100 ns.
    ASSERT_EQ(r.buffer->CellParams().GetDensityDuration100ns(), 10'000'000u);
    std::vector<double> v1, v2;
    Whirl::Probes(0, 90, v1, v2, 1024);
    int blocks = 0;
    // The limit of 100 ends the test even if the processor never reports that it has finished.
    while (blocks < 100) {
        r.Feed(v1, v2);
        ++blocks;
        if (r.p.IsFinished()) break;
    }
    // Sixty-four blocks of 1024 pairs are 65536 pairs, and the bounds leave room for up to two
    // blocks more.
    EXPECT_GE(blocks, 64) << "one second of blocks";
    EXPECT_LE(blocks, 66);
    EXPECT_EQ(r.buffer->recordCount, blocks);
    EXPECT_TRUE(r.buffer->storeFlag);
    ASSERT_EQ(r.buffer->spectrum3.size(), 801u);
    ASSERT_EQ(r.buffer->spectrum4.size(), 801u);
    // All blocks are identical, so the minimum, the maximum and the spectrum itself must agree on
    // each line.
    for (size_t i : {375, 390, 425}) {
        EXPECT_NEAR(r.buffer->Spectrum()[i], amplitude[i], 1e-9) << i;
        EXPECT_NEAR(r.buffer->spectrum3[i], amplitude[i], 1e-9) << "the same whirl in every block";
        EXPECT_NEAR(r.buffer->spectrum4[i], amplitude[i], 1e-9) << i;
    }
}

TEST(FullSpec, EvaluationsAllocateNothing) {
    FullSpecRun r;
    ASSERT_TRUE(r.Bind(0, 90, 4, 0, 1));
    std::vector<double> v1, v2;
    Whirl::Probes(0, 90, v1, v2, 3 * 1024);
    // The pairs are placed in the module beforehand, so that the counted loop contains only the
    // position change and ProcessBlock, which takes one pair per call. The gains are left out
    // because the values do not matter here.
    r.module.pairs.samples = v1;
    r.module.pairs.second = v2;
    r.module.pairs.marks.assign(v1.size(), 0);
    r.p.GetStarter()->UpdateMayStart();
    r.p.CheckStart(&r.module);
    for (size_t i = 0; i < 1024; ++i) {  // the first evaluation and store
        r.module.pairs.pos = i;
        r.p.ProcessBlock();
    }
    size_t allocations = 0;
    {
        // The counter covers only the second and third blocks. Four averages are asked for, so the
        // reading does not complete while it counts. The count is copied out before the scope
        // ends, and the checks run after it.
        AllocationCounter counter;
        for (size_t i = 1024; i < 3 * 1024; ++i) {
            r.module.pairs.pos = i;
            r.p.ProcessBlock();
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(r.buffer->recordCount, 3);
    EXPECT_EQ(allocations, 0u) << "two evaluations with peak holds and their stores";
}

TEST(FullSpec, NoTwoChannelStreamNoStart) {
    FullSpecRun r;
    r.module.refuse = true;
    EXPECT_FALSE(r.Bind(0, 90));
    // Both channels have been asked for, the first probe's first, even though the module refuses.
    ASSERT_EQ(r.module.requests.size(), 2u);
    EXPECT_EQ(r.module.requests[0].channel, 0);
    EXPECT_EQ(r.module.requests[1].channel, 1);
}

} // namespace
