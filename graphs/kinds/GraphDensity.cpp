// The amplitude density graph: the two histogram windows, their labels, the
// class cursor and its read-out.
#include "graphs/kinds/GraphDensity.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/ResultBuffers.h"
#include "core/scales/Transform.h"
#include "core/texts/ErrorSection.h"
#include "ui/text/NumberFormat.h"

namespace k2200 {

namespace {

// Significant digits from which two alike labels are accepted as they are.
constexpr int kLastPrecision = 5;

// Class indexes are widened to long long before one is added or taken away at the ends, so INT_MAX
// + 1 or INT_MIN - 1 saturates here instead of overflowing an int.
int ClampToInt(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

std::string BoundaryText(double value, int digits) { return ui::NumberToText(value, digits, true, false, false, false); }

} // namespace

// ---- labels ----

std::vector<AxeLabel> AxeValuesCreatorForDensity::CreateLabels(plat::Dc* dc, Axe& axe, double min, double max) {
    // Repeats the whole axis with one more significant digit each time Attempt throws, starting at
    // two. The loop ends because TryBoundary no longer throws once precision_ reaches
    // kLastPrecision. The precision that worked stays in precision_, where the cursor's read-out
    // picks it up through WindowForDensity::Precision.
    std::vector<AxeLabel> out;
    for (precision_ = 2;; ++precision_) {
        try {
            Attempt(dc, axe, min, max, out);
            return out;
        } catch (const PrecisionException&) {
            out.clear();
        }
    }
}

// Offers the lower and the upper boundary of each counted class. The map runs in ascending index
// order, so neighbouring classes share a boundary: classes 3 and 4 offer 3, 4, 4, 5, and
// lastTried_ drops the second 4.
void AxeValuesCreatorForDensity::Attempt(plat::Dc* dc, Axe& axe, double from, double to, std::vector<AxeLabel>& out) {
    out.clear();
    gap_ = dc ? dc->GetTextExtent("   ").cx : 0;
    // INT_MIN + 1 stands for no boundary tried and no label placed. Without this reset, the texts
    // and edges of a failed attempt would suppress labels in the next one.
    lastEdge_ = lastTried_ = INT_MIN + 1;
    previous_.clear();
    if (!counts_ || !width_) return;
    for (const auto& [index, count] : *counts_) {
        (void)count;
        TryBoundary(dc, axe, index, from, to, out);
        if (index < INT_MAX) TryBoundary(dc, axe, index + 1, from, to, out);
    }
}

void AxeValuesCreatorForDensity::TryBoundary(plat::Dc* dc, Axe& axe, int b, double from, double to,
                                             std::vector<AxeLabel>& out) {
    if (b == lastTried_) return;
    lastTried_ = b;
    if (b < std::min(from, to) || b > std::max(from, to)) return;
    // Boundary b lies at 10^(b * width): with a width of 0.30103, b = 3 gives about 8, and about
    // -8 on the negative side.
    const double value = std::pow(10.0, b * *width_) * (positive_ ? 1 : -1);
    std::string text = BoundaryText(value, precision_);
    // This check comes before the one for room, so two boundaries that read alike raise the
    // precision even when the second would have been dropped for lack of room.
    if (text == previous_ && precision_ < kLastPrecision) throw PrecisionException();
    previous_ = text;
    const int tick = round_clamped(axe.BasePixelMap().Apply(b));
    const int width = dc ? dc->GetTextExtent(text).cx : int(text.size()) * 6;
    const int left = tick - width / 2;
    const bool first = lastEdge_ == INT_MIN + 1;
    // The positive labels advance to the right and the negative ones to the left, so each side
    // tests room in its own direction. A label without room is left out and lastEdge_ stays with
    // the last one placed.
    if (positive_) {
        if (!first && left < lastEdge_ + gap_) return;
        lastEdge_ = left + width;
    } else {
        if (!first && left > lastEdge_ - gap_) return;
        lastEdge_ = left - width;
    }
    out.push_back({std::move(text), left, tick, b == 0});
}

// ---- windows ----

WindowForDensity::WindowForDensity(bool side) : positive(side) { axisY.SetUpperLimit(100.0); }

double WindowForDensity::Boundary(int i) const { return std::pow(10.0, i * width); }

int WindowForDensity::ClassOf(double x) const {
    if (!(x > 0) || !(width > 0)) return 0;
    const double k = std::floor(std::log10(x) / width);
    return k >= INT_MAX ? INT_MAX : k <= INT_MIN ? INT_MIN : int(k);
}

void WindowForDensity::Rebuild(double classWidth, const LogHistogram::Classes& classCounts, const DensityLimit& minimum,
                               const DensityLimit& maximum, std::uint64_t totalCount, double& largestShare,
                               const WindowForDensity& other) {
    // The histogram keeps owning the counts. The window and its label generator hold a pointer to
    // them, so they must stay alive until the next rebuild.
    width = classWidth;
    counts = &classCounts;
    total = totalCount;
    const bool any = !classCounts.empty();
    const long long cmin = any ? classCounts.begin()->first : 0;
    const long long cmax = any ? classCounts.rbegin()->first : 0;
    shares.clear();
    for (const auto& [index, count] : classCounts) {
        // DrawGraph passes the same total to both windows, so the percentages of the two sides can
        // be compared directly.
        const double share = total > 0 ? double(count) / double(total) * 100.0 : 0.0;
        shares[index] = share;
        largestShare = std::max(largestShare, share);
    }
    // One class is added at each end: counts in classes 3 to 7 widen the seen range to at least 2
    // to 8. A side without counts leaves its seen range alone.
    if (any) {
        seenMin = std::min(seenMin, ClampToInt(cmin - 1));
        seenMax = std::max(seenMax, ClampToInt(cmax + 1));
    }
    const bool otherSeenEmpty = other.seenMin >= other.seenMax;
    // Without current classes the current-data ends meet: nothing shown.
    const int currentLow = any ? ClampToInt(cmin - 1) : 0, currentHigh = any ? ClampToInt(cmax + 1) : 0;
    // The limits are signed amplitudes, while lower and upper are class indexes that grow with the
    // magnitude. The minimum therefore sets lower on the positive side but upper on the negative
    // one: with a width of 0.30103, a minimum of -20 becomes ClassOf(20) = 4 as the negative
    // side's upper.
    if (positive) {
        switch (minimum.mode) {
        // The inner end follows the current data just while the other side has seen no classes;
        // otherwise it stays at the seen extreme.
        case 1: lower = otherSeenEmpty ? currentLow : seenMin; break;
        case 2: lower = minimum.value > 0 ? ClassOf(minimum.value) : seenMin; break;
        default: lower = seenMin; break;
        }
        switch (maximum.mode) {
        case 1: upper = currentHigh; break;
        // A maximum of zero or less leaves no positive class to show. INT_MIN as upper makes
        // HasClasses false, which hides the window.
        case 2: upper = maximum.value > 0 ? ClassOf(maximum.value) : INT_MIN; break;
        default: upper = seenMax; break;
        }
    } else {
        switch (minimum.mode) {
        case 1: upper = currentHigh; break;
        case 2: upper = minimum.value < 0 ? ClassOf(-minimum.value) : INT_MIN; break;
        default: upper = seenMax; break;
        }
        switch (maximum.mode) {
        case 1: lower = !otherSeenEmpty ? seenMin : currentLow; break;
        case 2: lower = maximum.value < 0 ? ClassOf(-maximum.value) : seenMin; break;
        default: lower = seenMin; break;
        }
    }
    // The negative axis gets its range reversed, which puts the larger magnitudes on the left. An
    // empty range is not handed to the axis, which keeps its former one.
    if (HasClasses()) {
        if (positive)
            axisX.SetIndexRange(lower, upper);
        else
            axisX.SetIndexRange(upper, lower);
    }
    auto labels = std::make_unique<AxeValuesCreatorForDensity>(&width, counts, positive);
    // A bare pointer to the generator the axis takes over; it has to be renewed together with it.
    creator = labels.get();
    axisX.Labels().SetCreator(std::move(labels));
}

// ---- the mouse view and the cursor ----

bool ViewForDensity::SelectAt(plat::Point point) {
    // DrawGraph enters just the two density windows into areas_, which is what makes the
    // static_cast below valid. Right and bottom edges are exclusive, and a miss leaves window and
    // cursor as they were.
    for (SignalWindow* area : areas_) {
        const plat::Rect& r = area->PlotClip();
        if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom) continue;
        int index = 0;
        if (area->FindCursorIndex(point, index)) {
            current_ = static_cast<WindowForDensity*>(area);
            cursor = index;
            return true;
        }
    }
    return false;
}

void ViewForDensity::NormalizeCursor() {
    // Past the outer end the cursor stops at upper; below the inner end it changes sides. With
    // both lowers at 2, a step from positive class 2 to 1 lands on negative class 2. If neither
    // side has classes the window still switches, so DrawGraph tests HasClasses again before
    // drawing the cursor.
    WindowForDensity& other = current_ == &positive_ ? negative_ : positive_;
    if (!current_->HasClasses()) {
        current_ = &other;
        cursor = other.lower;
        return;
    }
    if (cursor > current_->upper) {
        cursor = current_->upper;
    } else if (cursor < current_->lower) {
        if (other.HasClasses()) {
            current_ = &other;
            cursor = other.lower;
        } else {
            cursor = current_->lower;
        }
    }
}

// ---- the graph ----

CGraphDensity::CGraphDensity() {
    sizeClass = 2;
    for (WindowForDensity* w : {&positiveWindow, &negativeWindow}) {
        w->axisY.SetScale(Axe::kLogarithmic, false);
        w->axisY.SetDbRange(60);
    }
    auto mouse = std::make_unique<ViewForDensity>(positiveWindow, negativeWindow);
    // Kept as a bare pointer to reach the density cursor; the object itself goes to the base in
    // the next line.
    view = mouse.get();
    SetMouseView(std::move(mouse));
}

CGraphDensity::~CGraphDensity() = default;

DataBufferDensity* CGraphDensity::Density() const { return dynamic_cast<DataBufferDensity*>(buffer); }

double CGraphDensity::ClassWidthOf(std::uint32_t ratio, std::uint32_t classesPerInterval) {
    // A ratio of 10 with 20 classes gives a width of 0.05. A ratio of 1 has the logarithm 0 and
    // returns 0, which HasData refuses.
    const double r = ratio == 0 ? 2.0 : double(ratio);
    if (classesPerInterval == 0) return 0;
    const double w = std::log10(r) / classesPerInterval;
    return std::isfinite(w) && w > 0 ? w : 0;
}

bool CGraphDensity::HasData() {
    const DataBufferDensity* d = Density();
    if (!CGraph::HasData() || !d) return false;
    // A stored class definition without a usable width would divide by zero.
    if (ClassWidthOf(d->histogram.base, d->histogram.classesPerBase) <= 0) {
        SetNoDataDetail(texts::Error.SetupError);
        return false;
    }
    // Takes back the setup error that an earlier, unusable class definition may have left.
    SetNoDataDetail({});
    return true;
}

// The display limits of the amplitude axis in the graph settings: the modes
// in words 172 and 176, the values in 180 and 188.
DensityLimit CGraphDensity::Limit(bool maximum) const {
    if (!buffer) return {};
    const GraphSettings& s = buffer->Item().Cell().graph;
    return maximum ? DensityLimit{int(s.xMaxMode()), s.xMaxValue()} : DensityLimit{int(s.xMinMode()), s.xMinValue()};
}

bool CGraphDensity::CanMoveCursorRight() {
    if (!HasData()) return false;
    const int c = view->cursor;
    if (view->Current() == &positiveWindow) return c < positiveWindow.upper;
    // Right leads towards zero here, so at the inner end the move is still possible if the
    // positive window can take the cursor over.
    return positiveWindow.HasClasses() || c > negativeWindow.lower;
}

bool CGraphDensity::CanMoveCursorLeft() {
    if (!HasData()) return false;
    const int c = view->cursor;
    if (view->Current() == &negativeWindow) return c < negativeWindow.upper;
    return negativeWindow.HasClasses() || c > positiveWindow.lower;
}

// Left means more negative: up the negative classes, down the positive ones.
void CGraphDensity::MoveCursorLeft(int count) {
    // The step grows with count: 0 to 4 move one class, 10 moves three. NormalizeCursor then
    // brings an overshoot back or across to the other window.
    const int k = count / 5 + 1;
    view->cursor += view->Current() == &negativeWindow ? k : -k;
    view->NormalizeCursor();
    CallViewListeners();
}

void CGraphDensity::MoveCursorRight(int count) {
    const int k = count / 5 + 1;
    if (view->Current() == &negativeWindow) {
        view->cursor -= k;
    } else {
        view->cursor += k;
    }
    view->NormalizeCursor();
    CallViewListeners();
}

void CGraphDensity::SetXRangeFromView() {
    if (buffer) positiveWindow.axisX.SetIndexRange(0, View().count - 1);
}

void CGraphDensity::LayoutPlotAreas(int left, int right, int top, int bottom, int) {
    const bool pos = positiveWindow.HasClasses(), neg = negativeWindow.HasClasses();
    const plat::Rect empty{0, 0, 0, 0};
    if (pos && neg) {
        // The window without classes gets an empty rectangle below, so the other one has the full
        // height. With classes on both sides the negative half stands on top.
        const int mid = top + (bottom - top) / 2;
        negativeWindow.SetRect({left, top, right, mid}, 0, true);
        positiveWindow.SetRect({left, mid + 1, right, bottom}, 0, true);
    } else if (neg) {
        negativeWindow.SetRect({left, top, right, bottom}, 1, true);
        positiveWindow.SetRect(empty, 1, true);
    } else {
        positiveWindow.SetRect({left, top, right, bottom}, 1, true);
        negativeWindow.SetRect(empty, 1, true);
    }
}

void CGraphDensity::UpdateFromData() {
    rebuild = true;
    if (!HasData()) {
        progressText.clear();
        speedText.clear();
        statusText.clear();
        // Losing the data starts the seen extremes afresh, so the next reading does not inherit
        // the former range.
        positiveWindow.ResetSeen();
        negativeWindow.ResetSeen();
        positiveWindow.axisY.ResetHeldRange();
        negativeWindow.axisY.ResetHeldRange();
        return;
    }
    UpdateProgressText();
    UpdateSpeedText();
    UpdateStatusText();
}

void CGraphDensity::ApplySettings() {
    rebuild = true;
    if (!buffer) return;
    const GraphSettings& s = buffer->Item().Cell().graph;
    const int mode = int(s.yScaleMode());
    for (WindowForDensity* w : {&positiveWindow, &negativeWindow}) {
        // Mode 0 becomes a manual axis from 0 to 100 percent.
        w->axisY.SetMode(mode != 0 ? mode : Axe::kManual);
        w->axisY.SetRange(0, mode != 0 ? s.yScaleValue() : 100.0);
    }
}

void CGraphDensity::DrawGraph() {
    DataBufferDensity* d = Density();
    const bool data = HasData();
    if (rebuild) {
        rebuild = false;
        if (data) {
            const bool hadPos = positiveWindow.HasClasses(), hadNeg = negativeWindow.HasClasses();
            const LogHistogram& h = d->histogram;
            const double width = ClassWidthOf(h.base, h.classesPerBase);
            double largest = 0;
            const DensityLimit lo = Limit(false), hi = Limit(true);
            // Both sides are rebuilt before either y axis gets its range, since largest must
            // gather the shares of both. The two windows then share one scale and their bars
            // compare by height.
            positiveWindow.Rebuild(width, h.positive, lo, hi, h.Total(), largest, negativeWindow);
            negativeWindow.Rebuild(width, h.negative, lo, hi, h.Total(), largest, positiveWindow);
            for (WindowForDensity* w : {&positiveWindow, &negativeWindow})
                w->axisY.SetDataRange(0, largest, DBL_MAX, DBL_MAX);
            // The layout depends on which sides have classes, so it is repeated when that changes.
            if (hadPos != positiveWindow.HasClasses() || hadNeg != negativeWindow.HasClasses())
                LayoutPlotAreas(plotLeft, plotRight, plotTop, plotBottom, titleHeight);
        }
        view->Clear();
        if (negativeWindow.HasClasses()) view->AddPlotArea(&negativeWindow);
        if (positiveWindow.HasClasses()) view->AddPlotArea(&positiveWindow);
    }
    plat::Dc& dc = MemDc();
    const SignalColor& pens = curvePens.empty() ? Colours().signalColors[0] : *curvePens.front();
    for (WindowForDensity* w : {&negativeWindow, &positiveWindow}) {
        if (!w->HasClasses()) continue;
        const plat::Rect plot = w->PlotRect();
        dc.SetTextColor(textColour);
        w->DrawYAxis(dc, plot);
        w->DrawXAxis(dc, plot);
        dc.SelectPen(pens.pen);
        dc.SelectBrush(pens.brush);
        w->SelectClip(dc);
        w->DrawOctaveBarsFromMap(dc, w->shares, w->lower, w->upper, w->positive);
        w->ReleaseClip(dc);
    }
    if (!data) return;
    if (cursorShown) {
        view->NormalizeCursor();
        if (view->Current()->HasClasses()) DrawWindowCursor(*view->Current(), view->cursor);
    }
    dc.SetBkColor(backgroundColour);
    dc.SetBkMode(plat::BkMode::Opaque);
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    // The amplitude's unit stands under the x axis, the shares are percent.
    for (WindowForDensity* w : {&positiveWindow, &negativeWindow})
        if (w->HasClasses()) w->DrawCornerTextRight(dc, yUnitText, w->PlotRect());
    for (WindowForDensity* w : {&positiveWindow, &negativeWindow})
        if (w->HasClasses()) w->DrawCornerTextLeft(dc, "%", w->PlotRect());
    DrawStatusLine(plotArea, 0);
}

void CGraphDensity::DrawWindowCursor(WindowForDensity& w, int i) {
    const auto share = w.shares.find(i);
    const double percent = share == w.shares.end() ? 0.0 : share->second;
    std::uint32_t n = 0;
    if (w.counts)
        if (const auto c = w.counts->find(i); c != w.counts->end()) n = c->second;
    // Class i reaches from Boundary(i) to Boundary(i + 1). On the negative side the two ends swap,
    // so the smaller number still comes first: about (8, 16) against (-16, -8) for i = 3 and a
    // width of 0.30103.
    const double a = w.positive ? w.Boundary(i) : -w.Boundary(i + 1);
    const double b = w.positive ? w.Boundary(i + 1) : -w.Boundary(i);
    plat::Dc& dc = MemDc();
    w.SelectClip(dc);
    // The half puts the cursor in the middle of the class, between its two boundaries.
    w.DrawCrossCursor(dc, CursorPen(), i + 0.5, percent, false, false);
    w.ReleaseClip(dc);
    readoutText = "A=(" + BoundaryText(a, w.Precision()) + ", " + BoundaryText(b, w.Precision()) +
                  "); Y=" + ui::FixedToText(percent, 1) + "%; n=" + std::to_string(n) +
                  "; tot=" + std::to_string(w.total);
    dc.SelectFont(style->axisFont);
    dc.SetTextColor(textColour);
    w.DrawTextLineRight(dc, readoutText, 0);
}

} // namespace k2200
