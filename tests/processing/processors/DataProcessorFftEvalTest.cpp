// The FFT-line processor beyond plain averaging: time-synchronous frames
// against numpy and the low-speed status, the noise reference, band and
// harmonic evaluation with the unbalance rule and the band map, window
// changes between frames, min/max lines of a timed cell, and the stream
// requests of envelope and TOLM cells.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/numeric/SamplingTables.h"
#include "processing/chain/SignalStream.h"
#include "processing/processors/DataProcessorFft.h"
#include "processing/lines/ProcNoiseLevel.h"
#include "processing/lines/LineLevels.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;

namespace {

// A module that records the stream requests and may run with a trigger.
class RequestModule : public FakeModule {
public:
    // The request is copied into the list, so a test can read it after Start. Whatever the request
    // asks for, the answer is the fake's one cursor, so the samples a test loads there reach the
    // processor as they are.
    SampleCursor* RequestStream(const StreamRequest& r, const StreamRequest*) override {
        requests.push_back(r);
        return &cursor;
    }
    double SourceRate() const override { return sourceRate; }
    std::vector<StreamRequest> requests;
    double sourceRate = 65536;
};

class SpecEvalTest : public ::testing::Test {
protected:
    // The averaging type is written through both getters, since a cell may offer either; those two
    // and the overlap are skipped when null, while lines, averages and window are dereferenced
    // directly and so have to exist for the Spec type. The 50 % overlap is deliberate: the
    // synchronous and retriggering tests check that the processor drops it.
    k2200::k2200_item SpecItem(int avgType, uint32_t averages) {
        k2200::k2200_item item = MakeTimeItem(73);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::Spec, 0, true);
        *cell.GetLines() = 400;
        *cell.GetAvgNum() = averages;
        if (auto* t = cell.GetSpecAvgType()) *t = k2200::SpecAveragingTypes(avgType);
        if (auto* t = cell.GetSpecAvgTypeEx()) *t = k2200::SpecAveragingTypesEx(avgType);
        if (uint8_t* o = cell.GetOverlap()) *o = 50;
        cell.GetWindow()->kind = k2200::WinRectangular;
        return item;
    }
    // Slot fields and module limits that matter at the start have to be set before this call. The
    // sensors first get the cell's unit and only then are copied to the module; the other way
    // round the module would keep the old units.
    bool Bind(const k2200::k2200_item& item) {
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferSpec>>();
        buffer->SetItem(item);
        const k2200::Unit* unit = item.Cell().typeParam.GetUnit();
        for (auto& [ch, s] : rig.slot.sensors)
            if (unit) s.unit = *unit;
        module.sensors = rig.slot.sensors;
        rig.naming->slot = &rig.slot;
        return BindOn(p, buffer.get(), module, rig.naming);
    }
    // Each call replaces the whole signal and starts at position 0 again, but the processor keeps
    // its state, so waits and averages can run on over several calls. The marks need one entry per
    // sample.
    void Feed(const std::vector<double>& x, const std::vector<uint8_t>& marks, size_t block = 1024) {
        module.cursor.samples = x;
        module.cursor.marks = marks;
        for (size_t start = 0; start < x.size(); start += block) {
            p.GetStarter()->UpdateMayStart();
            // The start is checked once per block, ahead of its samples, and then each sample is
            // handed over by moving pos.
            p.CheckStart(&module);
            for (size_t i = start; i < std::min(x.size(), start + block); ++i) {
                module.cursor.pos = i;
                p.ProcessBlock();
            }
            p.AfterBlock();
            // Advance gets the true length of a short last block: 1500 samples go through as 1024
            // and 476.
            module.Advance(uint32_t(std::min(block, x.size() - start)));
        }
    }
    // Lines and time signal are stored scaled by this gain, so expected values in input units are
    // multiplied by it. It can be read only after a successful Bind.
    double C() const { return std::fabs(p.AcGains()[0]); }

    testsupport::SettingsScope scope;
    Rig rig;
    RequestModule module;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferSpec>> buffer;
    // Declared last, so it is destroyed first, while the buffer and the module it was bound to
    // still exist.
    DataProcessorSpec p;
};

