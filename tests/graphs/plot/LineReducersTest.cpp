// Plot line reducers: which points a run keeps, gaps at a flush, bars merged
// per pixel column, and what lands on a bitmap (a dense trace filled as one
// span per pixel column against its points stroked as one line).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <utility>
#include <vector>

#include "graphs/plot/LineReducers.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"

using namespace k2200;

namespace {

using Line = std::vector<std::pair<int, int>>;

struct LineRecorder {
    std::vector<Line> lines;
    PolylineReducer::DrawPolyline Sink() {
        return [this](const std::vector<plat::PointF>& pts) {
            Line l;
            for (const plat::PointF& p : pts)
                l.emplace_back(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
            lines.push_back(l);
        };
    }
};

TEST(PolylineReducer, RunsKeepFirstExtremesAndLast) {
    struct Case {
        const char* name;
        Line in;
        std::vector<Line> drawn;
    };
    const Case cases[] = {
        {"vertical run", {{5, 10}, {5, 20}, {5, 15}, {6, 15}}, {{{5, 10}, {5, 20}, {5, 15}, {6, 15}}}},
        {"single point draws nothing", {{3, 3}}, {}},
        {"repeated point is one point", {{3, 3}, {3, 3}, {3, 3}}, {}},
        {"horizontal run", {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 9}}, {{{0, 7}, {3, 7}, {4, 9}}}},
        {"column of many samples",
         {{0, 0}, {1, 50}, {1, 10}, {1, 90}, {1, 40}, {1, 60}, {2, 5}},
         {{{0, 0}, {1, 50}, {1, 10}, {1, 90}, {1, 60}, {2, 5}}}},
        {"diagonal keeps every point", {{0, 0}, {1, 1}, {2, 2}}, {{{0, 0}, {1, 1}, {2, 2}}}},
        // The line goes to the extremes in the order the signal reached them.
        {"column reaching its maximum first",
         {{0, 0}, {1, 50}, {1, 90}, {1, 40}, {1, 10}, {1, 60}, {2, 5}},
         {{{0, 0}, {1, 50}, {1, 90}, {1, 10}, {1, 60}, {2, 5}}}},
        {"row going back behind its first point",
         {{3, 7}, {5, 7}, {1, 7}, {2, 7}, {4, 9}},
         {{{3, 7}, {5, 7}, {1, 7}, {2, 7}, {4, 9}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineRecorder rec;
        PolylineReducer r(rec.Sink());
        for (auto [x, y] : c.in) r.AddPoint(x, y);
        r.Flush();
        EXPECT_EQ(rec.lines, c.drawn);
    }
}

TEST(PolylineReducer, FlushLeavesAGap) {
    LineRecorder rec;
    PolylineReducer r(rec.Sink());
    r.AddPoint(0, 0);
    r.AddPoint(1, 5);
    r.Flush();
    r.Flush(); // nothing more
    r.AddPoint(3, 5);
    r.AddPoint(4, 0);
    r.Flush();
    const std::vector<Line> want = {{{0, 0}, {1, 5}}, {{3, 5}, {4, 0}}};
    EXPECT_EQ(rec.lines, want) << "no line joins (1,5) and (3,5)";
}

TEST(VerticalLineMerger, OneLinePerColumnUpToItsTop) {
    std::vector<std::array<int, 3>> drawn;
    VerticalLineMerger m([&](int x, int base, int top) { drawn.push_back({x, base, top}); }, 100);
    m.AddPoint(3, 40);
    m.AddPoint(3, 25);
    m.AddPoint(3, 30);
    EXPECT_TRUE(drawn.empty());
    m.AddPoint(4, 50);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], (std::array<int, 3>{3, 100, 25}));
    m.Flush();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1], (std::array<int, 3>{4, 100, 50}));
    m.Flush();
    EXPECT_EQ(drawn.size(), 2u) << "a flush without an open column draws nothing";
}

