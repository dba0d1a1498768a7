// The order dependents over their analyser: registered lines, order
// amplitudes and phases of an angle-sampled signal against numpy, APS,
// orders and order lines sharing one analyser, the resampled record, and
// the phase shift of two tones through two APS readings.
#include <gtest/gtest.h>

#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "processing/processors/DataProcessorAps.h"
#include "processing/processors/DataProcessorOrders.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/AuxiliaryRig.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;

namespace {

// 65536 / 2048 = 32 revolutions a second, the speed written into Angle as 32.0. All three numbers
// have to change together, or the marks drift away from the signal.
constexpr double kFs = 65536.0;
constexpr size_t kPerRev = 2048;

// The shaft signals of the reference script, a mark each revolution.
struct Shaft {
    // Shaft angle in radians at sample i: Angle(2048) is 2 pi, so a mark falls on each whole turn.
    static double Angle(size_t i) { return 2 * M_PI * 32.0 * double(i) / kFs; }
    // Components at orders 0.5, 1, 2, 3 and 4 with peak amplitudes 0.8, 2, 1.2, 0.6 and 0.3. The
    // half order needs two turns to repeat, so the sum has a period of 4096 samples, while the
    // whole orders alone would repeat after 2048.
    static double Orders(size_t i) {
        const double t = Angle(i);
        return 0.8 * std::cos(0.5 * t + 0.4) + 2 * std::cos(t + 0.3) + 1.2 * std::cos(2 * t - 1.1) +
               0.6 * std::cos(3 * t + 2.0) + 0.3 * std::cos(4 * t - 0.5);
    }
    // Both tones lie at order 1, with peaks of 2 and 0.5 and phases of +30 and -45 degrees: 75
    // degrees apart, with an amplitude ratio of 4.
    static double Tone1(size_t i) { return 2 * std::cos(Angle(i) + M_PI / 6); }
    static double Tone2(size_t i) { return 0.5 * std::cos(Angle(i) - M_PI / 4); }
};

// Replaces the channel's contents with n samples of f and puts a mark of 1 at samples 0, 2048,
// 4096 and so on. With n = 8 * 2048 the marks number eight and the last turn has no closing mark,
// so fewer than eight complete turns are enclosed by marks.
template <class F>
void Fill(ArrayCursor& c, size_t n, F f) {
    c.samples.resize(n);
    c.marks.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        c.samples[i] = f(i);
        if (i % kPerRev == 0) c.marks[i] = 1;
    }
}

k2200::k2200_item Item(uint32_t id, k2200::DataType type) {
    k2200::k2200_item item = MakeTimeItem(id);
    item.Cell().typeParam.SetType(type, 0, true);
    return item;
}

// Makes a buffer for the item's cell. The tests finish editing the cell before they call this, and
// keep the buffer as long as the processor bound to it is fed.
template <class B>
std::unique_ptr<k2200::FinalBuffer<B>> BufferOf(const k2200::k2200_item& item) {
    auto b = std::make_unique<k2200::FinalBuffer<B>>();
    b->SetItem(item);
    return b;
}

class OrdersTest : public ::testing::Test {
protected:
    void SetUp() override { scope.SaveIcpValues(false); }
    k2200::k2200_item OrdersItem(uint32_t id, bool half, uint8_t maxOrder, uint32_t revolutions) {
        return OrdersItemOn(rig, id, half, maxOrder, revolutions);
    }
    // Takes the rig as a parameter, which hides the fixture's member, so that a test can prepare
    // an item for a rig of its own. OrdersItem passes the member.
    static k2200::k2200_item OrdersItemOn(AuxiliaryRig& rig, uint32_t id, bool half, uint8_t maxOrder,
                                          uint32_t revolutions) {
        k2200::k2200_item item = Item(id, k2200::DataType::Orders);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        k2200::OrdersParam orders;
        orders.halfOrder = half;
        orders.maxOrder = maxOrder;
        cell.SetOrders(&orders);
        cell.SetResolution(&revolutions);
        // The sensor is given the cell's own unit, so the two agree when the processor is bound. A
        // cell without a unit leaves the sensor as it was.
        if (const k2200::Unit* u = cell.GetUnit()) rig.SetSensorUnit(*u);
        return item;
    }
    testsupport::SettingsScope scope;
    AuxiliaryRig rig;
};

