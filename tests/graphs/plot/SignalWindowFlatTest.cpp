// The spectrogram: level to palette index, cells against the numpy reference
// (tests/data/graphs/make_reference.py), rows stacked by z, column reduction
// to the largest level, missing levels left unpainted, the colour bar.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "graphs/plot/Palette.h"
#include "graphs/plot/SignalWindowFlat.h"
#include "ui/widgets/ScreenLayout.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/ReferenceData.h"

using namespace k2200;

namespace {

constexpr plat::Color kBlank = plat::RGB(255, 255, 255);

// The cases follow 256 * (1 + dB / range), truncated: 0.1 is -20 dB, which gives 256 * 40 / 60 =
// 170. Levels over the reference stop at 257, those under the range at -1. A level or reference
// that is zero or negative has no logarithm and gives 0.
TEST(PaletteIndex, DecibelsBelowTheReference) {
    struct Case {
        double value, reference, range;
        int index;
    };
    const Case cases[] = {
        {1, 1, 60, 256},     {0.1, 1, 60, 170}, {0.001, 1, 60, 0}, {10, 1, 60, 257},
        {1e-9, 1, 60, -1},   {0, 1, 60, 0},     {-3, 1, 60, 0},    {1, 0, 60, 0},
        {DBL_MAX, 1, 60, 257},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelToPaletteIndex(c.value, c.reference, c.range), c.index) << c.value;
}

// Leaves both axes unrounded so that cell edges follow the ranges set, and starts on a white sheet
// so that unpainted cells can be told from painted ones.
class FlatTest : public ::testing::Test {
protected:
    FlatTest() : bmp(500, 300), dc(bmp) {
        dc.FillRect({0, 0, 500, 300}, kBlank);
        w.axisX.SetRounding(false);
        w.axisY.SetRounding(false);
        w.SetRect({0, 0, 500, 300}, 0, true);
    }
    // Reads a band half way between its two z limits, where a pixel of rounding at an edge cannot
    // pick the neighbouring trace.
    int RowMiddle(double zTop, double zBottom) const {
        return (w.MapPoint(0, zTop).y + w.MapPoint(0, zBottom).y) / 2;
    }
    plat::Bitmap bmp;
    plat::Dc dc;
    SignalWindowFlat w;
};

TEST_F(FlatTest, CellsMatchTheReference) {
    const testsupport::ReferenceData ref("graphs/level_map.txt");
    const std::vector<double>& levels = ref["levels"];
    const std::vector<double>& index = ref["index"];
    constexpr int kTraces = 6, kLines = 40;
    // Must stop the test on a short file, since the row pointers below are computed from these two
    // counts.
    ASSERT_EQ(levels.size(), static_cast<size_t>(kTraces * kLines));
    std::vector<const double*> rows;
    std::vector<double> z;
    for (int k = 0; k < kTraces; ++k) {
        rows.push_back(levels.data() + k * kLines);
        // Trace k has z = k + 1 on an axis from 0, so it fills the band from k to k + 1, which is
        // where RowMiddle(k + 1, k) reads.
        z.push_back(k + 1);
    }
    w.axisX.SetRange(0, kLines - 1);
    w.axisY.SetRange(0, kTraces);
    // If lines shared a column, the largest would win and a cell could not be compared with its
    // own reference index.
    ASSERT_GT(w.PlotRect().right - w.PlotRect().left, kLines) << "one column or more per line";
    w.SelectClip(dc);
    // Line 0 (the DC line) is never painted: a loud level there shows nowhere.
    std::vector<double> loud = levels;
    for (int k = 0; k < kTraces; ++k) loud[static_cast<size_t>(k * kLines)] = 1e9;
    for (int k = 0; k < kTraces; ++k) rows[static_cast<size_t>(k)] = loud.data() + k * kLines;
    w.DrawSpectrogram(dc, rows, z.data(), 2.0, 60.0, 0, kLines - 1);
    w.ReleaseClip(dc);
    const Palette& p = Palette::Get();
    for (int k = 0; k < kTraces; ++k) {
        const int y = RowMiddle(k + 1, k);
        EXPECT_EQ(bmp.GetPixel(w.PlotRect().left, y), bmp.GetPixel(w.MapPoint(1, 0).x, y))
            << "line 1's cell begins at the plot's left edge; line 0 of trace " << k << " has none";
        for (int i = 1; i < kLines; ++i) {
            const int x = w.MapPoint(i, 0).x;
            const int want = static_cast<int>(index[static_cast<size_t>(k * kLines + i)]);
            const plat::Color got = bmp.GetPixel(x, y);
            if (want < 0) EXPECT_EQ(got, kBlank) << "missing level of trace " << k << " line " << i;
            else EXPECT_EQ(got, p.ColourAt(want)) << "trace " << k << " line " << i << " index " << want;
        }
    }
}

TEST_F(FlatTest, RowsStackByZ) {
    // Against a reference of 1 and a range of 60 dB, 1.0 has index 256 and is painted with the
    // last entry, 255; 0.001 is -60 dB and takes entry 0. The two colours tell which trace owns a
    // band.
    std::vector<double> a(10, 1.0), b(10, 0.001);
    w.axisX.SetRange(0, 9);
    w.axisY.SetRange(0, 10);
    const plat::Rect& plot = w.PlotRect();
    const Palette& p = Palette::Get();
    const int x = w.MapPoint(5, 0).x;

    // One trace: the whole plot height, whatever its z.
    double z1[] = {3};
    w.DrawSpectrogram(dc, {a.data()}, z1, 1, 60, 0, 9);
    EXPECT_EQ(bmp.GetPixel(x, plot.top + 1), p.ColourAt(255));
    EXPECT_EQ(bmp.GetPixel(x, plot.bottom - 1), p.ColourAt(255));

    // The same z first and last: the first trace fills, the others paint nothing.
    dc.FillRect({0, 0, 500, 300}, kBlank);
    double same[] = {4, 7, 4};
    w.DrawSpectrogram(dc, {a.data(), b.data(), b.data()}, same, 1, 60, 0, 9);
    EXPECT_EQ(bmp.GetPixel(x, plot.top + 1), p.ColourAt(255));
    EXPECT_EQ(bmp.GetPixel(x, plot.bottom - 1), p.ColourAt(255));

    // A trace not above the one before it is skipped.
    dc.FillRect({0, 0, 500, 300}, kBlank);
    // The trace at z = 3 lies below the one at 5 and drops out. The first fills 0 to 5, the third
    // goes on from 5 to 8, and above 8 the sheet stays blank.
    double down[] = {5, 3, 8};
    w.DrawSpectrogram(dc, {a.data(), b.data(), b.data()}, down, 1, 60, 0, 9);
    EXPECT_EQ(bmp.GetPixel(x, RowMiddle(5, 0)), p.ColourAt(255));
    EXPECT_EQ(bmp.GetPixel(x, RowMiddle(8, 5)), p.ColourAt(0));
    EXPECT_EQ(bmp.GetPixel(x, RowMiddle(10, 8)), kBlank);
}

TEST_F(FlatTest, ColumnsKeepTheirLargestLevelAndSkipMissing) {
    const int columns = w.PlotRect().right - w.PlotRect().left;
    // About eight lines fall on each pixel column, so 801 and 803 share one, and the 20 missing
    // lines from 1600 cover at least one column completely, the one around 1610.
    const int n = 8 * columns;
    std::vector<double> v(static_cast<size_t>(n), 0.001);
    v[801] = 1.0;     // one loud line among quiet ones
    v[803] = FLT_MAX; // a missing one beside it does not win
    for (int i = 1600; i < 1620; ++i) v[static_cast<size_t>(i)] = DBL_MAX; // whole columns missing
    w.axisX.SetRange(0, n - 1);
    w.axisY.SetRange(0, 1);
    double z[] = {1};
    w.DrawSpectrogram(dc, {v.data()}, z, 1, 60, 0, n - 1);
    const Palette& p = Palette::Get();
    const int y = (w.PlotRect().top + w.PlotRect().bottom) / 2;
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(801, 0).x, y), p.ColourAt(255));
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(400, 0).x, y), p.ColourAt(0));
    // A column with nothing but missing levels has no largest one and must stay unpainted, in
    // contrast to the quiet column at 400, which gets entry 0.
    EXPECT_EQ(bmp.GetPixel(w.MapPoint(1610, 0).x, y), kBlank);
}