TEST_F(SpecEvalTest, SynchronousFramesStartOnMarksAgainstNumpy) {
    ASSERT_TRUE(Bind(SpecItem(3, 3)));
    ASSERT_TRUE(p.IsSynchronous());
    EXPECT_EQ(p.Frame().overlap, 0u) << "time-synchronous frames keep no overlap";
    const std::vector<double> x = Noise(4096);
    std::vector<uint8_t> marks(x.size(), 0);
    // A frame of 1024 samples begins at each mark, so the frames cover 0 to 1023, 1500 to 2523 and
    // 3000 to 4023. The samples between them belong to no frame, and the last one still fits into
    // the 4096.
    for (size_t at : {0, 1500, 3000}) marks[at] = 1;
    Feed(x, marks);
    // The count goes up with each averaged frame, not with each finished reading; storeFlag tells
    // the finished one apart.
    ASSERT_EQ(buffer->recordCount, 3);
    EXPECT_EQ(buffer->CurrentHeader().avgCount, 3u);
    EXPECT_TRUE(buffer->storeFlag) << "the third frame completes the reading";
    const testsupport::ReferenceData ref("processing/overall.txt");
    const auto& want = ref["lines_synchronous"];
    ASSERT_EQ(want.size(), 400u);
    for (size_t i = 0; i < 400; i += 7) EXPECT_NEAR(buffer->Spectrum()[i], want[i] * C(), 1e-12) << i;
}

TEST_F(SpecEvalTest, NoRevolutionWithinTheSlowestGivesALowSpeedReading) {
    // The wait limit follows from the module's lowest speed, so this is set before Bind.
    module.minimumSpeed = 2.0;
    ASSERT_TRUE(Bind(SpecItem(3, 3)));
    const uint32_t limit = p.TriggerWaitLimit();
    ASSERT_GT(limit, 0u);
    Feed(std::vector<double>(limit, 0.25), std::vector<uint8_t>(limit, 0));
    EXPECT_EQ(buffer->recordCount, 0) << "still waiting at the limit";
    // The wait carries on from the previous call: the limit itself is still tolerated, and the
    // low-speed record has to come within the next two samples.
    Feed(std::vector<double>(2, 0.25), std::vector<uint8_t>(2, 0));
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_NE(buffer->CurrentHeader().status & k2200::MS_LOW_SPEED, 0u);
}

TEST_F(SpecEvalTest, TransformLengthPerLineCount) {
    // The length is 2.56 samples per line: 25 lines give 64, 400 give 1024 and 1600 give 4096.
    for (const auto& [cellLines, n] : {std::pair{25, 64u}, std::pair{400, 1024u}, std::pair{1600, 4096u}}) {
        DataProcessorSpec q;
        RequestModule m;
        k2200::k2200_item item = SpecItem(0, 1);
        *item.Cell().typeParam.GetLines() = cellLines;
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferSpec>>();
        b->SetItem(item);
        std::vector<std::string> errors;
        int code = 0;
        ASSERT_TRUE(q.Init(b.get(), 0, &code, errors, nullptr, rig.naming));
        q.Attach(&m, &code, errors, 0);
        ASSERT_TRUE(q.Start(&m, 0)) << cellLines;
        EXPECT_EQ(q.TransformLength(), n) << cellLines;
        // The overlap is held in samples, not per cent: half of 1024 is 512.
        EXPECT_EQ(q.Frame().overlap, n / 2) << "the cell's 50 % overlap";
    }
}

