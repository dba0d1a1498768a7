// The mouse on a graph: press, drag and wheel through the graph's mouse view,
// picking by click, and the trend helpers of the host's time navigation.
#include <mutex>
#include <vector>

#include "core/buffers/DataBuffer.h"
#include "core/cells/TrendHistory.h"
#include "graphs/base/Graph.h"
#include "graphs/base/MouseViews.h"
#include "platform/gui/Messages.h"
#include "ui/keys/KeyPanel.h"
#include "ui/utils/WindowHelpers.h"

namespace k2200 {

namespace {
using Guard = std::lock_guard<std::recursive_mutex>;
// One wheel notch narrows (away from the user) or widens the range by 1.2.
constexpr double kWheelZoom = 1.2;
} // namespace

// Built on the first call; callers receive a reference to the one shared instance, so a change is
// seen by all of them.
LiveTrendWindow& LiveTrendWindow::Global() {
    static LiveTrendWindow window;
    return window;
}

// The whole window is reset before the span is set, so no field of an earlier live trend survives.
void SetTrendMinutes(int minutes) {
    LiveTrendWindow& w = LiveTrendWindow::Global();
    w = LiveTrendWindow{};
    // File times count units of 100 ns, so a minute is 600,000,000. Five minutes give
    // 3,000,000,000, beyond a signed 32-bit int, hence the cast before the multiplication.
    w.span = std::int64_t(minutes) * 600'000'000;
}

// Takes ownership and destroys the previous view. With null, drags and the wheel do nothing.
void CGraph::SetMouseView(std::unique_ptr<k2200::View> view) { mouseView = std::move(view); }

void CGraph::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) {
    switch (msg) {
    case plat::WM_LBUTTONDOWN:
        // Capture keeps the moves and the release coming to this graph when the pointer leaves it
        // during a drag.
        SetCapture();
        pressX = client.x;
        pressY = client.y;
        dragPending = false;
        if (mouseView) {
            // Without data the view gets -1, -1, a point outside the client area.
            if (HasData())
                mouseView->OnButtonDown(client.x, client.y);
            else
                mouseView->OnButtonDown(-1, -1);
        }
        // A click on an inactive graph inside a host does not pick; it only asks the parent to
        // select the graph by its position. Picking needs `active` or `standalone` to be set.
        if (active || standalone)
            ClickAt(client.x, client.y);
        else if (GetParent())
            GetParent()->PostMessage(kMsgSelectGraph, 0, plat::LParam(position));
        break;
    case plat::WM_LBUTTONUP:
        ReleaseCapture();
        break;
    case plat::WM_LBUTTONDBLCLK:
        SetCapture();
        if (GetParent()) GetParent()->PostMessage(kMsgDoubleClick, 0, plat::LParam(position));
        break;
    case plat::WM_MOUSEMOVE:
        if (!(keys & plat::MK_LBUTTON) || !mouseView) break;
        dragPoint = client;
        // At most one drag message waits; later moves just overwrite dragPoint. Moves to x 100,
        // 104 and 109 before it is handled lead to one ApplyDrag with 109. A failed post leaves
        // the flag false, so the next move tries again.
        if (!dragPending) dragPending = PostMessage(kMsgApplyDrag);
        break;
    default:
        break;
    }
}

void CGraph::OnMouseWheel(int delta, plat::Point screen, plat::WParam keys) {
    (void)keys;
    wheelPoint = ScreenToClient(screen);
    // Just the sign of delta counts, so 240 zooms as 120 does. Notches arriving while a message
    // waits replace the factor and do not multiply it.
    wheelFactor = delta > 0 ? kWheelZoom : 1.0 / kWheelZoom;
    if (!wheelPending) wheelPending = PostMessage(kMsgApplyWheel);
}

plat::LResult CGraph::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    if (msg == kMsgApplyDrag) {
        // Cleared before the work, so that a move arriving during ApplyDrag can queue another
        // message.
        dragPending = false;
        ApplyDrag();
        return 0;
    }
    if (msg == kMsgApplyWheel) {
        wheelPending = false;
        ApplyWheel();
        return 0;
    }
    return CWndDoubleBuffer::WindowProc(msg, wp, lp);
}

