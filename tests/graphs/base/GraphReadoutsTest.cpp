// The cursor read-outs of the graph base: values through the plot area's
// axes, the order part with a running speed, missing values as placeholders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>

#include "core/buffers/TrendBuffers.h"
#include "graphs/base/Graph.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/ValueTexts.h"

using namespace k2200;

namespace {

// The tests call the read-out methods directly and hand them their own plot areas, so this kind
// has nothing to lay out or draw and both overrides stay empty.
class ReadoutGraph : public CGraph {
public:
    void LayoutPlotAreas(int, int, int, int, int) override {}
    void DrawGraph() override {}
};

// Members are destroyed in reverse order, so the graph goes before the buffer whose raw pointer
// Create was given.
class GraphReadoutsTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        buffer = graphtest::MakeBuffer<DataBufferSpec>(DataType::Spec, 3);
        ASSERT_TRUE(g.Create(&top, buffer.get()));
        // Line 100 of a spectrum with 0.5 Hz lines.
        IndexWindow& w = buffer->Window();
        // The window's step and the axis conversion below carry the same 0.5, so index 100 stands
        // for 50 Hz by either route. Change one without the other and the expected texts no longer
        // follow from the set-up.
        w.step = 0.5;
        w.cursor = 100;
        area.SetRect({0, 0, 300, 200}, 1, true);
        area.axisX.SetUnitConversion(0.5, 0);
        ASSERT_DOUBLE_EQ(area.axisX.DisplayChain().Apply(100), 50.0);
    }

    std::unique_ptr<FinalBuffer<DataBufferSpec>> buffer;
    ReadoutGraph g;
    SignalWindowPlain area;
};

TEST_F(GraphReadoutsTest, FrequencyReadoutsWithAndWithoutSpeed) {
    // The expected value text comes from the formatter itself, so these checks cover which parts
    // appear and in what order, not the number format.
    const std::string value = ui::GraphNumberToText(1.25);
    buffer->LiveHeader().speed = 25;
    g.ReadoutFrequency(area, 1.25, "Vel");
    EXPECT_EQ(g.ReadoutText(), "f=50; ord=2; Vel=" + value); // 100 x 0.5 / 25
    // 50 / 30 prints as 1.667, while 50 / 25 above prints as a bare 2 without trailing zeros. This
    // second form also rounds the value to two decimals, 1.256 to 1.26.
    buffer->LiveHeader().speed = 30;
    g.ReadoutFrequency2(area, 1.256, "Vel");
    EXPECT_EQ(g.ReadoutText(), "f=50; ord=1.667; Vel=1.26");
    g.ReadoutFrequencyPhase(area, 30, "Ph");
    EXPECT_EQ(g.ReadoutText(), "f=50; ord=1.667; Ph=" + ui::PhaseToText(30));

    // At speed zero an order would need a division by zero; the whole part is left out together
    // with its separator.
    buffer->LiveHeader().speed = 0;
    g.ReadoutFrequency(area, 1.25, "Vel");
    EXPECT_EQ(g.ReadoutText(), "f=50; Vel=" + value);
    // One plot area serves both the value and the coherence here. The coherence is rounded to two
    // decimals, 0.981 to 0.98.
    g.ReadoutFrequencyCoherence(area, area, 1.25, 0.981, "H");
    EXPECT_EQ(g.ReadoutText(), "f=50; H=" + value + "; Coh=0.98");
    // A missing value prints as the placeholder.
    g.ReadoutFrequency(area, DBL_MAX, "Vel");
    EXPECT_EQ(g.ReadoutText(), "f=50; Vel=" + ui::GraphNumberToText(DBL_MAX));
    // The comparison above uses the formatter on both sides and would accept whatever it returns.
    // This one pins the placeholder to a text that starts with a dash.
    EXPECT_NE(g.ReadoutText().find("Vel=-"), std::string::npos);
}

TEST_F(GraphReadoutsTest, XYAndTimeReadouts) {
    // The x argument is an index and goes through the axis conversion, 6 x 0.5 = 3; the y argument
    // is already a value and prints unchanged.
    g.ReadoutXY(area, 6, 4, "Re", "Im");
    EXPECT_EQ(g.ReadoutText(), "Re=" + ui::GraphNumberToText(3) + "; Im=" + ui::GraphNumberToText(4));
    SignalWindowPlain time;
    time.SetRect({0, 0, 300, 200}, 1, true);
    // One millisecond a sample in seconds: index 25 reads 25 x 0.001 = 0.025.
    time.axisX.SetUnitConversion(0.001, 0);
    g.ReadoutTime(time, 25, 2, "a");
    EXPECT_EQ(g.ReadoutText(), "t=0.025; a=" + ui::GraphNumberToText(2));
    g.ReadoutTimeTotals(time, 25, 2, "a", 0.5, 1.5);
    EXPECT_EQ(g.ReadoutText(), "t=0.025; a=" + ui::GraphNumberToText(2) + "; totRMS=" + ui::GraphNumberToText(0.5) +
                                   "; tot0P=" + ui::GraphNumberToText(1.5));
}

} // namespace