TEST_F(SpecEvalTest, PreTriggerKeepsAQuarterOfTheFrame) {
    rig.slot.triggerPercent = 25;
    module.freeRun = false;
    ASSERT_TRUE(Bind(SpecItem(0, 1)));
    // 25 % of the 1024-sample frame.
    EXPECT_EQ(p.PreTrigger().capacity, 256u);
    // The offset stays zero until a trigger has been taken; the stored record below then carries
    // 256.
    EXPECT_EQ(buffer->LiveHeader().triggerOffset, 0);
    const std::vector<double> x = Noise(3072);
    std::vector<uint8_t> marks(x.size(), 0);
    // The reading starts once the ring has filled (the second block).
    marks[100] = 1;
    // This is sample 600 of the second block. The frame runs from 1368 to 2391, 256 samples out of
    // the ring and 768 from the mark on, so it is completed in the third block. The mark at 100
    // must leave no record of its own.
    marks[1624] = 1;
    Feed(x, marks);
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_EQ(buffer->CurrentHeader().triggerOffset, 256);
    // The stored time signal starts 256 samples before the trigger.
    ASSERT_EQ(buffer->BlockLength(), 1024u);
    EXPECT_DOUBLE_EQ(buffer->Block()[0], x[1624 - 256] * C());
    EXPECT_DOUBLE_EQ(buffer->Block()[1023], x[1624 + 767] * C());
}

TEST_F(SpecEvalTest, RetriggeringKindsKeepNoOverlap) {
    rig.slot.triggerKind = 3;
    // The cell asks for 50 % overlap, but samples kept from the previous frame would lie before
    // the next trigger, so the processor has to ignore the setting.
    ASSERT_TRUE(Bind(SpecItem(0, 4)));
    EXPECT_EQ(p.Frame().overlap, 0u);
}

TEST_F(SpecEvalTest, WithoutALowestSpeedTheRevolutionWaitHasNoLimit) {
    module.minimumSpeed = 0.0;
    ASSERT_TRUE(Bind(SpecItem(3, 3)));
    // Zero stands for no limit, not for a wait of zero samples. Taken as a count it would be
    // exceeded at once, which the 8192 samples without a mark would show as records.
    EXPECT_EQ(p.TriggerWaitLimit(), 0u);
    Feed(std::vector<double>(8192, 0.25), std::vector<uint8_t>(8192, 0));
    EXPECT_EQ(buffer->recordCount, 0) << "no low-speed reading on every sample";
}

TEST_F(SpecEvalTest, NoiseReferenceIsSubtractedFromTheTriggeredReading) {
    rig.slot.referenceMode = true;
    module.freeRun = false;
    ASSERT_TRUE(Bind(SpecItem(0, 1)));
    ASSERT_FALSE(module.requests.empty());
    // The prefill is counted in samples of the requested rate, which is known only once Bind has
    // made the request.
    const size_t fs = size_t(module.requests[0].fs);
    EXPECT_TRUE(p.IsPrefilling());
    // An N-periodic noise: every frame of it has the same magnitudes.
    const std::vector<double> period = Noise(1024);
    // At this index the ring is full for the first time: fs samples are one second of skip, and
    // the ring holds another second and one frame.
    const size_t before = fs + fs + 1024;  // the first skip, then the ring
    // The two extra frames leave room for a reading that starts a few samples after the prefill:
    // from before + 10 it ends at before + 1033.
    std::vector<double> x(before + 1024 + 1024);
    for (size_t i = 0; i < x.size(); ++i) x[i] = period[i % 1024];
    std::vector<uint8_t> marks(x.size(), 0);
    marks[fs / 2] = 1;  // too early: restarts the recorder (a longer skip) and is ignored
    Feed(std::vector<double>(x.begin(), x.begin() + fs), std::vector<uint8_t>(marks.begin(), marks.begin() + fs));
    // Nothing is stored while prefilling, and the early mark restarted the ring.
    EXPECT_EQ(buffer->recordCount, 0);
    EXPECT_TRUE(p.IsPrefilling());

    // A second processor with its own module and buffer starts the prefill afresh, so its length
    // is exactly the one computed above, without the restart caused by the early mark.
    DataProcessorSpec q;
    RequestModule m2;
    m2.freeRun = false;
    rig.slot.referenceMode = true;
    auto b2 = std::make_unique<k2200::FinalBuffer<k2200::DataBufferSpec>>();
    b2->SetItem(SpecItem(0, 1));
    std::vector<std::string> errors;
    int code = 0;
    ASSERT_TRUE(q.Init(b2.get(), 0, &code, errors, nullptr, rig.naming));
    q.Attach(&m2, &code, errors, 0);
    ASSERT_TRUE(q.Start(&m2, 0));
    std::vector<uint8_t> m(x.size(), 0);
    m[before + 10] = 1;  // the ring is full: the reference is taken and the reading starts
    FeedBlocks(q, m2, x, m);
    EXPECT_FALSE(q.IsPrefilling());
    ASSERT_EQ(q.ReferenceLines().size(), q.Lines());
    // A reference above zero shows that noise was really measured; with silent input the zero
    // lines below would prove nothing.
    EXPECT_GT(q.ReferenceLines()[5], 0.0);
    ASSERT_GE(b2->recordCount, 1);
    // Any 1024 samples in a row are a circular shift of the same period. Under the rectangular
    // window such a shift changes only the phases, so reference and reading cancel wherever the
    // mark falls. A tapering window would weight the shifted frames differently and leave a rest.
    for (uint32_t i = 0; i < q.Lines(); ++i) EXPECT_NEAR(b2->Spectrum()[i], 0.0, 1e-12) << i;
}

