#pragma once
// A rectangle divided into rows and columns with gaps between them: the
// layout tool of the static graphs. It draws nothing.
#include <utility>
#include <vector>

#include "platform/gui/Geometry.h"

namespace k2200 {

class CellGrid {
public:
    CellGrid() = default;
    explicit CellGrid(const plat::Rect& r) : rect_(r) {}

    // rows and cols below 1 count as 1.
    void Build(int rows, int cols, int colGap, int rowGap);
    // (column start, row start, column end, row end); the whole rectangle
    // outside the built counts or before a build.
    plat::Rect GetCell(int row, int col) const;
    void Clear();
    void SetRect(const plat::Rect& r) { rect_ = r; }
    const plat::Rect& Rect() const { return rect_; }
    int Rows() const { return int(rows_.size()); }
    int Cols() const { return int(cols_.size()); }

    // [start, end] in n parts with gap between them: e = length / n, the
    // first length % n parts one pixel longer; a gap not below e counts as 0;
    // the last part ends at end. A length of 0 or less gives empty parts at
    // start.
    static std::vector<std::pair<int, int>> Split(int start, int end, int n, int gap);

private:
    plat::Rect rect_{};
    std::vector<std::pair<int, int>> cols_;
    std::vector<std::pair<int, int>> rows_;
};

} // namespace k2200
