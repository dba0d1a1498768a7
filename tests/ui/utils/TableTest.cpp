#include "ui/utils/Table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace plat;
using Tools::Table;

namespace {

// A cell of a fixed size that records where it was drawn.
class BoxCell : public Tools::TableCell {
public:
    BoxCell(int w, int h, std::vector<Rect>* drawn = nullptr) : size_{w, h}, drawn_(drawn) {}
    Size GetSize() const override { return size_; }
    void Draw(Dc&, int l, int t, int r, int b) override
    {
        if (drawn_)
            drawn_->push_back({l, t, r, b});
    }

private:
    Size size_;
    std::vector<Rect>* drawn_;
};

std::shared_ptr<BoxCell> box(int w, int h, std::vector<Rect>* drawn = nullptr)
{
    return std::make_shared<BoxCell>(w, h, drawn);
}

constexpr Color kWhite = RGB(255, 255, 255);

} // namespace

TEST(Table, EmptyTableHasNoSize)
{
    Table t;
    EXPECT_EQ(t.GetSize(), (Size{0, 0})); // before any layout
    t.Layout();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.GetSize(), (Size{0, 0}));
    EXPECT_EQ(t.GetColumnCount(), 0u);
}

TEST(Table, ColumnsAndRowsFollowTheLargestCells)
{
    Table t;
    t.Add(box(10, 5));
    t.Add(box(30, 8));
    t.NewRow();
    t.Add(box(20, 4));
    t.Add(box(5, 12));
    t.Layout();
    EXPECT_EQ(t.GetColumnCount(), 2u);
    EXPECT_EQ(t.GetRowCount(), 2u);
    EXPECT_EQ(t.ColumnBoundaries(), (std::vector<int32_t>{0, 20, 50}));
    EXPECT_EQ(t.RowBoundaries(), (std::vector<int32_t>{0, 8, 20}));
    EXPECT_EQ(t.GetSize(), (Size{50, 20}));

    Table gaps;
    gaps.AddAt(box(10, 5), 2, 1);
    gaps.Layout();
    EXPECT_EQ(gaps.ColumnBoundaries(), (std::vector<int32_t>{0, 0, 0, 10}));
    EXPECT_EQ(gaps.RowBoundaries(), (std::vector<int32_t>{0, 0, 5}));
}

TEST(Table, SpanningCellWidensOnlyItsLastColumn)
{
    Table t;
    t.Add(box(10, 5));
    t.Add(box(10, 5));
    t.Add(box(10, 5));
    t.NewRow();
    t.Add(box(50, 5), 2, 1); // columns 0 and 1 give 20; the rest goes to column 1
    t.Layout();
    EXPECT_EQ(t.ColumnBoundaries(), (std::vector<int32_t>{0, 10, 50, 60}));

    Table narrow;
    narrow.Add(box(10, 5));
    narrow.Add(box(10, 5));
    narrow.NewRow();
    narrow.Add(box(15, 5), 2, 1); // fits into the two columns
    narrow.Layout();
    EXPECT_EQ(narrow.ColumnBoundaries(), (std::vector<int32_t>{0, 10, 20}));
}

TEST(Table, CursorMovesAsPlacingSays)
{
    std::vector<Rect> drawn;
    Table t;
    t.Add(box(10, 10, &drawn), 2, 2);  // (0,0)-(2,2), cursor to (2,0)
    t.Add(box(5, 5, &drawn));          // (2,0)
    t.Put(box(7, 7, &drawn));          // (3,0), cursor stays at (3,0)
    t.Add(nullptr);                    // nothing placed, cursor to (4,0), counts grow
    t.AddAt(box(3, 3, &drawn), 1, 3);  // (1,3), cursor to (2,3)
    t.Add(box(4, 4, &drawn));          // (2,3)
    EXPECT_EQ(t.GetColumnCount(), 4u);
    EXPECT_EQ(t.GetRowCount(), 4u);
    t.Layout();
    Bitmap bmp(10, 10);
    Dc dc(bmp);
    t.Draw(dc, 100, 200, 0, 0);
    ASSERT_EQ(drawn.size(), 5u);
    const std::vector<int32_t>& c = t.ColumnBoundaries();
    const std::vector<int32_t>& r = t.RowBoundaries();
    EXPECT_EQ(drawn[0], (Rect{100 + c[0], 200 + r[0], 100 + c[2], 200 + r[2]}));
    EXPECT_EQ(drawn[1], (Rect{100 + c[2], 200 + r[0], 100 + c[3], 200 + r[1]}));
    EXPECT_EQ(drawn[2], (Rect{100 + c[3], 200 + r[0], 100 + c[4], 200 + r[1]})); // Put leaves the cursor
    EXPECT_EQ(drawn[3], (Rect{100 + c[1], 200 + r[3], 100 + c[2], 200 + r[4]}));
    EXPECT_EQ(drawn[4], (Rect{100 + c[2], 200 + r[3], 100 + c[3], 200 + r[4]}));
    // The empty placement after Put went to the same column.
    EXPECT_EQ(c[4] - c[3], 7);
}