TEST_F(SpecEvalTest, HarmonicsBandsAndTheUnbalanceRule) {
    ::InstrumentGlobals::Global().numHarms = 5;
    // The amplitudes belong to the tones at one, two and three times the speed; the flag is handed
    // to EnableHarmonicEvaluation.
    struct Case {
        const char* what;
        double a1, a2, a3;
        bool unbalance;
    };
    // In the second case 2x is a tenth of 1x and the rule applies; in the third it is half of 1x
    // and the rule, though enabled, must change nothing. The exact limit between those ratios is
    // not pinned here.
    for (const Case& k : {Case{"plain", 2.0, 1.0, 0.5, false}, Case{"unbalance rule", 2.0, 0.2, 0.1, true},
                          Case{"rule not met", 2.0, 1.0, 0.5, true}}) {
        SCOPED_TRACE(k.what);
        DataProcessorSpec q;
        RequestModule m;
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferSpec>>();
        k2200::k2200_item item = SpecItem(0, 1);
        b->SetItem(item);
        std::vector<std::string> errors;
        int code = 0;
        ASSERT_TRUE(q.Init(b.get(), 0, &code, errors, nullptr, rig.naming));
        q.Attach(&m, &code, errors, 0);
        // The evaluation is chosen before Start, as in the band test below.
        q.EnableHarmonicEvaluation(k.unbalance);
        ASSERT_TRUE(q.Start(&m, 0));
        // The axis is read after Start; speed and band limits are multiples of its step, so the
        // test does not depend on the cell's frequency range.
        const double step = b->lineAxis.step;
        ASSERT_GT(step, 0.0);
        const double speed = 10 * step;  // the 1x line is line 10
        m.speeds = {speed};
        b->bands[1] = {19.5 * step, 20.5 * step, 0.0};
        b->bands[2] = {1e9, 2e9, 7.0};  // outside the lines: keeps its value
        std::vector<double> x(1024);
        for (size_t i = 0; i < x.size(); ++i) {
            const double t = 2 * M_PI * double(i) / 1024;
            // With 10, 20 and 30 whole periods in the frame each tone falls on one line and leaks
            // nowhere under the rectangular window. The phases differ to show that they do not
            // enter the levels.
            x[i] = k.a1 * std::sin(10 * t) + k.a2 * std::sin(20 * t + 0.4) + k.a3 * std::cos(30 * t);
        }
        m.cursor.samples = x;
        m.cursor.marks.assign(x.size(), 0);
        q.GetStarter()->UpdateMayStart();
        q.CheckStart(&m);
        for (size_t i = 0; i < x.size(); ++i) {
            m.cursor.pos = i;
            q.ProcessBlock();
        }
        ASSERT_EQ(b->recordCount, 1);
        ASSERT_DOUBLE_EQ(b->CurrentHeader().speed, speed);
        const double c = std::fabs(q.AcGains()[0]);
        const double enbw = item.Cell().typeParam.GetWindowEnbw();
        // A level is the RMS of the tone, its amplitude over the square root of 2, corrected for
        // the window's noise bandwidth. At a bandwidth of 1, amplitude 2.0 gives 1.414 times the
        // gain.
        const double r1 = k.a1 / std::sqrt(2 * enbw) * c, r2 = k.a2 / std::sqrt(2 * enbw) * c,
                     r3 = k.a3 / std::sqrt(2 * enbw) * c;
        const auto& e = b->evaluation;
        const double tol = 1e-9;
        // The levels add as powers. In the plain case the squares are 2, 0.5 and 0.125, so the
        // total e[0] is the root of 2.625, about 1.620 times the gain, and e[5], the part above
        // 1x, is the root of 0.625, about 0.791.
        EXPECT_NEAR(e[0], std::hypot(r1, r2, r3), tol);
        EXPECT_NEAR(e[1], r1, tol);
        // The tolerance is wider than elsewhere because the root enlarges a residue: 1e-15 left
        // over from the squares becomes about 3e-8.
        EXPECT_NEAR(e[6], 0.0, 1e-7) << "the root of a rounding residue";
        // Where the rule applies, the harmonics above 1x are set to zero and the harmonic sum e[4]
        // is exactly the 1x value. The total e[0], checked above for every case, still contains
        // them.
        if (k.unbalance && k.a2 < 0.5) {
            EXPECT_EQ(e[2], 0.0);
            EXPECT_EQ(e[3], 0.0);
            EXPECT_EQ(e[5], 0.0);
            EXPECT_EQ(e[4], e[1]);
        } else {
            EXPECT_NEAR(e[2], r2, tol);
            EXPECT_NEAR(e[3], r3, tol);
            EXPECT_NEAR(e[4], std::hypot(r1, r2, r3), tol);
            EXPECT_NEAR(e[5], std::hypot(r2, r3), tol);
        }
        EXPECT_EQ(q.Evaluation(), e);
        // The band is evaluated independently of the rule: in the second case it still shows the
        // 2x tone that e[2] gives as zero.
        EXPECT_NEAR(b->bands[1].value, k.a2 / std::sqrt(2 * enbw) * c, tol);
        EXPECT_EQ(b->bands[2].value, 7.0);
        EXPECT_NEAR(q.GetSpectrumLevels().TotalRms(), e[0], tol);
    }
}

