// The cepstrum processor on a signal with an echo against numpy and its
// overlap between averages; the density processor over an inner overall
// value made by the factory it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "core/buffers/ResultBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "processing/processors/DataProcessorCeps.h"
#include "processing/processors/DataProcessorDensity.h"
#include "processing/processors/DataProcessorWideband.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/AuxiliaryRig.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TempDir.h"

using namespace proctest;

namespace {

// The noise of the reference scripts with its echo 37 samples later.
std::vector<double> Echo(size_t n) {
    // A linear congruential generator modulo 2^32 with a fixed seed gives the same noise on every
    // run. The first state is 87628868, which divided by 2^32 and less 0.5 gives about -0.4796;
    // all samples lie in [-0.5, 0.5).
    std::vector<double> s(n);
    uint64_t state = 12345;
    for (size_t i = 0; i < n; ++i) {
        state = (1664525 * state + 1013904223) % 4294967296ull;
        s[i] = double(state) / 4294967296.0 - 0.5;
    }
    // The echo is added from the untouched s, so there is exactly one: x[37] = s[37] + 0.5 * s[0].
    // Reading from x instead would feed the echo back and add further ones at 74, 111 and so on.
    std::vector<double> x = s;
    for (size_t i = 37; i < n; ++i) x[i] += 0.5 * s[i - 37];
    return x;
}

class CepsTest : public ::testing::Test {
protected:
    // Returns the buffer the processor stores into, and leaves the outcome of binding in bound,
    // which a test must check before it runs any samples.
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferCeps>> Bind(DataProcessorCeps& p, uint32_t averages,
                                                                     uint8_t overlap) {
        scope.SaveIcpValues(false);
        k2200::k2200_item item = MakeTimeItem(60);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(k2200::DataType::Cepstrum, 0, true);
        k2200::SpecWindowSettings rectangular;
        // A rectangular window weighs all samples alike, so the signal enters the transform
        // unshaped.
        rectangular.kind = k2200::WinRectangular;
        cell.SetWindow(&rectangular);
        cell.SetAvgNum(&averages);
        cell.SetOverlap(&overlap);
        // The sensors take the cell's own unit, so input and result agree in unit; a cell without
        // a unit leaves the rig's sensors as they are.
        if (const k2200::Unit* u = cell.GetUnit()) rig.SetSensorUnit(*u);
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferCeps>>();
        b->SetItem(item);
        bound = rig.BindHere(p, b.get());
        return b;
    }
    testsupport::SettingsScope scope;
    AuxiliaryRig rig;
    // Result of the latest Bind call; false until then.
    bool bound = false;
};

TEST_F(CepsTest, EchoShowsAtItsDelay) {
    const testsupport::ReferenceData ref("processing/orders.txt");
    const auto& want = ref["echo_cepstrum"];
    DataProcessorCeps p;
    auto b = Bind(p, 1, 0);
    ASSERT_TRUE(bound) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
    ASSERT_EQ(p.Length(), 4096u);
    rig.channelModule.channels[0].samples = Echo(4096);
    // With one average and no overlap, one processor length of samples is exactly one reading,
    // hence the single record expected next.
    rig.Run(4096);
    ASSERT_EQ(b->recordCount, 1);
    ASSERT_EQ(b->ValueCount(), want.size());
    const double* c = b->GetData();
    // The channel factor only shifts the logarithm: it shows at index 0
    // alone, which takes index 1's value.
    const double top = *std::max_element(want.begin(), want.end());
    // The tolerance scales with the largest reference value, so it stays relative whatever the
    // size of the cepstrum.
    for (size_t i = 0; i < want.size(); ++i) ASSERT_NEAR(c[i], want[i], 1e-9 * top) << i;
    EXPECT_EQ(c[0], c[1]);
    // The search begins at index 10 to pass over the first values, which could hide the echo.
    // Subtracting c, not c + 10, gives the index from the start of the data, and that must be the
    // echo's delay of 37 samples.
    EXPECT_EQ(std::max_element(c + 10, c + want.size()) - c, 37);
}

TEST_F(CepsTest, OverlapKeptBetweenAverages) {
    // Overlap is in percent of the length of 4096 samples: 50 keeps 2048 of them for the next
    // average, 0 keeps none.
    const struct {
        uint8_t overlap;
        uint32_t kept;
    } cases[] = {{0, 0}, {50, 2048}};
    for (const auto& c : cases) {
        // The processor of the previous pass ended with its loop body, so the module's list is
        // emptied before a new one is bound; otherwise Run could reach the old one.
        rig.channelModule.processors.clear();
        DataProcessorCeps p;
        // Three averages are asked for but only one length of samples is run, so a record is
        // stored while the reading stays unfinished with a count of 1.
        auto b = Bind(p, 3, c.overlap);
        ASSERT_TRUE(bound);
        rig.channelModule.channels[0].samples = Echo(4096);
        rig.Run(4096);
        ASSERT_EQ(b->recordCount, 1) << int(c.overlap);
        EXPECT_EQ(p.Count(), 1u);
        EXPECT_FALSE(p.IsFinished());
        EXPECT_EQ(p.GetProcessedCount(), c.kept) << int(c.overlap);
        EXPECT_EQ(p.Overlap(), c.kept);
    }
}

// Makes and initialises a wideband processor on the buffer the density processor passes in. If
// Init fails it returns null and leaves made unchanged.
class WidebandFactory : public DataProcessorFactory {
public:
    std::unique_ptr<DataProcessor> Create(k2200::DataBuffer* buffer, std::vector<std::string>& errors,
                                          std::shared_ptr<ProcessorNaming> naming) override {
        auto p = std::make_unique<DataProcessorWideband>();
        int code = 0;
        if (!p->Init(buffer, 0, &code, errors, nullptr, naming)) return nullptr;
        // Ownership goes to the caller with the return; this plain pointer is only for looking at
        // the inner processor and holds as long as the caller keeps it.
        made = p.get();
        return p;
    }
    DataProcessorWideband* made = nullptr;
};

// Stands for a factory that can't supply an inner processor; it adds no error text of its own.
class NoFactory : public DataProcessorFactory {
public:
    std::unique_ptr<DataProcessor> Create(k2200::DataBuffer*, std::vector<std::string>&,
                                          std::shared_ptr<ProcessorNaming>) override {
        return nullptr;
    }
};

// A density cell of RMS values over the given number of seconds. The type is set to Wideband first
// and Density last, so the cell ends as a density cell.
k2200::k2200_item DensityItem(uint32_t seconds) {
    k2200::k2200_item item = MakeTimeItem(70);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(k2200::DataType::Wideband, 0, true);
    cell.SetType(k2200::DataType::Density, 0, true);
    const auto detect = k2200::DetectTypes::Rms;
    cell.SetDetectType(&detect);
    const auto interval = k2200::DensityInterval::Decade;
    cell.SetDensityInterval(&interval);
    // Five bands per decade make each class 0.2 wide in log10.
    const uint32_t bands = 5;
    cell.SetBandsPerInterval(&bands);
    cell.SetDuration(&seconds);
    return item;
}

// The buffer of a one-second density cell, the rig's sensors in its unit.
class DensityTest : public ::testing::Test {
protected:
    // The member initialiser has already made b when this body runs. The processor is left to the
    // tests, because each one needs its own factory at construction.
    DensityTest() {
        scope.SaveIcpValues(false);
        const k2200::k2200_item item = DensityItem(1);
        if (const k2200::Unit* u = item.Cell().typeParam.GetUnit()) rig.SetSensorUnit(*u);
        b->SetItem(item);
    }
    testsupport::SettingsScope scope;
    AuxiliaryRig rig;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferDensity>> b =
        std::make_unique<k2200::FinalBuffer<k2200::DataBufferDensity>>();
};

TEST_F(DensityTest, InnerOverallValuesCountInTheirClass) {
    WidebandFactory factory;
    DataProcessorDensity p(&factory);
    ASSERT_TRUE(rig.BindHere(p, b.get())) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
    ASSERT_NE(factory.made, nullptr);
    ASSERT_EQ(p.Inner(), factory.made);
    // Blocks of RMS 3 after the inner channel factor: class 2 of width 0.2.
    const double c = std::fabs(factory.made->AcGains()[0]);
    std::vector<double> x(65536 + 16384);
    // Alternating signs give every sample the same magnitude, so any even block has mean 0 and RMS
    // 3 / c, which the gain brings to 3. In classes that is log10(3) * 5 = 2.39, thus class 2,
    // which spans about 2.51 to 3.98.
    for (size_t i = 0; i < x.size(); ++i) x[i] = (i % 2 ? 3.0 : -3.0) / c;
    rig.channelModule.channels[0].samples = x;
    rig.Run(4 * 4096, 4096);
    ASSERT_GE(b->recordCount, 3);
    EXPECT_EQ(b->CurrentHeader().status, 0u);
    EXPECT_FALSE(p.IsFinished()) << "a second is not over";
    const k2200::LogHistogram& h = b->histogram;
    EXPECT_EQ(h.base, 10u);
    EXPECT_EQ(h.classesPerBase, 5u);
    // Each record adds one inner value to the histogram, so the total must equal the number of
    // records while the reading lasts.
    EXPECT_EQ(h.Total(), uint64_t(b->recordCount)) << h.zeroCount << " " << h.negative.size();
    ASSERT_EQ(h.positive.size(), 1u);
    EXPECT_EQ(h.positive.begin()->first, 2);
    EXPECT_EQ(h.positive.begin()->second, uint32_t(b->recordCount));
    EXPECT_TRUE(h.negative.empty());
    EXPECT_EQ(h.zeroCount, 0u);
    // The classes as text, as "log density" writes them.
    testsupport::TempDir dir;
    ASSERT_TRUE(p.WriteCsv(dir.Path().string()));
    std::ifstream in(dir.File("density70.csv"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("interval: 10;"), std::string::npos) << text.str();
    // No directory of that name was made in the temporary one, so the file can't be opened and the
    // call reports it.
    EXPECT_FALSE(p.WriteCsv(dir.File("missing")));
    // Past the duration the reading ends and its classes start anew.
    const int before = b->recordCount;
    rig.Run(x.size(), 4096);
    EXPECT_GT(b->recordCount, before);
    // The record count keeps growing over both readings while the histogram holds only the current
    // one, so a smaller total shows that the classes were emptied in between.
    EXPECT_LT(h.Total(), uint64_t(b->recordCount)) << "the classes of the ended reading were cleared";
}

TEST_F(DensityTest, InnerStatusBecomesTheDensitysStatus) {
    WidebandFactory factory;
    DataProcessorDensity p(&factory);
    ASSERT_TRUE(rig.BindHere(p, b.get()));
    rig.channelModule.channels[0].samples.assign(3 * 4096, 1.0);
    // The ICP flag on the first channel spoils the inner reading although the signal itself is a
    // plain constant.
    rig.channelModule.flags.icp[0] = true;
    rig.Run(3 * 4096, 4096, true);
    // A failed inner reading still yields a density record, so its status reaches the reader; only
    // the histogram is left without a value.
    ASSERT_GE(b->recordCount, 1);
    EXPECT_NE(b->CurrentHeader().status, 0u);
    EXPECT_EQ(b->histogram.Total(), 0u) << "no value of a failed inner reading";
}

TEST_F(DensityTest, NoInnerProcessorFailsInit) {
    NoFactory factory;
    DataProcessorDensity p(&factory);
    // Without an inner processor there is nothing to count, so binding must fail and not leave a
    // half-built processor.
    EXPECT_FALSE(rig.BindHere(p, b.get()));
}

} // namespace
