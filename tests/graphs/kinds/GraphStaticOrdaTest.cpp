// The order-analysis graph over fixture readings of types 9, 10 and 33: the
// order bars (the half order at 0.5, the averages' marks, a cross for an
// order without a value, the cursor and its prefix, the value table), every
// trend display kind of every type drawn from a history, the plane's names by
// type and the vector difference against the cursor's reading.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "core/cells/OrdersParam.h"
#include "graphs/kinds/GraphStaticOrda.h"
#include "tests/graphs/kinds/StaticFixture.h"
#include "ui/text/ChannelTexts.h"

using namespace k2200;
using statictest::At;

namespace {

class GraphOrdaTest : public statictest::StaticFixture {
protected:
    void TearDown() override {
        graph.reset();
        orders.reset();
        aps.reset();
        StaticFixture::TearDown();
    }
    static std::function<void(k2200_item&)> HalfOrder(bool half) {
        return [half](k2200_item& item) {
            OrdersParam o;
            o.halfOrder = half;
            o.maxOrder = 6;
            item.Cell().typeParam.SetOrders(&o);
        };
    }
    // Order i has amplitude 1 + i (+ reading) and phase 30 i.
    static void FillOrders(DataBufferOrda& b, int reading) {
        for (size_t i = 0; i < DataBufferOrda::kOrders; ++i) {
            b.orderAmplitude[i] = 1.0 + double(i) + reading;
            b.orderPhase[i] = 30.0 * double(i);
        }
    }
    void OrdersHistory(bool half) {
        orders = WriteHistory<DataBufferOrda>(DataType::Orders, {0, 10, 20, 30}, FillOrders, HalfOrder(half));
    }