TEST_F(OrdersTest, RegistersOneLinePerOrderAboveZero) {
    struct Case {
        bool half;
        uint8_t maxOrder;
        uint32_t revolutions;
        std::vector<uint32_t> lines;
    };
    const Case cases[] = {
        {true, 4, 4, {0, 2, 4, 8, 12, 16}},
        {false, 3, 16, {0, 0, 16, 32, 48}},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case, so the single auxiliary processor counted below belongs to
        // this case alone.
        AuxiliaryRig local;
        k2200::k2200_item item = OrdersItemOn(local, 7, c.half, c.maxOrder, c.revolutions);
        auto buffer = BufferOf<k2200::DataBufferOrda>(item);
        DataProcessorOrdaNew p;
        ASSERT_TRUE(local.BindHere(p, buffer.get())) << (local.lastErrors.empty() ? "" : local.lastErrors[0]);
        ASSERT_EQ(local.auxProcessors.size(), 1u);
        auto* analyzer = dynamic_cast<DataProcessorOrdAnalyzer*>(local.auxProcessors[0].get());
        ASSERT_NE(analyzer, nullptr);
        // The leading 0 of the expected lists is added here and does not come from the processor.
        // The second 0 of the whole-order case does: it is the unused slot of the half order.
        std::vector<uint32_t> lines = {0};
        lines.insert(lines.end(), p.Lines().begin(), p.Lines().end());
        EXPECT_EQ(lines, c.lines) << "half " << c.half;
        const std::string name = analyzer->PostProcessorName();
        // The name contains an address that differs between runs, so it is checked in pieces: its
        // start, two parts in the middle and its last 19 characters.
        EXPECT_EQ(name.rfind("DataProcessorOrdAnalyzer 0x", 0), 0u) << name;
        EXPECT_NE(name.find("(ch = 1, fs = "), std::string::npos) << name;
        EXPECT_NE(name.find(", revs = " + std::to_string(c.revolutions) + ", user speed = 0, meas cnt = "),
                  std::string::npos)
            << name;
        EXPECT_EQ(name.substr(name.size() - 19), ") OrdaPostProcessor") << name;
        const size_t registered = size_t(c.maxOrder) + (c.half ? 1 : 0);
        EXPECT_EQ(analyzer->PostProcessor()->ConnectorCount(), registered);
    }
}

TEST_F(OrdersTest, AmplitudesAndPhasesOfAnAngleSampledSignal) {
    const testsupport::ReferenceData ref("processing/orders.txt");
    k2200::k2200_item item = OrdersItem(8, true, 4, 4);
    auto buffer = BufferOf<k2200::DataBufferOrda>(item);
    DataProcessorOrdaNew p;
    ASSERT_TRUE(rig.BindHere(p, buffer.get())) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
    RecordingOnline online;
    // The online cell is attached after binding but before any sample is fed, so that it sees the
    // first reading as well.
    p.AttachOnlineCell(&online, 0);
    Fill(rig.channelModule.channels[0], 8 * kPerRev, Shaft::Orders);
    rig.Run(8 * kPerRev);
    ASSERT_GE(buffer->recordCount, 1);
    const double gain = p.AcGains()[0];
    // The overall value of the online cell: all five orders, the half one too.
    double sum = 0.0;
    // Index 0 holds the half order and indices 1 to 4 the whole orders, so five entries cover the
    // signal.
    for (size_t k = 0; k < 5; ++k) sum += buffer->orderAmplitude[k] * buffer->orderAmplitude[k];
    double enbw = buffer->CellParams().GetWindowEnbw();
    // The negated comparison also catches a NaN; the division below then uses a neutral bandwidth
    // of 1.
    if (!(enbw > 0)) enbw = 1.0;
    ASSERT_EQ(p.Values().size(), 1u);
    EXPECT_NEAR(p.Values()[0].first, std::sqrt(sum / enbw), 1e-12);
    EXPECT_EQ(online.cell.saved, buffer->recordCount) << "each finished reading once";
    const auto& amplitude = ref["orders_amplitude"];
    const auto& phase = ref["orders_phase"];
    for (size_t k = 0; k < 5; ++k) {
        // The amplitude tolerance is relative to the expected value, so the weak order 4 is
        // checked as strictly as the strong order 1. The phase tolerance is absolute.
        EXPECT_NEAR(buffer->orderAmplitude[k], amplitude[k] * gain, 1e-9 * amplitude[k] * gain) << k;
        EXPECT_NEAR(buffer->orderPhase[k], phase[k], 1e-7) << k;
    }
    EXPECT_NEAR(buffer->CurrentHeader().speed, 32.0, 1e-9);
}

} // namespace

