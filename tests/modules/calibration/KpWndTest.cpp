/*
 * Checks the calibration result window from its statistics helpers up to its pixels. A test opens
 * a KpWnd through the fixture, hands it a KpValues with ShowValues, and reads back field texts,
 * the value line, graph buffers, layout numbers or the composed screen. The window and the tests
 * share the fixture's config, so a changed view takes effect at the next ShowValues. Open has to
 * come before ShowValues, and buffer contents are compared while holding the buffer's mutex.
 */
#include "modules/calibration/KpWnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/records/MeasHeader.h"
#include "graphs/base/Graph.h"
#include "graphs/base/HistoryPosition.h"
#include "platform/gui/Image.h"
#include "tests/graphs/panels/PanelFixture.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"

using namespace calibration;

namespace {

// Zero is the answer where nothing can be compared: an empty list has no deviation, and a zero
// reference would divide by zero. For 5 against 3, 9 and 6 the distances are 2, 4 and 1, so 4
// wins; 0.01 of 1.01 is 0.01 / 1.01 * 100 = 0.990099.
TEST(KpWndStatistics, DeviationsAndPercent) {
    EXPECT_EQ(MaxAbsDeviation(1.01, {}), 0.0);
    EXPECT_NEAR(MaxAbsDeviation(1.01, {1.0, 1.02}), 0.01, 1e-12);
    EXPECT_EQ(MaxAbsDeviation(5, {3, 9, 6}), 4.0);
    EXPECT_NEAR(RelativePercent(1.01, 0.01), 0.990099, 1e-6);
    EXPECT_EQ(RelativePercent(-2, 1), 50.0) << "an absolute value";
    EXPECT_EQ(RelativePercent(0, 3), 0.0);
}

class KpWndTest : public paneltest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // The history position is one global object, so it is reset before and after each test;
        // otherwise a position left by one test would carry over into the next.
        k2200::HistoryPosition::Global().Reset();
        config.output.unit = "mm/s";
        config.meas.board.channel = 1;
    }
    void TearDown() override {
        // The window is a child of top, so it must go before the base fixture takes its desktop
        // down.
        wnd.reset();
        k2200::HistoryPosition::Global().Reset();
        PanelTest::TearDown();
    }
    // The child sits at the origin of top, which lets the tests compare GetWindowRect with layout
    // coordinates without an offset.
    void Open(plat::Size size) {
        wnd = std::make_unique<KpWnd>(config);
        ASSERT_TRUE(wnd->CreateChild(&top, {0, 0, size.cx, size.cy}));
    }
    std::string Text(KpWnd::Field f) const { return wnd->FieldRow(f).value.text; }
    plat::Color Pixel(int x, int y) {
        desktop->Compose();
        return desktop->ScreenFrame().GetPixel(x, y);
    }
    int CountIn(const plat::Rect& r, plat::Color c) {
        desktop->Compose();
        return paneltest::CountColour(desktop->ScreenFrame(), r, c);
    }
    // Checks nothing: it saves the composed screen as a PNG for viewing by eye, and only when
    // K2200_PANEL_PNGS names a folder.
    void Look(const char* name) {
        if (const char* dir = std::getenv("K2200_PANEL_PNGS")) {
            desktop->Compose();
            plat::save_png(desktop->ScreenFrame(), std::string(dir) + "/" + name + ".png");
        }
    }

    // Declared before wnd and so destroyed after it, because the window keeps reading this object:
    // the value line test changes the view on an open window.
    k2200::KpConfig config;
    std::unique_ptr<KpWnd> wnd;
};