TEST_F(SpecEvalTest, BandEvaluationAloneGivesTheBandValue) {
    p.EnableBandEvaluation();
    ASSERT_TRUE(Bind(SpecItem(0, 1)));
    module.speeds = {12.0};
    std::vector<double> x(1024);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(2 * M_PI * 10 * double(i) / 1024);
    Feed(x, std::vector<uint8_t>(x.size(), 0));
    ASSERT_EQ(buffer->recordCount, 1);
    const double enbw = buffer->CellParams().GetWindowEnbw();
    // Band evaluation without the harmonic one fills only the first entry; the other six have to
    // stay at zero.
    EXPECT_NEAR(buffer->evaluation[0], C() / std::sqrt(2 * enbw), 1e-9);
    for (size_t i = 1; i < 7; ++i) EXPECT_EQ(buffer->evaluation[i], 0.0) << i;
}

TEST_F(SpecEvalTest, NoiseLevelStepsAreResetWithEachReading) {
    // The step works on these four lines of its own, not on the processor's spectrum, so a change
    // of its level after the feed can come only from the processor's reset.
    const double lines[4] = {1, 2, 3, 4};
    SpectrumAxis axis;
    axis.maxIndex = 3;
    axis.length = 4;
    const SpectrumSignal signal(lines, &axis);
    std::vector<NoiseLine> out;
    ProcNoiseLevel level(signal, &out, 15, 30, 0, 3);
    // Run once by hand, so that there is a level above zero to be reset.
    level.Run();
    ASSERT_GT(level.GetLevel(), 0.0);
    p.AddNoiseLevel(&level);
    ASSERT_TRUE(Bind(SpecItem(0, 1)));
    Feed(Noise(1024), std::vector<uint8_t>(1024, 0));
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_EQ(level.GetLevel(), 0.0);
    EXPECT_EQ(out.size(), 3u) << "the lines stay until the step runs again";
}