namespace {

// Binds four kinds of order cell to one channel. They can share an analyser only if their source
// cells come out equal, so each is set to records of four revolutions; the order lines reach this
// through their lines per order.
TEST_F(OrdersTest, ApsOrdersLinesAndRecordShareOneAnalyser) {
    const testsupport::ReferenceData ref("processing/orders.txt");
    k2200::k2200_item ordersItem = OrdersItem(10, true, 4, 4);
    auto ordersBuffer = BufferOf<k2200::DataBufferOrda>(ordersItem);

    k2200::k2200_item apsItem = Item(11, k2200::DataType::Aps);
    uint32_t revolutions = 4;
    apsItem.Cell().typeParam.SetResolution(&revolutions);
    auto apsBuffer = BufferOf<k2200::DataBufferAps>(apsItem);

    k2200::k2200_item linesItem = Item(12, k2200::DataType::OrderSpectrum);
    k2200::DataCellTypeParam& lc = linesItem.Cell().typeParam;
    int32_t lines = 100;
    lc.SetLines(&lines);
    k2200::SpecWindowSettings rectangular;
    rectangular.kind = k2200::WinRectangular;
    lc.SetWindow(&rectangular);
    // Four lines per order correspond to the four revolutions set for the other cells. Any other
    // number would call for a different record length and so a second analyser.
    ASSERT_EQ(lc.GetLinesPerOrder(), 4u);
    auto linesBuffer = BufferOf<k2200::DataBufferSpec>(linesItem);

    k2200::k2200_item timeItem = Item(13, k2200::DataType::OrderTime);
    timeItem.Cell().typeParam.SetResolution(&revolutions);
    auto timeBuffer = BufferOf<k2200::DataBufferTime>(timeItem);

    DataProcessorOrdaNew orders;
    DataProcessorApsNew aps;
    DataProcessorOrdSpecNew orderLines;
    DataProcessorOrdTime orderTime;
    // The first binding creates the analyser and the three after it have to find that one, so the
    // count is taken once all four are bound.
    ASSERT_TRUE(rig.BindHere(orders, ordersBuffer.get()));
    // The other cells' units are the same as the orders' (acceleration).
    ASSERT_TRUE(rig.BindHere(aps, apsBuffer.get())) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
    ASSERT_TRUE(rig.BindHere(orderLines, linesBuffer.get())) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
    ASSERT_TRUE(rig.BindHere(orderTime, timeBuffer.get())) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
    ASSERT_EQ(rig.auxProcessors.size(), 1u) << "equal source cells share one analyser";
    auto* analyzer = dynamic_cast<DataProcessorOrdAnalyzer*>(rig.auxProcessors[0].get());
    ASSERT_NE(analyzer, nullptr);
    // The largest request of the dependents governs the shared divider, so the orders, the APS and
    // the time record also start on every second mark.
    EXPECT_EQ(analyzer->Divider().wanted, 2u) << "the order lines ask for every second mark";

    Fill(rig.channelModule.channels[0], 10 * kPerRev, Shaft::Orders);
    rig.Run(10 * kPerRev);
    ASSERT_GE(ordersBuffer->recordCount, 1);
    ASSERT_GE(apsBuffer->recordCount, 1);
    ASSERT_GE(linesBuffer->recordCount, 1);
    ASSERT_GE(timeBuffer->recordCount, 1);

    const double gain = orders.AcGains()[0];
    ASSERT_DOUBLE_EQ(aps.AcGains()[0], gain);
    // The records start on every second mark: one revolution later.
    const auto& amplitude = ref["orders_amplitude_late"];
    const auto& phase = ref["orders_phase_late"];
    // Index 0, the half order, is left out. Its phase turns by 180 degrees when a record starts
    // one revolution later, while that of a whole order comes back to the same value.
    for (size_t k = 1; k < 5; ++k) {
        EXPECT_NEAR(ordersBuffer->orderAmplitude[k], amplitude[k] * gain, 1e-9 * amplitude[k] * gain) << k;
        EXPECT_NEAR(ordersBuffer->orderPhase[k], phase[k], 1e-7) << k;
    }
    // The APS cell keeps its preset order, which has to be order 1, the entry at index 1 of the
    // reference.
    EXPECT_NEAR(apsBuffer->amplitude, amplitude[1] * gain, 1e-9 * gain);
    EXPECT_NEAR(apsBuffer->phase, phase[1], 1e-7);

    // Unwindowed lines: each order exactly on its line (order x 4), its
    // RMS amplitude and phase.
    ASSERT_EQ(linesBuffer->ValueCount(), 101u);
    const double* a = linesBuffer->Spectrum();
    const double* p = linesBuffer->Spectrum2();
    const struct {
        unsigned line;
        // Peak amplitudes and phases in radians, as written in Shaft::Orders. The checks divide by
        // the square root of 2 for RMS and convert to degrees: order 1 should read 2 / 1.414 =
        // 1.414 times the gain at 0.3 rad = 17.19 degrees.
        double amplitude, phase;
    } expected[] = {{4, 2.0, 0.3}, {8, 1.2, -1.1}, {12, 0.6, 2.0}, {16, 0.3, -0.5}};
    for (const auto& e : expected) {
        EXPECT_NEAR(a[e.line], e.amplitude / std::sqrt(2.0) * gain, 1e-9 * gain) << e.line;
        EXPECT_NEAR(p[e.line], e.phase * 180.0 / M_PI, 1e-7) << e.line;
    }
    EXPECT_NEAR(a[5], 0.0, 1e-9 * gain);
    EXPECT_EQ(orderLines.BandHigh(), 0.0) << "the table's fmax does not cut";

    // The resampled record: 256 points a revolution, unwindowed.
    ASSERT_EQ(timeBuffer->ValueCount(), 1024u);
    for (size_t k = 0; k < 1024; k += 37)
        EXPECT_NEAR(timeBuffer->Samples()[k], Shaft::Orders(2 * kPerRev + 8 * k) * gain, 1e-9 * gain) << k;
}

// The amplitude of order 0.5 is measured as usual, but its phase is stored as invalid: the order
// completes half a cycle per turn, so a single mark per revolution does not fix its phase.
TEST_F(OrdersTest, HalfOrderApsHasNoPhase) {
    k2200::k2200_item item = Item(14, k2200::DataType::Aps);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    uint32_t revolutions = 4;
    cell.SetResolution(&revolutions);
    if (float* o = cell.GetOrder()) *o = 0.5f;
    if (const k2200::Unit* u = cell.GetUnit()) rig.SetSensorUnit(*u);
    auto buffer = BufferOf<k2200::DataBufferAps>(item);
    DataProcessorApsNew aps;
    ASSERT_TRUE(rig.BindHere(aps, buffer.get()));
    EXPECT_EQ(aps.Line(), 2u);
    EXPECT_FALSE(aps.WholeOrder());
    Fill(rig.channelModule.channels[0], 8 * kPerRev, Shaft::Orders);
    rig.Run(8 * kPerRev);
    ASSERT_GE(buffer->recordCount, 1);
    const testsupport::ReferenceData ref("processing/orders.txt");
    EXPECT_NEAR(buffer->amplitude, ref["orders_amplitude"][0] * aps.AcGains()[0], 1e-9);
    EXPECT_TRUE(k2200::is_invalid_value(buffer->phase));
}

// The two APS readings and their two analysers are built by binding the phase shift alone. The
// channels get tones of the same order, so their amplitudes and phases can be compared directly.
TEST_F(OrdersTest, PhaseShiftOfTwoTonesThroughTwoApsReadings) {
    const testsupport::ReferenceData ref("processing/orders.txt");
    k2200::k2200_item item = Item(15, k2200::DataType::PhaseShift);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    uint32_t revolutions = 4;
    cell.SetResolution(&revolutions);
    auto buffer = BufferOf<k2200::DataBufferPhaseShift>(item);
    DataProcessorPhaseShift shift;
    ASSERT_TRUE(rig.BindHere(shift, buffer.get())) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
    // Two APS readings, each over an analyser of its own channel.
    ASSERT_EQ(rig.auxProcessors.size(), 4u);
    Fill(rig.channelModule.channels[0], 8 * kPerRev, Shaft::Tone1);
    Fill(rig.channelModule.channels[1], 8 * kPerRev, Shaft::Tone2);
    rig.Run(8 * kPerRev);
    ASSERT_GE(buffer->recordCount, 1);
    const auto& s = ref["tones_shift"];
    EXPECT_NEAR(buffer->shift1, s[0], 1e-9);
    EXPECT_NEAR(buffer->shift2, s[1], 1e-7);
    EXPECT_NEAR(buffer->shift3, s[2], 1e-12);
}

// A phase shift needs a second channel, and the module has none to offer here. code starts at 0,
// so the 3 must have been set by the failed binding.
TEST_F(OrdersTest, PhaseShiftWithoutSecondChannelFailsToAttach) {
    k2200::k2200_item item = Item(16, k2200::DataType::PhaseShift);
    auto buffer = BufferOf<k2200::DataBufferPhaseShift>(item);
    rig.channelModule.additional = nullptr;
    DataProcessorPhaseShift shift;
    int code = 0;
    EXPECT_FALSE(rig.BindHere(shift, buffer.get(), &code));
    EXPECT_EQ(code, 3);
}

} // namespace

