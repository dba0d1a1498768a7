// The line processor: amplitude and phase of a tone frame, averaging kinds
// and the averaged phase against numpy, transform length per line count,
// overlap and listeners; the reading listeners are told with the buffer
// unlocked.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <thread>

#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "processing/processors/DataProcessorFft.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AllocationCounter.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;
using testsupport::AllocationCounter;

namespace {

class CountingListener : public DataProcessorSpecListener {
public:
    // The pointer from the start is kept and read again on each spectrum, so the array has to stay
    // in place between the two calls.
    void OnSpectrumInit(const double* s, unsigned n) override {
        spectrum = s;
        lines = n;
    }
    void OnSpectrum() override {
        ++spectra;
        first = spectrum[10];
    }
    const double* spectrum = nullptr;
    unsigned lines = 0;
    int spectra = 0;
    double first = 0.0;
};

class SpecTest : public ::testing::Test {
protected:
    // Each setting is skipped when the cell has no such field. The sensors take the cell's unit
    // before they are copied to the module.
    bool Bind(int32_t lines, uint32_t averages, int avgType = 0, uint8_t overlap = 0) {
        k2200::k2200_item item = MakeTimeItem(71);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::Spec, 0, true);
        if (int32_t* l = cell.GetLines()) *l = lines;
        if (uint32_t* a = cell.GetAvgNum()) *a = averages;
        if (auto* t = cell.GetSpecAvgType()) *t = k2200::SpecAveragingTypes(avgType);
        if (auto* t = cell.GetSpecAvgTypeEx()) *t = k2200::SpecAveragingTypesEx(avgType);
        if (uint8_t* o = cell.GetOverlap()) *o = overlap;
        if (k2200::SpecWindowSettings* w = cell.GetWindow()) w->kind = k2200::WinRectangular;
        const k2200::Unit* unit = cell.GetUnit();
        for (auto& [ch, s] : rig.slot.sensors)
            if (unit) s.unit = *unit;
        rig.module.sensors = rig.slot.sensors;
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferSpec>>();
        buffer->SetItem(item);
        // Added before the processor is bound, so that the listener also gets the OnSpectrumInit
        // call with the array and its line count.
        p.AddListener(&listener);
        return rig.Bind(p, buffer.get());
    }
    void Feed(const std::vector<double>& x) { FeedBlocks(p, rig.module, x); }
    // Stops after five lines out of tolerance, so a wrong scale does not fill the log with
    // hundreds of failures. The deviation is tested a second time because EXPECT_NEAR returns no
    // result to count.
    void ExpectLines(const std::vector<double>& want, const double* got, double scale, double tol) {
        int bad = 0;
        for (size_t i = 0; i < want.size() && bad < 5; ++i) {
            EXPECT_NEAR(got[i], want[i] * scale, tol) << i;
            if (std::fabs(got[i] - want[i] * scale) > tol) ++bad;
        }
    }
    testsupport::SettingsScope scope;
    Rig rig;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferSpec>> buffer;
    DataProcessorSpec p;
    CountingListener listener;
};

TEST_F(SpecTest, TransformLengthPerLineCount) {
    ASSERT_TRUE(Bind(400, 1));
    EXPECT_EQ(p.TransformLength(), 1024u) << p.Lines();
    EXPECT_EQ(listener.lines, p.Lines());
}

TEST_F(SpecTest, ToneAmplitudeAndPhaseAgainstNumpy) {
    const testsupport::ReferenceData ref("processing/overall.txt");
    ASSERT_TRUE(Bind(400, 1));
    std::vector<double> x(1024);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 2 * std::sin(2 * M_PI * 10 * double(i) / 1024 + 0.3) + 1.5 * std::cos(2 * M_PI * 20.5 * double(i) / 1024) +
               0.5;
    Feed(x);
    ASSERT_EQ(buffer->recordCount, 1) << "one average: the first transform completes the reading";
    const double c = std::fabs(p.AcGains()[0]);
    ExpectLines(ref["lines_tone"], buffer->Spectrum(), c, 1e-12);
    const auto& phase = ref["lines_tone_phase"];
    // Phases are compared without the gain, which scales only the amplitudes.
    for (size_t i : {0, 10, 20, 21, 100}) EXPECT_NEAR(buffer->Spectrum2()[i], phase[i], 1e-9) << i;
    EXPECT_EQ(listener.spectra, 1);
    ASSERT_NE(p.GetBuffer(), nullptr);
    EXPECT_EQ(p.GetBuffer()->LineCount(), int32_t(p.Lines())) << "the speed sources' view of the buffer";
    EXPECT_EQ(p.GetReadingTime(), buffer->CurrentHeader().startTime);
}

TEST_F(SpecTest, ProcessBlockAllocatesNothing) {
    // Averaging kind 1 is the peak hold, which the averaging test below compares with lines_peak.
    ASSERT_TRUE(Bind(400, 3, 1));
    const std::vector<double> x = Noise(4 * 1024);
    rig.module.cursor.samples = x;
    rig.module.cursor.marks.assign(x.size(), 0);
    p.GetStarter()->UpdateMayStart();
    p.CheckStart(&rig.module);
    // Run outside the count, so that only the steady state after the first transform has to do
    // without allocations.
    for (size_t i = 0; i < 1024; ++i) {  // the first transform and store
        rig.module.cursor.pos = i;
        p.ProcessBlock();
    }
    size_t allocations = 0;
    {
        AllocationCounter counter;
        for (size_t i = 1024; i < 3 * 1024; ++i) {
            rig.module.cursor.pos = i;
            p.ProcessBlock();
        }
        // The count is taken inside the scope, before the EXPECT macros, which may allocate
        // themselves.
        allocations = counter.Count();
    }
    EXPECT_EQ(buffer->recordCount, 3);
    EXPECT_EQ(allocations, 0u) << "two transforms with peak holds and their stores";
}

