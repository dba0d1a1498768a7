#include "ui/widgets/TextBar.h"

#include "ui/text/TextExtent.h"

bool TextBar::Create(plat::Window* parent, const plat::Rect& rect, const std::string& text) {
    text_ = text;
    if (!CreateChild(parent, rect, 0)) return false;
    Repaint();
    return true;
}

void TextBar::Repaint() {
    if (!memDC) return;
    Draw(*memDC);
    PaintNow();
}

void TextBar::Draw(plat::Dc& dc) {
    dc.Save();
    if (font) dc.SelectFont(*font);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(textColor);
    if (brush) dc.FillRect(clientRect, *brush);
    dc.DrawText(text_, clientRect, format | plat::DT_NOPREFIX);
    dc.Restore();
}

void TextLines::SetCount(int n) {
    lines.assign(static_cast<size_t>(std::max(0, n)), TextLine{});
}

// no program calls this: no text line set is cleared on its own
void TextLines::ClearTexts() {
    for (auto& l : lines) l.text.clear();
}

void TextLines::Layout(const plat::Rect& area, int lineHeight) {
    if (lines.empty()) return;
    const int count = Count();
    const int y0 = (area.top + area.bottom) / 2 - lineHeight * count / 2;
    for (int i = 0; i < count; ++i)
        lines[i].rect = {area.left, y0 + i * lineHeight, area.right, y0 + (i + 1) * lineHeight};
}

void TextLines::Draw(plat::Dc& dc) const {
    for (const auto& l : lines)
        dc.DrawText(l.text, l.rect, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

void TextTable::Create(int rows, int columns, const plat::Font* font) {
    rows = std::max(0, rows);
    columns = std::max(0, columns);
    rows_ = allocatedRows_ = rows;
    columns_ = columns;
    font_ = font;
    cells_.assign(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(columns)));
    columnWidths_.assign(static_cast<size_t>(columns), 40);
}

// no program calls this: no table changes its row count
void TextTable::SetRowCount(int n) {
    n = std::max(0, n);
    if (n > allocatedRows_) {
        allocatedRows_ = n;
        cells_.assign(static_cast<size_t>(n), std::vector<std::string>(static_cast<size_t>(columns_)));
    }
    rows_ = n;
}

void TextTable::SetAllColumnWidths(int w) {
    for (auto& c : columnWidths_) c = w;
}

// no program calls this: no table sets one column's width
void TextTable::SetColumnWidth(int column, int w) {
    if (column < 0 || column >= columns_) return;
    columnWidths_[column] = w;
}

void TextTable::SetCell(const std::string& text, int row, int column, bool grow) {
    if (row < 0 || row >= allocatedRows_ || column < 0 || column >= columns_) return;
    cells_[row][column] = text;
    if (!grow) return;
    const int w = font_ ? utils::GetTextExtentFont(*font_, text).cx : utils::GetTextExtentFont(nullptr, text).cx;
    if (columnWidths_[column] < w + 5) columnWidths_[column] = w + 5;
}

int TextTable::Draw(plat::Dc& dc, const plat::Rect& area) {
    dc.Save();
    if (font_) dc.SelectFont(*font_);
    dc.SetBkMode(plat::BkMode::Transparent);
    rowHeight_ = std::max(1, utils::GetDcFontHeight(dc));
    rect_ = area;
    int total = 0;
    for (int w : columnWidths_) total += w;
    rect_.left = area.right - total;
    int n = rows_;
    if (rows_ * rowHeight_ > area.Height()) n = std::max(0, area.Height()) / rowHeight_;
    if (n > 1) {
        rect_.bottom = area.top + n * rowHeight_;
        dc.Rectangle(rect_);
        for (int r = 0; r < n; ++r) {
            int x = rect_.left;
            const int y = area.top + r * rowHeight_;
            for (int c = 0; c < columns_; ++c) {
                const plat::Rect cell{x, y, x + columnWidths_[c], y + rowHeight_};
                dc.DrawText(cells_[r][c], cell, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_NOPREFIX);
                x += columnWidths_[c];
            }
        }
    }
    dc.Restore();
    return n;
}
