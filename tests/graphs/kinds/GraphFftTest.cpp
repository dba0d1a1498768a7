// The spectrum graph over a real spectrum buffer on a headless desktop: the
// peak search against numpy's list, the amplitude face's layout, cursor
// pixels and read-outs per cursor type (with the mirror of a two-sided
// spectrum), the peak table, the initial view, the phase and time faces, the
// speed dialog's spectrum and a reviewed snapshot of the amplitude face.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/LineBuffers.h"
#include "core/scales/Transform.h"
#include "graphs/kinds/GraphFft.h"
#include "graphs/kinds/SpeedFftMaker.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "tests/graphs/base/GraphTestSupport.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/ReferenceData.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"

using namespace k2200;

namespace {

std::vector<double> Column(const testsupport::ReferenceData& ref, const char* name) { return ref[name]; }

TEST(FindPeaks, MatchesTheIndependentList) {
    const testsupport::ReferenceData ref("graphs/fft_peaks.txt");
    struct Case {
        const char *values, *index, *value;
    };
    for (const Case& c : {Case{"spectrum", "index", "value"}, Case{"short", "short_index", "short_value"}}) {
        SCOPED_TRACE(c.values);
        // Exactly sized: a read past the end shows under the sanitizers.
        const std::vector<double> v = Column(ref, c.values);
        const std::vector<double> index = Column(ref, c.index), value = Column(ref, c.value);
        const std::vector<SpectrumPeak> peaks = FindPeaks(v.data(), static_cast<int>(v.size()), 5);
        ASSERT_EQ(peaks.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(peaks[i].index, static_cast<int>(index[i])) << i;
            EXPECT_DOUBLE_EQ(peaks[i].value, value[i]) << i;
        }
    }
}

TEST(FindPeaks, EndsAgainstTheirOneNeighbour) {
    struct Case {
        std::vector<double> values;
        std::vector<SpectrumPeak> want;
    };
    const Case cases[] = {
        {{1, 2}, {{1, 2}, {0, 0}}},
        {{2, 1}, {{0, 2}, {0, 0}}},
        // The last line is compared with the one before it, not with line 1.
        {{1, 5, 2, 3}, {{1, 5}, {3, 3}}},
        {{4, 1, 2, 1}, {{0, 4}, {2, 2}}},
        {{7}, {{0, 7}, {0, 0}}},
        {{}, {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        const auto peaks = FindPeaks(c.values.data(), static_cast<int>(c.values.size()), 2);
        EXPECT_EQ(peaks, c.want) << c.values.size();
    }
}

class GraphSpectrumTest : public graphtest::GraphFixture {
protected:
    static constexpr int kLines = 400;

    void SetUp() override {
        GraphFixture::SetUp();
        buffer = graphtest::MakeBuffer<DataBufferSpec>(DataType::Spec, 43);
        colours = std::make_unique<graphtest::DistinctCursorColours>();
    }
    void TearDown() override {
        colours.reset();
        GraphFixture::TearDown();
    }
    // A noise floor with lines at 40 (largest), 80 and 120.
    static std::vector<double> Lines() {
        std::vector<double> v(kLines);
        for (int i = 0; i < kLines; ++i) v[i] = 0.05 + 0.02 * ((i * 7919) % 13) / 13.0;
        v[40] = 4.0;
        v[80] = 2.0;
        v[120] = 1.0;
        return v;
    }
    void Store(const std::vector<double>& lines, double speed, double startFrequency = 0) {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        const int n = static_cast<int>(lines.size());
        buffer->Allocate(n);
        std::copy(lines.begin(), lines.end(), buffer->Spectrum());
        for (int i = 0; i < n; ++i) buffer->Spectrum2()[i] = (i % 36) * 10.0 - 180.0;
        if (double* t = buffer->TimeSignal())
            for (uint32_t i = 0; i < buffer->BlockLength(); ++i) t[i] = std::sin(0.05 * i);
        MeasHeader h;
        h.valueCount = static_cast<uint32_t>(n);
        h.speed = speed;
        h.spectrumValue = startFrequency;
        h.timeStamp = ++stamp;
        ASSERT_TRUE(buffer->StoreRecord(h, false, false));
    }
    void Settings(const std::function<void(GraphSettings&)>& change) {
        GraphSettings s = buffer->Item().Cell().graph;
        change(s);
        buffer->SetGraphSettings(s);
    }
    void Open(CGraphSpectrum& g, plat::Rect rect = {0, 0, 400, 300}) {
        ASSERT_TRUE(g.Create(&top, buffer.get()));
        g.Place(rect, 0);
        g.Refresh();
    }
    void SetCursor(CGraphSpectrum& g, int cursor, int delta = 0) {
        IndexWindow& w = buffer->Window();
        w.cursor = cursor;
        w.width = delta;
        g.Refresh();
    }
    std::string X(const CGraphSpectrum& g, int index) const {
        return ui::DecimalToText(g.AmplitudeArea().IndexToX(index));
    }
    std::string Y(const CGraphSpectrum& g, double v) const {
        return ui::GraphNumberToText(g.AmplitudeArea().axisY.DisplayChain().Apply(v));
    }

    std::unique_ptr<graphtest::DistinctCursorColours> colours;
    std::unique_ptr<FinalBuffer<DataBufferSpec>> buffer;
    plat::FileTime stamp = 133'000'000'000'000'000;
};

TEST_F(GraphSpectrumTest, AmplitudeFaceLayoutAndSingleCursor) {
    Store(Lines(), 0);
    CGraphSpectrum g;
    Open(g);
    const IndexWindow& w = buffer->Window();
    EXPECT_EQ(w.count, kLines);
    EXPECT_EQ(w.last, kLines - 1);
    const plat::Rect plot = g.AmplitudeArea().PlotRect();
    EXPECT_GE(plot.top, g.TitleRect().bottom);
    EXPECT_LE(plot.right, 400);
    EXPECT_GT(plot.Width(), 250);
    // The total is the RMS of all lines with the window's noise bandwidth.
    double power = 0;
    for (double v : Lines()) power += v * v;
    const double enbw = buffer->CellParams().GetWindowEnbw();
    EXPECT_NEAR(g.Total(), std::sqrt(power / (enbw > 0 ? enbw : 1.0)), 1e-9);

    SetCursor(g, 80);
    const std::string want = "f=" + X(g, 80) + "; Y=" + Y(g, 2.0) + "; tot=" +
                             ui::GraphNumberToText(g.AmplitudeArea().axisY.DisplayChain().Apply(g.Total()) *
                                                   g.AmplitudeArea().axisY.DensityDivisor());
    EXPECT_EQ(g.ReadoutText(), want);
    // The cursor column carries the cursor colour near the plot's bottom.
    const int px = g.AmplitudeArea().axisX.BasePixelMap().ApplyToPixel(80);
    int cursorPixels = 0;
    for (int y = plot.top; y < plot.bottom; ++y)
        if (g.MemDc().GetPixel(px, y) == GuiResources::Global().colCursor) ++cursorPixels;
    EXPECT_GT(cursorPixels, plot.Height() / 2);
}

// The cell's limit levels as lines across the amplitude plot in their class
// colours, and the buffer's frequency marks as labelled lines at their line.
TEST_F(GraphSpectrumTest, LimitLevelsAndMarksOnTheAmplitudeFace) {
    Store(Lines(), 0);
    CGraphSpectrum g;
    Open(g);
    const IndexWindow& w = buffer->Window();
    OverlayGroups& overlays = buffer->Overlays();
    overlays.alarmLevels.push_back({{{3.0, 2}}, true});
    overlays.frequencyMarkers.push_back({{{w.offset + 200 * w.step, 0, "1x", true}}, true});
    SetCursor(g, 80);
    const Axe& y = g.AmplitudeArea().axisY;
    const int levelY = y.BasePixelMap().ApplyToPixel(3.0);
    const int px = g.AmplitudeArea().axisX.BasePixelMap().ApplyToPixel(300);
    EXPECT_EQ(g.MemDc().GetPixel(px, levelY), g.AlarmLevelColour(2));
    const plat::Rect plot = g.AmplitudeArea().PlotRect();
    const int mx = g.AmplitudeArea().axisX.BasePixelMap().ApplyToPixel(200);
    int markPixels = 0;
    for (int yy = plot.top + 40; yy < plot.bottom; ++yy)
        for (int x = mx - 1; x <= mx + 1; ++x) {
            // The anti-aliased dashes of the mark's red.
            const plat::Color c = g.MemDc().GetPixel(x, yy);
            markPixels += plat::GetRValue(c) > 180 && plat::GetRValue(c) - plat::GetGValue(c) > 60 &&
                          plat::GetGValue(c) == plat::GetBValue(c);
        }
    EXPECT_GT(markPixels, 10);
    // An inactive group draws nothing.
    overlays.alarmLevels[0].active = false;
    g.Refresh();
    EXPECT_NE(g.MemDc().GetPixel(px, levelY), g.AlarmLevelColour(2));
}

// An order spectrum's x axis is linear or logarithmic: another kind goes
// back to linear in the cell's settings.
TEST_F(GraphSpectrumTest, OrderSpectrumKeepsALinearOrLogarithmicXAxis) {
    buffer = graphtest::MakeBuffer<DataBufferSpec>(DataType::OrderSpectrum, 44);
    Store(Lines(), 25);
    for (AxeMetrics kind : {AxeMetrics::Log, AxeMetrics::Db}) {
        Settings([&](GraphSettings& s) { s.xAxisKind() = kind; });
        CGraphSpectrum g;
        Open(g);
        EXPECT_EQ(g.GetXUnitText(), "ord");
        EXPECT_EQ(buffer->Item().Cell().graph.xAxisKind(), kind == AxeMetrics::Db ? AxeMetrics::Lin : kind);
        EXPECT_EQ(g.AmplitudeArea().axisX.Scale(), kind == AxeMetrics::Log ? 1 : 0);
    }
}

TEST_F(GraphSpectrumTest, OrderPartWithASpeed) {
    // A running speed of 40 lines: the cursor on line 80 reads the second order.
    Store(Lines(), 0);
    const double speed = 40 * buffer->CellParams().GetAbscissaStep();
    Store(Lines(), speed);
    CGraphSpectrum g;
    Open(g);
    SetCursor(g, 80);
    const double x = g.AmplitudeArea().IndexToX(80);
    EXPECT_NEAR(x / (ui::GetFrequencyUnitFactor() * speed), 2.0, 1e-9);
    EXPECT_EQ(g.ReadoutText().rfind("f=" + X(g, 80) + "; ord=2; Y=", 0), 0u) << g.ReadoutText();
}

TEST_F(GraphSpectrumTest, TwoSidedSpectrumMirrorsTheCursor) {
    Store(Lines(), 0, -1000.0);
    CGraphSpectrum g;
    Open(g);
    SetCursor(g, 150);
    EXPECT_EQ(g.MirrorCursor(), 250);
    const std::string& r = g.ReadoutText();
    EXPECT_EQ(r.rfind("f=" + X(g, 150) + "/" + X(g, 250) + "; ", 0), 0u) << r;
    EXPECT_NE(r.find("Y=" + Y(g, Lines()[150]) + "/" + Y(g, Lines()[250])), std::string::npos) << r;
    // The mirror cursor's column in the mirrored colour.
    const plat::Rect plot = g.AmplitudeArea().PlotRect();
    const int mx = g.AmplitudeArea().axisX.BasePixelMap().ApplyToPixel(250);
    bool mirrored = false;
    for (int y = plot.top; y < plot.bottom && !mirrored; ++y)
        mirrored = g.MemDc().GetPixel(mx, y) == GuiResources::Global().colCursorMirrored;
    EXPECT_TRUE(mirrored);
}

TEST_F(GraphSpectrumTest, HarmonicLinesStopAtTheViewEnd) {
    Store(Lines(), 0);
    Settings([](GraphSettings& s) { s.spectrumCursorType() = 1; });
    CGraphSpectrum g;
    Open(g);
    IndexWindow& w = buffer->Window();
    w.first = 0;
    w.last = 90;  // cursor 20: harmonics at 40, 60, 80 only
    g.ClampView();
    SetCursor(g, 20);
    const plat::Rect plot = g.AmplitudeArea().PlotRect();
    auto marked = [&](int index) {
        const int px = g.AmplitudeArea().axisX.BasePixelMap().ApplyToPixel(index);
        int n = 0;
        for (int y = plot.top; y < plot.bottom; ++y)
            if (g.MemDc().GetPixel(px, y) == GuiResources::Global().colCursor) ++n;
        return n;
    };
    for (int h : {40, 60, 80}) EXPECT_GT(marked(h), 10) << h;
    EXPECT_LE(marked(30), 1);  // the cross cursor's level line alone
    EXPECT_EQ(g.ReadoutText().rfind("f=" + X(g, 20) + "; Y=", 0), 0u) << g.ReadoutText();
}

TEST_F(GraphSpectrumTest, DeltaBandAtTheLastLine) {
    Store(Lines(), 0);
    Settings([](GraphSettings& s) { s.spectrumCursorType() = 3; });
    CGraphSpectrum g;
    Open(g);
    SetCursor(g, kLines - 1, 10);
    // The band holds the last line alone.
    const double enbw = buffer->CellParams().GetWindowEnbw();
    const double b = std::sqrt(Lines()[kLines - 1] * Lines()[kLines - 1] / (enbw > 0 ? enbw : 1.0));
    const double div = g.AmplitudeArea().axisY.DensityDivisor();
    const std::string want = "f=" + X(g, kLines - 1) + "; d=" +
                             ui::DecimalToText(10 * g.AmplitudeArea().axisX.UnitFactor()) + "; b=" +
                             ui::GraphNumberToText(g.AmplitudeArea().axisY.DisplayChain().Apply(b) * div) + "; tot=" +
                             ui::GraphNumberToText(g.AmplitudeArea().axisY.DisplayChain().Apply(g.Total()) * div);
    EXPECT_EQ(g.ReadoutText(), want);
    EXPECT_FALSE(g.CanIncreaseDeltaX());
    EXPECT_TRUE(g.CanDecreaseDeltaX());
}

TEST_F(GraphSpectrumTest, SidebandReadoutShowsTheDelta) {
    Store(Lines(), 0);
    Settings([](GraphSettings& s) { s.spectrumCursorType() = 2; });
    CGraphSpectrum g;
    Open(g);
    SetCursor(g, 80, 40);
    EXPECT_EQ(g.ReadoutText().rfind("f=" + X(g, 80) + "; d=" +
                                        ui::DecimalToText(40 * g.AmplitudeArea().axisX.UnitFactor()) + "; Y=",
                                    0),
              0u)
        << g.ReadoutText();
    const plat::Rect plot = g.AmplitudeArea().PlotRect();
    for (int s : {40, 120, 160}) {
        const int px = g.AmplitudeArea().axisX.BasePixelMap().ApplyToPixel(s);
        bool found = false;
        for (int y = plot.top; y < plot.bottom && !found; ++y)
            found = g.MemDc().GetPixel(px, y) == GuiResources::Global().colCursor;
        EXPECT_TRUE(found) << s;
    }
}

TEST_F(GraphSpectrumTest, PeakTableListsTheLargestLines) {
    Store(Lines(), 0);
    Settings([](GraphSettings& s) { s.usePeaksList = true; });
    CGraphSpectrum g;
    Open(g);
    ASSERT_EQ(g.Peaks().size(), 5u);
    EXPECT_EQ(g.Peaks()[0].index, 40);
    EXPECT_EQ(g.Peaks()[1].index, 80);
    EXPECT_EQ(g.Peaks()[2].index, 120);
    const auto& rows = g.PeakRows();
    EXPECT_EQ(rows[1][0], X(g, 40));
    EXPECT_EQ(rows[1][1], Y(g, 4.0));
    EXPECT_EQ(rows[3][0], X(g, 120));
    // The table sits at the plot's top right, under the read-out line.
    const plat::Rect t = g.TableRect();
    EXPECT_LE(t.right, g.AmplitudeArea().PlotRect().right);
    EXPECT_GT(t.top, g.AmplitudeArea().PlotRect().top - 1);
    EXPECT_GT(t.Height(), 5 * 8);
}

TEST_F(GraphSpectrumTest, InitialViewFollowsTheHighestLine) {
    Store(Lines(), 0);
    CGraphSpectrum g;
    g.Init();
    Open(g);
    EXPECT_EQ(buffer->Window().cursor, 40);
    std::vector<double> moved = Lines();
    moved[40] = 0.1;
    moved[300] = 5.0;
    Store(moved, 0);
    g.Refresh();
    EXPECT_EQ(buffer->Window().cursor, 300);
    // Once the user moved the cursor it stays.
    g.EndInitialView(false);
    EXPECT_FALSE(g.IsInitialView());
    Store(Lines(), 0);
    g.Refresh();
    EXPECT_EQ(buffer->Window().cursor, 300);
}

TEST_F(GraphSpectrumTest, PhaseAndTimeFaces) {
    Store(Lines(), 0);
    CGraphSpectrum g;
    Open(g);
    Settings([](GraphSettings& s) { s.spectrumView() = 2; });
    SetCursor(g, 80);
    EXPECT_TRUE(g.IsPhaseView());
    EXPECT_NE(g.ReadoutText().find("; P="), std::string::npos) << g.ReadoutText();
    EXPECT_FALSE(g.CanZoomInY());

    // The phase axis spans the instrument's "phase range".
    EXPECT_NEAR(g.PhaseArea().axisY.FullMin(), -180, 1e-9);
    InstrumentGlobals::Global().phaseRange = 1;
    g.Refresh();
    EXPECT_NEAR(g.PhaseArea().axisY.FullMin(), 0, 1e-9);
    EXPECT_NEAR(g.PhaseArea().axisY.FullMax(), 360, 1e-9);
    InstrumentGlobals::Global().phaseRange = 0;

    Settings([](GraphSettings& s) { s.spectrumView() = 1; });
    g.Refresh();
    ASSERT_TRUE(g.IsTimeView());
    const IndexWindow* t = g.GetTimeSampleWindow();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, static_cast<int>(buffer->BlockLength()));
    EXPECT_EQ(g.ReadoutText().rfind("t=", 0), 0u) << g.ReadoutText();
    EXPECT_NE(g.ReadoutText().find("totRMS="), std::string::npos);
    // The time face's navigation works on the time window.
    const int before = t->cursor;
    g.CursorRightCommand(0);
    EXPECT_GT(t->cursor, before);
    const int width = t->last - t->first;
    g.ZoomInXCommand();
    EXPECT_LT(t->last - t->first, width);
}

// The bump test's impact windows over the time face, in the cursor colour:
// the transient window as a box of 80 % of the height above the zero line,
// the exponential one as a rise to that height at the window's start and a
// fall from there to 5 % of it at the window's end (h x 0.05^(d/n) at d of n
// pixels), on to the view's end.
TEST_F(GraphSpectrumTest, TimeFaceDrawsTheImpactWindowOverTheSignal) {
    constexpr plat::Color kCursor = graphtest::DistinctCursorColours::kCursor;
    Store(Lines(), 0);
    const int samples = static_cast<int>(buffer->BlockLength());
    ASSERT_GT(samples, 400);
    // The window from a tenth of the record over a quarter of it; the half
    // samples keep the whole ones whatever the rounding of the milliseconds.
    const int from = samples / 10, to = from + samples / 4;
    for (const SpecWindows kind : {WinTransient, WinExponential}) {
        SCOPED_TRACE(kind == WinTransient ? "transient" : "exponential");
        const auto cell = [&](k2200_item& item) {
            SpecWindowSettings* w = item.Cell().typeParam.GetWindow();
            ASSERT_NE(w, nullptr);
            const double ms = item.Cell().typeParam.GetSamplePeriodMs();
            w->kind = kind;
            w->shift = static_cast<float>((from + 0.5) * ms);
            w->length = static_cast<float>((to - from + 0.5) * ms);
        };
        buffer = graphtest::MakeBuffer<DataBufferSpec>(DataType::Spec, 43, cell);
        Store(Lines(), 0);
        CGraphSpectrum g;
        Open(g);
        Settings([](GraphSettings& s) { s.spectrumView() = 1; });
        g.Refresh();
        IndexWindow* t = g.GetTimeSampleWindow();
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->last, samples - 1);
        // The cross cursor, in the cursor colour too, where the signal is
        // lowest, left of the window: its lines meet no probe.
        t->cursor = 94;
        g.Refresh();
        ASSERT_TRUE(g.IsTimeView());
        ASSERT_EQ(g.GetTimeSampleWindow()->cursor, 94);
        Save(kind == WinTransient ? "fft_time_transient.png" : "fft_time_exponential.png");

        const SignalWindowProporcional& area = g.TimeArea();
        const plat::Rect plot = area.PlotRect();
        const int zero = std::min(area.axisY.BasePixelMap().ApplyToPixel(0.0), plot.bottom);
        const int h = static_cast<int>((zero - plot.top) * 0.8);
        const int xb = area.axisX.BasePixelMap().ApplyToPixel(from);
        const int xe = area.axisX.BasePixelMap().ApplyToPixel(to);
        ASSERT_GT(h, 60);
        ASSERT_GT(xe - xb, 60);
        const plat::Dc& dc = g.MemDc();
        // Cursor colour within two rows of y in column x.
        const auto inked = [&](int x, int y) {
            for (int yy = y - 2; yy <= y + 2; ++yy)
                if (dc.GetPixel(x, yy) == kCursor) return true;
            return false;
        };
        // The rise at the start, up to 80 % of the height.
        EXPECT_TRUE(inked(xb, zero - h / 2));
        EXPECT_TRUE(inked(xb, zero - h));
        EXPECT_FALSE(inked(xb, zero - h - 6)) << "no higher than 80 %";
        if (kind == WinTransient) {
            EXPECT_TRUE(inked((xb + xe) / 2, zero - h)) << "the box's top";
            EXPECT_TRUE(inked(xe, zero - h / 2)) << "its right side";
            EXPECT_FALSE(inked((xe + plot.right) / 2, zero - h)) << "nothing after the window";
            continue;
        }
        // The fall goes on past the window's end, to the view's end.
        const int n = xe - xb;
        ASSERT_LT(xb + 3 * n / 2, plot.right);
        for (const int d : {n / 4, n / 2, n, 3 * n / 2}) {
            SCOPED_TRACE(d);
            const int y = zero - static_cast<int>(std::lround(h * std::pow(0.05, double(d) / n)));
            EXPECT_TRUE(inked(xb + d, y));
            EXPECT_FALSE(inked(xb + d, y - 6)) << "not above the decay";
            EXPECT_FALSE(inked(xb + d, y + 6)) << "not below it";
        }
    }
}

TEST_F(GraphSpectrumTest, NoDataShowsNothing) {
    CGraphSpectrum g;
    Open(g);
    EXPECT_FALSE(g.CanZoomInX() || g.CanMoveCursorRight() || g.CanZoomInY());
    EXPECT_EQ(g.ReadoutText(), "");
}

TEST_F(GraphSpectrumTest, SpeedDialogShowsTheSpectrum) {
    Store(Lines(), 0);
    speed_spectrum_maker().Set(nullptr);
    InstallSpeedSpectrumMaker();
    auto maker = speed_spectrum_maker().Get();
    ASSERT_TRUE(maker && *maker);
    std::unique_ptr<SpeedSpectrumView> view = (*maker)(static_cast<const DataBuffer*>(buffer.get()));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Create(&top, {10, 10, 310, 210}));
    // Not a spectrum: no view is made.
    auto time = graphtest::MakeBuffer(DataType::Time, 44);
    std::unique_ptr<SpeedSpectrumView> none = (*maker)(static_cast<const DataBuffer*>(time.get()));
    EXPECT_FALSE(none && none->Create(&top, {10, 10, 310, 210}));
    speed_spectrum_maker().Set(nullptr);
}

