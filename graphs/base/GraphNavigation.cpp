// Navigation of a graph on its buffer's index window: the guarded commands,
// the cursor, zoom and shift bodies, the view clamp and the spectral-window
// edits of kinds that show a time signal.
#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

#include "core/buffers/DataBuffer.h"
#include "graphs/base/Graph.h"
#include "settings/store/InstrumentGlobals.h"

namespace k2200 {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The lower bound is applied last and wins when the bounds cross: v 5, lo 3, hi 1 gives 3.
int ClampIndex(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

} // namespace

// ---- guarded commands ----

void CGraph::RunCommand(bool allowed, bool endView, bool sync, const std::function<void()>& body) {
    // A graph made empty has nothing to navigate until it gets a buffer.
    if (!allowed || !buffer) return;
    // Runs before the body, so that a cursor move starts from the ended initial view. `allowed`
    // was already worked out by the caller, before the lock below is taken.
    if (endView) EndInitialView(true);
    {
        Guard hold(buffer->Mutex());
        body();
        RedrawStep();
    }
    // Runs after the block has released the lock, because it locks the followers' buffers. The
    // spectral-window commands pass false: they edit cell parameters, not the view the followers
    // copy.
    if (sync) SyncLinkedGraphs();
}

void CGraph::CursorLeftCommand(int count) {
    RunCommand(CanMoveCursorLeft(), true, true, [&] { MoveCursorLeft(count); });
}
void CGraph::CursorRightCommand(int count) {
    RunCommand(CanMoveCursorRight(), true, true, [&] { MoveCursorRight(count); });
}
void CGraph::DecreaseDeltaXCommand(int count) {
    RunCommand(CanDecreaseDeltaX(), false, true, [&] { DecreaseDeltaX(count); });
}
void CGraph::IncreaseDeltaXCommand(int count) {
    RunCommand(CanIncreaseDeltaX(), false, true, [&] { IncreaseDeltaX(count); });
}
void CGraph::ShiftLeftCommand(int count) { RunCommand(CanShiftLeft(), false, true, [&] { ShiftLeft(count); }); }
void CGraph::ShiftRightCommand(int count) { RunCommand(CanShiftRight(), false, true, [&] { ShiftRight(count); }); }
void CGraph::ZoomInXCommand() { RunCommand(CanZoomInX(), false, true, [&] { ZoomInX(); }); }
void CGraph::ZoomOutXCommand() { RunCommand(CanZoomOutX(), false, true, [&] { ZoomOutX(); }); }
void CGraph::ShiftWindowLeftCommand(int count, int which) {
    RunCommand(CanShiftWindowLeft(which), false, false, [&] { ShiftWindowLeft(count, which); });
}
void CGraph::ShiftWindowRightCommand(int count, int which) {
    RunCommand(CanShiftWindowRight(which), false, false, [&] { ShiftWindowRight(count, which); });
}
void CGraph::ShortenWindowCommand(int count, int which) {
    RunCommand(CanShortenWindow(which), false, false, [&] { ShortenWindow(count, which); });
}
void CGraph::LengthenWindowCommand(int count, int which) {
    RunCommand(CanLengthenWindow(which), false, false, [&] { LengthenWindow(count, which); });
}

// The y and z commands test their capability under the lock: the kinds answer
// from axes that the data updates.
void CGraph::RunLockedCommand(bool (CGraph::*allowed)(), const std::function<void()>& body) {
    if (!buffer) return;
    // One lock covers both the test and the body, so the axes cannot change between them. Unlike
    // RunCommand, this neither ends the initial view nor syncs linked graphs.
    Guard hold(buffer->Mutex());
    if (!(this->*allowed)()) return;
    body();
    RedrawStep();
}

void CGraph::ShiftUpCommand(int count) { RunLockedCommand(&CGraph::CanShiftUp, [&] { ShiftUp(count); }); }
void CGraph::ShiftDownCommand(int count) { RunLockedCommand(&CGraph::CanShiftDown, [&] { ShiftDown(count); }); }
void CGraph::ZoomInYCommand() { RunLockedCommand(&CGraph::CanZoomInY, [&] { ZoomInY(); }); }
void CGraph::ZoomOutYCommand() { RunLockedCommand(&CGraph::CanZoomOutY, [&] { ZoomOutY(); }); }
void CGraph::ZoomInZCommand() { RunLockedCommand(&CGraph::CanZoomInZ, [&] { ZoomInZ(); }); }
void CGraph::ZoomOutZCommand() { RunLockedCommand(&CGraph::CanZoomOutZ, [&] { ZoomOutZ(); }); }
void CGraph::ShiftZBackCommand() { RunLockedCommand(&CGraph::CanShiftZBack, [&] { ShiftZBack(); }); }
void CGraph::ShiftZForwardCommand() { RunLockedCommand(&CGraph::CanShiftZForward, [&] { ShiftZForward(); }); }

// ---- direct navigation ----

void CGraph::SetCursorIndex(int index) {
    if (!buffer) return;
    {
        Guard hold(buffer->Mutex());
        EndInitialView(true);
        View().cursor = ClampIndex(index, GetCursorMin(), GetCursorMax());
        RedrawStep();
    }
    // No lock is held by this method between its two locked blocks, so the followers' buffers can
    // be locked in turn.
    SyncLinkedGraphs();
    {
        Guard hold(buffer->Mutex());
        NormalizeCursor();
    }
    CallViewListeners();
}

void CGraph::SetViewByValue(double from, double to) {
    if (!buffer) return;
    {
        Guard hold(buffer->Mutex());
        IndexWindow& w = View();
        const double s = w.step;
        // A zero step or a quotient that is NaN or infinite has no valid index; the view then
        // stays as it is.
        if (s == 0 || !std::isfinite(from / s) || !std::isfinite(to / s)) return;
        // Truncates towards zero: at step 0.3, a value of 1.0 gives 3.33 and index 3, and -1.0
        // gives index -3.
        const int first = int(std::trunc(from / s));
        const int last = int(std::trunc(to / s));
        if (first == w.first && last == w.last) return;
        w.first = first;
        w.last = last;
        ClampView();
    }
    SyncLinkedGraphs();
}

int CGraph::KeyStep(int count) {
    const SignalWindow* area = GetSignalWindow();
    if (!area) return 1;
    const IndexWindow& w = View();
    return KeyStepFor(count, area, w.last - w.first);
}

int CGraph::KeyStepFor(int count, const SignalWindow* area, int width) {
    // Every five counts add a unit: 0 to 4 give 1, 5 to 9 give 2, and a negative count is taken as
    // 0.
    const int units = std::max(0, count) / 5 + 1;
    if (!area) return units;
    const int pixels = area->PlotRect().right - area->PlotRect().left;
    if (pixels <= 0) return units;
    // A unit is the number of samples behind one pixel, but at least 1, so that a key press still
    // moves something on a strongly zoomed view. For 4000 samples on 800 pixels a unit is 5, and a
    // count of 12 gives 3 units, 15 samples.
    return std::max(1, width / pixels) * units;
}

// ---- base navigation bodies ----

const double* CGraph::GetCursorCurve() { return buffer ? buffer->GetData() : nullptr; }
int CGraph::GetCursorMax() { return buffer ? View().max : 0; }
int CGraph::GetCursorMin() { return buffer ? View().min : 0; }
// Points into the buffer's own window: a write through it moves the cursor at once, without
// clamping, so hold the lock and call NormalizeCursor afterwards.
int* CGraph::GetCursorIndexRef() { return buffer ? &View().cursor : nullptr; }
int CGraph::GetDataFirst() { return buffer ? View().min : 0; }
int CGraph::GetDataLast() { return buffer ? View().max : 0; }

void CGraph::MoveCursorBy(int count, bool right) {
    IndexWindow& w = View();
    if (const SignalWindowDynamic* area = GetSignalWindow()) {
        const bool byStep = InstrumentGlobals::Global().cursorType == 0;
        // The two moves share one signature, so a member pointer selects the direction and the
        // long argument list is written once.
        const auto move = right ? &SignalWindowDynamic::MoveCursorRight : &SignalWindowDynamic::MoveCursorLeft;
        w.cursor = (area->*move)(GetCursorCurve(), GetCursorMin(), GetCursorMax(), w.cursor, w.first, w.last, count,
                                 byStep, true);
    } else {
        // Without a plot area the count is ignored and the cursor moves one sample. It may step
        // past its limit here; NormalizeCursor brings it back.
        w.cursor += right ? 1 : -1;
    }
    NormalizeCursor();
    CallViewListeners();
}

void CGraph::MoveCursorLeft(int count) { MoveCursorBy(count, false); }
void CGraph::MoveCursorRight(int count) { MoveCursorBy(count, true); }

void CGraph::ShiftLeft(int count) {
    const int s = KeyStep(count);
    IndexWindow& w = View();
    // Both ends move equally, which keeps the width, and ClampView slides the range back if it
    // leaves the record. With min 0 and a step of 20, 10 to 109 becomes -10 to 89 and then 0 to
    // 99.
    w.first -= s;
    w.last -= s;
    ClampView();
}

void CGraph::ShiftRight(int count) {
    const int s = KeyStep(count);
    IndexWindow& w = View();
    w.first += s;
    w.last += s;
    ClampView();
}

void CGraph::ZoomInX() {
    IndexWindow& w = View();
    // The zoom centres on the cursor, so a cursor out of sight is first put in the middle of the
    // shown range; otherwise the view would jump elsewhere.
    if (w.cursor < w.first || w.cursor > w.last) w.cursor = w.first + (w.last - w.first) / 2;
    // Halves the shown points, rounding up, but not below minViewPoints. A range of 0 to 99 gives
    // 50 points (for a smaller minimum); with the cursor at 40 the view becomes 15 to 64.
    const int width = std::max((w.last - w.first + 2) / 2, minViewPoints);
    w.first = w.cursor - width / 2;
    w.last = w.first + width - 1;
    ClampView();
}

void CGraph::ZoomOutX() {
    IndexWindow& w = View();
    if (w.cursor < w.first || w.cursor > w.last) w.cursor = w.first + (w.last - w.first) / 2;
    // Doubles the shown points up to the record's count. From 15 to 64 this gives 100 points; with
    // the cursor at 40 the range is -10 to 89, which ClampView slides to 0 to 99.
    const int width = std::min(w.count, 2 * (w.last - w.first) + 2);
    w.first = w.cursor - width / 2;
    w.last = w.first + width - 1;
    ClampView();
}

void CGraph::ClampView() {
    IndexWindow& w = View();
    const int hi = GetCursorMax(), lo = GetCursorMin();
    // Nothing to correct, but the x range is still set, since callers change the window just
    // before this call.
    if (w.first >= w.min && w.last <= w.max && w.cursor >= lo && w.cursor <= hi) {
        SetXRangeFromView();
        return;
    }
    // A range that covers the whole record is cut to it. Tested first, because sliding such a
    // range would push it out at the other end.
    if (w.first <= w.min && w.last >= w.max) {
        w.first = w.min;
        w.last = w.max;
    } else if (w.last > w.max) {
        // Slides back by the overshoot and keeps the width: with max 999, 950 to 1049 becomes 900
        // to 999. Raising `first` to min afterwards shortens a range wider than the record.
        w.first += w.max - w.last;
        w.last = w.max;
        w.first = std::max(w.first, w.min);
    } else if (w.first < w.min) {
        w.last += w.min - w.first;
        w.first = w.min;
        w.last = std::min(w.last, w.max);
    }
    // Limits the cursor to its own bounds, not to the shown range; it may still be out of sight
    // until NormalizeCursor runs.
    w.cursor = ClampIndex(w.cursor, lo, hi);
    SetXRangeFromView();
}

void CGraph::NormalizeCursor() {
    IndexWindow& w = View();
    const int lo = GetCursorMin(), hi = GetCursorMax();
    // Scrolls so that the cursor lies near the middle, with the width kept: a view of 100 to 199
    // and a cursor at 60 give 11 to 110. The branch for the right side mirrors this.
    if (w.cursor < w.first) {
        const int width = w.last - w.first;
        w.first = w.cursor - width / 2;
        w.last = w.first + width;
        ClampView();
    } else if (w.cursor > w.last) {
        const int width = w.last - w.first;
        w.last = w.cursor + width / 2;
        w.first = w.last - width;
        ClampView();
    }
    // The order matters: the cursor's own limits come first and the shown range last, so the shown
    // range decides where the two disagree.
    w.cursor = ClampIndex(w.cursor, lo, hi);
    w.cursor = ClampIndex(w.cursor, w.first, w.last);
}

// ---- spectral windows of the time signal ----

namespace {

// Any value of `which` other than 0 selects the second window, so callers must split the value 2,
// meaning both windows, beforehand.
const SpecWindowSettings* ChosenWindow(const DataCellTypeParam& cell, int which) {
    return which == 0 ? cell.GetWindow() : cell.GetSecondWindow();
}
SpecWindowSettings* ChosenWindow(DataCellTypeParam& cell, int which) {
    return which == 0 ? cell.GetWindow() : cell.GetSecondWindow();
}

const float* WindowValue(const SpecWindowSettings* w, bool shift) {
    if (!w) return nullptr;
    return shift ? w->ShiftParam() : w->LengthParam();
}

// Whole samples of a window value kept in milliseconds as a float. The float
// of n samples may land just below n x period, and a plain truncation would
// then read n - 1, so that a press that adds one sample changes nothing; the
// tolerance (twice the float's relative precision) stays below one sample.
int WholeSamples(double value, double ms) {
    // The tolerance is added away from zero, so negative shifts work too: a quotient of 2.99999
    // becomes 3 and -2.99999 becomes -3. Its second part grows with the value, as the float's
    // error does.
    const double x = value / ms;
    return int(std::trunc(x + std::copysign(1e-4 + std::abs(x) * 2.5e-7, x)));
}

} // namespace

bool CGraph::SpectralWindowTest(int which, bool shift, bool (*holds)(double v, double n, double ms)) {
    if (!HasData() || !UsesTimeView() || HistoryPosition::Global().historyView) return false;
    const IndexWindow* time = GetTimeSampleWindow();
    if (!time) return false;
    Guard hold(buffer->Mutex());
    const DataCellTypeParam& cell = buffer->CellParams();
    const double ms = cell.GetSamplePeriodMs();
    // The last valid index of the time signal, so n times ms is the record's length in
    // milliseconds.
    const double n = time->max;
    if (which == 2) {
        const float* a = WindowValue(ChosenWindow(cell, 0), shift);
        const float* b = WindowValue(ChosenWindow(cell, 1), shift);
        if (!a || !b) return false;
        // Both windows must exist, but it is enough that one of them can still change.
        return holds(*a, n, ms) || holds(*b, n, ms);
    }
    const float* v = WindowValue(ChosenWindow(cell, which), shift);
    return v && holds(*v, n, ms);
}

// A shift may grow while it is below two record lengths and shrink while it is above minus one.
// With n 1000 and a period of 0.5 ms these limits are 1000 ms and -500 ms.
bool CGraph::CanShiftWindowRight(int which) {
    return SpectralWindowTest(which, true, [](double v, double n, double ms) { return v < 2 * n * ms; });
}
bool CGraph::CanShiftWindowLeft(int which) {
    return SpectralWindowTest(which, true, [](double v, double n, double ms) { return v > -n * ms; });
}
bool CGraph::CanLengthenWindow(int which) {
    return SpectralWindowTest(which, false, [](double v, double n, double ms) { return v < n * ms; });
}
bool CGraph::CanShortenWindow(int which) {
    return SpectralWindowTest(which, false, [](double v, double, double ms) { return v > ms; });
}

namespace {
enum WindowAction { kWindowShiftLeft, kWindowShiftRight, kWindowShorten, kWindowLengthen };
}

void CGraph::EditSpectralWindow(int count, int which, int action) {
    SignalWindowDynamic* area = GetTimePlotArea();
    IndexWindow* time = GetTimeSampleWindow();
    if (!area || !time || !buffer) return;
    // Each window is edited by its own pass, which reads the parameters afresh, so the second pass
    // does not write back a copy made before the first.
    if (which == 2) {
        EditSpectralWindow(count, 0, action);
        EditSpectralWindow(count, 1, action);
        return;
    }
    Guard hold(buffer->Mutex());
    // The edit is made on a copy and handed over whole at the end, so the early returns leave the
    // buffer's parameters untouched.
    DataCellTypeParam copy = buffer->CellParams();
    SpecWindowSettings* window = ChosenWindow(copy, which);
    float* value = window ? (action == kWindowShorten || action == kWindowLengthen ? window->LengthParam() : window->ShiftParam())
                          : nullptr;
    if (!value) return;
    const double ms = copy.GetSamplePeriodMs();
    // Written as a negation so that a NaN period is refused along with zero and negative ones,
    // before the division by it.
    if (!(ms > 0)) return;
    const int n = WholeSamples(*value, ms);
    // The step is measured on the time plot and its shown range, which need not be the graph's
    // main plot.
    const int s = KeyStepFor(count, area, time->last - time->first);
    int samples = n;
    switch (action) {
    case kWindowShiftLeft: samples = n - s; break;
    case kWindowShiftRight: samples = n + s; break;
    // The length stays between one sample and time->max: 10 samples shortened by 15 give 1, not
    // -5.
    case kWindowShorten: samples = std::max(1, n - s); break;
    case kWindowLengthen: samples = std::min(time->max, n + s); break;
    }
    *value = float(samples * ms);
    buffer->SetCellTypeParam(copy, true);
}

void CGraph::ShiftWindowLeft(int count, int which) { EditSpectralWindow(count, which, kWindowShiftLeft); }
void CGraph::ShiftWindowRight(int count, int which) { EditSpectralWindow(count, which, kWindowShiftRight); }
void CGraph::ShortenWindow(int count, int which) { EditSpectralWindow(count, which, kWindowShorten); }
void CGraph::LengthenWindow(int count, int which) { EditSpectralWindow(count, which, kWindowLengthen); }

// ---- time windows ----

void CGraph::ClampTimeWindow(plat::FileTime& from, plat::FileTime& to, plat::FileTime span) {
    const HistoryPosition& h = HistoryPosition::Global();
    // Slides the window back inside the history, first at the end and then at the start, restoring
    // the given span each time.
    if (to > h.last) {
        to = h.last;
        from = to - span;
    }
    if (from < h.first) {
        from = h.first;
        to = from + span;
    }
    // Trims a span longer than the history. For a history of 0 to 100 and a window of 20 to 170,
    // the steps give -50 to 100, then 0 to 150, and here 0 to 100.
    to = std::min(to, h.last);
    from = std::max(from, h.first);
}

void CGraph::ClampTimeWindowKeepSpan(plat::FileTime& from, plat::FileTime& to) {
    const HistoryPosition& h = HistoryPosition::Global();
    if (to > h.last) {
        // The span is measured before `to` changes; afterwards it would already be shortened.
        const plat::FileTime span = to - from;
        to = h.last;
        from = to - span;
    }
    if (from < h.first) {
        const plat::FileTime span = to - from;
        from = h.first;
        to = from + span;
    }
    to = std::min(to, h.last);
    from = std::max(from, h.first);
}

bool CGraph::FollowTimeCursor(plat::FileTime& from, plat::FileTime& to) {
    const plat::FileTime t = HistoryPosition::Global().current;
    const plat::FileTime span = to - from;
    if (from > t) {
        // Places the time a third of the span inside the edge it crossed: a window of 300 to 600
        // and a time of 200 give 100 to 400. On the other side, 700 gives 500 to 800.
        from = t - span / 3;
        to = from + span;
    } else if (to < t) {
        to = t + span / 3;
        from = to - span;
    } else {
        // The time is already inside; false tells the caller that the window was not moved.
        return false;
    }
    ClampTimeWindow(from, to, span);
    return true;
}

void CGraph::ShiftTimeLeft(plat::FileTime& from, plat::FileTime& to) {
    // Each press moves the window by a fifth of its span, so four fifths of the previous view stay
    // visible unless the clamp shortens the move.
    const plat::FileTime span = to - from, step = span / 5;
    from -= step;
    to -= step;
    ClampTimeWindow(from, to, span);
}

void CGraph::ShiftTimeRight(plat::FileTime& from, plat::FileTime& to) {
    const plat::FileTime span = to - from, step = span / 5;
    from += step;
    to += step;
    ClampTimeWindow(from, to, span);
}

void CGraph::ZoomInTime(plat::FileTime& from, plat::FileTime& to) {
    constexpr plat::FileTime kOneSecond = 10'000'000;
    const plat::FileTime t = HistoryPosition::Global().current;
    // The new span, not below one second. A current time inside the window becomes the centre: 0
    // to 100 s at 30 s gives 5 to 55 s. Outside it, the old middle is kept: 25 to 75 s.
    const plat::FileTime half = std::max<plat::FileTime>((to - from) / 2, kOneSecond);
    if (t >= from && t <= to)
        from = t - half / 2;
    else
        from = (from + half) - half / 2;
    to = from + half;
    ClampTimeWindow(from, to, half);
}

void CGraph::ZoomOutTime(plat::FileTime& from, plat::FileTime& to) {
    const plat::FileTime t = HistoryPosition::Global().current;
    const plat::FileTime span = to - from;
    // Doubles the span around a time inside the window: 20 to 40 at 25 gives 5 to 45. Otherwise
    // the window grows to the left alone, to 0 to 40.
    if (t >= from && t <= to)
        from = t - span;
    else
        from = from - span;
    to = from + 2 * span;
    // The doubled span is passed, so that the clamp slides the new window and does not shrink it
    // to the old width.
    ClampTimeWindow(from, to, 2 * span);
}

} // namespace k2200
