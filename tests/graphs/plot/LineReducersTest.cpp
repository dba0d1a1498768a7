// Plot line reducers: which points a run keeps, gaps at a flush, bars merged
// per pixel column, and what lands on a bitmap.
#include <gtest/gtest.h>

#include <array>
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

} // namespace