// A graph in the program's scheme draws its axes as the default-styled one
// does, in the scheme's axis colour and small font: the numbers left of and
// under the plot, the x and the y axis lines. On the dark scheme the default
// black would not show.
TEST_F(GraphSpectrumTest, SchemeAxesShowNumbersAndLines) {
    Store(Lines(), 0);
    struct Case {
        const char* name;
        bool light;
    };
    for (const Case& c : {Case{"dark", false}, Case{"light", true}}) {
        SCOPED_TRACE(c.name);
        GuiResources scheme;
        if (c.light)
            scheme.SetLightScheme();
        else
            scheme.SetDarkScheme();
        scheme.BuildSchemeObjects();
        ASSERT_NE(scheme.colAxes, scheme.colBackground);
        CGraphSpectrum g;
        g.UseScheme(scheme);
        Open(g);
        const SignalWindowProporcional& area = g.AmplitudeArea();
        const plat::Rect outer = area.OuterRect(), plot = area.PlotRect();
        const GraphMetrics m = GraphMetrics::Measure(scheme.fontSmall);
        // The margins are measured from the scheme's axis font.
        EXPECT_EQ(plot.left - outer.left, m.leftMargin);
        EXPECT_EQ(outer.bottom - plot.bottom, m.bottomMargin);
        plat::Dc& dc = g.MemDc();
        // Pixels nearer the axis colour than the background (text edges are
        // blended).
        auto distance = [](plat::Color a, plat::Color b) {
            return std::abs(plat::GetRValue(a) - plat::GetRValue(b)) +
                   std::abs(plat::GetGValue(a) - plat::GetGValue(b)) +
                   std::abs(plat::GetBValue(a) - plat::GetBValue(b));
        };
        auto count = [&](const plat::Rect& r) {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const plat::Color p = dc.GetPixel(x, y);
                    n += distance(p, scheme.colAxes) < distance(p, scheme.colBackground);
                }
            return n;
        };
        // The numbers: left of the ticks and the grid's ends, and under the
        // ticks.
        EXPECT_GT(count({outer.left, plot.top, plot.left - 2 - m.tickLength, plot.bottom}), 40);
        EXPECT_GT(count({plot.left, plot.bottom + 2 + m.tickLength, plot.right, outer.bottom}), 40);
        // The axis lines along the plot's bottom and left edges (the grid
        // lines cross the left one).
        const int width = plot.right - plot.left, height = plot.bottom - plot.top;
        EXPECT_GE(count({plot.left, plot.bottom + 1, plot.right, plot.bottom + 2}), width - 2);
        EXPECT_GE(count({plot.left - 1, plot.top, plot.left, plot.bottom}), 3 * height / 4);
        if (!c.light) Save("fft_scheme_dark.png");
    }
}

TEST_F(GraphSpectrumTest, AmplitudeFaceSnapshot) {
    Store(Lines(), 0);
    Settings([](GraphSettings& s) {
        s.usePeaksList = true;
        s.spectrumCursorType() = 1;
    });
    CGraphSpectrum g;
    Open(g);
    SetCursor(g, 40);
    const plat::Bitmap& bmp = g.BackBuffer();
    EXPECT_TRUE(testsupport::MatchesSnapshot(bmp, "graphs/fft_amplitude.png", 48, 300));
}

} // namespace