TEST(PolylineReducer, DrawsOnPixelCentres) {
    plat::Bitmap bmp(40, 40);
    plat::Dc dc(bmp);
    dc.FillRect(plat::Rect{0, 0, 40, 40}, plat::RGB(255, 255, 255));
    const plat::AaPen pen{plat::RGB(0, 0, 255), 1.0};
    {
        PolylineReducer r(dc, pen);
        for (int i = 0; i < 1000; ++i) r.AddPoint(10 + i / 100, 20); // ten columns, one row
        r.AddPoint(19, 30);
        r.Flush();
        r.AddPoint(30, 5);
        r.AddPoint(30, 35);
        r.Flush();
    }
    EXPECT_EQ(bmp.GetPixel(11, 20), plat::RGB(0, 0, 255));
    EXPECT_EQ(bmp.GetPixel(15, 20), plat::RGB(0, 0, 255));
    EXPECT_EQ(bmp.GetPixel(15, 21), plat::RGB(255, 255, 255)) << "a one-pixel line on its row only";
    EXPECT_EQ(bmp.GetPixel(19, 25), plat::RGB(0, 0, 255));
    EXPECT_EQ(bmp.GetPixel(30, 20), plat::RGB(0, 0, 255));
    EXPECT_EQ(bmp.GetPixel(25, 20), plat::RGB(255, 255, 255)) << "the flush left a gap";

    VerticalLineMerger bars(dc, pen, 38);
    bars.AddPoint(2, 30);
    bars.AddPoint(2, 25);
    bars.Flush();
    EXPECT_EQ(bmp.GetPixel(2, 27), plat::RGB(0, 0, 255));
    EXPECT_EQ(bmp.GetPixel(2, 22), plat::RGB(255, 255, 255));
}

// A sine of three periods with noise, lifted by step from two fifths to four
// fifths of the samples (both jumps on a column's edge), as integer pixels:
// the samples spread evenly over 190 columns from x = 5 of a 200 x 140 picture.
std::vector<std::pair<int, int>> sine_trace_pixels(int samples, double noise, double step) {
    std::vector<std::pair<int, int>> px;
    unsigned seed = 7;
    for (int i = 0; i < samples; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double r = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
        const bool lifted = i >= samples * 2 / 5 && i < samples * 4 / 5;
        const double v = 70 - 45 * std::sin(2 * M_PI * 3 * i / samples) + 2 * noise * r + (lifted ? step : 0);
        px.emplace_back(5 + static_cast<int>(static_cast<long long>(i) * 190 / samples),
                        static_cast<int>(std::lround(v)));
    }
    return px;
}

constexpr plat::Color kTraceSheet = plat::RGB(255, 255, 255);

// The trace through the reducer, drawn by its own drawing on the context
// (spans where they fit) or as its points stroked in one plain line (the
// picture before spans).
plat::Bitmap draw_reduced_trace(const std::vector<std::pair<int, int>>& px, bool spans,
                                const plat::AaPen& pen = {plat::RGB(0, 0, 0), 1.0},
                                plat::DrawMode mode = plat::DrawMode::Copy) {
    plat::Bitmap bmp(200, 140);
    plat::Dc dc(bmp);
    dc.FillRect(plat::Rect{0, 0, 200, 140}, kTraceSheet);
    dc.SetDrawMode(mode);
    auto run = [&](PolylineReducer& r) {
        for (auto [x, y] : px) r.AddPoint(x, y);
        r.Flush();
    };
    if (spans) {
        PolylineReducer r(dc, pen);
        run(r);
    } else {
        PolylineReducer r([&](const std::vector<plat::PointF>& pts) { dc.PolylineAA(pts, pen); });
        run(r);
    }
    return bmp;
}

// The largest channel difference of a picture from the stroked one, per pixel
// column apart for the rows within endRows of the ends of the column's
// stroked ink and the rows beyond (also rows of a column the stroke left
// blank).
struct TraceDifference {
    int atEnds = 0, inside = 0;
    int endPixels = 0; // pixels differing at the ends
    std::pair<int, int> worstInside{-1, -1};
};

