/*
 * Paints spectra as a map of coloured cells, with rows stacked upward from the bottom of the plot.
 * DrawSpectrogram turns the z values into row bands and the line numbers into cell edges, passes
 * levels through LevelToPaletteIndex to DrawCell, and finishes with the colour bar. The bar takes
 * its width from the value GetLeftMargin stored, so the margin has to be worked out before
 * anything is painted.
 */
#include "graphs/plot/SignalWindowFlat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/scales/Transform.h"
#include "graphs/plot/DcState.h"
#include "graphs/plot/Palette.h"
#include "graphs/plot/PlotValues.h"
#include "platform/gui/Dc.h"
#include "ui/widgets/ScreenLayout.h"

namespace k2200 {

// Scales decibels so that rangeDb spans 256 steps. With a range of 80 dB, a value at a tenth of
// the reference lies at -20 dB and gives -20 * 3.2 + 256 = 192. The negated comparisons also send
// NaN to index 0, which a test for value <= 0 would let through.
int LevelToPaletteIndex(double value, double reference, double rangeDb) {
    if (!(value > 0) || !(reference > 0) || !(rangeDb > 0)) return 0;
    const double index = 20 * std::log10(value / reference) * (256 / rangeDb) + 256;
    // Far beyond either end the palette's ends; the cast stays in range.
    return static_cast<int>(std::clamp(index, -1.0, 257.0));
}

SignalWindowFlat::SignalWindowFlat(const GraphStyle& style) : SignalWindow2D(style) {
    axisX.SetMode(Axe::kManual);
    axisY.SetMode(Axe::kManual);
    colourAxis.SetMode(Axe::kManual);
    colourAxis.SetRounding(false);
}

// Stores the bar width as a side effect although it is const; DrawColourBar reads it later. An
// outer width of 900 gives a bar of 60 pixels.
int SignalWindowFlat::GetLeftMargin() const {
    colourBarWidth_ = (OuterRect().right - OuterRect().left) / 15;
    const GraphMetrics& m = Style().metrics;
    return m.colourScaleLabelWidth + colourBarWidth_ + m.leftMargin;
}

// The corners are inclusive but LineTo and FillRect stop short of their end, hence each + 1. The
// palette pen stays selected afterwards; DrawSpectrogram covers that with its PenBrushGuard.
void SignalWindowFlat::DrawCell(plat::Dc& dc, int x1, int x2, int y1, int y2, int index) const {
    const Palette& p = Palette::Get();
    index = std::clamp(index, 0, Palette::kSize - 1);
    if (x1 == x2 && y1 == y2) {
        dc.SetPixel(x1, y1, p.ColourAt(index));
        return;
    }
    dc.SelectPen(p.PenAt(index));
    if (x1 == x2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x1, y2 + 1);
    } else if (y1 == y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2 + 1, y1);
    } else {
        dc.FillRect({x1, y1, x2 + 1, y2 + 1}, p.BrushAt(index));
    }
}

