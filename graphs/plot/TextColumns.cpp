/*
 * Lays out small pieces of text from sizes measured with the device context at drawing time, so
 * nothing is cached and the selected font matters. The table measures each column over all rows
 * and then fills the cells from the right edge leftwards. The text line looks up a font for each
 * run and moves the left edge on by that run's measured width.
 */
#include "graphs/plot/TextColumns.h"

#include <algorithm>

namespace k2200 {

void TextColumns::AddRow(std::string a, std::string b, std::string c) {
    rows_.push_back({std::move(a), std::move(b), std::move(c)});
}

std::vector<int> TextColumns::ColumnWidths(plat::Dc& dc) const {
    const int mw = dc.GetTextExtent("M").cx;
    std::vector<int> widths(minWidths_.size());
    for (size_t c = 0; c < widths.size(); ++c) {
        widths[c] = minWidths_[c] * mw;
        for (const auto& row : rows_)
            if (c < row.size()) widths[c] = std::max(widths[c], dc.GetTextExtent(row[c]).cx);
    }
    return widths;
}

void TextColumns::Draw(plat::Dc& dc, const plat::Rect& rect) const {
    const int mh = dc.GetTextExtent("M").cy;
    const std::vector<int> widths = ColumnWidths(dc);
    int y = rect.top;
    for (const auto& row : rows_) {
        int x = rect.right;
        // c is unsigned, so it is decremented inside the test: three columns give 2, 1, 0. With a
        // right edge of 300 and widths 40, 50 and 60 the cells start at 240, 190 and 150.
        for (size_t c = widths.size(); c-- > 0;) {
            const plat::Rect cell{x - widths[c], y, x, y + mh};
            const unsigned align = c < alignments_.size() ? alignments_[c] : plat::DT_LEFT;
            if (c < row.size()) dc.DrawText(row[c], cell, align | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
            x = cell.left;
        }
        y += mh;
    }
}

void TextRuns::SetFontLevel(int level) {
    // Worked out from fontStep and not from the last font, so repeated calls do not add up: step 5
    // at level 4 is clamped to 7, and level 0 brings back 5.
    for (Run& r : runs_) r.font = std::clamp(r.fontStep + level, 0, 7);
}

const plat::Font& TextRuns::FontOf(const Run& run) const {
    return (*fonts_)[static_cast<size_t>(std::clamp(run.font < 0 ? run.fontStep : run.font, 0, 7))].font;
}

plat::Size TextRuns::Measure(plat::Dc& dc) const {
    const plat::Font saved = dc.GetFont();
    plat::Size total{0, 0};
    for (const Run& r : runs_) {
        dc.SelectFont(FontOf(r));
        const plat::Size s = dc.GetTextExtent(r.text);
        total.cx += s.cx;
        total.cy = std::max(total.cy, s.cy);
    }
    dc.SelectFont(saved);
    return total;
}

void TextRuns::Draw(plat::Dc& dc, plat::Rect rect) const {
    for (const Run& r : runs_) {
        dc.SelectFont(FontOf(r));
        dc.DrawText(r.text, rect, plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
        rect.left += dc.GetTextExtent(r.text).cx;
    }
}

} // namespace k2200