TEST(SpecLevels, ThrowsBeforeTheFirstStart) {
    DataProcessorSpec p;
    // Without a start there are no lines to evaluate; the call throws instead of returning empty
    // levels, so callers have to wait for Start.
    EXPECT_THROW(p.GetSpectrumLevels(), std::runtime_error);
}

TEST_F(SpecEvalTest, WindowChangeTakesEffectAtTheNextFrame) {
    ASSERT_TRUE(Bind(SpecItem(0, 1)));
    std::vector<double> x(2048);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(2 * M_PI * 10 * double(i) / 1024);
    Feed(std::vector<double>(x.begin(), x.begin() + 1024), std::vector<uint8_t>(1024, 0));
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_NEAR(buffer->Spectrum()[9], 0.0, 1e-12) << "rectangular: a tone on a line leaks nowhere";
    // The change goes through the buffer's own item, with no new Init or Start; the processor has
    // to pick it up from there.
    buffer->Item().Cell().typeParam.GetWindow()->kind = k2200::WinHanning;
    Feed(std::vector<double>(x.begin() + 1024, x.end()), std::vector<uint8_t>(1024, 0));
    ASSERT_EQ(buffer->recordCount, 2);
    EXPECT_GT(buffer->Spectrum()[9], 0.1 * buffer->Spectrum()[10]) << "a Hanning window spreads the tone";
}

TEST_F(SpecEvalTest, TimedCellKeepsMinimumAndMaximumLines) {
    k2200::k2200_item item = SpecItem(0, 1);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    // The cell becomes a timed one, but its effective type stays Spec, so the same processor
    // serves it.
    cell.SetType(k2200::DataType::MinMax, 0, true);
    ASSERT_EQ(cell.GetEffectiveType(), k2200::DataType::Spec);
    const uint32_t seconds = 1;
    ASSERT_TRUE(cell.SetDuration(&seconds));
    *cell.GetLines() = 400;
    // Lines, overlap and window are written after the last change of type, so they hold whatever
    // that call sets. Without overlap each fed block of 1024 samples is exactly one frame.
    if (uint8_t* o = cell.GetOverlap()) *o = 0;
    cell.GetWindow()->kind = k2200::WinRectangular;
    ASSERT_TRUE(Bind(item));
    // 40 frames of amplitude 1 on line 10, then frames of amplitude 3; 1024
    // samples of the module's 65536 Hz last 1/64 s, so the reading ends after
    // about 64 frames.
    int frames = 0;
    // The cap of 100 turns a reading that never ends into a failure at the frame count below
    // instead of an endless loop.
    for (; frames < 100 && !(buffer->recordCount > 0 && buffer->storeFlag); ++frames) {
        std::vector<double> x(1024);
        for (size_t i = 0; i < x.size(); ++i) x[i] = (frames < 40 ? 1.0 : 3.0) * std::sin(2 * M_PI * 10 * double(i) / 1024);
        Feed(x, std::vector<uint8_t>(x.size(), 0));
    }
    EXPECT_NEAR(frames, 64, 1) << "one second of frames";
    ASSERT_TRUE(buffer->storeFlag) << "the final record";
    ASSERT_EQ(buffer->spectrum3.size(), p.Lines());
    ASSERT_EQ(buffer->spectrum4.size(), p.Lines());
    EXPECT_EQ(buffer->valueArrays.size(), 4u);
    const double r = C() / std::sqrt(2.0);
    // spectrum3 holds the smallest and spectrum4 the largest value each line had in the reading.
    // With about 40 frames of amplitude 1 and 24 of amplitude 3, both levels occur and the
    // averaged line lies strictly between them.
    EXPECT_NEAR(buffer->spectrum3[10], 1.0 * r, 1e-9);
    EXPECT_NEAR(buffer->spectrum4[10], 3.0 * r, 1e-9);
    EXPECT_GT(buffer->Spectrum()[10], buffer->spectrum3[10]);
    EXPECT_LT(buffer->Spectrum()[10], buffer->spectrum4[10]);
}

