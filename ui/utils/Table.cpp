/*
 * Collects cells on a grid, turns their measured sizes into pixel boundaries and draws each cell
 * into the rectangle between its boundaries. The adding methods all go through Place, which
 * records the range a cell covers and grows the grid. Layout then measures the stored cells;
 * GetSize and Draw only read the boundaries it left, so it has to run again after cells are added
 * or change size. The text cells measure with the same fonts they draw with.
 */
#include "ui/utils/Table.h"

#include <algorithm>
#include <map>
#include <utility>

namespace Tools {

namespace {

// Boundaries [0, b1, ... bCount]: boundary i is the largest of boundary i-1 and
// boundary[first] + extent over the cells that end at i.
std::vector<int32_t> boundaries(uint32_t count, const std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>>& byEnd) {
    // Widths 30 for column 0, 20 for column 1 and 60 for a cell over both give 0, 30, 60: the last
    // boundary is the largest of 30, 30 + 20 and 0 + 60. The extra width of a spanning cell thus
    // goes to its last column.
    std::vector<int32_t> b(static_cast<size_t>(count) + 1, 0);
    for (size_t i = 1; i <= count; ++i) {
        // Starting from the previous boundary keeps the list from decreasing; a column or row in
        // which no cell ends gets no size of its own.
        b[i] = b[i - 1];
        const auto it = byEnd.find(static_cast<int32_t>(i));
        if (it == byEnd.end())
            continue;
        // Place makes each span at least 1, so first is below i and its boundary is already final.
        for (const auto& [first, extent] : it->second)
            b[i] = std::max(b[i], b[static_cast<size_t>(first)] + extent);
    }
    return b;
}

// Draws one text with its own font, colour and flags, leaving the context as it was.
void draw_text(plat::Dc& dc, const std::string& text, utils::FontSlot font, unsigned format, plat::Color color,
               const plat::Rect& r) {
    dc.Save();
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SelectFont(font ? *font : plat::Font{});
    dc.SetTextColor(color);
    dc.DrawText(text, r, format);
    dc.Restore();
}

} // namespace

void Table::Place(const TableCellPtr& cell, int column, int row, int columnSpan, int rowSpan, bool moveCursor) {
    // A negative position has no column boundary to start from.
    if (column < 0 || row < 0)
        return;
    // A span of 0 would end a cell where it starts and make its column depend on itself.
    columnSpan = std::max(columnSpan, 1);
    rowSpan = std::max(rowSpan, 1);
    const int32_t endColumn = column + columnSpan;
    const int32_t endRow = row + rowSpan;
    // A null cell is not stored, yet it still grows the grid and moves the cursor, so it works as
    // a gap.
    if (cell)
        cells_.push_back(Placed{column, row, endColumn, endRow, cell});
    columnCount_ = std::max(columnCount_, static_cast<uint32_t>(endColumn));
    rowCount_ = std::max(rowCount_, static_cast<uint32_t>(endRow));
    if (moveCursor) {
        // The cursor stays on the cell's first row even when the cell spans several; nothing
        // reserves the covered places in the rows below.
        cursorColumn_ = endColumn;
        cursorRow_ = row;
    }
}

void Table::Add(const TableCellPtr& cell) { Place(cell, cursorColumn_, cursorRow_, 1, 1, true); }

void Table::Add(const TableCellPtr& cell, int columnSpan, int rowSpan) {
    Place(cell, cursorColumn_, cursorRow_, columnSpan, rowSpan, true);
}

void Table::AddAt(const TableCellPtr& cell, int column, int row) { Place(cell, column, row, 1, 1, true); }

void Table::Put(const TableCellPtr& cell) { Place(cell, cursorColumn_, cursorRow_, 1, 1, false); }

void Table::NewRow() {
    ++cursorRow_;
    cursorColumn_ = 0;
}

void Table::Layout() {
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> byEndColumn;
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> byEndRow;
    for (const Placed& p : cells_) {
        // A nested table reports the result of its own last Layout, so inner tables must be laid
        // out before the outer one.
        const plat::Size size = p.cell->GetSize();
        byEndColumn[p.endColumn].emplace_back(p.firstColumn, size.cx);
        byEndRow[p.endRow].emplace_back(p.firstRow, size.cy);
    }
    columns_ = boundaries(columnCount_, byEndColumn);
    rows_ = boundaries(rowCount_, byEndRow);
}

void Table::Clear() {
    cells_.clear();
    columns_.clear();
    rows_.clear();
    columnCount_ = rowCount_ = 0;
    cursorColumn_ = cursorRow_ = 0;
}

plat::Size Table::GetSize() const {
    return {columns_.empty() ? 0 : columns_.back(), rows_.empty() ? 0 : rows_.back()};
}

void Table::Draw(plat::Dc& dc, int left, int top, int, int) {
    for (const Placed& p : cells_) {
        // The end index is larger than the first, so this one test covers both. Before the first
        // Layout the lists are empty and nothing is drawn.
        if (static_cast<size_t>(p.endColumn) >= columns_.size() || static_cast<size_t>(p.endRow) >= rows_.size())
            continue;
        p.cell->Draw(dc, left + columns_[static_cast<size_t>(p.firstColumn)], top + rows_[static_cast<size_t>(p.firstRow)],
                     left + columns_[static_cast<size_t>(p.endColumn)], top + rows_[static_cast<size_t>(p.endRow)]);
    }
}

TableStrCell::TableStrCell(std::string text, utils::FontSlot font, unsigned format, plat::Color color)
    : text_(std::move(text)), font_(font), format_(format), color_(color) {}

plat::Size TableStrCell::GetSize() const { return utils::GetTextExtentFont(font_, text_); }

void TableStrCell::Draw(plat::Dc& dc, int left, int top, int right, int bottom) {
    draw_text(dc, text_, font_, format_, color_, {left, top, right, bottom});
}

TableStr2Cell::TableStr2Cell(std::string text1, utils::FontSlot font1, unsigned format1, plat::Color color1,
                             std::string text2, utils::FontSlot font2, unsigned format2, plat::Color color2)
    : text1_(std::move(text1)), font1_(font1), format1_(format1), color1_(color1), text2_(std::move(text2)),
      font2_(font2), format2_(format2), color2_(color2) {}

plat::Size TableStr2Cell::GetSize() const {
    plat::Size size = utils::GetTextExtentFont(font1_, text1_);
    if (!text2_.empty()) {
        const plat::Size second = utils::GetTextExtentFont(font2_, text2_);
        // The gap is a space in the first font plus 5 pixels: widths 40 and 30 with a 4-pixel
        // space give 79. An empty second text adds no gap.
        size.cx += second.cx + utils::GetTextExtentFont(font1_, " ").cx + 5;
        size.cy = std::max(size.cy, second.cy);
    }
    return size;
}

void TableStr2Cell::Draw(plat::Dc& dc, int left, int top, int right, int bottom) {
    const plat::Rect r{left, top, right, bottom};
    // Both texts get the whole rectangle, so only their format flags keep them apart, such as left
    // for one and right for the other.
    draw_text(dc, text1_, font1_, format1_, color1_, r);
    draw_text(dc, text2_, font2_, format2_, color2_, r);
}

TableSpaceCell::TableSpaceCell(std::string text, utils::FontSlot font, uint32_t heightPercent)
    : text_(std::move(text)), font_(font), heightPercent_(heightPercent) {}

plat::Size TableSpaceCell::GetSize() const {
    plat::Size size = utils::GetTextExtentFont(font_, text_);
    // Multiplying in 64 bits before dividing avoids overflow and rounds down: a height of 15 at 50
    // percent gives 7.
    size.cy = static_cast<int>(static_cast<int64_t>(size.cy) * heightPercent_ / 100);
    return size;
}

} // namespace Tools