namespace {

// A whirl of forward part f and reverse part r at order 1, x + i y =
// f e^(i (t + fa)) + r e^(-i (t + ra)), read by probes at angles a and b
// (degrees).
void FillWhirl(AuxiliaryRig& rig, double f, double r, double a, double b, size_t n, double fa = 0.0,
               double ra = 0.0) {
    // The sample of a probe is minus the projection of the shaft position on the direction (sin,
    // cos) of its angle: a probe at 0 degrees reads -y, one at 90 degrees reads -x. The reverse
    // part enters y with a minus sign, which makes it run against the rotation.
    auto probe = [&](size_t i, double angle) {
        const double t = Shaft::Angle(i);
        const double x = f * std::cos(t + fa) + r * std::cos(t + ra);
        const double y = f * std::sin(t + fa) - r * std::sin(t + ra);
        // From here on this ra hides the parameter of the same name. x and y above still use the
        // outer one, the phase of the reverse part, so this line must stay below them.
        const double ra = angle * M_PI / 180.0;
        return -(x * std::sin(ra) + y * std::cos(ra));
    };
    // Both channels get the same marks, so the two analysers see the same revolutions.
    Fill(rig.channelModule.channels[0], n, [&](size_t i) { return probe(i, a); });
    Fill(rig.channelModule.channels[1], n, [&](size_t i) { return probe(i, b); });
}

class FullOrderLinesTest : public OrdersTest {
protected:
    // Builds a full order spectrum cell, binds p to it and returns the buffer, which the caller
    // has to keep while p is fed. The outcome of the binding goes into bound, since the return
    // value is taken by the buffer.
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferSpec>> Bind(DataProcessorOrdFullSpecNew& p, double a,
                                                                     double b) {
        k2200::k2200_item item = Item(20, k2200::DataType::OrderSpectrum);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        int32_t lines = 100;
        cell.SetLines(&lines);
        k2200::SpecWindowSettings rectangular;
        rectangular.kind = k2200::WinRectangular;
        cell.SetWindow(&rectangular);
        if (auto* o = cell.Member<k2200::OrderSpectrumParams>()) o->full = true;
        if (const k2200::Unit* u = cell.GetUnit()) rig.SetSensorUnit(*u);
        // The slot's probes stay at 0 and 90 degrees, and the module's get the angles of the case.
        // FillWhirl has to be called with the same a and b when real values are expected.
        rig.slot.sensors[0].angle = 0.0f;
        rig.slot.sensors[1].angle = 90.0f;
        rig.channelModule.sensors = rig.slot.sensors;
        rig.channelModule.sensors[0].angle = float(a);
        rig.channelModule.sensors[1].angle = float(b);
        auto buffer = BufferOf<k2200::DataBufferSpec>(item);
        bound = rig.BindHere(p, buffer.get());
        return buffer;
    }
    bool bound = false;
};

TEST_F(FullOrderLinesTest, ForwardAndReversePartsOfAWhirl) {
    const struct {
        double a, b;
    } probes[] = {{0, 90}, {30, 120}};
    for (const auto& pr : probes) {
        // The rig outlives the processor and buffer of a pass, so its lists are emptied before the
        // next binding. Leftovers would also upset the count of two analysers below.
        rig.channelModule.processors.clear();
        rig.auxBuffers.clear();
        rig.auxProcessors.clear();
        DataProcessorOrdFullSpecNew p;
        auto buffer = Bind(p, pr.a, pr.b);
        ASSERT_TRUE(bound) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
        ASSERT_TRUE(p.AnglesUsable());
        ASSERT_EQ(rig.auxProcessors.size(), 2u) << "one analyser per probe";
        FillWhirl(rig, 2.0, 0.5, pr.a, pr.b, 10 * kPerRev, 0.5, 0.2);
        rig.Run(10 * kPerRev);
        ASSERT_GE(buffer->recordCount, 1);
        // 100 reverse lines, the centre and 100 forward lines.
        ASSERT_EQ(buffer->ValueCount(), 201u);
        EXPECT_NEAR(buffer->Spectrum2()[104], 0.5 * 180.0 / M_PI, 1e-6) << pr.a;
        EXPECT_NEAR(buffer->Spectrum2()[96], -0.2 * 180.0 / M_PI, 1e-6) << pr.a;
        const double g = p.AcGains()[0];
        const double* v = buffer->Spectrum();
        // Line 100 is order 0; order 1 lies 4 lines above (forward) and
        // below (reverse) it.
        EXPECT_NEAR(v[104], 2.0 / std::sqrt(2.0) * g, 1e-9 * g) << pr.a;
        EXPECT_NEAR(v[96], 0.5 / std::sqrt(2.0) * g, 1e-9 * g) << pr.a;
        EXPECT_NEAR(v[108], 0.0, 1e-9 * g);
        EXPECT_NEAR(v[92], 0.0, 1e-9 * g);
    }
}

TEST_F(FullOrderLinesTest, PhaseAgainstRotationTurnsTheLinesOver) {
    scope.DeviceModelKnown(true);
    DataProcessorOrdFullSpecNew p;
    auto buffer = Bind(p, 0, 90);
    ASSERT_TRUE(bound);
    FillWhirl(rig, 2.0, 0.5, 0, 90, 10 * kPerRev, 0.5, 0.2);
    rig.Run(10 * kPerRev);
    ASSERT_GE(buffer->recordCount, 1);
    const double g = p.AcGains()[0];
    EXPECT_NEAR(buffer->Spectrum()[96], 2.0 / std::sqrt(2.0) * g, 1e-9 * g) << "forward below the centre";
    EXPECT_NEAR(buffer->Spectrum()[104], 0.5 / std::sqrt(2.0) * g, 1e-9 * g);
    // Each part keeps its own phase on its own line (the sign follows the
    // phase convention).
    EXPECT_NEAR(std::fabs(buffer->Spectrum2()[96]), 0.5 * 180.0 / M_PI, 1e-6);
    EXPECT_NEAR(std::fabs(buffer->Spectrum2()[104]), 0.2 * 180.0 / M_PI, 1e-6);
}

TEST_F(FullOrderLinesTest, EqualProbeAnglesStoreNoValue) {
    DataProcessorOrdFullSpecNew p;
    auto buffer = Bind(p, 45, 45);
    ASSERT_TRUE(bound);
    EXPECT_FALSE(p.AnglesUsable());
    // The signal is a good whirl of probes at 0 and 90 degrees. The values are missing because of
    // the equal angles the module reports, not for want of input.
    FillWhirl(rig, 2.0, 0.5, 0, 90, 10 * kPerRev);
    rig.Run(10 * kPerRev);
    ASSERT_GE(buffer->recordCount, 1);
    for (uint32_t i = 0; i < buffer->ValueCount(); i += 10) {
        EXPECT_TRUE(k2200::is_invalid_value(buffer->Spectrum()[i])) << i;
        EXPECT_TRUE(k2200::is_invalid_value(buffer->Spectrum2()[i])) << i;
    }
}

// An fmax of 3000 Hz cuts between the two tones, keeping 2976 Hz and dropping 3008 Hz. An fmax of
// 3200 Hz counts as no cut, which BandHigh reports as 0, and both tones stay.
TEST_F(OrdersTest, OrderLinesCutAboveAnUpperEdgeBelowTheTables) {
    const struct {
        float fmax;
        double bandHigh;
        bool cut;
    } cases[] = {{3000.0f, 3000.0, true}, {3200.0f, 0.0, false}};
    for (const auto& c : cases) {
        rig.channelModule.processors.clear();
        k2200::k2200_item item = Item(21, k2200::DataType::OrderSpectrum);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        int32_t lines = 400;
        cell.SetLines(&lines);
        if (auto* o = cell.Member<k2200::OrderSpectrumParams>()) {
            o->maxorder = 100.0f;
            o->fmax = c.fmax;
        }
        k2200::SpecWindowSettings rectangular;
        rectangular.kind = k2200::WinRectangular;
        cell.SetWindow(&rectangular);
        if (const k2200::Unit* u = cell.GetUnit()) rig.SetSensorUnit(*u);
        ASSERT_EQ(cell.GetLinesPerOrder(), 4u);
        auto buffer = BufferOf<k2200::DataBufferSpec>(item);
        DataProcessorOrdSpecNew p;
        ASSERT_TRUE(rig.BindHere(p, buffer.get()));
        EXPECT_EQ(p.BandHigh(), c.bandHigh);
        // Orders 93 and 94: 2976 and 3008 Hz, lines 372 and 376 of 8 Hz.
        Fill(rig.channelModule.channels[0], 10 * kPerRev,
             [](size_t i) { return std::cos(93 * Shaft::Angle(i)) + std::cos(94 * Shaft::Angle(i)); });
        rig.Run(10 * kPerRev);
        ASSERT_GE(buffer->recordCount, 1);
        const double g = p.AcGains()[0];
        EXPECT_NEAR(buffer->Spectrum()[372], g / std::sqrt(2.0), 1e-9 * g) << c.fmax;
        // Both tones have a peak of 1, so an uncut line reads the gain over the square root of 2.
        EXPECT_NEAR(buffer->Spectrum()[376], c.cut ? 0.0 : g / std::sqrt(2.0), 1e-9 * g) << c.fmax;
    }
}

} // namespace