// A spectrum processor started on a cell over a module that records its
// stream request.
struct RequestRun {
    // A constructor cannot use the ASSERT macros, so a failed step only leaves started false and
    // the tests assert on that. It becomes true only with exactly one recorded request, so
    // requests[0] exists afterwards.
    RequestRun(const k2200::DataCellTypeParam& cell, uint32_t id, bool referenceMode = false) {
        module.sourceRate = 65536;
        rig.slot.referenceMode = referenceMode;
        k2200::k2200_item item = MakeTimeItem(id);
        item.Cell().typeParam = cell;
        buffer->SetItem(item);
        for (auto& [ch, s] : rig.slot.sensors)
            if (const k2200::Unit* unit = cell.GetUnit()) s.unit = *unit;
        std::vector<std::string> errors;
        int code = 0;
        if (!p.Init(buffer.get(), 0, &code, errors, nullptr, rig.naming)) return;
        p.Attach(&module, &code, errors, 0);
        started = p.Start(&module, 0) && module.requests.size() == 1;
    }
    Rig rig;
    RequestModule module;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferSpec>> buffer =
        std::make_unique<k2200::FinalBuffer<k2200::DataBufferSpec>>();
    DataProcessorSpec p;
    bool started = false;
};

TEST_F(SpecEvalTest, StreamRequestsOfTheCellKinds) {
    struct Case {
        k2200::DataType type;
        bool envelope;
        bool tolm;
    };
    // The four kinds are the combinations of envelope and TOLM, so each expectation below depends
    // on one of the two flags or on both.
    for (const Case& k : {Case{k2200::DataType::Spec, false, false}, Case{k2200::DataType::DemodSpec, true, false},
                          Case{k2200::DataType::TolmSpec, false, true},
                          Case{k2200::DataType::TolmDemodSpec, true, true}}) {
        SCOPED_TRACE(int(k.type));
        k2200::DataCellTypeParam cell = MakeTimeItem(74).Cell().typeParam;
        cell.SetType(k.type, 0, true);
        RequestRun run(cell, 74);
        ASSERT_TRUE(run.started);
        const StreamRequest& r = run.module.requests[0];
        EXPECT_EQ(r.envelope, k.envelope);
        float tolmFs = 0, band = 0;
        if (k.tolm) {
            ASSERT_TRUE(cell.GetTolmFs(tolmFs));
            EXPECT_EQ(r.fs, 65536);
            // A TOLM stream is taken at the full source rate and reduced by a whole factor; the
            // cast drops any fraction. A rate of 4096 Hz, for example, would give 16.
            EXPECT_EQ(r.reduction, int32_t(65536 / tolmFs));
            if (k.envelope) {
                EXPECT_EQ(r.envFs, int32_t(tolmFs));
            }
            // The cell's fmin: the TOLM high-pass, or the DEMOD fmin.
            ASSERT_TRUE(k.envelope ? cell.GetDemodFmin(band) : cell.GetTolmFmin(band));
            EXPECT_EQ(r.f1, band);
            EXPECT_GT(r.f1, 0.0f);
        } else {
            EXPECT_EQ(r.fs, cell.GetFs());
            EXPECT_EQ(r.reduction, 0);
            if (k.envelope) {
                // The envelope at the rate of its range (1600 Hz: 4096 Hz,
                // 1 Hz lines of 4096 samples), its band the DEMOD band.
                EXPECT_EQ(r.envFs, 4096);
                EXPECT_DOUBLE_EQ(cell.GetAbscissaStep(), double(r.envFs) / run.p.Frame().capacity);
                ASSERT_TRUE(cell.GetDemodFmin(band));
                EXPECT_EQ(r.f1, band);
                EXPECT_EQ(r.f1, 500.0f);
                EXPECT_EQ(r.fs, 65536);
            }
        }
        if (!k.envelope) {
            // Without an envelope both fields hold the module's 65536 and not zero.
            EXPECT_EQ(r.envFs, 65536);
            EXPECT_EQ(r.envF2, 65536.0f);
        }
        EXPECT_FALSE(r.hasCentral);
    }
}

