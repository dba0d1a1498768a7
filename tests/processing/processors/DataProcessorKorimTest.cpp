// The fault-source processor over three fed dependencies: band powers round
// the running speed split into four parts, parts capped at the first value,
// limits and levels from the speed, the low-speed case, the stored 79 bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/buffers/ResultBuffers.h"
#include "processing/processors/DataProcessorKorim.h"
#include "processing/lines/KorimBands.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/CompositeRig.h"

using namespace proctest;

namespace {

// The split rule written out from its description: a = 1x, b = 2x, c = 3x-7x
// powers, T the total.
void parts_of(double a, double b, double c, double T, double p[4]) {
    // H is the power in the running-speed bands, and exactly one of three cases places it. With
    // powers 16, 0.09 and 0.04, a / 9 = 1.78 exceeds b + c = 0.13, so p[0] takes all of H. With 1,
    // 4 and 0.01, a < b, so p[1] takes it. Otherwise p[2] takes H, p[0] keeps a alone, and p[1]
    // gets b + c only when b is over four ninths of a: 4, 2.25 and 0.01 pass, since 2.25 > 1.78.
    const double H = a + b + c;
    p[0] = a / 9 > b + c ? H : (a < b ? 0.0 : a);
    p[1] = a < b ? H : (b > a * 4.0 / 9.0 ? b + c : 0.0);
    p[2] = (!(a / 9 > b + c) && !(a < b)) ? H : 0.0;
    // Overlapping bands or rounding can push H above T; the clamp keeps the square root taken of
    // this part real.
    p[3] = std::max(T - H, 0.0);
}

// The flat and sloped pieces nearly meet: at 400 rpm the slope gives 0.1508 against 0.15, at 2300
// rpm 2.482 against 2.5. At the 1500 rpm used below the limit is 1.5005, and limit_curve1 gives
// 0.374.
double limit_curve0(double rpm) { return rpm <= 400 ? 0.15 : rpm <= 2300 ? 0.001227 * rpm - 0.34 : 2.5; }
double limit_curve1(double rpm) { return rpm <= 400 ? 0.15 : rpm <= 7000 ? 0.000204 * rpm + 0.068 : 1.5; }
// A value equal to the limit gives 85 and three times the limit gives 255. The cap has to come
// before the cast, because a larger double does not fit in uint8_t.
uint8_t level(double v, double limit) { return uint8_t(std::min(255.0, std::floor(v / (3 * limit) * 255))); }

class KorimTest : public ::testing::Test {
protected:
    void SetUp() override {
        scope.SaveIcpValues(false);
        buffer = MakeBuffer<k2200::DataBufferKorim>(k2200::DataType::Korim, 7);
        ASSERT_TRUE(rig.Bind(korim, buffer.get()));
        // The feeders exist only once the processor is bound, and Feeder(2) is read next, so a
        // wrong count must end the set-up here.
        ASSERT_EQ(rig.module.feeders.size(), 3u);
        spectrumCell = rig.module.Feeder(2).cell;
        spacing = rig.module.buffers[2]->GetLineSpacing();
        enbw = spectrumCell.GetWindowEnbw();
        ASSERT_GT(spacing, 0.0);
        lines.assign(400, 0.01);
    }
    // 5-line band power round line i.
    double band(int i) const {
        // The index is not checked: i - 2 and i + 2 must lie inside the 400 lines. The highest
        // band asked for is 7x, so the running-speed line may be 56 at most (7 * 56 + 2 = 394).
        double s = 0;
        for (int k = i - 2; k <= i + 2; ++k) s += lines[k] * lines[k];
        return s / enbw;
    }
    // The speed travels with the spectrum, so the third feed is the one that decides the bands,
    // the limits and the low-speed status.
    void Feed(double first, double second, double speed) {
        rig.module.Feeder(0).Feed(first);
        rig.module.Feeder(1).Feed(second);
        rig.module.Feeder(2).FeedLines(lines, speed);
    }
    // Members are destroyed from the bottom up: the processor goes before the buffer it is bound
    // to, then the rig, and the settings scope goes last.
    testsupport::SettingsScope scope;
    CompositeRig rig;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferKorim>> buffer;
    DataProcessorKorim korim;
    k2200::DataCellTypeParam spectrumCell;
    double spacing = 0, enbw = 1;
    std::vector<double> lines;
};

TEST_F(KorimTest, SplitsBandPowersAtTheSpeedAndRatesThem) {
    const double speed = 25.0;  // 1500 rpm
    // The expected bands sit at multiples of this rounded line, which matches multiples of the
    // speed only when 25 Hz falls on a line or very near one.
    const int i1 = int(std::lround(speed / spacing));
    struct Case {
        const char* name;
        double a1, a2, a3;  // line amplitudes at 1x, 2x, 3x
    } cases[] = {
        {"1x dominant", 4.0, 0.3, 0.2},
        {"2x above 1x", 1.0, 2.0, 0.1},
        {"2x above four ninths", 2.0, 1.5, 0.1},
        {"harmonics", 1.0, 0.2, 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(lines.begin(), lines.end(), 0.01);
        lines[i1] = c.a1;
        lines[2 * i1] = c.a2;
        lines[3 * i1] = c.a3;
        double total = 0;
        // The total covers the 0.01 floor too, so the fourth part is not empty: 35 of the 400
        // lines lie in the seven bands if these do not overlap, and the other 365 leave 0.0365 /
        // enbw.
        for (double v : lines) total += v * v;
        total /= enbw;
        const double a = band(i1), b = band(2 * i1);
        double h = 0;
        for (int k = 3; k <= 7; ++k) h += band(k * i1);
        double p[4];
        parts_of(a, b, h, total, p);
        // The largest part here is about 4 divided by the root of enbw, so 100 leaves all four
        // parts uncapped.
        const double first = 100.0;  // no cap
        Feed(first, 3.0, speed);
        const k2200::KorimLevels& lv = buffer->resultRecord.levels;
        EXPECT_DOUBLE_EQ(lv.valueB, first);
        EXPECT_DOUBLE_EQ(lv.valueA, 3.0);
        EXPECT_NEAR(lv.comp1, std::sqrt(p[0]), 1e-12);
        EXPECT_NEAR(lv.comp2, std::sqrt(p[1]), 1e-12);
        EXPECT_NEAR(lv.comp3, std::sqrt(p[2]), 1e-12);
        EXPECT_NEAR(lv.comp4, std::sqrt(p[3]), 1e-12);
        const double rpm = speed * 60;
        EXPECT_NEAR(lv.limitA, limit_curve0(rpm), 1e-12);
        EXPECT_NEAR(lv.limitB, limit_curve1(rpm), 1e-12);
        // The letters cross over: valueB is the first input and is rated by limitA, valueA is the
        // second and is rated by limitB. Both ratings saturate here (100 against 1.5005 would give
        // 5664, 3.0 against 0.374 would give 681), so both must read 255.
        EXPECT_EQ(lv.levelB, level(first, lv.limitA));
        EXPECT_EQ(lv.levelA, level(3.0, lv.limitB));
        EXPECT_EQ(lv.levelComp1, level(lv.comp1, lv.limitA));
        EXPECT_EQ(lv.levelComp2, level(lv.comp2, lv.limitA));
        EXPECT_FALSE(buffer->CurrentHeader().status & k2200::MS_LOW_SPEED);
        EXPECT_DOUBLE_EQ(buffer->CurrentHeader().speed, speed);
    }
}

TEST_F(KorimTest, PartAboveTheFirstValueIsStoredAsTheFirstValue) {
    const int i1 = int(std::lround(25.0 / spacing));
    // One strong line at 1x makes the first part about 50 divided by the root of enbw, far above
    // the first value of 2.0, so the cap decides what is stored.
    lines[i1] = 50.0;
    Feed(2.0, 1.0, 25.0);
    const k2200::KorimLevels& lv = buffer->resultRecord.levels;
    EXPECT_DOUBLE_EQ(lv.comp1, 2.0);
    EXPECT_LE(lv.comp2, 2.0);
    EXPECT_LE(lv.comp4, 2.0);
}

TEST_F(KorimTest, SpeedBelowOneHertzSetsLowSpeedAndZeroParts) {
    // The spectrum is not empty, so zero parts can only come from the low-speed case and not from
    // missing signal.
    lines[10] = 5.0;
    for (double speed : {0.0, 0.99}) {
        Feed(4.0, 1.0, speed);
        const k2200::KorimLevels& lv = buffer->resultRecord.levels;
        EXPECT_TRUE(buffer->CurrentHeader().status & k2200::MS_LOW_SPEED) << speed;
        EXPECT_EQ(lv.comp1, 0.0);
        EXPECT_EQ(lv.comp2, 0.0);
        EXPECT_EQ(lv.comp3, 0.0);
        EXPECT_EQ(lv.comp4, 0.0);
        EXPECT_DOUBLE_EQ(lv.valueB, 4.0);
    }
}

TEST_F(KorimTest, StoredRecordIsTheLevelsAndNineZeroBytes) {
    Feed(3.0, 1.0, 25.0);
    ASSERT_EQ(buffer->recordCount, 1);
    const auto bytes = buffer->resultRecord.ToBytes();
    const auto levels = buffer->resultRecord.levels.ToBytes();
    EXPECT_TRUE(std::equal(levels.begin(), levels.end(), bytes.begin()));
    // The levels fill bytes 0 to 69, and nine zero bytes at 70 to 78 make up the 79.
    for (size_t i = 70; i < 79; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(korim.GetSpectrumProcessor(), &rig.module.Feeder(2));
}

TEST_F(KorimTest, OnlineValuesInTheirOrder) {
    RecordingOnline online;
    korim.AttachOnlineCell(&online, 0);
    lines[25] = 3.0;
    Feed(5.0, 2.0, 25.0);
    const auto& v = korim.Values();
    ASSERT_EQ(v.size(), 6u);
    const k2200::KorimLevels& lv = buffer->resultRecord.levels;
    // The second input comes before the first, then the four parts. Each is a plain number, so the
    // other half of its pair is 0.
    const double want[6] = {2.0, 5.0, lv.comp1, lv.comp2, lv.comp3, lv.comp4};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(v[i], (std::pair<double, double>{want[i], 0.0})) << i;
}

TEST_F(KorimTest, WaitsForEveryDependency) {
    rig.module.Feeder(0).Feed(1.0);
    // The spectrum arrives before the second value, so the reading has to hang on all three inputs
    // being there and not on the spectrum coming last.
    rig.module.Feeder(2).FeedLines(lines, 25.0);
    EXPECT_EQ(buffer->recordCount, 0);
    rig.module.Feeder(1).Feed(1.0);
    EXPECT_EQ(buffer->recordCount, 1);
}

TEST(KorimAttach, FailsWithoutDependencies) {
    testsupport::SettingsScope scope;
    CompositeRig rig;
    // This must be set before Bind, which is where the dependencies are asked for. The fixture is
    // no use here because its SetUp requires Bind to succeed.
    rig.module.refuse = true;
    auto buffer = MakeBuffer<k2200::DataBufferKorim>(k2200::DataType::Korim, 7);
    DataProcessorKorim korim;
    EXPECT_FALSE(rig.Bind(korim, buffer.get()));
}

TEST(KorimBandsTest, BandsClipAtTheEndAndNeedASpeed) {
    std::vector<double> v(20, 1.0);
    const KorimBands bands(20, 0, 2.0, 0.0, 1.0);
    KorimPowers p = bands.Measure(v.data(), 5.0);
    // Twenty lines of power 1 divided by the noise bandwidth 2.0 give 10, and a full band of five
    // lines gives 2.5.
    EXPECT_DOUBLE_EQ(p.total, 10.0);
    EXPECT_DOUBLE_EQ(p.first, 2.5);
    EXPECT_DOUBLE_EQ(p.second, 2.5);
    // 3x = 15: lines 13-17; 4x = 20: lines 18-19 only; 5x-7x outside.
    EXPECT_DOUBLE_EQ(p.harmonics, 2.5 + 1.0);
    // Without a speed there is no line to centre a band on, but the total needs none and is still
    // measured.
    p = bands.Measure(v.data(), 0.0);
    EXPECT_DOUBLE_EQ(p.total, 10.0);
    EXPECT_EQ(p.first, 0.0);
    // A line spacing of 0 cannot turn a speed into a line index, so the band stays at 0 even with
    // a speed of 5.
    const KorimBands flat(20, 0, 1.0, 0.0, 0.0);
    EXPECT_EQ(flat.Measure(v.data(), 5.0).first, 0.0);
}

} // namespace
