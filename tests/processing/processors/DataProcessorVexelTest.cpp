// The condition-analysis point over its five fed dependencies: the
// dependencies it asks for, the harmonic weights, the measured entries and
// condition values of a reading, the evaluated record the buffer holds
// (states, percent of ref100, ids, times, marks), speed 0, an acceleration point's single
// average, and the long-term averages with their state files in a temporary
// folder (an hour completed, the state read back by a new processor).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/buffers/ResultBuffers.h"
#include "core/cells/CellMembers.h"
#include "core/streams/StreamMem.h"
#include "processing/averaging/LongTermAverager.h"
#include "processing/processors/DataProcessorVexel.h"
#include "processing/speed/SpeedDetectionGroup.h"
#include "processing/speed/TresholdGroup.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/CompositeRig.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"

using namespace proctest;
namespace fs = std::filesystem;

namespace {

// R is the ratio the harmonic analysis yields: the RMS of harmonics 2 to 5 over that of harmonic
// 1. The table samples both curves on either side of their bends. The unbalance weight is still 1
// at 0.15, then 0.6 at 0.3 and 0.2 at 0.5, while the looseness weight goes from 0 at 0.05 through
// 0.5 at 0.15 to 1 at 0.3.
TEST(VexelWeights, UnbalanceAndLooseness) {
    struct Case {
        double R, unbalance, looseness;
    } cases[] = {{0.0, 1.0, 0.0}, {0.05, 1.0, 0.0}, {0.15, 1.0, 0.5}, {0.3, 0.6, 1.0}, {0.5, 0.2, 1.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(DataProcessorVexel::UnbalanceWeight(c.R), c.unbalance, 1e-12) << c.R;
        EXPECT_NEAR(DataProcessorVexel::LoosenessWeight(c.R), c.looseness, 1e-12) << c.R;
    }
}

// Sums of squares of lines i-1..i+1 over the noise bandwidth.
double band3(const std::vector<double>& v, long i, double enbw) {
    // The result stays a mean square, so that callers can add several bands before taking one
    // root.
    double s = 0;
    for (long k = i - 1; k <= i + 1; ++k)
        if (k >= 0 && k < long(v.size())) s += v[size_t(k)] * v[size_t(k)];
    return s / enbw;
}

// Bind builds the buffer and the processor with its five feeders, and Feed then sends one reading
// through all of them, so a test has to call Bind first. A test that binds more than once has to
// drop the old processor before the old buffer and reset the rig's module.
class VexelTest : public ::testing::Test {
protected:
    static constexpr uint32_t kId = 52;
    void Bind(uint32_t pointKind = 0, uint32_t machineKind = 0, float threshold = 0.0f,
              const k2200::VexelSeverity& machine = {}) {
        scope.SaveIcpValues(false);
        rig.slot.measuredSpeed = false;  // the point measures its own speed
        buffer = MakeBuffer<k2200::DataBufferVexel>(k2200::DataType::VexelPoint, kId);
        // The item is a local copy: the edits below reach the buffer through SetItem, which has to
        // come before the processor is bound to it.
        k2200::k2200_item item = buffer->Item();
        auto& p = std::get<k2200::VexelPointParams>(item.Cell().typeParam.params);
        // Channels count from 0 here, while log lines and state file names count from 1, so this
        // channel shows up there as 2.
        p.channel = 1;
        p.machine_id = 3;
        p.diagnostic_type = pointKind;
        p.machine_type = machineKind;
        p.vel_th = p.acc_th = threshold;  // 0: the machine always runs
        p.machine_severity = machine;
        // Warning 0.5, danger 0.8 and ref100 2.0 differ from the machine's limits, so a test can
        // tell which set was applied to the bearing record. In percent of ref100 they are 25 and
        // 40.
        p.bearing_severity = {k2200::VexelSeverity::kSerializedSize, k2200::SeverityType::Absolute, 0.5, 0.8, 2.0, 1.0};
        buffer->SetItem(item);
        vexel = std::make_unique<DataProcessorVexel>();
        // The folder is set before binding so that state files are looked for and written in the
        // temporary folder from the start.
        vexel->SetStateFolder(dir.Path().string());
        ASSERT_TRUE(rig.Bind(*vexel, buffer.get())) << (rig.errors.empty() ? "" : rig.errors[0]);
        // Feed addresses the feeders by index 0 to 4, so a different count has to stop the test
        // here.
        ASSERT_EQ(rig.module.feeders.size(), 5u);
    }
    // One reading of every dependency; the harmonics of `speed` in the speed
    // lines with amplitudes a[k-1] at k x speed.
    void Feed(double speed, const std::vector<double>& a, plat::FileTime t, uint32_t status = 0) {
        auto& speedBuffer = *rig.module.buffers[0];
        // The line spacing comes from the buffer of the first dependency, so the harmonics land on
        // the right lines whatever resolution the processor asked for.
        const double step = speedBuffer.GetLineSpacing();
        // The floor of 0.01 leaves some energy outside the harmonics, so the remainder that makes
        // up the "other" value is above 0.
        speedLines.assign(1601, 0.01);
        for (size_t k = 1; k <= a.size(); ++k) {
            // Each harmonic goes to the nearest line, and one beyond the last line is left out.
            // With an empty list the loop does not run, which is how speed 0 is fed.
            const long i = std::lround(k * speed / step);
            if (i < long(speedLines.size())) speedLines[size_t(i)] = a[k - 1];
        }
        rig.module.Feeder(0).FeedLines(speedLines, speed, 0, t);
        rig.module.Feeder(1).FeedLines(std::vector<double>(100, 0.1), 0, 0, t);
        rig.module.Feeder(2).FeedLines(std::vector<double>(100, 0.2), 0, 0, t);
        rig.module.Feeder(3).Feed(0.7);
        // The caller's status travels with the velocity reading alone, which is also the last of
        // the five. Its value 4.0 is unlike the total of the speed lines, so a test can see which
        // of the two the processor reports.
        velocityFeeder().Feed(4.0, speed, status, t);
    }
    FeedProcessor& velocityFeeder() { return rig.module.Feeder(4); }

    // Members are destroyed in reverse order: the processor goes first, while its buffer, the rig
    // and the temporary folder still exist. Keep the processor declared after all of these.
    testsupport::SettingsScope scope;
    testsupport::TempDir dir;
    CompositeRig rig;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferVexel>> buffer;
    std::unique_ptr<DataProcessorVexel> vexel;
    std::vector<double> speedLines;
};

TEST_F(VexelTest, AsksForItsFiveDependenciesOnThePointsChannel) {
    Bind();
    // This order is the one Feed relies on: order spectrum, two plain spectra, bearing value,
    // overall value.
    const k2200::DataType types[5] = {k2200::DataType::OrderSpectrum, k2200::DataType::Spec, k2200::DataType::Spec,
                                      k2200::DataType::VfdBearing, k2200::DataType::Wideband};
    for (size_t i = 0; i < 5; ++i) {
        const k2200::DataCellTypeParam& c = rig.module.Feeder(i).cell;
        EXPECT_EQ(c.type, types[i]) << i;
        const uint8_t* ch = c.GetChannel();
        ASSERT_NE(ch, nullptr) << i;
        EXPECT_EQ(*ch, 1) << i;
    }
    // Of the three spectrum sources it is the first plain one, at index 1, and not the order
    // spectrum at index 0.
    EXPECT_EQ(vexel->GetSpectrumProcessor(), &rig.module.Feeder(1));
}

// The two point kinds differ in the quantity they bring to the threshold group, velocity RMS or
// acceleration spectrum, but both join the speed detection group with the velocity spectrum.
TEST_F(VexelTest, JoinsTheGroupsOfItsMachineWithLogLines) {
    struct Case {
        uint32_t pointKind;
        const char* treshold;
    } cases[] = {
        {0, "DataProcessorVexel::AddToTresholdGroup: vexel point vel rms on channel 2 added into treshold group machine id 3"},
        {1, "DataProcessorVexel::AddToTresholdGroup: vexel point acc spec on channel 2 added into treshold group machine id 3"},
    };
    for (const Case& c : cases) {
        // A new capture for each round keeps the lines of the first kind from satisfying the
        // checks of the second.
        testsupport::AppLogCapture log;
        rig.module.Reset();
        Bind(c.pointKind, 0, 0.5f);
        EXPECT_TRUE(log.Contains(c.treshold)) << c.pointKind;
        EXPECT_TRUE(log.Contains("DataProcessorVexel::AddToSpeedDetectionGroup: vexel point vel spec on channel 2 "
                                 "added into speedDetectionGroup machine id 3"));
        // A group of another machine is left alone.
        log.Clear();
        // The point belongs to machine 3, so groups of machine 4 must gain no member and cause no
        // log line.
        TresholdGroup other(4, true);
        vexel->AddToTresholdGroup(&other);
        SpeedDetectionGroup otherSpeed(4, true);
        vexel->AddToSpeedDetectionGroup(&otherSpeed);
        EXPECT_EQ(other.MemberCount(), 0u);
        EXPECT_EQ(otherSpeed.MemberCount(), 0u);
        EXPECT_TRUE(log.Lines().empty());
        // The counterpart with the matching id shows that the zero counts above come from the id
        // and not from a call that never adds.
        TresholdGroup same(3, true);
        vexel->AddToTresholdGroup(&same);
        EXPECT_EQ(same.MemberCount(), 1u);
        // The processor goes before the buffer it is bound to. Bind replaces the buffer first, so
        // a processor left over from this round would outlive its buffer.
        vexel.reset();
        buffer.reset();
    }
}

TEST_F(VexelTest, WithoutTheOverallValueAttachFails) {
    // The refusal has to be set before binding. The fixture's Bind is not used because it asserts
    // success.
    rig.module.refuse = true;
    buffer = MakeBuffer<k2200::DataBufferVexel>(k2200::DataType::VexelPoint, kId);
    DataProcessorVexel p;
    p.SetStateFolder(dir.Path().string());
    EXPECT_FALSE(rig.Bind(p, buffer.get()));
}

TEST_F(VexelTest, ReadingWithHarmonics) {
    Bind();
    const double speed = 25.0;
    const std::vector<double> a = {2.0, 0.6, 0.3, 0.2, 0.1};
    Feed(speed, a, 133'000'000'000'000'000);
    ASSERT_EQ(buffer->recordCount, 1);

    // The harmonics from the speed lines, worked out here.
    const double step = rig.module.buffers[0]->GetLineSpacing();
    const double enbw = rig.module.buffers[0]->CellParams().GetWindowEnbw();
    double total = 0;
    // The total runs over all lines, floor included, and is divided by the noise bandwidth in the
    // same way as the bands, so the two can be subtracted.
    for (double v : speedLines) total += v * v;
    total /= enbw;
    double h[6] = {};
    // Indices follow the harmonic number, so h[0] stays unused. The entries are mean squares,
    // unlike the processor's H, which holds roots.
    for (int k = 1; k <= 5; ++k) h[k] = band3(speedLines, std::lround(k * speed / step), enbw);
    const double sum = h[1] + h[2] + h[3] + h[4] + h[5];
    const double rest2 = sum - h[1];
    const auto& H = vexel->Harmonics();
    EXPECT_NEAR(H[0], std::sqrt(total), 1e-9);
    EXPECT_NEAR(H[1], std::sqrt(h[1]), 1e-9);
    EXPECT_NEAR(H[4], std::sqrt(sum), 1e-9);
    EXPECT_NEAR(H[5], std::sqrt(rest2), 1e-9);
    // Rounding could take the difference slightly below 0, and the root of that would be NaN.
    EXPECT_NEAR(H[6], std::sqrt(std::max(total - sum, 0.0)), 1e-9);

    using V = DataProcessorVexel;
    EXPECT_EQ(vexel->Measured(V::SpeedEntry).status, 0u);
    EXPECT_DOUBLE_EQ(vexel->Measured(V::SpeedEntry).value, speed);
    // The velocity feeder delivered 4.0, so a match with H[0] proves that the value comes from the
    // lines.
    EXPECT_NEAR(vexel->Measured(V::VelocityEntry).value, H[0], 1e-12) << "the total of the harmonic analysis";
    const double accEnbw = rig.module.buffers[2]->CellParams().GetWindowEnbw();
    // The feeder sent 100 lines of 0.2, whose squares add up to 100 x 0.04 = 4 before the division
    // by the noise bandwidth.
    EXPECT_NEAR(vexel->Measured(V::AccelerationEntry).value, std::sqrt(100 * 0.04 / accEnbw), 1e-12);
    EXPECT_DOUBLE_EQ(vexel->Measured(V::BearingEntry).value, 0.7);

    // Leaving the floor aside, R is sqrt(0.36 + 0.09 + 0.04 + 0.01) / 2, about 0.35. That lies
    // where the unbalance weight is falling, so a missing weight would show in the unbalance
    // value.
    const double R = H[5] / H[1];
    EXPECT_NEAR(vexel->ConditionRecord(V::Machine).live.live, H[0], 1e-12);
    EXPECT_NEAR(vexel->ConditionRecord(V::Bearing).live.live, 0.7, 1e-12);
    EXPECT_NEAR(vexel->ConditionRecord(V::Unbalance).live.live, H[1] * V::UnbalanceWeight(R), 1e-12);
    EXPECT_NEAR(vexel->ConditionRecord(V::Looseness).live.live, H[4] * V::LoosenessWeight(R), 1e-12);
    EXPECT_NEAR(vexel->ConditionRecord(V::Other).live.live, H[6], 1e-12);
    EXPECT_EQ(vexel->Averager(V::Misalignment), nullptr) << "machine kind 0";

    // The buffer: the point record and the result values.
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    // The written block starts with its own size in 4 bytes, and the speed value sits at byte 8. A
    // change to the record's layout shows up here.
    ASSERT_TRUE(buffer->nodeValues.WriteBlock(out));
    ASSERT_EQ(bytes.size(), 2244u);
    uint32_t size = 0;
    std::memcpy(&size, bytes.data(), 4);
    EXPECT_EQ(size, 2244u);
    double speedValue = 0;
    std::memcpy(&speedValue, bytes.data() + 8, 8);
    EXPECT_DOUBLE_EQ(speedValue, speed);
    const k2200::KorimLevels& lv = buffer->resultRecord.levels;
    EXPECT_DOUBLE_EQ(lv.valueA, 0.7);
    EXPECT_NEAR(lv.valueB, H[0], 1e-12);
    EXPECT_NEAR(lv.limitA, H[0], 1e-12) << "machine";
    EXPECT_NEAR(lv.comp4, H[6], 1e-12) << "other";
    EXPECT_EQ(lv.comp2, 0.0) << "misalignment: no value becomes 0";
}

// The record the buffer holds is evaluated: the point's id everywhere, the
// limits and values in percent of ref100, the states of the live value and
// the averages, the bearing record's own limits, the highest state, the
// reading's time on every value, and the processor's marks.
TEST_F(VexelTest, TheStoredRecordIsEvaluated) {
    using V = DataProcessorVexel;
    using NV = k2200::VexelNodeValues;
    const plat::FileTime t = 133'000'000'000'000'000;
    const std::vector<double> a = {2.0, 0.6, 0.3, 0.2, 0.1};
    // This first pass only finds the machine value in its own unit. The limits of every case are
    // multiples of it, so the expected states hold whatever the window or line spacing.
    Bind();
    Feed(25.0, a, t);
    const double v = vexel->ConditionRecord(V::Machine).live.live;  // this reading's machine value
    ASSERT_GT(v, 0.0);
    struct Case {
        const char* what;
        double warning, danger, ref100;
        uint32_t status;  // of the velocity reading
        float threshold;  // of the velocity, which reports whether the machine runs
        int32_t state;    // of the machine value
        uint32_t mark;
    } cases[] = {
        {"below warning", 2 * v, 3 * v, 4 * v, 0, 0.0f, 1, 0},
        {"at warning", v, 2 * v, 4 * v, 0, 0.0f, 2, 0},
        {"warning", 0.5 * v, 2 * v, 4 * v, 0, 0.0f, 2, 0},
        {"at danger", 0.5 * v, v, 4 * v, 0, 0.0f, 3, 0},
        {"danger", 0.2 * v, 0.5 * v, 0.25 * v, 0, 0.0f, 3, 0},
        {"no limits", 0.2 * v, 0.5 * v, 0.0, 0, 0.0f, 0, 0},
        {"status not OK", 0.2 * v, 0.5 * v, v, k2200::MS_ICP_CH1, 0.0f, 0, 0},
        {"overload", 0.2 * v, 0.5 * v, v, k2200::MS_OVERLOAD_CH1, 0.0f, 0, NV::kMarkOverload},
        {"machine stopped", 0.2 * v, 0.5 * v, v, k2200::MS_MACHINE_NOT_RUNNING, 0.5f, 0, NV::kMarkMachineStopped},
    };
    // A value equal to a limit already belongs to the higher state: with limits 50 and 80, 49
    // gives 1, 50 gives 2 and 80 gives 3.
    auto state = [](double x, double w, double d) { return x < w ? 1 : x < d ? 2 : 3; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vexel.reset();
        buffer.reset();
        rig.module.Reset();
        // Emptying the folder keeps the averages of the previous case from being taken up by the
        // next processor.
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        Bind(0, 0, c.threshold, {k2200::VexelSeverity::kSerializedSize, k2200::SeverityType::Absolute, c.warning,
                                 c.danger, c.ref100, 1.0});
        const bool valid = c.status == 0 && c.threshold == 0.0f;
        // A valid case's reading an hour earlier completes the hour's average.
        if (valid) Feed(25.0, a, t - 36'000'000'000);
        // Cases with a status or a threshold get this single reading, so they have no completed
        // hour and their averages are not checked.
        Feed(25.0, a, t, c.status);
        const NV& r = buffer->nodeValues;
        const k2200::VexelPointValues& machine = r.points[V::Machine];
        // The processor's record stays in the measured unit while the buffer's copy is in percent,
        // so one serves to check the other.
        const k2200::VexelPointValues& absolute = vexel->ConditionRecord(V::Machine);
        EXPECT_EQ(machine.live.semaphore_status, c.state);
        const bool judged = c.ref100 != 0.0;
        // A ref100 of 0 leaves values and limits unscaled and gives state 0. In the "danger" case
        // ref100 is 0.25 v, so the live value becomes 400 percent against limits of 80 and 200.
        const double scale = judged ? 100.0 / c.ref100 : 1.0;
        EXPECT_NEAR(machine.severity.warning, c.warning * scale, 1e-9);
        EXPECT_NEAR(machine.severity.danger, c.danger * scale, 1e-9);
        EXPECT_EQ(machine.severity.ref100, c.ref100);
        const k2200::VexelPointValues& bearing = r.points[V::Bearing];
        // The bearing record has its own limits: 0.5 and 0.8 of 2.0.
        EXPECT_NEAR(bearing.severity.warning, 25.0, 1e-9);
        EXPECT_NEAR(bearing.severity.danger, 40.0, 1e-9);
        if (valid) {
            EXPECT_NEAR(machine.live.live, v * scale, 1e-9);
            // The hour's average, judged as the live value.
            ASSERT_GT(absolute.avg1.num_samples, 0);
            const double avg = absolute.avg1.avg * scale;
            EXPECT_NEAR(machine.avg1.avg, avg, 1e-9);
            EXPECT_EQ(machine.avg1.semaphore_status, judged ? state(avg, c.warning * scale, c.danger * scale) : 0);
            // 0.7 of 2.0.
            EXPECT_NEAR(bearing.live.live, 35.0, 1e-9);
            // 35 percent lies between the bearing limits of 25 and 40.
            EXPECT_EQ(bearing.live.semaphore_status, 2);
        }
        int32_t highest = 0;
        for (const k2200::VexelPointValues& p : r.points) {
            EXPECT_EQ(p.point_id, int32_t(kId));
            EXPECT_EQ(p.live.time, t);
            highest = std::max(highest, p.live.semaphore_status);
        }
        EXPECT_EQ(r.max_semaphore, highest);
        // The highest state may exceed the machine's: in the "no limits" case the machine has 0
        // but the bearing record still has 2.
        EXPECT_GE(r.max_semaphore, c.state);
        for (const k2200::VexelTimedValue* tv : {&r.speed, &r.values[0], &r.values[1], &r.values[2]}) {
            EXPECT_EQ(tv->id, int32_t(kId));
            EXPECT_EQ(tv->time, t);
            if (c.mark != 0) {
                EXPECT_EQ(tv->status, c.mark);
            }
        }
        if (c.mark != 0) {
            for (const k2200::VexelPointValues& p : r.points) {
                EXPECT_EQ(p.live.status, c.mark);
            }
            // The stored record keeps the mark, and the copy made for output shows 0 for every
            // live value.
            for (const k2200::VexelPointValues& p : r.OutputCopy().points) EXPECT_EQ(p.live.live, 0.0);
        } else if (c.status != 0) {
            // A bad status that sets no mark still has to reach the live value and make it
            // invalid.
            EXPECT_NE(machine.live.status, 0u);
            EXPECT_FALSE(machine.live.valid);
        }
    }
}

TEST_F(VexelTest, SpeedZeroFlagsTheSpeedDependentValues) {
    Bind();
    // There are no harmonics without a speed, so the speed lines hold nothing but the floor.
    Feed(0.0, {}, 133'000'000'000'000'000);
    ASSERT_EQ(buffer->recordCount, 1);
    using V = DataProcessorVexel;
    EXPECT_EQ(vexel->Measured(V::SpeedEntry).status, uint32_t(k2200::MS_LOW_SPEED));
    EXPECT_TRUE(k2200::is_invalid_value(vexel->Measured(V::SpeedEntry).value));
    // The bearing value is left out of this list because it does not come from the harmonic
    // analysis.
    for (V::Condition c : {V::Machine, V::Unbalance, V::Looseness, V::Other})
        EXPECT_FALSE(vexel->ConditionRecord(c).live.valid) << c;
    EXPECT_TRUE(buffer->CurrentHeader().status & k2200::MS_LOW_SPEED);
}

TEST_F(VexelTest, AccelerationPointKeepsOnlyTheBearingAverage) {
    // Point kind 1 is the acceleration point. Each averager is checked by itself, since a
    // condition without one returns null.
    Bind(1, 0);
    using V = DataProcessorVexel;
    for (V::Condition c : {V::Machine, V::Unbalance, V::Looseness, V::Misalignment, V::Other})
        EXPECT_EQ(vexel->Averager(c), nullptr) << c;
    EXPECT_NE(vexel->Averager(V::Bearing), nullptr);
}

TEST_F(VexelTest, LongTermAveragesAndTheirStateFiles) {
    Bind(0, 1);
    using V = DataProcessorVexel;
    ASSERT_NE(vexel->Averager(V::Misalignment), nullptr) << "machine kind 1";
    // Two readings an hour apart: the first hour completes.
    const plat::FileTime hour = 36'000'000'000;
    // The time is rounded down to a whole hour and moved 6 s into it (60,000,000 ticks of 100 ns).
    // The second reading, an hour later, then falls into the next hour and closes the first.
    const plat::FileTime t0 = 133'000'000'000'000'000 / hour * hour + 60'000'000;
    Feed(25.0, {2.0, 0.5}, t0);
    // The value is copied now because the next reading overwrites the live record.
    const double first = vexel->ConditionRecord(V::Machine).live.live;
    Feed(25.0, {2.0, 0.5}, t0 + hour);
    ASSERT_EQ(buffer->recordCount, 2);
    const k2200::LongTermAverage& avg1 = vexel->ConditionRecord(V::Machine).avg1;
    EXPECT_TRUE(avg1.completed);
    EXPECT_EQ(avg1.cnt, 1);
    // The completed hour holds one reading, so its average equals that reading. The second one
    // belongs to the hour still open.
    EXPECT_NEAR(avg1.avg, first, 1e-12);

    // The state files: the point name, the item id and channel 2.
    vexel.reset();
    // The files are looked up after the processor is gone. Each condition has its own file, told
    // apart by the short word before the extension.
    for (const char* kind : {"machine", "bearing", "misal", "other"}) {
        const fs::path f = dir.Path() / ("cell 52_id52_ch2_" + std::string(kind) + ".bck");
        EXPECT_TRUE(fs::exists(f)) << f;
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "cell 52_id52_ch2_unbal.bck")) << "machine kind 1 has no unbalance";
    // A new processor takes the state up again.
    k2200::VexelPointValues expected;
    {
        // The reference averager loads the machine's file into the expected record. The periods
        // are 1 hour, 23 hours, 6 days and 21 days in ticks of 100 ns. Its own block ends it
        // before the new processor opens the same file.
        LongTermAverager reference(&expected, (dir.Path() / "cell 52_id52_ch2_machine.bck").string(), false, 0,
                                   3600 * 10'000'000LL, 82800 * 10'000'000LL, 518400 * 10'000'000LL,
                                   1814400 * 10'000'000LL);
    }
    DataProcessorVexel again;
    again.SetStateFolder(dir.Path().string());
    std::vector<std::string> errors, warnings;
    int code = 0;
    ASSERT_TRUE(again.Init(buffer.get(), 0, &code, errors, &warnings, rig.naming));
    // The new processor has had no reading, so a completed average can only come from the state
    // file.
    EXPECT_TRUE(again.ConditionRecord(V::Machine).avg1.completed);
    EXPECT_NEAR(again.ConditionRecord(V::Machine).avg1.avg, first, 1e-12);
    EXPECT_TRUE(again.ConditionRecord(V::Machine) == expected);
}

} // namespace
