// The frequency-response graph on a headless desktop: every view drawn from
// a resonance fixture, the pane layout, the fixed coherence and phase scales,
// the symmetric real/imaginary range, the time view's window and a pixel of
// the amplitude curve at its peak.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <mutex>

#include "core/buffers/FrespBuffers.h"
#include "core/sensors/Sensor.h"
#include "core/signals/SignalView.h"
#include "graphs/kinds/GraphFresp.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/support/ImageCompare.h"

using namespace k2200;

namespace {

constexpr int kFrespLines = 401;
constexpr int kResonance = 100;

class GraphFrespTest : public graphtest::GraphFixture {
protected:
    void SetUp() override {
        GraphFixture::SetUp();
        buffer = graphtest::MakeBuffer<DataBufferFrf>(DataType::Fresp, 61);
        Store();
    }
    void TearDown() override {
        // The graph was opened on the base fixture's top and on the buffer, so it goes before
        // either of them is torn down.
        graph.reset();
        GraphFixture::TearDown();
    }
    // One degree of freedom resonating at line 100, coherence 0.95 with a
    // dip to 0.5 at the resonance; time signals of two sines.
    void Store() {
        // Held until the record is stored. The mutex is recursive, so buffer calls made under it
        // may lock it again on this thread.
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        double* re = buffer->ResizeData(60, kFrespLines);
        double* im = buffer->ResizeData(61, kFrespLines);
        double* coh = buffer->ResizeData(62, kFrespLines);
        for (int i = 0; i < kFrespLines; ++i) {
            const double r = double(i) / kResonance;
            const std::complex<double> h = 1.0 / std::complex<double>(1 - r * r, 2 * 0.05 * r);
            re[i] = h.real();
            im[i] = h.imag();
            coh[i] = i == kResonance ? 0.5 : 0.95;
        }
        buffer->ResetSignalViews();
        const int n = int(fresp_time_length(kFrespLines));
        double* t1 = buffer->ResizeData(65, size_t(n));
        double* t2 = buffer->ResizeData(66, size_t(n));
        // Four whole periods over the n samples; the second signal has twice the amplitude and
        // leads by one radian. If either pointer is null the loop does not run.
        for (int i = 0; t1 && t2 && i < n; ++i) {
            t1[i] = std::sin(2 * M_PI * 4 * i / n);
            t2[i] = 2 * std::sin(2 * M_PI * 4 * i / n + 1);
        }
        double* a1 = buffer->ResizeData(67, kFrespLines);
        double* a2 = buffer->ResizeData(68, kFrespLines);
        for (int i = 0; a1 && a2 && i < kFrespLines; ++i) {
            a1[i] = i == 20 ? 1.0 : 0.01;
            a2[i] = i == 20 ? 3.0 : 0.02;
        }
        MeasHeader h;
        h.valueCount = kFrespLines;
        buffer->LiveHeader().valueCount = kFrespLines;
        // A failure here is fatal during SetUp, so gtest does not run the test body on a buffer
        // without a record.
        ASSERT_TRUE(buffer->StoreRecord(h, false, false));
    }
    // Works on a copy of the cell's settings and writes it back whole, so the other settings stay
    // as they were. A view of -1 becomes 4294967295 in the unsigned field.
    void SetView(int view) {
        GraphSettings s = buffer->Item().Cell().graph;
        s.freqRespView() = uint32_t(view);
        buffer->SetGraphSettings(s);
    }
    void Open(int view) {
        SetView(view);
        buffer->Window().cursor = kResonance;
        graph = graphtest::OpenGraph<CGraphFresp>(top, buffer.get());
        ASSERT_TRUE(graph);
    }