    std::unique_ptr<FinalBuffer<DataBufferOrda>> orders;
    std::unique_ptr<FinalBuffer<DataBufferAps>> aps;
    std::unique_ptr<CGraphStaticOrda> graph;
};

TEST_F(GraphOrdaTest, OrderBarsStartAtTheHalfOrder) {
    orders = WriteLive<DataBufferOrda>(DataType::Orders, {0}, FillOrders, HalfOrder(true));
    Settings(*orders, [](GraphSettings& s) { s.flag62 = true; });  // the value table
    graph = Open<CGraphStaticOrda>(*orders);
    ASSERT_TRUE(graph->IsOrderSpectrum());
    EXPECT_FALSE(graph->TrendShown());
    EXPECT_TRUE(graph->OrderFaceShown());
    Save("orda_bars.png");
    EXPECT_EQ(graph->AmplitudeBars().axisX.ViewMin(), 0);
    EXPECT_EQ(graph->AmplitudeBars().axisX.ViewMax(), 6.5);
    EXPECT_EQ(graph->SelectedOrder(), 0);
    EXPECT_EQ(graph->ReadoutPrefix(), "ord=1/2;");
    // The half order's bar top at x = 0.5 and order 3's at x = 3.
    const SignalWindowProporcional& bars = graph->AmplitudeBars();
    for (const auto& [x, v] : {std::pair{0.5, 1.0}, std::pair{3.0, 4.0}}) {
        const plat::Point top = bars.MapPoint(x, v);
        EXPECT_GT(Ink(*graph, {top.x - 1, top.y + 2, top.x + 2, top.y + 6}), 6) << x;
    }
    // The cursor stops at the first and the last order; the prefix follows.
    EXPECT_FALSE(graph->CanMoveCursorLeft());
    for (int i = 0; i < 10; ++i) graph->CursorRightCommand(1);
    EXPECT_EQ(graph->SelectedOrder(), 6);
    EXPECT_FALSE(graph->CanMoveCursorRight());
    graph->Refresh();
    EXPECT_EQ(graph->ReadoutPrefix(), "ord=6;");
    EXPECT_EQ(graph->ReadoutText(), "ord=6;P=+180.0");
    graph->SetCursorIndex(1);
    graph->Refresh();
    EXPECT_EQ(graph->ReadoutPrefix(), "ord=1;");
}

// The order bars of an averaged reading: each bar from zero to its amplitude
// in the curve's colour, the averages' minimum as a mark inside the bar and
// their maximum as one above it, both in the curve's contrasting shade, and
// an order without a value as a cross in the no-value colour at the bottom.
TEST_F(GraphOrdaTest, OrderBarsMarkTheAveragesAndTheMissingOrders) {
    orders = WriteLive<DataBufferOrda>(
        DataType::Orders, {0},
        [](DataBufferOrda& b, int reading) {
            FillOrders(b, reading);
            b.orderValues3.assign(DataBufferOrda::kOrders, 0.0);
            b.orderValues4.assign(DataBufferOrda::kOrders, 0.0);
            for (size_t i = 0; i < DataBufferOrda::kOrders; ++i) {
                b.orderValues3[i] = b.orderAmplitude[i] / 2;
                b.orderValues4[i] = b.orderAmplitude[i] + 1;
            }
            b.orderAmplitude[2] = DBL_MAX;
        },
        HalfOrder(true));
    graph = Open<CGraphStaticOrda>(*orders);
    ASSERT_TRUE(graph->OrderFaceShown());
    Save("orda_bars_marks.png");
    ASSERT_FALSE(graph->CurvePens().empty());
    const SignalColor& style = *graph->CurvePens()[0];
    ASSERT_NE(style.color, style.contrastColor);
    const plat::Bitmap& bmp = graph->BackBuffer();
    const SignalWindowProporcional& bars = graph->AmplitudeBars();
    // Order 3: amplitude 4, minimum 2, maximum 5 (the minimum's mark takes
    // the two rows from its pixel down, the maximum's the two above it).
    const plat::Point top = bars.MapPoint(3, 4.0), low = bars.MapPoint(3, 2.0), high = bars.MapPoint(3, 5.0);
    EXPECT_EQ(bmp.GetPixel(top.x, (top.y + low.y) / 2), style.color) << "the bar";
    EXPECT_EQ(bmp.GetPixel(low.x, low.y), style.contrastColor) << "the minimum inside the bar";
    EXPECT_EQ(bmp.GetPixel(low.x, low.y + 1), style.contrastColor);
    EXPECT_EQ(bmp.GetPixel(high.x, high.y - 1), style.contrastColor) << "the maximum above it";
    EXPECT_NE(bmp.GetPixel(high.x, (high.y + top.y) / 2), style.color) << "no bar between them";
    // Order 2 has no value: no bar, a cross.
    const plat::Rect plot = bars.PlotRect();
    const int x2 = bars.MapPoint(2, 0).x;
    int bar = 0, cross = 0;
    for (int y = plot.top; y < plot.bottom - 12; ++y) bar += bmp.GetPixel(x2, y) == style.color;
    for (int y = plot.bottom - 12; y <= plot.bottom; ++y)
        for (int x = x2 - 6; x <= x2 + 6; ++x) cross += bmp.GetPixel(x, y) == GuiResources::Global().colUndefinedValue;
    EXPECT_EQ(bar, 0);
    EXPECT_GT(cross, 6) << "a cross where the missing order's bar would stand";

    // A click on order 4 picks it (the bars' index axis in between); the
    // bars keep their orders' range and marks.
    ASSERT_TRUE(graph->ClickAt(bars.MapPoint(4, 0).x, bars.MapPoint(4, 2.0).y));
    EXPECT_EQ(graph->SelectedOrder(), 4);
    EXPECT_EQ(bars.axisX.ViewMin(), 0);
    EXPECT_EQ(bars.axisX.ViewMax(), 6.5);
    const plat::Point again = bars.MapPoint(3, 2.0);
    EXPECT_EQ(bmp.GetPixel(again.x, again.y), style.contrastColor);
}

TEST_F(GraphOrdaTest, WholeOrdersStartAtOne) {
    orders = WriteLive<DataBufferOrda>(DataType::Orders, {0}, FillOrders, HalfOrder(false));
    graph = Open<CGraphStaticOrda>(*orders);
    EXPECT_EQ(graph->AmplitudeBars().axisX.ViewMin(), 0.5);
    EXPECT_EQ(graph->SelectedOrder(), 1);
    EXPECT_FALSE(graph->CanMoveCursorLeft());
}

TEST_F(GraphOrdaTest, EveryTypeDrawsEveryKindFromItsHistory) {
    struct Type {
        DataType type;
        const char* realName;
    };
    for (const Type t : {Type{DataType::Orders, "Re"}, Type{DataType::Aps, "Re"}, Type{DataType::ComplexSmax, "X"}}) {
        std::unique_ptr<DataBuffer> buffer;
        if (t.type == DataType::Orders) {
            buffer = WriteHistory<DataBufferOrda>(t.type, {0, 10, 20, 30}, FillOrders, HalfOrder(false));
        } else {
            const auto fill = [](DataBufferAps& b, int i) {
                b.amplitude = 2 + i;
                b.phase = 20.0 * i;
            };
            buffer = t.type == DataType::Aps ? std::unique_ptr<DataBuffer>(WriteHistory<DataBufferAps>(t.type, {0, 10, 20, 30}, fill))
                                             : std::unique_ptr<DataBuffer>(WriteHistory<DataBufferSmax>(t.type, {0, 10, 20, 30}, fill));
        }
        HistoryPosition::Global().current = At(10);
        for (int kind = 0; kind <= 5; ++kind) {
            SCOPED_TRACE(testing::Message() << int(t.type) << " kind " << kind);
            Settings(*buffer, [kind](GraphSettings& s) { s.word13 = uint32_t(kind); });
            graph.reset();
            graph = Open<CGraphStaticOrda>(*buffer);
            if (t.type == DataType::Orders && kind == 0) {
                // The order spectrum's kind 0 is its bars, history or not.
                EXPECT_FALSE(graph->TrendShown());
                EXPECT_TRUE(graph->OrderFaceShown());
                continue;
            }
            ASSERT_TRUE(graph->TrendShown());
            // Kind 0 of a single-order type is drawn as kind 1.
            EXPECT_EQ(graph->DisplayKind(), kind == 0 ? 1 : kind);
            EXPECT_TRUE(graph->LaidOut());
            EXPECT_GT(Ink(*graph, graph->PlotRect()), 500);
            Save(("orda_" + std::to_string(int(t.type)) + "_" + std::to_string(kind) + ".png").c_str());
            if (kind >= 4) {
                // After the order prefix of the order spectrum.
                const std::string name = std::string(t.realName) + "=";
                EXPECT_EQ(graph->ReadoutText().substr(graph->ReadoutPrefix().size(), name.size()), name);
            }
        }
        graph.reset();
    }
}

TEST_F(GraphOrdaTest, DifferenceAgainstTheCursorsReading) {
    const auto fill = [](DataBufferAps& b, int i) {
        b.amplitude = 1 + i;
        b.phase = 0;
    };
    aps = WriteHistory<DataBufferAps>(DataType::Aps, {0, 10, 20}, fill);
    Settings(*aps, [](GraphSettings& s) { s.word13 = 3; });
    struct Case {
        double cursor;
        std::vector<double> difference;
    };
    // Real parts 1, 2, 3: the cursor's reading (the first before it) is the base.
    const Case cases[] = {{10, {1, 0, 1}}, {-5, {0, 1, 2}}, {20, {2, 1, 0}}};
    for (const Case& c : cases) {
        HistoryPosition::Global().current = At(c.cursor);
        graph.reset();
        graph = Open<CGraphStaticOrda>(*aps);
        ASSERT_GE(graph->Difference().size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(graph->Difference()[i], c.difference[i], 1e-9) << c.cursor;
    }
}

TEST_F(GraphOrdaTest, ValuePanelOfASingleOrder) {
    aps = WriteLive<DataBufferAps>(DataType::Aps, {0}, [](DataBufferAps& b, int) {
        b.amplitude = 2.5;
        b.phase = 45;
    });
    graph = Open<CGraphStaticOrda>(*aps);
    EXPECT_FALSE(graph->TrendShown());
    EXPECT_FALSE(graph->OrderFaceShown());
    EXPECT_NE(graph->ValueReadout().find("+45.0"), std::string::npos) << graph->ValueReadout();
    EXPECT_GT(Ink(*graph, graph->PlotArea().PlotRect()), 50);
    Save("orda_value.png");
}

// An overloaded reading shows no amplitude and no phase: the dash with the
// unit, then the dash with the degree sign alone.
TEST_F(GraphOrdaTest, ValuePanelOfAnOverloadedOrder) {
    aps = WriteLive<DataBufferAps>(
        DataType::Aps, {0},
        [](DataBufferAps& b, int) {
            b.amplitude = 2.5;
            b.phase = 45;
        },
        {}, [](MeasHeader& h) { h.status = MS_OVERLOAD_CH1; });
    graph = Open<CGraphStaticOrda>(*aps);
    ASSERT_FALSE(graph->TrendShown());
    EXPECT_EQ(graph->ValueReadout(), "- " + graph->YUnitText() + ";  -\u00b0");
    Save("orda_value_overload.png");
}

// The value panel's "Min"/"Max" line of the reading's averages: offered when
// the cell averages. (History mode, which hides it, always shows the trend
// face over its readings.)
TEST_F(GraphOrdaTest, ValuePanelMinMaxLineOfAnAveragingCell) {
    for (const uint32_t averages : {1u, 4u}) {
        graph.reset();
        aps = WriteLive<DataBufferAps>(
            DataType::Aps, {0},
            [](DataBufferAps& b, int) {
                b.amplitude = 2.5;
                b.phase = 45;
                b.averageMinimum = 2.0;
                b.averageMaximum = 3.0;
            },
            Averaging(averages));
        graph = Open<CGraphStaticOrda>(*aps);
        ASSERT_FALSE(graph->TrendShown()) << averages;
        EXPECT_EQ(ShowsMinMaxLine(*graph), averages > 1) << averages;
    }
}

// The phase unit names the direction the reading's phases count in.
TEST_F(GraphOrdaTest, PhaseUnitFollowsTheReadingsDirection) {
    for (const bool against : {false, true}) {
        graph.reset();
        aps = WriteLive<DataBufferAps>(
            DataType::Aps, {0},
            [](DataBufferAps& b, int) {
                b.amplitude = 2.5;
                b.phase = 45;
            },
            {}, [against](MeasHeader& h) { h.SetPhaseAgainstRotation(against); });
        graph = Open<CGraphStaticOrda>(*aps);
        const std::string unit = ui::AmplitudeKindToText(against);
        const std::string& readout = graph->ValueReadout();
        ASSERT_GE(readout.size(), unit.size());
        EXPECT_EQ(readout.substr(readout.size() - unit.size()), unit) << readout;
    }
}

} // namespace