TEST(Table, OddPlacementsStaySafe)
{
    std::vector<Rect> drawn;
    Table t;
    t.Add(box(10, 10, &drawn), 0, 0); // spans below 1 count as 1
    t.AddAt(box(10, 10, &drawn), -1, 0);
    EXPECT_EQ(t.GetColumnCount(), 1u);
    Bitmap bmp(10, 10);
    Dc dc(bmp);
    t.Draw(dc, 0, 0, 0, 0); // not laid out yet: nothing to draw
    EXPECT_TRUE(drawn.empty());
    t.Layout();
    EXPECT_EQ(t.GetSize(), (Size{10, 10}));
    t.Add(box(10, 10, &drawn)); // placed after the layout
    t.Draw(dc, 0, 0, 0, 0);
    EXPECT_EQ(drawn.size(), 1u);

    t.Clear();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.GetRowCount(), 0u);
    EXPECT_EQ(t.GetSize(), (Size{0, 0}));
    t.Add(box(1, 1));
    t.Layout();
    EXPECT_EQ(t.ColumnBoundaries(), (std::vector<int32_t>{0, 1})); // the cursor went back to 0
}

TEST(Table, TablesNest)
{
    auto inner = std::make_shared<Table>();
    inner->Add(box(10, 4));
    inner->Add(box(6, 4));
    inner->Layout();
    Table outer;
    outer.Add(box(5, 5));
    outer.Add(inner);
    outer.Layout();
    EXPECT_EQ(outer.GetSize(), (Size{21, 5}));
}

TEST(TableCells, TextCellSizes)
{
    const Font f1 = Font::FromPixels(16, "Arial");
    const Font f2 = Font::FromPixels(24, "Arial");
    const Size a = utils::GetTextExtentFont(f1, "Speed");
    const Size b = utils::GetTextExtentFont(f2, "1480 rpm");
    const int blank = utils::GetTextExtentFont(f1, " ").cx;
    ASSERT_GT(blank, 0);

    EXPECT_EQ(Tools::TableStrCell("Speed", &f1, DT_LEFT, 0).GetSize(), a);
    EXPECT_EQ(Tools::TableStr2Cell("Speed", &f1, DT_LEFT, 0, "", &f2, DT_RIGHT, 0).GetSize(), a);
    EXPECT_EQ(Tools::TableStr2Cell("Speed", &f1, DT_LEFT, 0, "1480 rpm", &f2, DT_RIGHT, 0).GetSize(),
              (Size{a.cx + b.cx + blank + 5, std::max(a.cy, b.cy)}));
    EXPECT_EQ(Tools::TableSpaceCell("Speed", &f1, 50).GetSize(), (Size{a.cx, a.cy * 50 / 100}));
    EXPECT_EQ(Tools::TableSpaceCell("Speed", &f1, 0).GetSize().cy, 0);
}

TEST(TableCells, TextCellFollowsItsFontSlot)
{
    Font slot = Font::FromPixels(12, "Arial");
    Tools::TableStrCell cell("Amplitude", &slot, DT_LEFT, 0);
    const Size small = cell.GetSize();
    slot = Font::FromPixels(30, "Arial");
    EXPECT_GT(cell.GetSize().cx, small.cx);
    EXPECT_GT(cell.GetSize().cy, small.cy);
}

TEST(TableCells, DrawingPutsTheTextInItsRectangleAndRestoresTheContext)
{
    const Font font = Font::FromPixels(20, "Arial");
    Bitmap bmp(300, 60);
    bmp.Fill(kWhite);
    Dc dc(bmp);
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkMode(BkMode::Opaque);
    Tools::TableStr2Cell cell("MMM", &font, DT_LEFT | DT_SINGLELINE, RGB(255, 0, 0), "MMM", &font,
                              DT_RIGHT | DT_SINGLELINE, RGB(0, 0, 255));
    cell.Draw(dc, 10, 10, 290, 50);
    bool redLeft = false, blueRight = false, anythingOutside = false;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) {
            const Color c = bmp.GetPixel(x, y);
            if (c == kWhite)
                continue;
            const bool inside = x >= 10 && x < 290 && y >= 10 && y < 50;
            anythingOutside |= !inside;
            redLeft |= x < 100 && GetRValue(c) > 200 && GetBValue(c) < 80;
            blueRight |= x > 200 && GetBValue(c) > 200 && GetRValue(c) < 80;
        }
    EXPECT_TRUE(redLeft);
    EXPECT_TRUE(blueRight);
    EXPECT_FALSE(anythingOutside);
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
}