    std::unique_ptr<FinalBuffer<DataBufferFrf>> buffer;
    std::unique_ptr<CGraphFresp> graph;
};

TEST_F(GraphFrespTest, EveryViewDrawsWithItsSizeClassAndReadout) {
    struct Case {
        int view;
        int sizeClass;
        const char* readoutPart;  // nullptr: no read-out
    };
    // The phase read-out of view 0 is -90.0 because h is -10i at the cursor. Views 8 and -1 are
    // both outside the drawable views and share size class 3 with no read-out.
    const Case cases[] = {
        {0, 2, "=-90.0"}, {1, 2, "Coh="}, {2, 2, "Re="}, {3, 1, "Coh="}, {4, 1, "f="},
        {5, 1, "Coh="}, {6, 2, "t="},   {7, 2, "f="},  {8, 3, nullptr}, {-1, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        Open(c.view);
        EXPECT_EQ(graph->SizeClass(), c.sizeClass);
        if (c.readoutPart) {
            EXPECT_NE(graph->ReadoutText().find(c.readoutPart), std::string::npos) << graph->ReadoutText();
        }
        graph.reset();
    }
}

// Opens view 0 only, yet also checks panes that other views use: the layout has to be right for
// panes that are not being drawn.
TEST_F(GraphFrespTest, PanesSplitTheRectangleAndOverlaysShareTheirPane) {
    Open(0);
    using P = CGraphFresp;
    // This local hides the fixture's top for the rest of the test; Open has already used the
    // fixture's one.
    const plat::Rect top = graph->PaneAt(P::kAmpl).OuterRect();
    const plat::Rect bottom = graph->PaneAt(P::kPhase).OuterRect();
    const plat::Rect whole = graph->PaneAt(P::kAmplOnly).OuterRect();
    EXPECT_EQ(top.top, whole.top);
    EXPECT_EQ(bottom.bottom, whole.bottom);
    EXPECT_EQ(top.bottom, bottom.top);
    // Integer division gives the odd pixel to the lower pane: a height of 401 splits into 200 and
    // 201.
    EXPECT_EQ(top.bottom, whole.top + (whole.bottom - whole.top) / 2);
    // An overlay must match its host's plot rectangle, not just the outer one, or the coherence
    // curve would not line up with the curve beneath it.
    EXPECT_EQ(graph->PaneAt(P::kCohOverTop).PlotRect(), graph->PaneAt(P::kAmpl).PlotRect());
    EXPECT_EQ(graph->PaneAt(P::kCohOverImag).PlotRect(), graph->PaneAt(P::kImag).PlotRect());
    EXPECT_EQ(graph->PaneAt(P::kCohOverAmpl).PlotRect(), graph->PaneAt(P::kAmplOnly).PlotRect());
    EXPECT_EQ(graph->PaneAt(P::kTime1).OuterRect(), top);
    EXPECT_EQ(graph->PaneAt(P::kSpectrum2).OuterRect(), bottom);
}

TEST_F(GraphFrespTest, CoherenceAndPhaseScalesAreFixed) {
    Open(5);
    const Axe& coh = graph->PaneAt(CGraphFresp::kCohOnly).axisY;
    EXPECT_EQ(coh.ViewMin(), 0);
    EXPECT_DOUBLE_EQ(coh.ViewMax(), 1.2);
    EXPECT_FALSE(coh.CanZoom());
    EXPECT_FALSE(graph->CanZoomInY());
    EXPECT_FALSE(graph->CanShiftUp());
    // The reference coh points into this graph and must not be used after the reset.
    graph.reset();
    Open(4);
    EXPECT_FALSE(graph->CanZoomInY());
    EXPECT_FALSE(graph->CanZoomOutY());
    EXPECT_FALSE(graph->CanShiftDown());
    EXPECT_TRUE(graph->CanZoomInX());
}

// The user maximum is stored in RMS terms of the measured unit; the amplitude
// axes of the output-spectrum form show it in the display detection.
TEST_F(GraphFrespTest, UserMaximumInTheDisplayDetection) {
    auto pas = graphtest::MakeBuffer<DataBufferPas>(DataType::Fresp, 62);
    {
        std::lock_guard<std::recursive_mutex> hold(pas->Mutex());
        double* re = pas->ResizeData(60, 50);
        for (int i = 0; re && i < 50; ++i) re[i] = 1.0 / (1 + i);
        pas->ResetSignalViews();
        MeasHeader h;
        h.valueCount = 50;
        pas->LiveHeader().valueCount = 50;
        ASSERT_TRUE(pas->StoreRecord(h, false, false));
    }
    // A stored maximum of 4 has to appear as 4, about 5.657 and about 11.314. The factors are
    // those that take a sine's RMS value to itself, to its peak and to its peak-to-peak value.
    const struct {
        uint32_t detection;
        double factor;
    } cases[] = {{3, 1.0}, {1, std::sqrt(2.0)}, {2, 2 * std::sqrt(2.0)}};
    for (const auto& c : cases) {
        GraphSettings s = pas->Item().Cell().graph;
        s.yScaleMode() = 2;
        s.yScaleValue() = 4;
        s.detectType() = ValueTypes(c.detection);
        pas->SetGraphSettings(s);
        graph = graphtest::OpenGraph<CGraphFresp>(top, pas.get());
        ASSERT_TRUE(graph);
        for (CGraphFresp::Pane p : {CGraphFresp::kAmpl, CGraphFresp::kAmplOnly})
            EXPECT_NEAR(graph->PaneAt(p).axisY.FullMax(), 4 * c.factor, 1e-9) << c.detection;
        // The graph is opened on pas, a local that dies before the fixture's members, so it must
        // be released inside the test.
        graph.reset();
    }
}

TEST_F(GraphFrespTest, RealAndImaginaryShareOneSymmetricRange) {
    Open(1);
    const Axe& re = graph->PaneAt(CGraphFresp::kReal).axisY;
    const Axe& im = graph->PaneAt(CGraphFresp::kImag).axisY;
    EXPECT_EQ(re.FullMin(), im.FullMin());
    EXPECT_EQ(re.FullMax(), im.FullMax());
    // The imaginary part reaches -10 at the resonance; the one range holds
    // it on both sides.
    EXPECT_LE(re.FullMin(), -10.0);
    // The imaginary part is nowhere positive here, so an upper limit of 10 comes from the symmetry
    // alone.
    EXPECT_GE(re.FullMax(), 10.0);
    graph.reset();
    Open(2);
    for (const Axe* a : {&graph->PaneAt(CGraphFresp::kNyquist).axisX, &graph->PaneAt(CGraphFresp::kNyquist).axisY}) {
        EXPECT_LE(a->FullMin(), -10.0);
        EXPECT_GE(a->FullMax(), 10.0);
    }
}

TEST_F(GraphFrespTest, AmplitudeCurvePassesItsPeakPixel) {
    // Created before Open so that the graph is drawn with these colours, and alive until the
    // pixels have been read.
    graphtest::DistinctCursorColours colours;
    Open(3);
    const SignalWindowProporcional& pane = graph->PaneAt(CGraphFresp::kAmplOnly);
    SignalView* amplitude = buffer->View(83);
    ASSERT_NE(amplitude, nullptr);
    const double peak = amplitude->Samples(0)[kResonance + 1];
    const plat::Point p = pane.MapPoint(kResonance + 1, peak);
    const plat::Bitmap& bmp = graph->BackBuffer();
    const plat::Color curve = ::GuiResources::Global().signalColors[1].color;
    // Counts curve pixels in a 5 by 5 square around the mapped point, which allows for rounding in
    // the mapping and in the line drawing.
    int near = 0;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) near += bmp.GetPixel(p.x + dx, p.y + dy) == curve;
    EXPECT_GT(near, 0);
    // The cursor line stands at the resonance.
    const plat::Point c = pane.MapPoint(kResonance, 0);
    int cursor = 0;
    // Scans the whole column of the plot; more than 10 hits is enough, since other drawing may
    // cover parts of the line.
    for (int y = pane.PlotRect().top; y < pane.PlotRect().bottom; ++y)
        cursor += bmp.GetPixel(c.x, y) == graphtest::DistinctCursorColours::kCursor;
    EXPECT_GT(cursor, 10);
}

TEST_F(GraphFrespTest, TimeViewKeepsItsWindowInsideTheSignal) {
    Open(6);
    // Points at the graph's own window. The writes below set up the state for the next command, so
    // the steps build on each other and their order matters.
    IndexWindow* t = graph->GetTimeSampleWindow();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, int(fresp_time_length(kFrespLines)));
    EXPECT_TRUE(graph->UsesTimeView());
    EXPECT_FALSE(graph->CanShiftLeft());
    graph->ZoomInXCommand();
    EXPECT_LT(t->last - t->first, t->max - t->min);
    EXPECT_GE(t->first, t->min);
    // A window of three samples cannot shrink: it stays.
    t->first = 10;
    t->last = 13;
    t->cursor = 11;
    graph->ZoomInX();
    EXPECT_EQ(t->first, 10);
    EXPECT_EQ(t->last, 13);
    graph->ShiftRight(1);
    EXPECT_EQ(t->first, 10) << "a fifth of three samples is no step";
    // The cursor predicates answer from the time cursor and the signal's ends.
    t->cursor = t->max;
    EXPECT_FALSE(graph->CanMoveCursorRight());
    EXPECT_TRUE(graph->CanMoveCursorLeft());
    graph->CursorLeftCommand(0);
    EXPECT_LT(t->cursor, t->max);
    EXPECT_LE(t->first, t->cursor) << "the window follows the cursor";
    EXPECT_GE(t->last, t->cursor);
    // Shifting moves the window by a fifth of its width.
    t->first = 0;
    t->last = 100;
    graph->ShiftRight(0);
    // 100 / 5 = 20, added to both ends, so the width stays 100.
    EXPECT_EQ(t->first, 20);
    EXPECT_EQ(t->last, 120);
}

