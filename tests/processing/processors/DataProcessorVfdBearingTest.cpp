// The VFD bearing processors over fed FFT lines: the median-filtered lines
// against numpy (interior lines, and the ends by the end-line rule), the mask
// width from the half size in Hz, the smaller band RMS of plain and filtered
// lines, and averaging over readings.
#include <gtest/gtest.h>

#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "processing/processors/DataProcessorVfdBearing.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/CompositeRig.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;

namespace {

// Sets the median half size for one test.
class HalfSize {
public:
    // The half size is a global setting, so the old value is saved in the initializer, before the
    // body overwrites it. The object has to exist before the processor is bound and stay alive
    // while it is in use.
    explicit HalfSize(double hz) : old_(::InstrumentGlobals::Global().bearMedianMaskHalfSizeHz) {
        ::InstrumentGlobals::Global().bearMedianMaskHalfSizeHz = hz;
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
    // later tests see the old half size.
    ~HalfSize() { ::InstrumentGlobals::Global().bearMedianMaskHalfSizeHz = old_; }

private:
    double old_;
};

// Both parameters are edited in a copy of the item and take effect through SetItem. The line
// spacing must therefore be read from the returned buffer and not worked out earlier.
std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferSpec>> MakeVfdSpec(float fmax, int32_t lines) {
    auto b = MakeBuffer<k2200::DataBufferSpec>(k2200::DataType::VfdBearingSpec, 21);
    k2200::k2200_item item = b->Item();
    auto& spec = std::get<k2200::SpecParams>(item.Cell().typeParam.params);
    spec.fmax = fmax;
    spec.lines = lines;
    b->SetItem(item);
    return b;
}

TEST(VfdBearingSpec, MaskWidthFromTheHalfSizeInHertz) {
    testsupport::SettingsScope scope;
    // 5 Hz at 1.25 Hz is a 9-line median: the ratio is what counts.
    struct Case {
        double ratio;
        int32_t half;
    } cases[] = {{4.0, 4}, {2.5, 3}, {2.4, 2}, {0.0, 0}};
    for (const Case& c : cases) {
        // A new rig for each case keeps the feeder count at 1.
        CompositeRig rig;
        auto b = MakeVfdSpec(2000.0f, 1600);
        const double step = b->CellParams().GetAbscissaStep();
        ASSERT_GT(step, 0.0);
        // The setting is in Hz, so the wanted ratio is multiplied by the spacing of this very
        // cell.
        HalfSize half(c.ratio * step);
        DataProcessorVfdBearingSpec p;
        ASSERT_TRUE(rig.Bind(p, b.get()));
        ASSERT_EQ(rig.module.feeders.size(), 1u);
        EXPECT_EQ(rig.module.Feeder(0).cell.type, k2200::DataType::Spec);
        EXPECT_EQ(p.MedianHalfWidth(), c.half) << c.ratio;
    }
}

TEST(VfdBearingSpec, FilteredLinesAgainstNumpy) {
    const testsupport::ReferenceData ref("processing/median.txt");
    testsupport::SettingsScope scope;
    CompositeRig rig;
    auto b = MakeVfdSpec(2000.0f, 1600);
    // The reference gives its half width in lines, so it is converted to Hz here and checked after
    // binding to have come back as the same count.
    HalfSize half(ref["setup"][1] * b->CellParams().GetAbscissaStep());
    DataProcessorVfdBearingSpec p;
    ASSERT_TRUE(rig.Bind(p, b.get()));
    ASSERT_EQ(p.MedianHalfWidth(), int(ref["setup"][1]));
    const auto& lines = ref["lines"];
    std::vector<double> phase(lines.size(), 12.5);
    rig.module.Feeder(0).FeedLines(lines, 30.0);
    ASSERT_EQ(b->recordCount, 1);
    // The filter keeps the number of lines: the ends are filled by their own rule, not cut off.
    ASSERT_EQ(b->ValueCount(), lines.size());
    const auto& interior = ref["median_interior"];
    const size_t m = 4;
    for (size_t i = 0; i < interior.size(); ++i)
        ASSERT_NEAR(b->Spectrum()[i + m], interior[i], 1e-12 * interior[i]) << i + m;
    const auto& edge = ref["median_edge"];
    for (size_t i = 0; i < edge.size(); ++i) ASSERT_NEAR(b->Spectrum()[i], edge[i], 1e-12 * edge[i]) << i;
    double interiorSum = 0;
    // Four lines are left out at each end. Writing the limit as i + m avoids an unsigned
    // subtraction that would wrap for a short list.
    for (size_t i = m; i + m < edge.size(); ++i) interiorSum += b->Spectrum()[i] * b->Spectrum()[i];
    // The band RMS is the root of the sum of squares over the noise bandwidth, which is the third
    // setup entry.
    EXPECT_NEAR(std::sqrt(interiorSum / ref["setup"][2]), ref["band_rms_interior"][1], 1e-12);
    EXPECT_DOUBLE_EQ(b->CurrentHeader().speed, 30.0) << "header from the source";
}

class VfdBearingTest : public ::testing::Test {
protected:
    // The averages argument sets how many readings make up one stored value. Bind also fetches the
    // window's noise bandwidth, so it has to run before Rms or any expected value is worked out.
    void Bind(uint32_t averages) {
        buffer = MakeBuffer<k2200::DataBufferStatic>(k2200::DataType::VfdBearing, 22);
        k2200::k2200_item item = buffer->Item();
        std::get<k2200::VfdBearingParams>(item.Cell().typeParam.params).avgnum = averages;
        buffer->SetItem(item);
        ASSERT_TRUE(rig.Bind(p, buffer.get()));
        ASSERT_EQ(rig.module.feeders.size(), 2u);
        enbw = DataProcessorVfdBearing::SourceCell(buffer->CellParams(), false).GetWindowEnbw();
    }
    // A reading needs both sources: index 0 takes the plain lines and index 1 the median-filtered
    // ones.
    void Feed(const std::vector<double>& plain, const std::vector<double>& filtered) {
        rig.module.Feeder(0).FeedLines(plain, 25.0);
        rig.module.Feeder(1).FeedLines(filtered, 25.0);
    }
    // A reference RMS (made with a noise bandwidth of 1.5) for this window.
    double Rms(double ref) const { return ref * std::sqrt(1.5 / enbw); }