namespace {

TEST(RevolutionDivider, PassesEveryWantedMark) {
    RevolutionDivider d;
    // A request of 0 is raised to 1, which passes each revolution.
    d.Init(0);
    EXPECT_EQ(d.wanted, 1u);
    EXPECT_EQ(d.Step(1), 1);
    EXPECT_EQ(d.Step(0), 0);
    EXPECT_EQ(d.Step(2), 0) << "only a mark byte of 1 is a revolution";
    // Raise keeps the larger request, so the later 2 does not lower the 3.
    d.Raise(3);
    d.Raise(2);
    EXPECT_EQ(d.wanted, 3u);
    std::vector<int> passed;
    // The count began afresh when the first mark passed, and the bytes 0 and 2 did not advance it.
    // With 3 wanted, the third and sixth of these seven marks pass, and the seventh starts a new
    // group.
    for (int i = 0; i < 7; ++i) passed.push_back(d.Step(1));
    EXPECT_EQ(passed, (std::vector<int>{0, 0, 1, 0, 0, 1, 0}));
}

// The value is divided by the speed once per order: 6 / 2 = 3 and 6 / 4 = 1.5. Negative orders
// multiply: 6 x 2 = 12 and 6 x 4 = 24. A zero or missing speed fails and makes the value invalid,
// a missing value stays missing yet succeeds, and the unsupported order 3 fails without touching
// the value.
TEST(IntegrateBySpeed, OrdersAndMissingSpeeds) {
    // The exact comparison below works because the invalid value compares equal to itself, which a
    // NaN would not.
    const double none = k2200::invalid_value();
    const struct {
        double value, omega;
        int order;
        bool ok;
        double result;
    } cases[] = {
        {6.0, 2.0, 0, true, 6.0},   {6.0, 2.0, 1, true, 3.0},   {6.0, 2.0, 2, true, 1.5},
        {6.0, 2.0, -1, true, 12.0}, {6.0, 2.0, -2, true, 24.0}, {6.0, 0.0, 1, false, none},
        {6.0, none, 1, false, none}, {none, 2.0, 1, true, none}, {6.0, 2.0, 3, false, 6.0},
    };
    for (const auto& c : cases) {
        double v = c.value;
        EXPECT_EQ(OrderDependent::IntegrateBySpeed(v, c.omega, c.order), c.ok) << c.order << " " << c.omega;
        EXPECT_EQ(v, c.result) << c.order << " " << c.omega;
    }
}

TEST_F(OrdersTest, NoRevolutionMarksGiveLowSpeedReadings) {
    k2200::k2200_item item = OrdersItem(22, false, 2, 4);
    auto buffer = BufferOf<k2200::DataBufferOrda>(item);
    DataProcessorOrdaNew p;
    ASSERT_TRUE(rig.BindHere(p, buffer.get()));
    // One mark, then more than a second (the slowest speed's revolution)
    // without another.
    const size_t n = 70000;
    Fill(rig.channelModule.channels[0], n, Shaft::Orders);
    // Fill has marked each revolution; all marks but the one at sample 0 are taken out again.
    std::fill(rig.channelModule.channels[0].marks.begin() + 1, rig.channelModule.channels[0].marks.end(), 0);
    rig.Run(n);
    // The first auxiliary buffer is that of the analyser made while binding.
    const k2200::DataBuffer& analyzer = *rig.auxBuffers[0];
    ASSERT_GE(analyzer.recordCount, 1);
    EXPECT_NE(analyzer.CurrentHeader().status & k2200::MS_LOW_SPEED, 0u);
    EXPECT_NE(buffer->CurrentHeader().status & k2200::MS_LOW_SPEED, 0u) << "the dependent takes its source's status";
}

} // namespace