// Call without the buffer's lock, since the sync locks the followers' buffers.
void CGraph::ViewChangedByMouse() {
    SyncLinkedGraphs();
    if (plat::Window* main = utils::GetMainWindow()) main->PostMessage(kMsgViewChanged, 2, 0);
}

void CGraph::ApplyDrag() {
    if (!mouseView || !buffer) return;
    // Shifting has priority: a drag picks along the pointer only on a graph that cannot shift but
    // has a movable cursor.
    if (CanShift()) {
        bool changed;
        {
            Guard hold(buffer->Mutex());
            changed = mouseView->OnDrag(pressX, pressY, dragPoint.x, dragPoint.y);
            if (changed) RedrawStep();
        }
        if (changed) ViewChangedByMouse();
    } else if (CanMoveCursor()) {
        ClickAt(dragPoint.x, dragPoint.y);
    }
}

void CGraph::ApplyWheel() {
    if (!mouseView || !buffer || !CanZoom()) return;
    {
        Guard hold(buffer->Mutex());
        // Leaving here also releases the lock and skips the notification, as nothing changed.
        if (!mouseView->OnWheel(wheelPoint.x, wheelPoint.y, wheelFactor, true, true)) return;
        RedrawStep();
    }
    ViewChangedByMouse();
}

// Returns whether something was picked. The initial view ends even if the pick misses, and the
// keys are told of a change even without a buffer or mouse view.
bool CGraph::ClickAt(int x, int y) {
    bool picked = false;
    if (mouseView && buffer) {
        std::unique_lock<std::recursive_mutex> hold(buffer->Mutex());
        EndInitialView(true);
        picked = mouseView->SelectAt({x, y});
        if (picked) {
            CallViewListeners();
            RedrawStep();
            // Released by hand before the sync; the listeners and the drawing above still need the
            // lock.
            hold.unlock();
            SyncLinkedGraphs();
        }
    }
    NotifyKeysChanged();
    return picked;
}

// ---- trends ----

bool CGraph::StepReading(plat::FileTime* time, int minPixels, bool right) {
    SignalWindowDynamic* area = GetTrendPlotArea();
    if (!area || !buffer || !time) return false;
    Guard hold(buffer->Mutex());
    // The stored trend takes precedence over the live one.
    const TrendHistory* history = buffer->StoredTrend() ? buffer->StoredTrend() : buffer->LiveTrend();
    if (!history || history->Count() == 0) return false;
    const int count = int(history->Count());
    std::vector<double> readingSeconds(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) readingSeconds[std::size_t(i)] = history->SecondsAt(std::uint32_t(i));
    int exact, before, after;
    buffer->GetHistoryCursor(HistoryPosition::Global().current, exact, before, after);
    int found = -1;
    // Each direction starts from its own neighbour of the history cursor. A negative `after` is
    // replaced by the count, one past the last reading: with 10 readings the search to the left is
    // given 10.
    const bool ok = right ? area->NextIndexRight(readingSeconds.data(), exact, before, count, minPixels, found)
                          : area->NextIndexLeft(readingSeconds.data(), exact, after < 0 ? count : after, count, minPixels,
                                                found);
    // The caller's time is written on success alone, so it keeps its value after a failed search.
    if (!ok || found < 0 || found >= count) return false;
    *time = history->TimeAt(std::uint32_t(found));
    return true;
}

bool CGraph::GetNextReadingTime(plat::FileTime* time, int minPixels) { return StepReading(time, minPixels, true); }

bool CGraph::GetPreviousReadingTime(plat::FileTime* time, int minPixels) {
    return StepReading(time, minPixels, false);
}

void CGraph::PrepareTrend(int capacity, int limit) {
    // Negative sizes are refused before the casts below, which would turn -1 into 4294967295.
    if (!buffer || capacity < 0 || limit < 0) return;
    Guard hold(buffer->Mutex());
    buffer->CreateLiveTrend(std::uint32_t(capacity), std::uint32_t(limit), false);
}

} // namespace k2200