namespace {

using ValueReadoutsTest = graphtest::GraphFixture;

TEST_F(ValueReadoutsTest, BinaryStateAndGapValuesWithOverloads) {
    auto binary = graphtest::MakeBuffer<DataBufferBinary>(DataType::BinaryInput, 5);
    ReadoutGraph b;
    ASSERT_TRUE(b.Create(&top, binary.get()));
    b.ValueReadoutBinary();
    EXPECT_EQ(b.ValueReadout(), "0");
    // A state other than zero reads as "1", not as its number.
    binary->state = 7;
    b.ValueReadoutBinary();
    EXPECT_EQ(b.ValueReadout(), "1");

    auto gaps = graphtest::MakeBuffer<DataBufferGaps>(DataType::CenterLine, 6);
    gaps->gap1 = 1.5;
    gaps->gap2 = -2.25;
    gaps->centreX = 3;
    gaps->centreY = 4;
    ReadoutGraph g;
    ASSERT_TRUE(g.Create(&top, gaps.get()));
    const std::string unit = g.YUnitText();
    const auto text = [&](double v) { return ui::GraphValueToTextPlain(v) + " " + unit; };
    struct Case {
        MeasStatus status;
        std::string expected;
    };
    // An overloaded channel loses its own gap and both centre coordinates, while the other
    // channel's gap stays readable. The unit is kept behind the dash.
    const Case cases[] = {
        {0, "A: " + text(1.5) + "; B: " + text(-2.25) + "; X: " + text(3) + "; Y: " + text(4)},
        {MS_OVERLOAD_CH2, "A: " + text(1.5) + "; B: - " + unit + "; X: - " + unit + "; Y: - " + unit},
        {MS_OVERLOAD_CH1, "A: - " + unit + "; B: " + text(-2.25) + "; X: - " + unit + "; Y: - " + unit},
    };
    for (const Case& c : cases) {
        gaps->LiveHeader().status = c.status;
        g.ValueReadoutGaps();
        EXPECT_EQ(g.ValueReadout(), c.expected) << c.status;
    }
    // A reading without a shaft position shows the placeholder for it.
    gaps->LiveHeader().status = 0;
    // Here the status is clean and only the coordinates are missing, so the placeholder comes from
    // the value formatter, not from the overload branch of the table above.
    gaps->centreX = gaps->centreY = invalid_value();
    g.ValueReadoutGaps();
    EXPECT_EQ(g.ValueReadout(), "A: " + text(1.5) + "; B: " + text(-2.25) + "; X: " + text(DBL_MAX) + "; Y: " +
                                    text(DBL_MAX));
}

// The amplitude with the caller's unit and the phase with the record's
// direction mark; an overload shows dashes. The phase shift reads phase
// difference, ratio and coherence. Each from its buffer's own values.
TEST_F(ValueReadoutsTest, AmplitudePhaseAndPhaseShiftReadings) {
    auto reading = graphtest::MakeBuffer<DataBufferAps>(DataType::Aps, 7);
    reading->amplitude = 2.5;
    reading->phase = 30;
    ReadoutGraph g;
    ASSERT_TRUE(g.Create(&top, reading.get()));
    SignalWindowPlain bars;
    bars.SetRect({0, 0, 300, 200}, 1, true);
    struct Case {
        bool against;
        MeasStatus status;
        std::string expected;
    };
    const std::string amplitude = ui::GraphValueToTextPlain(2.5) + " mm/s;  ";
    // The caller's "mm/s" appears with a valid amplitude only; under an overload the expected text
    // takes the graph's own y unit, and the phase loses its direction mark.
    const Case cases[] = {
        {false, 0, amplitude + ui::PhaseToText(30) + "\u00b0\u1d42\u1d3f"},
        {true, 0, amplitude + ui::PhaseToText(30) + "\u00b0\u1d2c\u1d3f"},
        {false, MS_OVERLOAD_CH1, "- " + g.YUnitText() + ";  -\u00b0"},
    };
    // One graph serves all the cases: direction and status are written to the live header, and the
    // next read-out picks them up without a refresh.
    for (const Case& c : cases) {
        reading->LiveHeader().SetPhaseAgainstRotation(c.against);
        reading->LiveHeader().status = c.status;
        g.ValueReadoutAmplitudePhase(bars, "mm/s");
        EXPECT_EQ(g.ValueReadout(), c.expected) << c.against << " " << c.status;
    }
    auto shift = graphtest::MakeBuffer<DataBufferPhaseShift>(DataType::PhaseShift, 8);
    // The text does not follow the order of the fields: shift2 is printed first as the phase
    // difference, then shift1 as the ratio B/A, then shift3 as the coherence.
    shift->shift1 = 2.5;
    shift->shift2 = 30;
    shift->shift3 = 0.875;
    shift->LiveHeader().SetPhaseAgainstRotation(true);
    ReadoutGraph p;
    ASSERT_TRUE(p.Create(&top, shift.get()));
    p.ValueReadoutPhaseShift();
    EXPECT_EQ(p.ValueReadout(), "\u03a6B-\u03a6A: " + ui::PhaseToText(30) + "\u00b0\u1d2c\u1d3f; B/A: " +
                                    ui::GraphValueToTextPlain(2.5) + "; coh: " + ui::Fixed2ToText(0.875));
    // A reading without a coherence shows the placeholder for it.
    shift->shift3 = invalid_value();
    p.ValueReadoutPhaseShift();
    EXPECT_NE(p.ValueReadout().find("; coh: " + ui::Fixed2ToText(DBL_MAX)), std::string::npos) << p.ValueReadout();
}

} // namespace