TraceDifference compare_by_column(const plat::Bitmap& got, const plat::Bitmap& want, int endRows) {
    TraceDifference d;
    for (int x = 0; x < want.Width(); ++x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < want.Height(); ++y)
            if (want.GetPixel(x, y) != kTraceSheet) {
                if (top < 0) top = y;
                bottom = y;
            }
        for (int y = 0; y < want.Height(); ++y) {
            const plat::Color g = got.GetPixel(x, y), w = want.GetPixel(x, y);
            int delta = 0;
            for (int shift = 0; shift < 24; shift += 8)
                delta = std::max(delta, std::abs(static_cast<int>((g >> shift) & 0xFF) -
                                                 static_cast<int>((w >> shift) & 0xFF)));
            if (delta == 0) continue;
            if (top >= 0 && std::min(std::abs(y - top), std::abs(y - bottom)) <= endRows) {
                d.atEnds = std::max(d.atEnds, delta);
                ++d.endPixels;
            } else if (delta > d.inside) {
                d.inside = delta;
                d.worstInside = {x, y};
            }
        }
    }
    return d;
}

TEST(PolylineReducer, DenseTraceFilledAsSpansLooksAsStroked) {
    // Measured over these traces: a span's flat end differs from the stroke's
    // rounded one by at most 29 of 255 in the two rows at each end of a
    // column's ink; a stretch stroked apart from the rest of the line rounds
    // where it overlaps itself at most one level differently.
    constexpr int kEndRows = 2, kEndTolerance = 40, kInsideTolerance = 1;
    struct Case {
        const char* name;
        int samples;
        double noise, step;
        bool spans; // else the same picture as the stroke
    };
    const Case cases[] = {
        {"dense, noisy", 20000, 8, 0, true},
        {"dense, smooth", 20000, 0, 0, true},
        {"dense with jumps", 20000, 2, 40, true}, // the jump's columns are stroked
        {"sparse", 60, 8, 0, false},
        {"steep, three samples a column", 570, 0, 0, false}, // the lines between columns leave every run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto px = sine_trace_pixels(c.samples, c.noise, c.step);
        const plat::Bitmap want = draw_reduced_trace(px, false), got = draw_reduced_trace(px, true);
        const TraceDifference d = compare_by_column(got, want, kEndRows);
        if (!c.spans) {
            EXPECT_EQ(d.atEnds, 0);
            EXPECT_EQ(d.inside, 0) << "at " << d.worstInside.first << ", " << d.worstInside.second;
            continue;
        }
        EXPECT_GT(d.endPixels, 0) << "no column was filled as a span";
        EXPECT_LE(d.atEnds, kEndTolerance);
        EXPECT_LE(d.inside, kInsideTolerance) << "at " << d.worstInside.first << ", " << d.worstInside.second;
    }
}

TEST(PolylineReducer, OtherPensAndXorStrokeTheWholeLine) {
    struct Case {
        const char* name;
        plat::AaPen pen;
        plat::DrawMode mode;
    };
    const plat::Color ink = plat::RGB(0, 0, 0);
    Case cases[] = {
        {"translucent", {ink, 1.0, 125}, plat::DrawMode::Copy},
        {"two pixels wide", {ink, 2.0}, plat::DrawMode::Copy},
        {"dotted", {ink, 1.0}, plat::DrawMode::Copy},
        {"dashed", {ink, 1.0}, plat::DrawMode::Copy},
        {"mitre joins", {ink, 1.0}, plat::DrawMode::Copy},
        {"XOR", {plat::RGB(0, 0, 200), 1.0}, plat::DrawMode::Xor}, // span and stroke would flip their overlap back
    };
    cases[2].pen.dotted = true;
    cases[3].pen.dash = 3;
    cases[4].pen.join = plat::LineJoin::Miter;
    const auto px = sine_trace_pixels(20000, 8, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceDifference d = compare_by_column(draw_reduced_trace(px, true, c.pen, c.mode),
                                                    draw_reduced_trace(px, false, c.pen, c.mode), 2);
        EXPECT_EQ(d.atEnds, 0);
        EXPECT_EQ(d.inside, 0) << "at " << d.worstInside.first << ", " << d.worstInside.second;
    }
}

} // namespace