TEST_F(GraphFrespTest, OutputSpectrumFormAndNoDataDrawInEveryView) {
    auto pas = graphtest::MakeBuffer<DataBufferPas>(DataType::Fresp, 62);
    {
        std::lock_guard<std::recursive_mutex> hold(pas->Mutex());
        double* re = pas->ResizeData(60, 50);
        double* im = pas->ResizeData(61, 50);
        double* coh = pas->ResizeData(62, 50);
        for (int i = 0; i < 50; ++i) {
            re[i] = 1.0 / (1 + i);
            im[i] = -0.5 / (1 + i);
            coh[i] = 0.9;
        }
        pas->ResetSignalViews();
        MeasHeader h;
        h.valueCount = 50;
        pas->LiveHeader().valueCount = 50;
        ASSERT_TRUE(pas->StoreRecord(h, false, false));
    }
    // No record is stored in this buffer, so it stands for the case without data.
    auto empty = graphtest::MakeBuffer<DataBufferFrf>(DataType::Fresp, 63);
    // The casts give both pointers the common base type, without which the braced list has no
    // single element type.
    for (DataBufferFresp* b : {static_cast<DataBufferFresp*>(pas.get()), static_cast<DataBufferFresp*>(empty.get())}) {
        for (int view = 0; view <= 8; ++view) {
            SCOPED_TRACE(view);
            GraphSettings s = b->Item().Cell().graph;
            s.freqRespView() = uint32_t(view);
            b->SetGraphSettings(s);
            auto g = graphtest::OpenGraph<CGraphFresp>(top, b);
            ASSERT_TRUE(g);
            const bool data = b == pas.get();
            // With data, views 0 to 7 can be zoomed and view 8 cannot; the empty buffer refuses in
            // all nine.
            EXPECT_EQ(g->CanZoomInX(), data && view != 8) << "no data (or no view) offers nothing";
            EXPECT_EQ(g->CanMoveCursor(), data && view != 8);
        }
    }
}

