// The zoom FFT-line processor: its sizes and stream request, the lines round
// the centre against numpy, averaging, overlap in both frames, the noise
// reference, and the phase shift of the frequency-domain integration.
#include <gtest/gtest.h>

#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/records/MeasHeader.h"
#include "processing/chain/SignalStream.h"
#include "processing/processors/DataProcessorFftZoom.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AllocationCounter.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;
using testsupport::AllocationCounter;

namespace {

class ZoomModule : public FakeModule {
public:
    // Records a copy of the request and hands out the fake's one cursor, which carries both parts
    // of the complex signal.
    SampleCursor* RequestStream(const StreamRequest& r, const StreamRequest*) override {
        requests.push_back(r);
        return &cursor;
    }
    std::vector<StreamRequest> requests;
};

// The reference frame: two tones either side of the centre and a constant.
void ZoomFrame(size_t frames, double gain, std::vector<double>& i, std::vector<double>& q) {
    // The zoom's transform length for 400 lines, so 7 and 20 turns per frame fall exactly on
    // lines. Samples are appended, so several calls with different gains form one continuous
    // signal.
    const size_t n = 512;
    for (size_t f = 0; f < frames; ++f)
        for (size_t k = 0; k < n; ++k) {
            // A positive angle turns forward and lands 7 lines above the centre, the negative one
            // 20 lines below. The constant, in the real part only, lands on the centre line
            // itself.
            const double a = 2 * M_PI * 7 * double(k) / n + 0.3, b = -2 * M_PI * 20 * double(k) / n;
            i.push_back(gain * (1.5 * std::cos(a) + 0.8 * std::cos(b) + 0.1));
            q.push_back(gain * (1.5 * std::sin(a) + 0.8 * std::sin(b)));
        }
}

class ZoomTest : public ::testing::Test {
protected:
    bool Bind(uint32_t averages, uint8_t overlap = 0, float centre = 5003.0f, uint32_t seconds = 0) {
        k2200::k2200_item item = MakeTimeItem(75);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::Spec, 0, true);
        *cell.GetLines() = 400;
        *cell.GetFmax() = 400.0f;
        *cell.GetTrueZoom() = true;
        *cell.GetFcenter() = centre;
        *cell.GetAvgNum() = averages;
        *cell.GetOverlap() = overlap;
        cell.GetWindow()->kind = k2200::WinRectangular;
        // The timed type is set last here, so the zoom settings written before have to survive the
        // change; the IsZoom check below would show their loss.
        if (seconds > 0) {
            cell.SetType(k2200::DataType::MinMax, 0, true);
            EXPECT_TRUE(cell.SetDuration(&seconds));
        }
        // EXPECT and not ASSERT, since this function returns a value.
        EXPECT_TRUE(cell.IsZoom());
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferSpec>>();
        buffer->SetItem(item);
        for (auto& [ch, s] : rig.slot.sensors)
            if (const k2200::Unit* unit = cell.GetUnit()) s.unit = *unit;
        module.sensors = rig.slot.sensors;
        return BindOn(p, buffer.get(), module, rig.naming);
    }
    void Feed(const std::vector<double>& i, const std::vector<double>& q, const std::vector<uint8_t>& marks) {
        // The imaginary part is set directly, as FeedBlocks receives only the real one. Blocks of
        // 256 samples are half a frame.
        module.cursor.samples2 = q;
        FeedBlocks(p, module, i, marks, 256);
    }
    double C() const { return std::fabs(p.AcGains()[0]); }

    testsupport::SettingsScope scope;
    Rig rig;
    ZoomModule module;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferSpec>> buffer;
    DataProcessorSpecZoom p;
};

