/*
 * Turns mouse actions on a graph into changes of what it shows. View finds the plot area under the
 * point and lets it pan or zoom, while the SelectAt versions move the buffer's cursor or send a
 * picked time to the graph's parent. An axis hands a requested range to its feedback, which sets
 * it on the coupled axes, on the index window or on the trend graph. Views and feedbacks store
 * plain pointers, so areas, axes and windows must outlive their use here.
 */
#include "graphs/base/MouseViews.h"

#include <cmath>
#include <limits>

#include "core/buffers/DataBuffer.h"
#include "core/cells/TrendHistory.h"
#include "core/scales/Transform.h"
#include "graphs/axes/Axe.h"
#include "graphs/base/Graph.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/plot/SignalWindow.h"

namespace k2200 {

namespace {

bool Holds(const plat::Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A rounded index held inside int.
int RoundIndex(double v) {
    // NaN compares false with 0 and so becomes the smallest int, as minus infinity does.
    if (!std::isfinite(v)) return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    const double r = std::round(v);
    if (r >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(r);
}

} // namespace

// ---- View ----

SignalWindow* View::AreaAt(int x, int y) const {
    for (SignalWindow* area : areas_)
        if (Holds(area->OuterRect(), x, y)) return area;
    return nullptr;
}

bool View::OnButtonDown(int x, int y) {
    SignalWindow* area = AreaAt(x, y);
    if (!area) return false;
    area->SavePanOrigin();
    return true;
}

bool View::OnDrag(int x0, int y0, int x, int y) {
    // The area is looked up by the press point, so a drag that leaves it still moves the area it
    // began in.
    SignalWindow* area = AreaAt(x0, y0);
    if (!area) return false;
    area->PanBy(x0, y0, x, y);
    return true;
}

bool View::OnWheel(int x, int y, double factor, bool zoomX, bool zoomY) {
    SignalWindow* area = AreaAt(x, y);
    if (!area) return false;
    area->ZoomAt(x, y, factor, zoomX, zoomY);
    return true;
}

void RequestHistoryTime(plat::Window& graph, std::int64_t time) {
    // The message carries no time, so it has to be in the shared position before the parent is
    // told.
    HistoryPosition::Global().requested = time;
    if (plat::Window* parent = graph.GetParent()) parent->SendMessage(kMsgHistoryTimeRequested, 0, 0);
}

// ---- ViewDynamics ----

IndexWindow& ViewDynamics::Window() { return window_ ? *window_ : buffer_.Window(); }

bool ViewDynamics::ShowsWholeRecordByRevolutions() {
    const DataCellTypeParam& cell = buffer_.CellParams();
    const DataType t = cell.GetEffectiveType();
    const bool byRevolutions = cell.IsTrigControl() && (t == DataType::Time || t == DataType::Orbit);
    const IndexWindow& w = Window();
    return byRevolutions && w.first == w.min && w.last == w.max;
}

void ViewDynamics::ApplyWindow() {
    const IndexWindow& w = Window();
    for (SignalWindow* area : areas_) area->SetIndexRange(w.first, w.last, ShowsWholeRecordByRevolutions());
}

void ViewDynamics::SetCursorIndex(int index) {
    IndexWindow& w = Window();
    w.cursor = index;
    // This may shift the window, so the areas get their range only afterwards.
    w.EnsureCursorVisible();
    ApplyWindow();
}

bool ViewDynamics::SelectAt(plat::Point point) {
    for (SignalWindow* area : areas_) {
        int index = 0;
        if (area->FindCursorIndex(point, index)) {
            SetCursorIndex(index);
            return true;
        }
    }
    return false;
}

// ---- ViewCombined ----

bool ViewCombined::SelectAt(plat::Point point) {
    for (SignalWindow* area : areas_) {
        int index = 0;
        double seconds = -1.0;
        if (!area->FindTraceCursorIndex(point, index, seconds)) continue;
        SetCursorIndex(index);
        // A negative time moves only the cursor. Otherwise the seconds are added to first at 1e7
        // per second: 2.5 s adds 25000000.
        if (seconds >= 0)
            RequestHistoryTime(graph_, HistoryPosition::Global().first + std::int64_t(std::llround(seconds * 1e7)));
        return true;
    }
    return false;
}

// ---- ViewTrends ----

bool ViewTrends::SelectAt(plat::Point point) {
    for (SignalWindow* area : areas_) {
        int index = 0;
        if (!area->FindCursorIndex(point, index)) continue;
        const TrendHistory* history = buffer_.StoredTrend();
        // An index outside the stored trend ends the pick; later areas are not tried.
        if (!history || index < 0 || std::uint32_t(index) >= history->Count()) return false;
        RequestHistoryTime(graph_, history->TimeAt(std::uint32_t(index)));
        return true;
    }
    return false;
}

// ---- feedbacks ----

void AxeFeedback::AddAxes(std::initializer_list<Axe*> axes) {
    for (Axe* a : axes)
        if (a) axes_.push_back(a);
    // Runs over the axes held from earlier calls too; setting the same feedback on them again
    // changes nothing.
    for (Axe* a : axes_) a->SetFeedback(this);
}

void AxeFeedback::SetAxes(std::initializer_list<Axe*> axes) {
    axes_.clear();
    AddAxes(axes);
}

void AxeFeedback::RequestRange(Axe& source, double from, double to) {
    (void)source;
    for (Axe* a : axes_) a->SetViewRange(from, to);
}

void AxeFeedbackAbscissa::RequestRange(Axe& source, double from, double to) {
    if (!window_) return;
    const Transform& chain = source.DisplayChain();
    // The display values are taken back to sample indices, so an inverse of 99.6 becomes index
    // 100. The axes below are set from the window after Normalize, and so show the range it really
    // holds and not the one asked for.
    window_->first = RoundIndex(chain.ApplyInverse(from));
    window_->last = RoundIndex(chain.ApplyInverse(to));
    window_->Normalize();
    const bool whole = byRevolutions_ && window_->first == window_->min && window_->last == window_->max;
    for (Axe* a : axes_) {
        a->SetRoundWholeRange(whole);
        a->SetRange(window_->first, window_->last);
    }
}

void AxeFeedbackTrend::RequestRange(Axe& source, double from, double to) {
    (void)source;
    if (graph_) graph_->SetTimeWindow(from, to);
}

} // namespace k2200