// The envelope spectrum's request by its DEMOD band and range: the band
// (a low-pass only where the rate's own band does not end at its upper
// edge), the envelope at the range's rate, lines of fmax / lines Hz; a range
// above the band's rate takes the band at the range's rate.
TEST_F(SpecEvalTest, EnvelopeBandAndRangeOfTheRequest) {
    // The first four fields describe the cell, the last three the request expected for it.
    struct Case {
        float fmin, fmax, range;
        int32_t lines;
        int32_t fs;
        float f2;
        int32_t envFs;
    };
    // Rates are 2.56 times a frequency. 25600 Hz is the whole band of 65536, so f2 is the rate
    // itself; 16000 Hz lies below that band end and stays as a low-pass. 3200 Hz fits 8192
    // exactly. In the last row 1600 Hz would need only 4096, but the range of 6400 Hz needs 16384,
    // so the band is taken at that rate with its low-pass at 1600.
    const Case cases[] = {
        {500.0f, 25600.0f, 1600.0f, 1600, 65536, 65536.0f, 4096},
        {5000.0f, 16000.0f, 1600.0f, 1600, 65536, 16000.0f, 4096},
        {500.0f, 3200.0f, 400.0f, 800, 8192, 8192.0f, 1024},
        {500.0f, 1600.0f, 6400.0f, 1600, 16384, 1600.0f, 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fmin << "-" << c.fmax << " range " << c.range);
        k2200::DataCellTypeParam cell = MakeTimeItem(75).Cell().typeParam;
        cell.SetType(k2200::DataType::DemodSpec, 0, true);
        *cell.GetDemodFmin() = c.fmin;
        *cell.GetDemodFmax() = c.fmax;
        // The range of the envelope spectrum is a field of its own, apart from the upper edge of
        // the DEMOD band set above.
        cell.Member<k2200::DemodSpecParams>()->fmax = c.range;
        *cell.GetLines() = c.lines;
        RequestRun run(cell, 75);
        ASSERT_TRUE(run.started);
        const StreamRequest& r = run.module.requests[0];
        EXPECT_EQ(r.f1, c.fmin);
        EXPECT_EQ(r.fs, c.fs);
        EXPECT_EQ(r.f2, c.f2);
        EXPECT_TRUE(r.envelope);
        EXPECT_EQ(r.envFs, c.envFs);
        EXPECT_EQ(r.envF2, float(c.envFs));
        // Rate over frame length has to give the line distance: 4096 / 4096 is 1 Hz in the first
        // row, 1024 / 2048 is 0.5 Hz for 400 Hz in 800 lines.
        EXPECT_DOUBLE_EQ(double(r.envFs) / run.p.Frame().capacity, c.range / c.lines);
        EXPECT_DOUBLE_EQ(run.buffer->lineAxis.step, c.range / c.lines);
    }
}

// The noise reference of an envelope spectrum counts envelope samples: one
// second to skip, then a second and a frame (4096 Hz, 4096 samples).
TEST_F(SpecEvalTest, EnvelopeNoiseReferenceCountsEnvelopeSamples) {
    k2200::DataCellTypeParam cell = MakeTimeItem(76).Cell().typeParam;
    cell.SetType(k2200::DataType::DemodSpec, 0, true);
    RequestRun run(cell, 76, true);
    ASSERT_TRUE(run.started);
    // 12288 envelope samples in all. Counted at the source rate of 65536 Hz, the prefill would
    // take more than ten times as many.
    const size_t prefill = 4096 + 4096 + 4096;
    run.module.cursor.samples = Noise(prefill);
    run.module.cursor.marks.assign(prefill, 0);
    // No start is checked here: the prefill advances with ProcessBlock alone, before any reading
    // begins.
    for (size_t i = 0; i < prefill; ++i) {
        // Looked at before the last sample is handed over, so together with the check after the
        // loop it pins the length to the exact sample.
        if (i + 1 == prefill) {
            EXPECT_TRUE(run.p.IsPrefilling());
        }
        run.module.cursor.pos = i;
        run.p.ProcessBlock();
    }
    EXPECT_FALSE(run.p.IsPrefilling());
}

} // namespace