TEST_F(FlatTest, ColourBarAndSnapshot) {
    std::vector<std::vector<double>> data(24, std::vector<double>(200));
    std::vector<const double*> rows;
    std::vector<double> z;
    for (int k = 0; k < 24; ++k) {
        for (int i = 0; i < 200; ++i) {
            const double peak = 1.0 / (1 + 0.01 * (i - 60 - 2 * k) * (i - 60 - 2 * k));
            data[k][i] = 1e-3 + peak + 0.1 / (1 + 0.05 * (i - 150) * (i - 150));
        }
        data[k][100 + k] = FLT_MAX;
        rows.push_back(data[k].data());
        z.push_back(k + 1);
    }
    // The bar is half the screen area's height below its top (here 100),
    // not the plot's height.
    const plat::Rect savedWork = ScreenMetrics::Global().workArea;
    // The work area is global state shared with other tests. It has to be replaced before the
    // spectrogram is drawn, since the bar's height comes from it, and is put back after the last
    // drawing call.
    ScreenMetrics::Global().workArea = {0, 20, 550, 240};
    w.axisX.SetRange(0, 199);
    w.axisY.SetRange(0, 24);
    const plat::Rect plot = w.PlotRect();
    w.SelectClip(dc);
    w.DrawSpectrogram(dc, rows, z.data(), 1.0, 60.0, 0, 199);
    w.ReleaseClip(dc);
    w.DrawXAxis(dc, plot);
    w.DrawYAxis(dc, plot);
    w.DrawFrame(dc);

    ScreenMetrics::Global().workArea = savedWork;
    const plat::Rect bar = w.ColourBar();
    EXPECT_EQ(bar.bottom - bar.top, 100);
    // Integer division: a fifteenth of the window's width of 500 is 33 pixels.
    EXPECT_EQ(bar.right - bar.left, 500 / 15);
    EXPECT_LT(bar.right, plot.left) << "left of the y axis";
    const Palette& p = Palette::Get();
    const int xc = (bar.left + bar.right) / 2;
    EXPECT_EQ(bmp.GetPixel(xc, bar.top + 1), p.ColourAt(253)) << "row 1: trunc(256 - 2.56)";
    // Each of the 100 rows lowers the index by 2.56, so row 99 has 256 - 253.44 = 2.56, cut to 2.
    EXPECT_EQ(bmp.GetPixel(xc, bar.top + 99), p.ColourAt(2)) << "the last row";
    // The bar's axis is labelled in decibels relative to the reference, so a "0" must be among its
    // labels.
    bool zeroDb = false;
    for (const AxeLabel& l : w.colourAxis.Labels().Labels()) zeroDb = zeroDb || l.text == "0";
    EXPECT_TRUE(zeroDb);
    EXPECT_TRUE(testsupport::MatchesSnapshot(bmp, "graphs/level_map.png", 48, 200));
}

} // namespace