// The main figures are medians: frequencies 0, 0 and 2 give 0, not their mean. A deviation of zero
// shows as "-" together with its percentage, which covers single values and equal ones. In the
// third case the deviation is 2 but the median is 0, so the percentage is the guarded 0.000000 and
// not "-".
TEST_F(KpWndTest, TextsOfTheResults) {
    Open({640, 480});
    struct Case {
        std::vector<double> levels, frequencies;
        const char* n;
        const char* f;
        const char* fDvt;
        const char* fPercent;
        const char* rms;
        const char* rmsDvt;
        const char* rmsPercent;
    } cases[] = {
        {{9.81}, {159.2}, "1", "159.200000", "-", "-", "9.810000", "-", "-"},
        {{1.0, 1.02}, {100, 100}, "2", "100.000000", "-", "-", "1.010000", "0.010000", "0.990099"},
        {{1, 1, 1}, {0, 0, 2}, "3", "0.000000", "2.000000", "0.000000", "1.000000", "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        KpValues v;
        v.levels = c.levels;
        v.frequencies = c.frequencies;
        wnd->ShowValues(v);
        EXPECT_EQ(Text(KpWnd::kCount), c.n);
        EXPECT_EQ(Text(KpWnd::kThd), "-");
        EXPECT_EQ(Text(KpWnd::kFrequency), c.f);
        EXPECT_EQ(Text(KpWnd::kFrequencyDvt), c.fDvt);
        EXPECT_EQ(Text(KpWnd::kFrequencyPercent), c.fPercent);
        EXPECT_EQ(Text(KpWnd::kLevel), c.rms);
        EXPECT_EQ(Text(KpWnd::kLevelDvt), c.rmsDvt);
        EXPECT_EQ(Text(KpWnd::kLevelPercent), c.rmsPercent);
    }
    // Units after one blank, labels as the fields were made.
    EXPECT_EQ(wnd->FieldRow(KpWnd::kLevel).unit.text, " mm/s");
    EXPECT_EQ(wnd->FieldRow(KpWnd::kLevelPercent).unit.text, " %");
    EXPECT_EQ(wnd->FieldRow(KpWnd::kCount).unit.text, " ");
    EXPECT_EQ(wnd->FieldRow(KpWnd::kLevel).label.text, "RMS:");

    // Without any values the fields go blank; "-" is kept for results that exist but have no
    // deviation or no distortion figure.
    wnd->ShowValues(KpValues());
    for (int f = 0; f < KpWnd::kFieldCount; ++f) EXPECT_EQ(Text(KpWnd::Field(f)), "") << f;
}

TEST_F(KpWndTest, ValueLineShowsTheLastTenOfTheViewedList) {
    Open({640, 480});
    KpValues v;
    for (int i = 1; i <= 12; ++i) {
        v.levels.push_back(i);
        v.frequencies.push_back(100 + i);
    }
    // Twelve levels are given and ten fit, so 1 and 2 drop out and the line runs from 3 to 12,
    // oldest first, with "; " after the last one too.
    wnd->ShowValues(v);
    std::string expected;
    for (int i = 3; i <= 12; ++i) expected += std::to_string(i) + ".000000; ";
    EXPECT_EQ(wnd->ValueLine().text, expected);

    // View 1 lists the frequencies instead. They are 101 to 112, so the last ten begin at 103,
    // whose text with its separator is exactly 12 characters long.
    config.qr7.view = 1;
    wnd->ShowValues(v);
    EXPECT_EQ(wnd->ValueLine().text.substr(0, 12), "103.000000; ");
}

TEST_F(KpWndTest, TimeRecordFillsItsGraphTheOthersStayEmpty) {
    Open({640, 480});
    KpValues v;
    v.levels = {2.0};
    v.frequencies = {50.0};
    // A square wave of period 64: the first 32 samples are 1 and the next 32 are -1, so sample 40
    // must read -1.
    for (int i = 0; i < 1024; ++i) v.time.push_back(i % 64 < 32 ? 1.0 : -1.0);
    wnd->ShowValues(v);
    k2200::DataBuffer& time = wnd->TimeBuffer();
    {
        // The inner scope gives the mutex back before the later ShowValues call updates this same
        // buffer.
        std::lock_guard hold(time.Mutex());
        EXPECT_TRUE(time.hasData);
        EXPECT_EQ(time.ValueCount(), 1024u);
        EXPECT_EQ(time.GetData()[40], -1.0);
        EXPECT_EQ(time.CurrentHeader().speed, 50.0) << "the median frequency";
        EXPECT_EQ(time.CurrentHeader().avgCount, 1u);
    }
    EXPECT_FALSE(wnd->SpectrumBuffer().hasData);
    EXPECT_FALSE(wnd->OrdersBuffer().hasData);
    Look("kp_wnd_time");
    wnd->ShowValues(KpValues());
    EXPECT_FALSE(wnd->TimeBuffer().hasData);
}

TEST_F(KpWndTest, SpectrumAndOrdersWhenGiven) {
    Open({640, 480});
    KpValues v;
    v.levels = {1.0};
    v.frequencies = {25.0};
    v.spectrum.assign(800, 0.5);
    v.spectrum[100] = 4.0;
    // Twelve orders with values 1 to 11 and then 99. If the twelfth were taken in, the scale
    // maximum would be 99 instead of 11.
    for (int i = 0; i < 12; ++i) v.orders.push_back(i == 11 ? 99.0 : 1.0 + i);
    wnd->ShowValues(v);
    {
        k2200::DataBuffer& spectrum = wnd->SpectrumBuffer();
        std::lock_guard hold(spectrum.Mutex());
        EXPECT_TRUE(spectrum.hasData);
        EXPECT_EQ(spectrum.ValueCount(), 800u);
        EXPECT_EQ(spectrum.GetData()[100], 4.0);
    }
    // Casting to a reference throws when the buffer has another type, so the test fails here
    // rather than reading order fields that do not exist.
    auto& orders = dynamic_cast<k2200::DataBufferOrda&>(wnd->OrdersBuffer());
    std::lock_guard hold(orders.Mutex());
    EXPECT_TRUE(orders.hasData);
    EXPECT_EQ(orders.orderAmplitude[10], 11.0);
    EXPECT_EQ(orders.scaleMaximum, 11.0) << "the twelfth value is not shown";
}

// Layout numbers at two sizes (and one too small for any font), and pixels
// where the fields and graphs must be.
TEST_F(KpWndTest, LayoutAtTwoSizes) {
    const GuiResources& g = GuiResources::Global();
    const std::string digits = "000000000000.";
    for (plat::Size size : {plat::Size{640, 480}, plat::Size{400, 300}, plat::Size{120, 90}}) {
        SCOPED_TRACE(size.cx);
        // The old window is destroyed first; assigning in Open alone would build the new one while
        // the old one still exists.
        wnd.reset();
        Open(size);
        const KpWnd::Layout& l = wnd->GetLayout();
        const int cx = size.cx, cy = size.cy;
        // The chosen small font fits (or is font 0); every larger candidate did not.
        const bool fits = 3 * (l.L + l.V + l.U) <= cx - 44 && l.H <= cy / 8;
        EXPECT_TRUE(fits || l.smallFont == 0);
        EXPECT_EQ(l.V, utils::GetTextExtentFont(g.fontRange.Get(l.smallFont), digits).cx);
        // The seven small fields of view 0: their labels and units.
        auto smallFits = [&](int index) {
            // Repeats the window's fit rule for any candidate font: three columns of widest label,
            // digits and widest unit, with two gaps of 20 and 4 pixels to spare, hence cx - 44. At
            // 640 x 480 that allows 596 pixels of width and a row height of 60.
            const plat::Font& f = g.fontRange.Get(index);
            int L = 0, U = 0;
            for (const char* label : {"n:", "thd:", "f:", "dvt:"}) L = std::max(L, utils::GetTextExtentFont(f, label).cx);
            for (const char* unit : {" ", " %", " Hz", " mm/s"}) U = std::max(U, utils::GetTextExtentFont(f, unit).cx);
            const plat::Size v = utils::GetTextExtentFont(f, digits);
            return 3 * (L + v.cx + U) <= cx - 44 && v.cy <= cy / 8;
        };
        // Font 4 is the largest candidate for the small fields. Each one above the chosen font
        // must fail, which proves the choice is the largest that fits and not merely one that
        // fits.
        for (int bigger = 4; bigger > l.smallFont; --bigger) EXPECT_FALSE(smallFits(bigger)) << bigger;
        EXPECT_TRUE((l.Lb + l.Vb + l.Ub <= cx - 40 && l.Hb <= cy / 6) || l.largeFont == 0);
        if (l.largeFont < FontRange::kCount - 1) {
            const plat::Font& f = g.fontRange.Get(l.largeFont + 1);
            const int w = utils::GetTextExtentFont(f, "RMS:").cx + utils::GetTextExtentFont(f, digits).cx +
                          utils::GetTextExtentFont(f, " mm/s").cx;
            EXPECT_FALSE(w <= cx - 40 && utils::GetTextExtentFont(f, "RMS:").cy <= cy / 6) << "a larger font would fit";
        }
        // Rows and columns.
        const int width = l.L + l.V + l.U;
        // Both halves are divided as integers separately; merging them into one division could
        // shift the result by a pixel when the widths are odd.
        EXPECT_EQ(l.left, cx / 2 - (3 * width + 40) / 2);
        const plat::Rect count = wnd->FieldRow(KpWnd::kCount).label.GetWindowRect();
        EXPECT_EQ(count, (plat::Rect{l.left, 2, l.left + l.L, l.H + 2}));
        // Third column, second row. Columns advance by width + 20 and rows by their height + 2, so
        // the tops are 2, H + 4 and 2H + 6, and the last row ends at D = 3H + Hb + 8.
        const plat::Rect fPercent = wnd->FieldRow(KpWnd::kFrequencyPercent).unit.GetWindowRect();
        EXPECT_EQ(fPercent, (plat::Rect{l.left + 2 * (width + 20) + l.L + l.V, l.H + 4, l.left + 2 * (width + 20) + width,
                                        2 * l.H + 4}));
        const plat::Rect big = wnd->FieldRow(KpWnd::kLevel).value.GetWindowRect();
        const int bigX = cx / 2 - (l.Lb + l.Vb + l.Ub) / 2;
        EXPECT_EQ(big, (plat::Rect{bigX + l.Lb, 2 * l.H + 6, bigX + l.Lb + l.Vb, 2 * l.H + 6 + l.Hb}));
        const plat::Rect dvt = wnd->FieldRow(KpWnd::kLevelDvt).label.GetWindowRect();
        EXPECT_EQ(dvt.left, l.left + width + 20);
        EXPECT_EQ(dvt.bottom, l.D);
        EXPECT_EQ(l.D, 3 * l.H + l.Hb + 8);
        // The value line and the graphs below it in three equal bands.
        EXPECT_EQ(wnd->ValueLine().GetWindowRect(), (plat::Rect{10, l.D + 1, cx - 2, l.D + 1 + 2 * l.T}));
        // J is the bottom of the value line and K a third of what remains, rounded down. The last
        // graph ends at cy - 1 instead of J + 3K, so it takes up the remainder of the division.
        const int J = l.D + 2 * l.T + 1, K = (cy - J) / 3;
        EXPECT_EQ(l.graphs[0], (plat::Rect{1, J + 1, cx - 2, J + K}));
        EXPECT_EQ(l.graphs[2], (plat::Rect{1, J + 2 * K + 1, cx - 2, cy - 1}));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(wnd->Graph(i).GetWindowRect(), l.graphs[size_t(i)]) << i;
    }
}

TEST_F(KpWndTest, PixelsOfTheFieldsAndGraphs) {
    Open({640, 480});
    KpValues v;
    v.levels = {9.0, 9.2};
    v.frequencies = {80.0, 80.1};
    for (int i = 0; i < 2048; ++i) v.time.push_back(3.0 * ((i / 100) % 2 ? 1 : -1));
    wnd->ShowValues(v);
    const GuiResources& g = GuiResources::Global();
    // The added 1 is the board channel set in SetUp.
    const plat::Color channel = g.signalColors[2 + 1].color;
    const KpWnd::Layout& l = wnd->GetLayout();
    // The big level value is drawn in the channel's colour.
    EXPECT_GT(CountIn(wnd->FieldRow(KpWnd::kLevel).value.GetWindowRect(), channel), 20);
    // Between the rows and left of the fields: the background.
    EXPECT_EQ(Pixel(1, 1), g.brBackground.color);
    EXPECT_EQ(Pixel(l.left / 2, l.D / 2), g.brBackground.color);
    // The value line has text on it (small and smoothed: anything off the background).
    const plat::Rect line = wnd->ValueLine().GetWindowRect();
    EXPECT_LT(CountIn(line, g.brBackground.color), line.Width() * line.Height() - 20);
    // Each graph paints its own area (not the window's background throughout).
    for (const plat::Rect& r : l.graphs) EXPECT_LT(CountIn(r, g.brBackground.color), r.Width() * r.Height()) << r.top;
    Look("kp_wnd_640");
    // The view changes before the window is built again, so the new layout makes the frequency the
    // big field. Its text is the median of 80.0 and 80.1.
    config.qr7.view = 1;
    wnd.reset();
    Open({400, 300});
    wnd->ShowValues(v);
    EXPECT_EQ(wnd->FieldRow(KpWnd::kFrequency).value.text, "80.050000");
    EXPECT_GT(CountIn(wnd->FieldRow(KpWnd::kFrequency).value.GetWindowRect(), channel), 20) << "frequency is big";
    Look("kp_wnd_400_view1");
}

} // namespace
