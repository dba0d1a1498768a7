// Processors over the real chain whose samples come at another rate than the
// module's: the TOLM cells (a min/max pair of every 2 n samples) and the zoom
// cells (the mixer's outputs). Their record lengths, durations, mark waits
// and window times count at that rate. The cells are new measurements of
// their type with the defaults a new item gets; the signals are made here
// from their formulas and the expected values computed from those.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "processing/processors/DataProcessorFft.h"
#include "processing/processors/DataProcessorFftZoom.h"
#include "processing/processors/DataProcessorTime.h"
#include "processing/processors/DataProcessorWideband.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ChainRig.h"

namespace {

using namespace proctest;
using k2200::DataType;

constexpr double kTone = 2000.0;

// The module's block: 1024 frames of 8 samples, three such at 196608 Hz so
// that rates reached by a factor 3 keep whole samples in each.
int32_t ModuleBlock(int32_t fs) { return fs == 196608 ? 24576 : 8192; }

// A new measurement item of that type, its cell changed by adjust.
template <class Adjust>
std::unique_ptr<k2200::DataBuffer> NewCell(DataType type, uint32_t id, Adjust adjust) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(type, 0, true);
    adjust(cell);
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (buffer) buffer->SetItem(item);
    return buffer;
}
std::unique_ptr<k2200::DataBuffer> NewCell(DataType type, uint32_t id) {
    return NewCell(type, id, [](k2200::DataCellTypeParam&) {});
}

class ChainRates : public ::testing::TestWithParam<int32_t> {
protected:
    ChainRates() { settings.CoefficientsDir(K2200_COEFFICIENTS_DIR); }
    // Blocks until the buffer holds a record or the seconds have passed
    // since the reading started; the seconds of signal the processors got.
    double RunUntilRecord(ChainRig& rig, const k2200::DataBuffer& buffer, double seconds,
                          const std::function<double(int64_t)>& x) {
        const int64_t start = rig.Fed();
        while (buffer.recordCount == 0 && double(rig.Fed() - start) < seconds * GetParam()) rig.RunBlock(x);
        return double(rig.Fed() - start) / GetParam();
    }
    // The record came in the block that ends at `seconds`, which holds the
    // time (within a TOLM sample or two).
    void ExpectInBlockOf(double seconds, double time) const {
        EXPECT_GT(seconds, time - 0.01);
        EXPECT_LT(seconds - double(ModuleBlock(GetParam())) / GetParam(), time + 0.01);
    }
    testsupport::SettingsScope settings;
};

// 4096 points at 1024 a second: a record of four seconds. The tone's
// amplitude grows along the record, so each point's pair is the smallest
// and largest sample of its own 2 n samples, from the start to the end; the
// envelope of the pairs holds the largest on one of the two.
TEST_P(ChainRates, TolmWaveformsHoldTheirSecondsAtTheTolmRate) {
    const int32_t fs = GetParam();
    ChainRig rig(fs, ModuleBlock(fs));
    auto plain = NewCell(DataType::TolmTime, 7);
    auto envelope = NewCell(DataType::TolmDemodTime, 47);
    ASSERT_TRUE(plain && envelope);
    float tolmFs = 0.0f;
    int32_t samples = 0;
    for (const auto* b : {plain.get(), envelope.get()}) {
        ASSERT_TRUE(b->CellParams().GetTolmFs(tolmFs) && b->CellParams().GetNumSamples(samples));
        ASSERT_EQ(samples / tolmFs, 4.0f) << "the default record";
    }
    DataProcessorTime p, q;
    ASSERT_TRUE(rig.Add(p, *plain)) << rig.error;
    ASSERT_TRUE(rig.Add(q, *envelope)) << rig.error;
    auto x = [fs](int64_t n) {
        const double t = double(n) / fs;
        return (0.5 + 0.25 * t) * std::sin(2 * M_PI * kTone * t);
    };
    rig.Settle(x);
    const int64_t first = rig.Fed();
    RunUntilRecord(rig, *plain, 6.0, x);
    const auto* pairs = dynamic_cast<const k2200::DataBufferTime*>(plain.get());
    const auto* follower = dynamic_cast<const k2200::DataBufferTime*>(envelope.get());
    ASSERT_TRUE(pairs && follower);
    for (const auto* b : {pairs, follower}) {
        ASSERT_EQ(b->recordCount, 1);
        EXPECT_EQ(b->CurrentHeader().waveFinished, 1) << "header byte 86: one run of values";
        ASSERT_EQ(b->CurrentHeader().valueCount, uint32_t(samples));
    }
    const double c = p.AcGains()[0];
    ASSERT_EQ(q.AcGains()[0], c);
    const int64_t window = 2 * int64_t(fs / tolmFs);
    double worst = 0.0, worstEnvelope = 0.0;
    for (int64_t w = 0; w < samples / 2; ++w) {
        double lo = x(first + w * window), hi = lo;
        for (int64_t n = first + w * window; n < first + (w + 1) * window; ++n) {
            lo = std::min(lo, x(n));
            hi = std::max(hi, x(n));
        }
        const double* v = pairs->Samples() + 2 * w;
        const double* e = follower->Samples() + 2 * w;
        worst = std::max({worst, std::fabs(std::min(v[0], v[1]) / c - lo), std::fabs(std::max(v[0], v[1]) / c - hi)});
        worstEnvelope = std::max(worstEnvelope, std::fabs(std::max(e[0], e[1]) / c - hi));
    }
    // The high-pass at the cell's lower band edge shifts the tone by a
    // little of its period.
    EXPECT_LT(worst, 0.02);
    EXPECT_LT(worstEnvelope, 0.02);
}