TEST_F(ZoomTest, SizesAndTheStreamRequest) {
    ASSERT_TRUE(Bind(1));
    // 200 lines either side and the centre line itself.
    EXPECT_EQ(p.Lines(), 401u);
    EXPECT_EQ(p.TransformLength(), 512u) << "400 lines";
    EXPECT_EQ(p.Half(), 200u);
    // Half the span is 200 Hz, and 2.56 times that is 512. With 512 samples per frame the lines
    // are 1 Hz apart.
    EXPECT_EQ(p.ZoomRate(), 512) << "the rate paired with half the span";
    EXPECT_DOUBLE_EQ(p.Centre(), 5003.0) << "on the line grid";
    ASSERT_EQ(module.requests.size(), 1u);
    const StreamRequest& r = module.requests[0];
    EXPECT_TRUE(r.hasCentral);
    EXPECT_DOUBLE_EQ(r.fcentral, 5003.0);
    EXPECT_EQ(r.centralParam, 512);
    EXPECT_EQ(r.integration, 0) << "the zoom integrates over frequency";
    EXPECT_FALSE(r.envelope);
    EXPECT_EQ(buffer->lineAxis.count, 401u);
    EXPECT_DOUBLE_EQ(buffer->lineAxis.step, 1.0);
    EXPECT_DOUBLE_EQ(buffer->lineAxis.shift, 5003.0 - 200.0) << "the centre on line 200";
}

TEST_F(ZoomTest, CentreNearZeroIsMovedIntoRange) {
    ASSERT_TRUE(Bind(1, 0, 50.0f));
    // A centre of 50 Hz would put the lowest line at -150 Hz, so the centre moves up to half the
    // span.
    EXPECT_DOUBLE_EQ(p.Centre(), 200.0) << "the band starts at 0 Hz";
}

TEST_F(ZoomTest, LinesRoundTheCentreAgainstNumpy) {
    ASSERT_TRUE(Bind(1));
    std::vector<double> i, q;
    ZoomFrame(1, 1.0, i, q);
    Feed(i, q, std::vector<uint8_t>(i.size(), 0));
    ASSERT_EQ(buffer->recordCount, 1);
    const testsupport::ReferenceData ref("processing/overall.txt");
    const auto& amp = ref["zoom_amplitude"];
    const auto& phase = ref["zoom_phase"];
    ASSERT_EQ(amp.size(), 401u);
    for (size_t k = 0; k < 401; ++k) EXPECT_NEAR(buffer->Spectrum()[k], amp[k] * C(), 1e-12) << k;
    for (size_t k : {180, 200, 207}) EXPECT_NEAR(buffer->Spectrum2()[k], phase[k], 1e-9) << k;
    // A real tone of amplitude A is a complex one of A / 2 round the centre, and its RMS is the
    // root of 2 times that. The 1.5 here thus stands for a tone of 3.0 and reads 2.121 times the
    // gain.
    EXPECT_NEAR(buffer->Spectrum()[207], 1.5 * std::sqrt(2.0) * C(), 1e-12) << "7 lines above the centre";
    EXPECT_NEAR(buffer->Spectrum()[180], 0.8 * std::sqrt(2.0) * C(), 1e-12) << "20 lines below";
    // The phase is given in degrees; 0.3 rad is about 17.2.
    EXPECT_NEAR(buffer->Spectrum2()[207], 0.3 * 180 / M_PI, 1e-9);
    for (uint32_t k = 0; k < buffer->BlockLength(); ++k) ASSERT_EQ(buffer->Block()[k], 0.0);
}

TEST_F(ZoomTest, LinearAverageOfTwoFramesAndOverlap) {
    ASSERT_TRUE(Bind(2, 50));
    EXPECT_EQ(p.Frame().overlap, 256u);
    std::vector<double> i, q;
    ZoomFrame(1, 1.0, i, q);
    ZoomFrame(1, 2.0, i, q);
    // The second transform follows 256 new samples: its frame is half of each.
    Feed(std::vector<double>(i.begin(), i.begin() + 768), std::vector<double>(q.begin(), q.begin() + 768),
         std::vector<uint8_t>(768, 0));
    // 768 samples are one full frame and the 256 new ones that the second needs at 50 % overlap.
    ASSERT_EQ(buffer->recordCount, 2);
    EXPECT_EQ(buffer->CurrentHeader().avgCount, 2u);
    EXPECT_TRUE(buffer->storeFlag);
    // The power of bin 7 of both frames (a plain DFT), averaged.
    auto bin7 = [&](size_t from) {
        double re = 0, im = 0;
        for (size_t k = 0; k < 512; ++k) {
            const double w = -2 * M_PI * 7 * double(k) / 512;
            re += i[from + k] * std::cos(w) - q[from + k] * std::sin(w);
            im += i[from + k] * std::sin(w) + q[from + k] * std::cos(w);
        }
        return (re * re + im * im) / (512.0 * 512.0);
    };
    // The average is taken over powers and the root drawn afterwards; averaging the two amplitudes
    // would give a smaller value.
    EXPECT_NEAR(buffer->Spectrum()[207], std::sqrt((bin7(0) + bin7(256)) / 2) * std::sqrt(2.0) * C(), 1e-9);
}

