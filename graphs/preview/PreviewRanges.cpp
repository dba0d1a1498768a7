/*
 * Moves a selection and a view over inclusive sample ranges. Step and view commands test their
 * precondition first and return false without a change when there is nothing to do. They clamp to
 * the view or the full range, but checking the whole invariant is left to Validate, which belongs
 * after a command. Zooming in stores the old view; zooming out takes back just its length, centred
 * on the present view.
 */
#include "graphs/preview/PreviewRanges.h"

#include <algorithm>

void PreviewRanges::Reset(int64_t sampleCount, int64_t minLength) {
    minimumLength = std::max<int64_t>(1, minLength);
    fullLow = viewLow = 0;
    fullHigh = viewHigh = std::max<int64_t>(0, sampleCount - 1);
    history.clear();
    // 1001 samples give half = 500 and the selection 250..750. An empty recording ends at 0..0
    // after the clamp.
    const int64_t half = (sampleCount - 1) / 2;
    start = half / 2;
    end = half + start;
    if (start + minimumLength > end) end = start + minimumLength;
    ClampSelection(start, end, viewLow, viewHigh);
}

void PreviewRanges::CentreSelection() {
    const int64_t span = viewHigh - viewLow;
    start = viewLow + (span / 2) / 2;
    end = start + span / 2;
    if (start + minimumLength > end) end = start + minimumLength;
    ClampSelection(start, end, viewLow, viewHigh);
}

// Shifts first, to keep the length, and cuts only what still sticks out: in 0..100 the selection
// 90..130 becomes 60..100, while 0..150 becomes 0..100.
void PreviewRanges::ClampSelection(int64_t& s, int64_t& e, int64_t low, int64_t high) {
    if (e > high) {
        s -= e - high;
        e = high;
    }
    if (s < low) {
        e += low - s;
        s = low;
    }
    e = std::min(e, high);
    s = std::max(s, low);
}

bool PreviewRanges::Validate() {
    const bool holds = fullLow <= viewLow && viewLow <= start && start + minimumLength - 1 <= end &&
                       end <= viewHigh && viewHigh <= fullHigh;
    if (holds) return true;
    viewLow = start = fullLow;
    viewHigh = end = fullHigh;
    history.clear();
    return false;
}

int64_t PreviewRanges::Step(int repeat, int pixels) const {
    // A view spanning 10000 samples on 500 pixels has a unit of 20; repeat 25 multiplies it by 4
    // to 80. The absolute value also allows a reversed axis.
    const int64_t unit = std::max<int64_t>(1, (viewHigh - viewLow) / std::max(1, std::abs(pixels)));
    return unit * (std::max(0, repeat - 10) / 5 + 1);
}

bool PreviewRanges::SelectionLeft(int64_t step) {
    if (!CanMoveLeft()) return false;
    start -= step;
    end -= step;
    ClampSelection(start, end, viewLow, viewHigh);
    return true;
}

bool PreviewRanges::SelectionRight(int64_t step) {
    if (!CanMoveRight()) return false;
    start += step;
    end = std::min(end + step, viewHigh);
    // At the view's border the end stops while the start goes on, so the selection shrinks, but
    // not below the minimum: with view high 1000, minimum 100 and step 100, 850..950 becomes
    // 900..1000.
    if (end < start + minimumLength) start = end - minimumLength;
    ClampSelection(start, end, viewLow, viewHigh);
    return true;
}

bool PreviewRanges::SelectionShorter(int64_t step) {
    if (!CanShorten()) return false;
    end = std::max(end - step, start + minimumLength);
    return true;
}

bool PreviewRanges::SelectionLonger(int64_t step) {
    if (!CanLengthen()) return false;
    end = std::min(end + step, viewHigh);
    return true;
}

bool PreviewRanges::MoveXLeft() {
    if (!CanMoveXLeft()) return false;
    // Half a view at most, less near the border. The selection moves along and so keeps its place
    // within the view.
    const int64_t shift = std::min((viewHigh - viewLow) / 2, viewLow - fullLow);
    viewLow -= shift;
    viewHigh -= shift;
    start -= shift;
    end -= shift;
    return true;
}

bool PreviewRanges::MoveXRight() {
    if (!CanMoveXRight()) return false;
    const int64_t shift = std::min((viewHigh - viewLow) / 2, fullHigh - viewHigh);
    viewLow += shift;
    viewHigh += shift;
    start += shift;
    end += shift;
    return true;
}

bool PreviewRanges::ZoomInX() {
    if (!CanZoomInX()) return false;
    history.emplace_back(viewLow, viewHigh);
    viewLow = start;
    viewHigh = end;
    return true;
}

bool PreviewRanges::ZoomOutX() {
    if (!CanZoomOutX()) return false;
    // The last zoom step returns to the full range whatever the stored entry says, as moves may
    // have shifted the view since.
    if (history.size() <= 1) {
        history.clear();
        viewLow = fullLow;
        viewHigh = fullHigh;
        return true;
    }
    const auto entry = history.back();
    history.pop_back();
    const int64_t length = entry.second - entry.first;
    int64_t low = viewLow + (viewHigh - viewLow) / 2 - length / 2;
    low = std::max(low, fullLow);
    int64_t high = std::min(low + length, fullHigh);
    viewLow = low;
    viewHigh = high;
    return true;
}

void PreviewRanges::SetSelectionPoint(int64_t p, bool grabStart) {
    if (p < 0) return;
    if (grabStart) {
        const int64_t length = end - start;
        start = p;
        end = std::min(p + length, viewHigh);
    } else {
        // The end is inclusive, so start 100 and minimum 50 allow no end below 149.
        end = std::max(p, start + minimumLength - 1);
    }
    ClampSelection(start, end, viewLow, viewHigh);
}