TEST_F(SpecTest, AveragingKindsAgainstNumpy) {
    const testsupport::ReferenceData ref("processing/overall.txt");
    struct Case {
        int type;
        const char* name;
    };
    // The kinds differ only in their amplitudes; both are held against the same averaged phase
    // further down.
    for (const Case c : {Case{0, "lines_linear"}, Case{1, "lines_peak"}}) {
        SCOPED_TRACE(c.name);
        DataProcessorSpec q;
        Rig local;
        k2200::k2200_item item = MakeTimeItem(72);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::Spec, 0, true);
        // Checked first, because the settings below write through these pointers without a test.
        ASSERT_NE(cell.GetLines(), nullptr);
        ASSERT_NE(cell.GetAvgNum(), nullptr);
        ASSERT_NE(cell.GetWindow(), nullptr);
        *cell.GetLines() = 400;
        *cell.GetAvgNum() = 3;
        if (auto* t = cell.GetSpecAvgType()) *t = k2200::SpecAveragingTypes(c.type);
        if (auto* t = cell.GetSpecAvgTypeEx()) *t = k2200::SpecAveragingTypesEx(c.type);
        cell.GetWindow()->kind = k2200::WinRectangular;
        // Without overlap the three averages use three separate frames, just the 3 * 1024 samples
        // fed.
        if (uint8_t* o = cell.GetOverlap()) *o = 0;
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferSpec>>();
        b->SetItem(item);
        ASSERT_TRUE(local.Bind(q, b.get()));
        const std::vector<double> x = Noise(3 * 1024);
        local.module.cursor.samples = x;
        local.module.cursor.marks.assign(x.size(), 0);
        q.GetStarter()->UpdateMayStart();
        q.CheckStart(&local.module);
        for (size_t i = 0; i < x.size(); ++i) {
            local.module.cursor.pos = i;
            q.ProcessBlock();
        }
        ASSERT_EQ(b->recordCount, 3);
        EXPECT_TRUE(b->storeFlag);
        EXPECT_EQ(b->CurrentHeader().avgCount, 3u);
        const double g = std::fabs(q.AcGains()[0]);
        ExpectLines(ref[c.name], b->Spectrum(), g, 1e-12);
        const auto& phase = ref["phase_average"];
        for (size_t i = 1; i < 400; i += 37) EXPECT_NEAR(b->Spectrum2()[i], phase[i], 1e-9) << i;
    }
}

TEST_F(SpecTest, OverlapKeepsHalfTheFrame) {
    ASSERT_TRUE(Bind(400, 4, 0, 50));
    EXPECT_EQ(p.Frame().overlap, 512u);
    // The first frame needs 1024 samples and each further one 512, so 2560 samples give frames
    // starting at 0, 512, 1024 and 1536.
    Feed(Noise(1024 + 3 * 512));
    EXPECT_EQ(buffer->recordCount, 4) << "a transform after every 512 new samples";
    EXPECT_EQ(listener.spectra, 4);
}

// A dependent takes its own lock in the listener and, under it, may lock
// other spectra (a condition point's speed detection), this one as well: the
// buffer must be free when the listener runs, or two such stores on two
// devices lock each other out. Another thread's try_lock shows it in any
// build; the second order below makes ThreadSanitizer see the inversion.
TEST_F(SpecTest, ReadingListenersAreToldWithTheBufferUnlocked) {
    ASSERT_TRUE(Bind(400, 1));
    std::mutex dependentLock;
    int told = 0, freeWhenTold = 0;
    p.AddReadingListener([&] {
        std::lock_guard<std::mutex> dependent(dependentLock);
        ++told;
        bool isFree = false;
        // The attempt has to come from another thread: the mutex is recursive, so try_lock on the
        // storing thread would succeed even while that thread holds it. The join keeps isFree and
        // the buffer's lock settled before the listener goes on.
        std::thread([&] {
            if (buffer->Mutex().try_lock()) {
                isFree = true;
                buffer->Mutex().unlock();
            }
        }).join();
        if (isFree) ++freeWhenTold;
        // Taking the buffer under the dependent's lock is what a real dependent may do. The order
        // is dependent first, buffer second.
        std::lock_guard<std::recursive_mutex> spectrum(buffer->Mutex());
    });
    Feed(Noise(1024));
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_EQ(told, 1);
    // Compared with told, so that every call has to find the buffer free.
    EXPECT_EQ(freeWhenTold, told);
    // The same order as in the listener. A store that called its listeners with the buffer locked
    // would have taken the two the other way round.
    std::lock_guard<std::mutex> dependent(dependentLock);
    std::lock_guard<std::recursive_mutex> spectrum(buffer->Mutex());
}

} // namespace
