#pragma once
// Text tables: cells laid out on a grid and drawn into a device context. A cell
// may span several columns and rows; column and row boundaries follow from the
// measured sizes of the cells. A table is a cell itself, so tables nest.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Dc.h"
#include "ui/text/TextExtent.h"

namespace Tools {

class TableCell {
public:
    virtual ~TableCell() = default;
    // Width and height in pixels.
    virtual plat::Size GetSize() const = 0;
    virtual void Draw(plat::Dc& dc, int left, int top, int right, int bottom) = 0;
};

using TableCellPtr = std::shared_ptr<TableCell>;

class Table : public TableCell {
public:
    struct Placed {
        int32_t firstColumn = 0;
        int32_t firstRow = 0;
        int32_t endColumn = 0; // the cell covers firstColumn .. endColumn - 1
        int32_t endRow = 0;
        TableCellPtr cell;
    };

    // At the cursor, one column by one row; the cursor moves right of the cell.
    void Add(const TableCellPtr& cell);
    // At the cursor with the given spans; a span below 1 counts as 1.
    void Add(const TableCellPtr& cell, int columnSpan, int rowSpan);
    // At the given column and row, 1 by 1. A negative column or row places nothing.
    void AddAt(const TableCellPtr& cell, int column, int row);
    // At the cursor, 1 by 1, leaving the cursor where it is.
    void Put(const TableCellPtr& cell);
    void NewRow();

    // Computes the boundaries; call after the cells are added, before GetSize and Draw.
    void Layout();
    void Clear();
    bool IsEmpty() const { return cells_.empty(); }
    uint32_t GetColumnCount() const { return columnCount_; }
    uint32_t GetRowCount() const { return rowCount_; }
    const std::vector<int32_t>& ColumnBoundaries() const { return columns_; }
    const std::vector<int32_t>& RowBoundaries() const { return rows_; }

    plat::Size GetSize() const override;
    // Only left and top are used. Cells placed after the last Layout are not drawn.
    void Draw(plat::Dc& dc, int left, int top, int right, int bottom) override;

private:
    void Place(const TableCellPtr& cell, int column, int row, int columnSpan, int rowSpan, bool moveCursor);

    std::vector<Placed> cells_;
    std::vector<int32_t> columns_;
    std::vector<int32_t> rows_;
    uint32_t columnCount_ = 0;
    uint32_t rowCount_ = 0;
    int32_t cursorColumn_ = 0;
    int32_t cursorRow_ = 0;
};

// One text drawn with its font, format flags and colour.
class TableStrCell : public TableCell {
public:
    TableStrCell(std::string text, utils::FontSlot font, unsigned format, plat::Color color);
    plat::Size GetSize() const override;
    void Draw(plat::Dc& dc, int left, int top, int right, int bottom) override;

private:
    std::string text_;
    utils::FontSlot font_;
    unsigned format_;
    plat::Color color_;
};

// Two texts sharing one rectangle, such as a caption and its value.
class TableStr2Cell : public TableCell {
public:
    TableStr2Cell(std::string text1, utils::FontSlot font1, unsigned format1, plat::Color color1, std::string text2,
                  utils::FontSlot font2, unsigned format2, plat::Color color2);
    plat::Size GetSize() const override;
    void Draw(plat::Dc& dc, int left, int top, int right, int bottom) override;

private:
    std::string text1_;
    utils::FontSlot font1_;
    unsigned format1_;
    plat::Color color1_;
    std::string text2_;
    utils::FontSlot font2_;
    unsigned format2_;
    plat::Color color2_;
};

// An invisible spacer as wide as the text and as high as the given percentage
// of the text's height.
class TableSpaceCell : public TableCell {
public:
    TableSpaceCell(std::string text, utils::FontSlot font, uint32_t heightPercent);
    plat::Size GetSize() const override;
    void Draw(plat::Dc&, int, int, int, int) override {}

private:
    std::string text_;
    utils::FontSlot font_;
    uint32_t heightPercent_;
};

} // namespace Tools