namespace {

// The tone is steady, so all averaged records give the same order 1 value. Minimum, value and
// maximum must therefore coincide, however many of the three records the latest reading holds.
TEST_F(OrdersTest, OrdersAveragedOverAnalyserRecordsKeepTheirRange) {
    k2200::k2200_item item = OrdersItem(23, false, 2, 4);
    uint32_t averages = 3;
    item.Cell().typeParam.SetAvgNum(&averages);
    auto buffer = BufferOf<k2200::DataBufferOrda>(item);
    DataProcessorOrdaNew p;
    ASSERT_TRUE(rig.BindHere(p, buffer.get()));
    Fill(rig.channelModule.channels[0], 26 * kPerRev, Shaft::Tone1);
    rig.Run(26 * kPerRev);
    ASSERT_GE(buffer->recordCount, 3);
    const k2200::MeasHeader& h = buffer->CurrentHeader();
    EXPECT_GE(h.avgCount, 1u);
    EXPECT_LE(h.avgCount, 3u);
    const double g = p.AcGains()[0];
    // Order 1 of a steady tone: the same on every record, whatever its start.
    const testsupport::ReferenceData ref("processing/orders.txt");
    // Entries 0 and 1 are the amplitude and phase of the first tone.
    const auto& tone = ref["tones_channels"];
    EXPECT_NEAR(buffer->orderAmplitude[1], tone[0] * g, 1e-9 * g);
    EXPECT_NEAR(buffer->orderPhase[1], tone[1], 1e-7);
    // The range arrays span all kOrders entries, although the cell asks for no more than order 2;
    // their size is asserted before they are indexed.
    ASSERT_EQ(buffer->orderValues3.size(), k2200::DataBufferOrda::kOrders);
    ASSERT_EQ(buffer->orderValues4.size(), k2200::DataBufferOrda::kOrders);
    EXPECT_NEAR(buffer->orderValues3[1], buffer->orderAmplitude[1], 1e-9 * g);
    EXPECT_NEAR(buffer->orderValues4[1], buffer->orderAmplitude[1], 1e-9 * g);
}

// At order 1.5 there is no phase to compare, as with the half order APS. A record is still stored,
// but with an average count of 0 and invalid values, so the buffer does not simply stay silent.
TEST_F(OrdersTest, PhaseShiftOfANonWholeOrderStoresAnEmptyReading) {
    k2200::k2200_item item = Item(24, k2200::DataType::PhaseShift);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    uint32_t revolutions = 4;
    cell.SetResolution(&revolutions);
    if (float* o = cell.GetOrder()) *o = 1.5f;
    auto buffer = BufferOf<k2200::DataBufferPhaseShift>(item);
    DataProcessorPhaseShift shift;
    ASSERT_TRUE(rig.BindHere(shift, buffer.get()));
    Fill(rig.channelModule.channels[0], 8 * kPerRev, Shaft::Tone1);
    Fill(rig.channelModule.channels[1], 8 * kPerRev, Shaft::Tone2);
    rig.Run(8 * kPerRev);
    ASSERT_GE(buffer->recordCount, 1);
    EXPECT_EQ(buffer->CurrentHeader().avgCount, 0u);
    EXPECT_TRUE(k2200::is_invalid_value(buffer->shift1));
    EXPECT_TRUE(k2200::is_invalid_value(buffer->shift2));
}

} // namespace
