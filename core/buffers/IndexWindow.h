#pragma once
// Which part of a buffer's value arrays is shown: the visible index range, the
// allowed indexes, the mapping from index to abscissa (index x step + offset)
// and a cursor. Graphs zoom, pan and move the cursor through it; it follows
// changes of the record length and of the line spacing. A plain record, copied
// whole.
#include <cstdint>

namespace k2200 {

struct IndexWindow {
    int32_t first = 0;     // first visible index
    int32_t last = 0;      // last visible index
    int32_t min = 0;       // lowest allowed index
    int32_t max = 0;       // highest allowed index
    int32_t count = 0;     // number of values
    double step = 1.0;     // abscissa distance of two indexes
    double offset = 0.0;   // abscissa of index 0
    int32_t cursor = 0;
    int32_t width = -1;    // a width in indexes that follows changes of step
    int32_t reserved = 0;

    // Moves the window into [min, max] (keeping its width where it fits) and
    // clamps the cursor to [min, max].
    void Normalize();
    // The whole range visible. A new step or offset carries the cursor and the
    // width over to the new mapping.
    void ResetRange(int32_t count, double step, double offset);
    // Keeps the visible abscissa range; without a zoom as ResetRange.
    void Rescale(int32_t count, double step, double offset);
    // Takes the zoom (when both windows cover the same abscissa range), the
    // width and the cursor of another window. Nothing is normalised.
    void AdoptFrom(const IndexWindow& other);
    void SetLimits(int32_t lo, int32_t hi);
    void EnsureCursorVisible();

    int32_t GetMinIndex() const { return min; }
    int32_t GetMaxIndex() const { return max; }

    // A step that maps indexes: finite and not 0. Any other new step (or an
    // offset that is not finite) keeps the old mapping.
    static bool IsUsableMapping(double step, double offset);
};

} // namespace k2200
