/*
 * Turns grid cells into anchors, using lists of column and row edges. The static builders make
 * such lists with even or weighted spacing, Range looks up the edges for a span, and a cursor of
 * four edge indexes lets NextCell and NextRow step through the grid.
 */
#include "ui/widgets/PercentGrid.h"

#include <algorithm>
#include <numeric>

std::vector<float> PercentGrid::Linspace(int n, float a, float b) {
    std::vector<float> edges;
    if (n <= 0) return {a};
    edges.reserve(static_cast<size_t>(n) + 1);
    // n cells need n + 1 edges: 4 cells over 0 to 100 give 0, 25, 50, 75, 100. Computing each from
    // a keeps rounding errors from adding up.
    for (int i = 0; i <= n; ++i) edges.push_back(static_cast<float>(a + (double(b) - a) * i / n));
    return edges;
}

std::vector<float> PercentGrid::FromWeights(std::initializer_list<double> weights, float a, float b) {
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    std::vector<float> edges{a};
    double sum = 0;
    for (double w : weights) {
        sum += w;
        // Weights 1, 2, 1 over 0 to 100 give 0, 25, 75, 100. A total of zero or less puts all
        // edges at a.
        edges.push_back(total > 0 ? static_cast<float>(a + (double(b) - a) * sum / total) : a);
    }
    return edges;
}

PercentAnchor PercentGrid::Range(int c0, int r0, int c1, int r1) const {
    auto at = [](const std::vector<float>& e, int i) {
        if (e.empty()) return 0.0f;
        // Indexes name edges, not cells, and are clamped: with four edges, 9 means edge 3.
        return e[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(e.size()) - 1))];
    };
    PercentAnchor a;
    a.left = at(cols, c0);
    a.right = at(cols, c1);
    a.top = at(rows, r0);
    a.bottom = at(rows, r1);
    a.sides = 15;
    return a;
}

void PercentGrid::SetCursor(int left, int right, int top, int bottom) {
    left_ = left;
    right_ = right;
    top_ = top;
    bottom_ = bottom;
    // Makes the next NextCell return this position itself instead of stepping past it.
    fresh_ = true;
}

PercentAnchor PercentGrid::Current() {
    fresh_ = false;
    return Range(left_, top_, right_, bottom_);
}

// no program calls this: no layer walks its cells with the cursor
PercentAnchor PercentGrid::NextCell() {
    if (!fresh_) {
        if (left_ == 0 && right_ == 0 && top_ == 0 && bottom_ == 0) {
            right_ = 1;
            bottom_ = 1;
        } else {
            const int span = right_ - left_;
            left_ += span;
            right_ += span;
            // With four column edges, a cursor at 2 to 3 would move to 3 to 4, so it returns to 0
            // to 1 and goes down by its own height.
            if (right_ > static_cast<int>(cols.size()) - 1) {
                left_ = 0;
                right_ = span;
                const int height = bottom_ - top_;
                top_ += height;
                bottom_ += height;
            }
        }
    }
    return Current();
}

// no program calls this: no layer walks its cells with the cursor
PercentAnchor PercentGrid::NextRow(int left, int right) {
    const int height = bottom_ - top_;
    top_ += height;
    bottom_ += height;
    left_ = left;
    right_ = right;
    return Current();
}