void SignalWindowFlat::DrawSpectrogram(plat::Dc& dc, const std::vector<const double*>& rows, const double* zValues,
                                       double reference, double rangeDb, int first, int last) {
    PenBrushGuard objects(dc);
    const plat::Rect& plot = PlotRect();
    first = std::max(first, 1);
    const Transform& mx = axisX.BasePixelMap();
    const Transform& my = axisY.BasePixelMap();
    const bool reduce = static_cast<long long>(last) - first > plot.right - plot.left;
    const size_t count = rows.size();
    int rowTop = plot.top;
    int previousTop = plot.bottom + 1;
    for (size_t k = 0; k < count && zValues; ++k) {
        const double* values = rows[k];
        if (!values) continue;
        // When the first and last z are equal, rowTop stays at the top of the plot: the first
        // usable row fills the whole height and later rows find no space left.
        if (zValues[0] != zValues[count - 1]) {
            const double pz = my.Apply(zValues[k]);
            if (!std::isfinite(pz) || pz >= DBL_MAX) continue;
            const int top = round_clamped(pz);
            if (top >= previousTop) continue; // not above the previous row
            rowTop = top;
        }
        // A row reaches from its own z pixel down to just above the previous row. With the plot
        // bottom at 200, tops of 190 and 180 give the bands 190..200 and 180..189. A skipped row
        // leaves previousTop alone, so the next one covers its band too.
        const int y1 = std::max(rowTop, plot.top);
        const int y2 = std::min(previousTop - 1, plot.bottom);
        previousTop = rowTop;
        if (y1 > y2) continue;
        int cellStart = plot.left;
        // x is the last pixel of a cell that starts where the one before ended: lines at pixels 10
        // and 14 make the second cell 11..14. A missing value still moves cellStart on, which
        // leaves a gap instead of widening the next cell.
        auto paint = [&](int x, double level, bool have) {
            const int x2 = std::min(x, plot.right);
            if (have && cellStart <= x2)
                DrawCell(dc, cellStart, x2, y1, y2, LevelToPaletteIndex(level, reference, rangeDb));
            cellStart = std::max(cellStart, x + 1);
        };
        if (reduce) {
            // With more lines than pixels, each pixel column shows its largest level, so narrow
            // peaks survive. A column can only be painted once the next one begins, and the last
            // one after the loop.
            int column = INT_MIN;
            double largest = 0;
            bool have = false;
            for (int i = first; i <= last; ++i) {
                const int x = round_clamped(mx.Apply(i));
                if (x != column) {
                    if (column != INT_MIN) paint(column, largest, have);
                    column = x;
                    have = false;
                }
                const double v = values[i];
                if (IsMissingPlotValue(v)) continue;
                if (!have || v > largest) largest = v;
                have = true;
            }
            if (column != INT_MIN) paint(column, largest, have);
        } else {
            for (int i = first; i <= last; ++i) {
                const double v = values[i];
                paint(round_clamped(mx.Apply(i)), v, !IsMissingPlotValue(v));
            }
        }
    }
    DrawColourBar(dc, rangeDb);
}

void SignalWindowFlat::SetFlatCursor(const std::vector<const double*>& rows, const double* zValues, int first,
                                     int last) {
    SetTraceCursor(std::make_unique<Pt2Cursor2Flat>(*this, rows, zValues, first, last));
}

void SignalWindowFlat::DrawColourBar(plat::Dc& dc, double rangeDb) {
    const plat::Rect& plot = PlotRect();
    // At most half of the screen area below its top, whatever the plot's size.
    const plat::Rect& screen = ScreenMetrics::Global().workArea;
    const int n = std::min((screen.bottom - screen.top - screen.top) / 2, plot.bottom - plot.top - 10);
    if (n <= 0) {
        colourBar_ = {};
        return;
    }
    const GraphMetrics& m = Style().metrics;
    const int left = OuterRect().left + m.colourScaleLabelWidth;
    const int right = left + colourBarWidth_;
    const int top = (plot.top + plot.bottom) / 2 - n / 2;
    const int bottom = top + n;
    colourBar_ = {left, top, right, bottom};
    ReleaseClip(dc);
    const Palette& p = Palette::Get();
    for (int j = 0; j < n; ++j) {
        // The loudest colour is at the top: for n = 128, row 0 gives 256, limited to the last
        // palette entry, and row 64 gives 128.
        const int index = std::clamp(static_cast<int>(256 - 256.0 * j / n), 0, Palette::kSize - 1);
        dc.SelectPen(p.PenAt(index));
        dc.MoveTo(left, top + j);
        dc.LineTo(right, top + j);
    }
    // The range starts at the bottom because pixels grow downwards; this puts -rangeDb on the last
    // colour row and 0 dB on the first.
    colourAxis.SetPixelRange(bottom - 1, top);
    colourAxis.SetRange(-rangeDb, 0);
    colourAxis.SetLabelMode(Axe::kDecibelSteps);
    dc.SelectFont(Style().axisFont);
    colourAxis.BuildLabels(&dc);
    DrawAxisY(dc, colourAxis, left);

    const plat::Font font = dc.GetFont();
    const unsigned align = dc.GetTextAlign();
    dc.SelectFont(Style().axisFont);
    dc.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
    dc.SetTextColor(Style().textColor);
    dc.TextOut((left + right) / 2, bottom, "[dB]");
    dc.SetTextAlign(align);
    dc.SelectFont(font);

    dc.SelectPen(Style().axisPen);
    OutlineThroughCorners(dc, colourBar_);
}

} // namespace k2200