// ClampWindow is static, so no graph or fixture is needed.
TEST(GraphFrespClamp, KeepsTheWidthWhereItFits) {
    struct Case {
        int first, last, lo, hi, wantFirst, wantLast;
    };
    // Off either end, the window slides back with its width of 10: -5..5 becomes 0..10 and 95..105
    // becomes 90..100. A width of 210 cannot fit and is cut to the limits; a window already inside
    // is left alone.
    const Case cases[] = {
        {-5, 5, 0, 100, 0, 10}, {95, 105, 0, 100, 90, 100}, {-10, 200, 0, 100, 0, 100}, {20, 30, 0, 100, 20, 30},
    };
    for (const Case& c : cases) {
        // ClampWindow changes its first two arguments in place, so it gets copies of the constant
        // case values.
        int f = c.first, l = c.last;
        CGraphFresp::ClampWindow(f, l, c.lo, c.hi);
        EXPECT_EQ(f, c.wantFirst);
        EXPECT_EQ(l, c.wantLast);
    }
}

// A force sensor and an accelerometer: the chosen FRF format decides the
// quotient the amplitude axis is titled with, in the instrument's unit system.
TEST_F(GraphFrespTest, FrfFormatUnitsTitleTheAmplitudeAxis) {
    Sensor force, accel;
    force.unit = kNewton;
    accel.unit = kG;
    buffer->SetSensor(0, force);
    buffer->SetSensor(1, accel);
    buffer->SetupViews(false);
    GraphSettings s = buffer->Item().Cell().graph;
    s.frfFormat() = 2; // mobility
    buffer->SetGraphSettings(s);
    // Mobility is velocity over force, so the accelerometer's g does not appear in the title: the
    // numerator is mm/s or ips, depending on the unit system.
    struct Case {
        int unitsType;
        const char* title;
    } cases[] = {{0, "mm/s / N"}, {1, "ips / N"}};
    for (const Case& c : cases) {
        // Set before Open, so each graph is built under its own unit system.
        InstrumentGlobals::Global().unitsType = c.unitsType;
        Open(0);
        EXPECT_EQ(graph->AmplitudeTitle(), c.title) << c.unitsType;
        graph.reset();
    }
    // The globals outlive this test, so the value goes back to 0 for the tests that run after it.
    InstrumentGlobals::Global().unitsType = 0;
}

TEST_F(GraphFrespTest, AmplitudePhaseSnapshot) {
    Open(0);
    EXPECT_TRUE(testsupport::MatchesSnapshot(graph->BackBuffer(), "graphs/fresp_ampl_phase.png", 48, 400));
}

} // namespace