    testsupport::SettingsScope scope;
    CompositeRig rig;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferStatic>> buffer;
    DataProcessorVfdBearing p;
    double enbw = 1.0;
};

TEST_F(VfdBearingTest, SourcesAreThePlainAndTheFilteredLinesOfTheCell) {
    Bind(1);
    const k2200::DataCellTypeParam& plain = rig.module.Feeder(0).cell;
    const k2200::DataCellTypeParam& filtered = rig.module.Feeder(1).cell;
    EXPECT_EQ(plain.type, k2200::DataType::Spec);
    EXPECT_EQ(filtered.type, k2200::DataType::VfdBearingSpec);
    float fmax = 0;
    ASSERT_TRUE(plain.GetFmax(fmax));
    // The upper frequency is expected as a plain number, while the lower one must follow the
    // cell's own parameter.
    EXPECT_EQ(fmax, 25600.0f);
    const auto& vfd = std::get<k2200::VfdBearingParams>(buffer->CellParams().params);
    float fmin = 0;
    ASSERT_TRUE(plain.GetFmin(fmin));
    EXPECT_EQ(fmin, vfd.fmin);
}

TEST_F(VfdBearingTest, OneStrongLineLeavesTheFilteredRmsAsTheValue) {
    Bind(1);
    const testsupport::ReferenceData ref("processing/median.txt");
    Feed(ref["lines"], ref["median_edge"]);
    ASSERT_EQ(buffer->recordCount, 1);
    // The expected value is the RMS of the filtered lines, since the median removes a single
    // strong line that would raise the plain RMS.
    EXPECT_NEAR(buffer->value, Rms(ref["band_rms"][1]), 1e-12 * buffer->value);
    // The smaller of the two either way round.
    Feed(ref["median_edge"], ref["lines"]);
    // With the inputs swapped the result is unchanged, so the processor compares the two values
    // and does not simply take the second source.
    EXPECT_NEAR(buffer->value, Rms(ref["band_rms"][1]), 1e-12 * buffer->value);
}

TEST_F(VfdBearingTest, ValuesAveragedOverTheCellsReadings) {
    Bind(2);
    // Both sources give a sum of squares of 2. In the second reading the plain lines give 8 and
    // the filtered ones 18, so the smaller, 8, has to enter the average.
    Feed({1.0, 1.0}, {1.0, 1.0});
    EXPECT_FALSE(buffer->storeFlag) << "one of two";
    Feed({2.0, 2.0}, {3.0, 3.0});
    EXPECT_TRUE(buffer->storeFlag);
    // The quadratic mean of the two readings' values.
    const double a2 = 2.0 / enbw, b2 = 8.0 / enbw;
    // The mean is taken over squares: (2 + 8) / 2 = 5 over the noise bandwidth, then the root.
    // Averaging the two RMS values directly would give a lower result.
    EXPECT_NEAR(buffer->value, std::sqrt((a2 + b2) / 2), 1e-12);
    EXPECT_EQ(buffer->CurrentHeader().avgCount, 2u);
}

} // namespace