TEST_F(ZoomTest, TimedCellKeepsMinimumAndMaximumLines) {
    ASSERT_TRUE(Bind(1, 0, 5003.0f, 1));
    // 70 frames at gain 1, then 70 at gain 3; a block of 256 samples lasts
    // 1/256 s of the module, so the reading ends after 128 frames.
    int frames = 0;
    // Time runs at the module's rate, not at the zoom's 512 Hz: a frame is two blocks, 1/128 s.
    // The reading therefore holds about 70 frames at gain 1 and 58 at gain 3. The cap of 200 ends
    // the loop if no final record comes.
    for (; frames < 200 && !(buffer->recordCount > 0 && buffer->storeFlag); ++frames) {
        std::vector<double> i, q;
        ZoomFrame(1, frames < 70 ? 1.0 : 3.0, i, q);
        Feed(i, q, std::vector<uint8_t>(i.size(), 0));
    }
    EXPECT_NEAR(frames, 128, 1) << "one second of frames (the block time is taken at its start)";
    ASSERT_TRUE(buffer->storeFlag) << "the final record";
    ASSERT_EQ(buffer->spectrum3.size(), p.Lines());
    ASSERT_EQ(buffer->spectrum4.size(), p.Lines());
    EXPECT_EQ(buffer->valueArrays.size(), 4u);
    const double r = std::sqrt(2.0) * C();
    EXPECT_NEAR(buffer->spectrum3[207], 1.5 * r, 1e-9);
    // Three times the gain on the tone of 1.5; the 0.8 below the centre becomes 2.4 in the same
    // way.
    EXPECT_NEAR(buffer->spectrum4[207], 4.5 * r, 1e-9);
    EXPECT_NEAR(buffer->spectrum4[180], 2.4 * r, 1e-9) << "20 lines below the centre";
}

TEST_F(ZoomTest, NoiseReferenceIsSubtracted) {
    rig.slot.referenceMode = true;
    module.freeRun = false;
    ASSERT_TRUE(Bind(1));
    EXPECT_TRUE(p.IsPrefilling());
    // The first skip is two seconds of the zoom rate, then rate + N samples.
    const size_t before = 2 * 512 + 512 + 512;
    std::vector<double> i, q;
    // The prefill takes 2048 samples, four frames. Two more leave room for the reading that starts
    // at the mark, from 2051 to 2562.
    ZoomFrame(before / 512 + 2, 1.0, i, q);
    std::vector<uint8_t> marks(i.size(), 0);
    marks[before + 3] = 1;
    Feed(i, q, marks);
    EXPECT_FALSE(p.IsPrefilling());
    // The reference is kept for all 512 bins of the transform, not just for the 401 lines shown.
    ASSERT_EQ(p.ReferenceBins().size(), 512u);
    ASSERT_GE(buffer->recordCount, 1);
    // The signal repeats every 512 samples, so starting three samples into the period changes only
    // phases and the powers cancel.
    for (uint32_t k = 0; k < p.Lines(); ++k) EXPECT_NEAR(buffer->Spectrum()[k], 0.0, 1e-12) << k;
}

TEST_F(ZoomTest, ProcessBlockAllocatesNothing) {
    ASSERT_TRUE(Bind(3));
    std::vector<double> i, q;
    ZoomFrame(3, 1.0, i, q);
    module.cursor.samples = i;
    module.cursor.samples2 = q;
    module.cursor.marks.assign(i.size(), 0);
    p.GetStarter()->UpdateMayStart();
    p.CheckStart(&module);
    // The first frame and its store run before counting begins; the two frames after it must not
    // allocate.
    for (size_t k = 0; k < 512; ++k) {
        module.cursor.pos = k;
        p.ProcessBlock();
    }
    AllocationCounter counter;
    for (size_t k = 512; k < i.size(); ++k) {
        module.cursor.pos = k;
        p.ProcessBlock();
    }
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(buffer->recordCount, 3);
}

} // namespace
