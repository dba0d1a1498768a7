// The cell grid's splits.
#include "graphs/kinds/CellGrid.h"

#include <algorithm>

namespace k2200 {

// With (0, 100, 3, 4) e is 33 and extra 1, giving [0, 30], [34, 63] and [67, 100].
std::vector<std::pair<int, int>> CellGrid::Split(int start, int end, int n, int gap) {
    n = std::max(1, n);
    std::vector<std::pair<int, int>> parts(size_t(n), {start, start});
    // The subtraction is done in 64 bits because the distance between two ints can exceed an int.
    const long long length = static_cast<long long>(end) - start;
    if (length <= 0) return parts;
    const int e = int(length / n);
    const int extra = int(length % n);
    // A gap as wide as a part would leave it no width, so the gap is dropped instead.
    const int g = gap >= e ? 0 : std::max(0, gap);
    int previousEnd = start;
    for (int i = 0; i < n; ++i) {
        const int from = i == 0 ? start : previousEnd + g;
        int to = from + e - g + (i < extra ? 1 : 0);
        to = std::min(to, end);
        // No gap follows the last part, so it runs on to end: 100 in the example, not 96.
        if (i == n - 1) to = end;
        parts[size_t(i)] = {std::min(from, end), to};
        previousEnd = to;
    }
    return parts;
}

void CellGrid::Build(int rows, int cols, int colGap, int rowGap) {
    cols_ = Split(rect_.left, rect_.right, cols, colGap);
    rows_ = Split(rect_.top, rect_.bottom, rows, rowGap);
}

plat::Rect CellGrid::GetCell(int row, int col) const {
    if (row < 0 || col < 0 || row >= Rows() || col >= Cols()) return rect_;
    const auto [left, right] = cols_[size_t(col)];
    const auto [top, bottom] = rows_[size_t(row)];
    return {left, top, right, bottom};
}

void CellGrid::Clear() {
    cols_.clear();
    rows_.clear();
}

} // namespace k2200