// The cell's 4096 points at 1024 a second make one value of four seconds,
// on either module rate; the RMS of a tone's extremes is its amplitude.
TEST_P(ChainRates, TolmOverallLastsTheCellsSeconds) {
    const int32_t fs = GetParam();
    ChainRig rig(fs, ModuleBlock(fs));
    auto buffer = NewCell(DataType::TolmOverall, 50);
    ASSERT_TRUE(buffer);
    DataProcessorWideband p;
    ASSERT_TRUE(rig.Add(p, *buffer)) << rig.error;
    auto x = [fs](int64_t n) { return 1.5 * std::sin(2 * M_PI * kTone * double(n) / fs); };
    rig.Settle(x);
    const double seconds = RunUntilRecord(rig, *buffer, 14.0, x);
    ASSERT_EQ(buffer->recordCount, 1);
    ExpectInBlockOf(seconds, 4.0);
    EXPECT_NEAR(p.LastValue() / std::fabs(p.AcGains()[0]), 1.5, 0.015);
}

// Time-synchronous averaging of a TOLM spectrum (a stored averaging type 3)
// waits for a revolution mark no longer than the slowest revolution the
// source allows: half a second at 2 Hz, counted in TOLM samples.
TEST_P(ChainRates, TolmSynchronousWaitEndsAfterTheSlowestRevolution) {
    const int32_t fs = GetParam();
    ChainRig rig(fs, ModuleBlock(fs));
    rig.module->minimumSpeed = 2.0;
    auto buffer = NewCell(DataType::TolmSpec, 48, [](k2200::DataCellTypeParam& cell) {
        const auto synchronous = k2200::SpecAveragingTypes(3);
        const uint32_t averages = 4;
        cell.SetSpecAvgType(&synchronous);
        *cell.GetAvgNum() = averages;
    });
    ASSERT_TRUE(buffer);
    DataProcessorSpec p;
    ASSERT_TRUE(rig.Add(p, *buffer)) << rig.error;
    auto x = [fs](int64_t n) { return std::sin(2 * M_PI * kTone * double(n) / fs); };
    rig.Settle(x);
    const double seconds = RunUntilRecord(rig, *buffer, 3.0, x);
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_TRUE(buffer->CurrentHeader().status & k2200::MS_LOW_SPEED);
    ExpectInBlockOf(seconds, 0.5);
}

INSTANTIATE_TEST_SUITE_P(ModuleRates, ChainRates, ::testing::Values(65536, 196608));

// A zoom of 1600 lines over 1600 Hz runs its frames of 2048 samples at
// 2048 Hz: a transient window of 500 ms keeps half of each frame, so a tone
// on a line shows half the amplitude it shows through a rectangular window.
TEST(ChainZoom, TransientWindowCountsAtTheFrameRate) {
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    const int32_t fs = 65536;
    ChainRig rig(fs, ModuleBlock(fs));
    auto zoom = [](k2200::SpecWindows kind) {
        return [kind](k2200::DataCellTypeParam& cell) {
            const bool on = true;
            cell.SetTrueZoom(&on);
            k2200::SpecWindowSettings w;
            w.kind = kind;
            w.shift = 0.0f;
            w.length = 500.0f;
            cell.SetWindow(&w);
        };
    };
    auto rectangular = NewCell(DataType::Spec, 1, zoom(k2200::WinRectangular));
    auto transient = NewCell(DataType::Spec, 2, zoom(k2200::WinTransient));
    ASSERT_TRUE(rectangular && transient);
    ASSERT_TRUE(rectangular->CellParams().IsZoom());
    DataProcessorSpecZoom a, b;
    ASSERT_TRUE(rig.Add(a, *rectangular)) << rig.error;
    ASSERT_TRUE(rig.Add(b, *transient)) << rig.error;
    // 100 lines above the centre of 6400 Hz.
    auto x = [fs](int64_t n) { return std::sin(2 * M_PI * 6500.0 * double(n) / fs); };
    rig.Settle(x);
    for (int i = 0; i < 16 && (rectangular->recordCount == 0 || transient->recordCount == 0); ++i) rig.RunBlock(x);
    ASSERT_EQ(rectangular->recordCount, 1);
    ASSERT_EQ(transient->recordCount, 1);
    const auto* r = dynamic_cast<const k2200::DataBufferSpec*>(rectangular.get());
    const auto* t = dynamic_cast<const k2200::DataBufferSpec*>(transient.get());
    ASSERT_TRUE(r && t);
    const uint32_t lines = r->CurrentHeader().valueCount;
    const uint32_t peak = uint32_t(std::max_element(r->Spectrum(), r->Spectrum() + lines) - r->Spectrum());
    EXPECT_NEAR(r->lineAxis.shift + peak * r->lineAxis.step, 6500.0, 1e-6);
    EXPECT_NEAR(t->Spectrum()[peak] / r->Spectrum()[peak], 0.5, 0.005);
}

} // namespace
