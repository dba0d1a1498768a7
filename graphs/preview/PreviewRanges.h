#pragma once
// The sample ranges of the all-items preview: the full range, the view shown
// in the item windows and the selection inside it, with the zoom history.
// Every command keeps the invariant
//   full low <= view low <= start, start + minimum length - 1 <= end <= view high <= full high
// and falls back to the full range (history cleared) when it cannot.
#include <cstdint>
#include <deque>
#include <utility>

struct PreviewRanges {
    int64_t fullLow = 0, fullHigh = 0;
    int64_t viewLow = 0, viewHigh = 0;
    int64_t start = 0, end = 0;
    int64_t minimumLength = 1;
    std::deque<std::pair<int64_t, int64_t>> history;

    // Full range and view 0 .. count - 1; the middle half selected (at least
    // the minimum length), clamped to the view.
    void Reset(int64_t sampleCount, int64_t minLength);
    // The middle half of the current view.
    void CentreSelection();
    // True when the invariant held; otherwise everything is reset to the full
    // range and false returned.
    bool Validate();
    static void ClampSelection(int64_t& start, int64_t& end, int64_t low, int64_t high);
    // One command step: a unit of max(1, view / pixels) samples (an axis of
    // fewer than one pixel counts as one), times (max(0, repeat - 10) / 5 + 1).
    int64_t Step(int repeat, int pixels) const;

    bool CanMoveLeft() const { return start > viewLow; }
    bool CanMoveRight() const { return start + minimumLength < viewHigh; }
    bool CanShorten() const { return start + minimumLength < end; }
    bool CanLengthen() const { return end < viewHigh; }
    bool CanZoomInX() const { return start > viewLow || end < viewHigh; }
    bool CanZoomOutX() const { return viewLow > fullLow || viewHigh < fullHigh; }
    bool CanMoveXLeft() const { return viewLow > fullLow; }
    bool CanMoveXRight() const { return viewHigh < fullHigh; }
    bool HasSubSelection() const { return start > fullLow || end < fullHigh; }

    // Each returns whether it acted (the view commands change the view).
    bool SelectionLeft(int64_t step);
    bool SelectionRight(int64_t step);
    bool SelectionShorter(int64_t step);
    bool SelectionLonger(int64_t step);
    bool MoveXLeft();
    bool MoveXRight();
    bool ZoomInX();
    bool ZoomOutX();
    // A press or drag at sample p (ignored below 0): moves the start (keeping
    // the length) or the end.
    void SetSelectionPoint(int64_t p, bool grabStart);
    // A press strictly nearer the start than the end grabs the start.
    bool GrabsStart(int64_t p) const { return p - start < end - p; }
};
