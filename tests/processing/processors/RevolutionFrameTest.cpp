// The speed-controlled waveform and orbit processors: a frame from one
// revolution mark to the wanted count of further marks, the status readings
// when the marks do not come, and the orbit of the captured pairs.
#include <gtest/gtest.h>

#include <cmath>

#include "core/cells/DataCellTypeParam.h"
#include "processing/processors/DataProcessorOrbitSpeedControled.h"
#include "processing/processors/DataProcessorTimeSpeedControled.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"

using namespace proctest;

namespace {

// Takes the second channel from its own array, so a test fills second here and not the samples2 of
// the base class.
class PairCursor : public ArrayCursor {
public:
    double Sample2() const override { return pos < second.size() ? second[pos] : 0.0; }
    std::vector<double> second;
};

// Hands out pairs in place of the cursor of the base class. Samples, marks and position therefore
// have to be set in pairs; FeedBlocks, which drives cursor, would not reach the processor.
class RevolutionModule : public FakeModule {
public:
    SampleCursor* RequestStream(const StreamRequest&, const StreamRequest* second) override {
        // Counts streams and not calls: a call that brings a second request adds 2.
        requests += second ? 2 : 1;
        return &pairs;
    }
    int requests = 0;
    PairCursor pairs;
};

// Makes a cell under trigger control. Its sample-count field then holds the number of revolutions
// wanted, which is why revolutions is written there.
k2200::k2200_item RevolutionItem(uint32_t id, k2200::DataType type, int32_t revolutions) {
    k2200::k2200_item item = MakeTimeItem(id);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(type, 0, true);
    const bool on = true;
    cell.SetTrigControl(&on);
    *cell.GetNumSamples() = revolutions;
    return item;
}

// Uses the slot and naming context of the rig but its own module, because the processors need the
// pair cursor.
struct RevolutionRun {
    template <class P, class B>
    bool Bind(P& p, B& b, const k2200::k2200_item& item) {
        b.SetItem(item);
        // Copies the slot's sensors before Init, so that both sides describe the same channels and
        // no pointer into the old map can be in use yet.
        module.sensors = rig.slot.sensors;
        std::vector<std::string> errors;
        int code = 0;
        return p.Init(&b, 0, &code, errors, nullptr, rig.naming) && p.Attach(&module, &code, errors, 0) &&
               p.Start(&module, 0);
    }
    // Blocks of 1024 steps with the module's cycle.
    void Feed(DataProcessor& p, size_t n) {
        for (size_t start = 0; start < n; start += 1024) {
            p.GetStarter()->UpdateMayStart();
            p.CheckStart(&module);
            for (size_t i = start; i < std::min(n, start + 1024); ++i) {
                module.pairs.pos = i;
                p.ProcessBlock();
            }
            p.AfterBlock();
            module.Advance(1024);
        }
    }
    testsupport::SettingsScope scope;
    Rig rig;
    RevolutionModule module;
};

TEST(TimeSpeedControled, FrameFromMarkToTheWantedMark) {
    RevolutionRun run;
    DataProcessorTimeSpeedControled p;
    k2200::FinalBuffer<k2200::DataBufferTime> b;
    ASSERT_TRUE(run.Bind(p, b, RevolutionItem(71, k2200::DataType::Time, 2)));
    EXPECT_EQ(p.RevolutionsWanted(), 2u);
    EXPECT_EQ(int64_t(p.Frame().capacity), b.CellParams().GetSamplesForRevolutions());
    const size_t n = 3000;
    std::vector<double>& x = run.module.pairs.samples;
    // The 99 outside steps 100 to 1100 is a guard: a frame that starts or ends one sample off
    // would show it in the values and in the maximum.
    for (size_t i = 0; i < n; ++i) x.push_back(i < 100 || i > 1100 ? 99.0 : std::cos(0.02 * double(i)));
    run.module.pairs.marks.assign(n, 0);
    // Two revolutions need three marks. The frame runs from 100 to 1100 with both ends included,
    // which makes 1100 - 100 + 1 = 1001 values.
    run.module.pairs.marks[100] = run.module.pairs.marks[600] = run.module.pairs.marks[1100] = 1;
    run.Feed(p, n);
    // The 1899 samples after the last mark must not lead to a second record.
    ASSERT_EQ(b.recordCount, 1);
    EXPECT_TRUE(b.storeFlag);
    const k2200::MeasHeader& h = b.CurrentHeader();
    ASSERT_EQ(h.valueCount, 1001u) << "mark to mark, both marks included";
    EXPECT_EQ(h.avgCount, 1u);
    EXPECT_EQ(h.status & (k2200::MS_LOW_SPEED | k2200::MS_NO_TRIGGER), 0u);
    const double c = p.AcGains()[0];
    double lo = 1e300, hi = -1e300;
    for (uint32_t i = 0; i < h.valueCount; ++i) {
        ASSERT_DOUBLE_EQ(b.Samples()[i], x[100 + i] * c) << i;
        lo = std::min(lo, x[100 + i] * c);
        hi = std::max(hi, x[100 + i] * c);
    }
    // The marks are stored relative to the start of the frame, so 100, 600 and 1100 become 0, 500
    // and 1000.
    EXPECT_EQ(b.Flags()[0], 1);
    EXPECT_EQ(b.Flags()[500], 1);
    EXPECT_EQ(b.Flags()[1000], 1);
    EXPECT_DOUBLE_EQ(b.GetMin(), lo);
    EXPECT_DOUBLE_EQ(b.GetMax(), hi);
}

TEST(TimeSpeedControled, MissingMarksGiveStatusReadings) {
    struct Case {
        const char* name;
        bool freeRun;
        bool firstMark;
        k2200::MeasStatus status;
    };
    // Without any mark the wait limit ends the reading. With a first mark but no second one the
    // frame fills up instead, and the status then depends on whether the module runs free or is
    // triggered.
    const Case cases[] = {
        {"no mark within the wait limit", true, false, k2200::MS_LOW_SPEED},
        {"frame full, free run", true, true, k2200::MS_LOW_SPEED},
        {"frame full, triggered", false, true, k2200::MS_NO_TRIGGER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RevolutionRun run;
        // Set before binding, so that Init, Attach and Start already see it.
        run.module.freeRun = c.freeRun;
        DataProcessorTimeSpeedControled p;
        k2200::FinalBuffer<k2200::DataBufferTime> b;
        ASSERT_TRUE(run.Bind(p, b, RevolutionItem(72, k2200::DataType::Time, 1)));
        // Past the wait limit (Fs samples) and past the frame (2 Fs samples).
        const size_t n = size_t(p.Frame().capacity) + 2048;
        ASSERT_LT(p.TriggerWaitLimit(), n);
        run.module.pairs.samples.assign(n, 0.5);
        run.module.pairs.marks.assign(n, 0);
        if (c.firstMark) run.module.pairs.marks[10] = 1;
        run.Feed(p, n);
        // At least one, because the feed may be long enough for a further status reading.
        ASSERT_GE(b.recordCount, 1);
        // The mask keeps both bits, so the test also fails when the wrong one is set along with
        // the right one.
        EXPECT_EQ(b.CurrentHeader().status & (k2200::MS_LOW_SPEED | k2200::MS_NO_TRIGGER), c.status);
        if (c.firstMark) {
            EXPECT_EQ(b.CurrentHeader().valueCount, 0u) << "no waveform";
        }
    }
}

// Probes at two angles; on one line (equal or opposite) they give no frame.
struct OrbitCase {
    float a1, a2;
    bool frame;
};

class OrbitSpeedControledTest : public ::testing::TestWithParam<OrbitCase> {};

TEST_P(OrbitSpeedControledTest, PairsAndTheirOrbitFromMarkToMark) {
    const OrbitCase oc = GetParam();
    RevolutionRun run;
    // The slot gets a perpendicular pair in each case, while the angles under test go only into
    // the module's copies below. ConverterReady thus shows that the frame follows the module's
    // sensors.
    run.rig.slot.sensors[0].angle = 0.0f;
    run.rig.slot.sensors[1].angle = 90.0f;
    DataProcessorOrbitSpeedControled p;
    k2200::FinalBuffer<k2200::DataBufferOrbit> b;
    k2200::k2200_item item = RevolutionItem(73, k2200::DataType::Orbit, 1);
    b.SetItem(item);
    run.module.sensors = run.rig.slot.sensors;
    run.module.sensors[0].angle = oc.a1;
    run.module.sensors[1].angle = oc.a2;
    std::vector<std::string> errors;
    int code = 0;
    ASSERT_TRUE(p.Init(&b, 0, &code, errors, nullptr, run.rig.naming));
    p.Attach(&run.module, &code, errors, 0);
    ASSERT_TRUE(p.Start(&run.module, 0));
    EXPECT_EQ(run.module.requests, 2) << "one request for both channels";
    EXPECT_EQ(p.ConverterReady(), oc.frame);
    const size_t n = 400;
    for (size_t i = 0; i < n; ++i) {
        // One revolution is 64 steps, and the two channels have different amplitudes, so swapped
        // channels would be noticed.
        run.module.pairs.samples.push_back(std::sin(2 * M_PI * double(i) / 64.0));
        run.module.pairs.second.push_back(0.5 * std::cos(2 * M_PI * double(i) / 64.0));
    }
    run.module.pairs.marks.assign(n, 0);
    // From 20 to 84 with both marks included is 65 pairs. All 400 steps fit into one block of
    // Feed, so there is a single start check.
    run.module.pairs.marks[20] = run.module.pairs.marks[84] = 1;
    run.Feed(p, n);
    ASSERT_EQ(b.recordCount, 1);
    const uint32_t count = b.CurrentHeader().valueCount;
    ASSERT_EQ(count, 65u);
    const double c1 = p.AcGains()[0], c2 = p.AcGains()[1];
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_DOUBLE_EQ(b.X()[i], run.module.pairs.samples[20 + i] * c1) << i;
        ASSERT_DOUBLE_EQ(b.Y()[i], run.module.pairs.second[20 + i] * c2) << i;
    }
    // Without a frame the captured pairs are still stored, as checked above; only the converted
    // arrays are filled with the invalid value.
    if (!oc.frame) {
        for (uint32_t i = 0; i < count; ++i) {
            ASSERT_TRUE(k2200::is_invalid_value(b.OrbitX()[i])) << i;
            ASSERT_TRUE(k2200::is_invalid_value(b.OrbitY()[i])) << i;
        }
        return;
    }
    OrbitConverter reference;
    // The reference converts the stored pairs, which already carry the gains, with the same two
    // angles.
    ASSERT_TRUE(reference.Init(b.X(), b.Y(), count, oc.a1, oc.a2));
    std::vector<double> ox(count), oy(count);
    reference.Convert(ox.data(), oy.data(), count);
    double lo = 1e300, hi = -1e300;
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_NEAR(b.OrbitX()[i], ox[i], 1e-12) << i;
        ASSERT_NEAR(b.OrbitY()[i], oy[i], 1e-12) << i;
        // The range has to cover four values a step, as the converted orbit can reach further than
        // either channel.
        for (double v : {b.X()[i], b.Y()[i], ox[i], oy[i]}) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    EXPECT_NEAR(b.GetMin(), lo, 1e-12) << "over both channels and both converted arrays";
    EXPECT_NEAR(b.GetMax(), hi, 1e-12);
}

// The first two rows are perpendicular pairs, one of them with a negative angle. In the others the
// angles differ by 0 or 180 degrees.
INSTANTIATE_TEST_SUITE_P(Angles, OrbitSpeedControledTest,
                         ::testing::Values(OrbitCase{0.0f, 90.0f, true}, OrbitCase{-45.0f, 45.0f, true},
                                           OrbitCase{30.0f, 30.0f, false}, OrbitCase{0.0f, 180.0f, false},
                                           OrbitCase{30.0f, 210.0f, false}, OrbitCase{-90.0f, 90.0f, false}));

TEST(TimeSpeedControled, OtherBufferClassIsRefused) {
    RevolutionRun run;
    DataProcessorTimeSpeedControled p;
    // The item is a valid time cell with one revolution, so the static buffer is what has to be
    // refused.
    k2200::FinalBuffer<k2200::DataBufferStatic> b;
    EXPECT_FALSE(run.Bind(p, b, RevolutionItem(74, k2200::DataType::Time, 1)));
}

} // namespace
