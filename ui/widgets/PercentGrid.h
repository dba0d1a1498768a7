#pragma once
// Child placement on a grid of percent edges of the parent's client area:
// column and row edges, rectangles between them, and a cursor that walks the
// cells left to right and row band by row band, so a form lists its fields
// in reading order. The rectangles go to PercentAnchors.
#include <initializer_list>
#include <vector>

#include "ui/widgets/DoubleBuffer.h"

class PercentGrid {
public:
    // n + 1 evenly spaced edges a, a + (b - a)/n, ..., b.
    static std::vector<float> Linspace(int n, float a, float b);
    // Edges from a to b with the columns (rows) in proportion to the weights.
    static std::vector<float> FromWeights(std::initializer_list<double> weights, float a, float b);

    PercentGrid() = default;
    PercentGrid(std::vector<float> columnEdges, std::vector<float> rowEdges)
        : cols(std::move(columnEdges)), rows(std::move(rowEdges)) {}

    // Between column edges c, c+1 and row edges r, r+1.
    PercentAnchor Cell(int c, int r) const { return Range(c, r, c + 1, r + 1); }
    // n columns and m rows from (c, r).
    PercentAnchor Span(int c, int r, int n, int m) const { return Range(c, r, c + n, r + m); }
    // From edge c0, r0 to edge c1, r1 (indices clamped to the edges).
    PercentAnchor Range(int c0, int r0, int c1, int r1) const;

    // ---- cursor ----
    // The next NextCell returns exactly this cell (column edges left..right,
    // row edges top..bottom).
    void SetCursor(int left, int right, int top, int bottom);
    // The cell after the cursor: it moves right by its span (a cursor still all
    // zero becomes the cell 0..1 x 0..1); past the last column it wraps to
    // column 0, same span, on the next row band of the same height.
    PercentAnchor NextCell();
    // The cell of the given columns on the next row band of the same height.
    PercentAnchor NextRow(int left, int right);
    int Left() const { return left_; }
    int Right() const { return right_; }
    int Top() const { return top_; }
    int Bottom() const { return bottom_; }

    std::vector<float> cols, rows;

private:
    PercentAnchor Current();

    int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
    bool fresh_ = false;
};
