#pragma once
// Small text facilities of panels and graphs: TextBar (one text on a coloured
// background), TextLines (lines stacked and centred in a rectangle) and
// TextTable (a grid of texts in a framed rectangle at the right of an area).
#include <string>
#include <vector>

#include "platform/gui/Dc.h"
#include "ui/widgets/DoubleBuffer.h"

class TextBar : public CWndDoubleBuffer {
public:
    // The owner sets these four before Create.
    const plat::Font* font = nullptr;
    const plat::Brush* brush = nullptr;
    plat::Color textColor = plat::RGB(0, 0, 0);
    unsigned format = plat::DT_LEFT;

    bool Create(plat::Window* parent, const plat::Rect& rect, const std::string& text);
    void SetText(const std::string& text) { text_ = text; }
    const std::string& Text() const { return text_; }
    // Paints the current text and shows it at once.
    void Repaint();

protected:
    void OnResized(int, int) override {}
    void Draw(plat::Dc& dc) override;

private:
    std::string text_;
};

struct TextLine {
    plat::Rect rect;
    std::string text;
};

class TextLines {
public:
    // Replaces the lines by n empty ones.
    void SetCount(int n);
    int Count() const { return static_cast<int>(lines.size()); }
    // Empties every text; the rectangles stay.
    void ClearTexts();
    // The lines, lineHeight each, centred vertically in the area.
    void Layout(const plat::Rect& area, int lineHeight);
    // Each text centred in its rectangle with the context's font and colours.
    void Draw(plat::Dc& dc) const;

    std::vector<TextLine> lines;
};

class TextTable {
public:
    void Create(int rows, int columns, const plat::Font* font);
    // Shows n rows; the cells are reallocated (empty) only when n exceeds the
    // allocated rows.
    void SetRowCount(int n);
    void SetAllColumnWidths(int w);
    void SetColumnWidth(int column, int w);
    // Ignored outside the grid; grow widens the column to the text + 5.
    void SetCell(const std::string& text, int row, int column, bool grow);
    const std::string& Cell(int row, int column) const { return cells_[row][column]; }
    // Right-aligned in the area with the context's pen and brush for the
    // frame; returns the number of rows that fit (nothing is drawn for 1 or
    // fewer).
    int Draw(plat::Dc& dc, const plat::Rect& area);

    int AllocatedRows() const { return allocatedRows_; }
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    int ColumnWidth(int column) const { return columnWidths_[column]; }
    int RowHeight() const { return rowHeight_; }
    const plat::Rect& LastRect() const { return rect_; }

private:
    int allocatedRows_ = 0;
    int rows_ = 0;
    int columns_ = 0;
    std::vector<int> columnWidths_;
    int rowHeight_ = 0;
    std::vector<std::vector<std::string>> cells_;
    plat::Rect rect_;
    const plat::Font* font_ = nullptr;
};
