// The analyser's graph window as the instrument-key layers see it: the
// window's selection, maximise and properties keys, and the selected graph's
// zoom, move, cursor, trend and spectral-window pairs (layers 2-4), each
// command one of the window's key commands, which act on the selected graph,
// and each enabled flag the graph's own answer.
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/screens/ScreenKeys.h"
#include "graphs/base/Graph.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/window/GraphWnd.h"

// A named namespace: the unity build joins this file with others.
namespace analyser_graph_keys {

using k2200::CGraph;
using k2200::CGraphWnd;
using screens::KeyCmd;
using screens::KeyPairCmds;

// The window's key commands in the order it binds them.
enum WindowCommand {
    kCursorLeft = 0, kCursorRight = 1, kPreviousGraph = 2, kNextGraph = 3,
    kZoomInX = 4, kZoomOutX = 5, kZoomInY = 6, kZoomOutY = 7,
    kShiftLeft = 8, kShiftRight = 9, kShiftUp = 10, kShiftDown = 11,
    kDeltaDown = 20, kDeltaUp = 21, kHistoryBack = 22, kHistoryForward = 23,
    kZoomInZ = 24, kZoomOutZ = 25, kShiftZBack = 26, kShiftZForward = 27,
    // Four per spectral window (0, 1, both): shift left, shift right, shorten, lengthen.
    kWindowCommands = 28,
};

// The selected graph of the window; every query answers "no" once it has gone.
class SelectedGraphKeys : public screens::GraphKeys {
public:
    explicit SelectedGraphKeys(CGraphWnd& wnd) : wnd_(wnd) {}

    bool CanZoom() const override { return Graph() && Graph()->CanZoom(); }
    bool HasControls() const override {
        CGraph* g = Graph();
        return g && (g->CanMoveCursor() || g->CanMoveDeltaX() || g->CanZoomZ() || g->CanShiftZ() ||
                     wnd_.ShowsHistory());
    }
    bool HasSpectralWindow() const override {
        CGraph* g = Graph();
        if (!g) return false;
        for (int which = 0; which < 3; ++which)
            if (g->CanShiftWindow(which) || g->CanResizeWindow(which)) return true;
        return false;
    }
    bool IsGallery() const override { return false; }
    KeyCmd Gallery() override { return {}; }
    KeyCmd Properties() override {
        return {&wnd_.Command(CGraphWnd::kVoidCommands), Graph() && Graph()->HasProperties()};
    }
    KeyCmd KeyB() override { return {Graph() ? &Graph()->Command(CGraph::kExtra) : nullptr, Graph() != nullptr}; }
    KeyPairCmds Shift() override { return Pair(kShiftLeft, &CGraph::CanShiftLeft, kShiftRight, &CGraph::CanShiftRight); }
    KeyPairCmds ZoomX() override { return Pair(kZoomOutX, &CGraph::CanZoomOutX, kZoomInX, &CGraph::CanZoomInX); }
    KeyPairCmds ZoomY() override { return Pair(kZoomInY, &CGraph::CanZoomInY, kZoomOutY, &CGraph::CanZoomOutY); }
    KeyPairCmds MoveY() override { return Pair(kShiftUp, &CGraph::CanShiftUp, kShiftDown, &CGraph::CanShiftDown); }
    KeyPairCmds MoveX() override { return Shift(); }
    KeyPairCmds Position() override {
        return Pair(kCursorLeft, &CGraph::CanMoveCursorLeft, kCursorRight, &CGraph::CanMoveCursorRight);
    }
    KeyPairCmds DeltaX() override {
        return Pair(kDeltaDown, &CGraph::CanDecreaseDeltaX, kDeltaUp, &CGraph::CanIncreaseDeltaX);
    }
    // The history view's steps through the stored readings.
    KeyPairCmds Trend() override {
        const bool history = Graph() && wnd_.ShowsHistory();
        return {{&wnd_.Command(kHistoryBack), history}, {&wnd_.Command(kHistoryForward), history}};
    }
    KeyPairCmds ZoomZ() override { return Pair(kZoomInZ, &CGraph::CanZoomInZ, kZoomOutZ, &CGraph::CanZoomOutZ); }
    KeyPairCmds MoveZ() override {
        return Pair(kShiftZBack, &CGraph::CanShiftZBack, kShiftZForward, &CGraph::CanShiftZForward);
    }
    KeyPairCmds Shift1() override { return WindowShift(0); }
    KeyPairCmds Length1() override { return WindowLength(0); }
    KeyPairCmds Shift2() override { return WindowShift(1); }
    KeyPairCmds Length2() override { return WindowLength(1); }
    KeyPairCmds Shift12() override { return WindowShift(2); }

private:
    CGraph* Graph() const { return wnd_.GetActiveGraph(); }
    KeyPairCmds Pair(int first, bool (CGraph::*canFirst)(), int second, bool (CGraph::*canSecond)()) const {
        CGraph* g = Graph();
        return {{&wnd_.Command(first), g && (g->*canFirst)()}, {&wnd_.Command(second), g && (g->*canSecond)()}};
    }
    KeyPairCmds WindowShift(int which) const {
        CGraph* g = Graph();
        const int base = kWindowCommands + 4 * which;
        return {{&wnd_.Command(base), g && g->CanShiftWindowLeft(which)},
                {&wnd_.Command(base + 1), g && g->CanShiftWindowRight(which)}};
    }
    KeyPairCmds WindowLength(int which) const {
        CGraph* g = Graph();
        const int base = kWindowCommands + 4 * which;
        return {{&wnd_.Command(base + 2), g && g->CanShortenWindow(which)},
                {&wnd_.Command(base + 3), g && g->CanLengthenWindow(which)}};
    }

    CGraphWnd& wnd_;
};

class AnalyserGraphKeys : public screens::GraphWindowKeys {
public:
    explicit AnalyserGraphKeys(CGraphWnd& wnd) : wnd_(wnd), graph_(wnd) {}
    int GraphCount() const override { return static_cast<int>(wnd_.ShownGraphs().size()); }
    int ActiveIndex() const override { return wnd_.GetActiveIndex(); }
    screens::GraphKeys* ActiveGraph() override { return wnd_.GetActiveGraph() ? &graph_ : nullptr; }
    Ftion* PreviousGraph() override { return &wnd_.Command(kPreviousGraph); }
    Ftion* NextGraph() override { return &wnd_.Command(kNextGraph); }
    Ftion* Maximise() override { return &wnd_.Command(CGraphWnd::kVoidCommands + 1); }
    Ftion* Properties() override { return &wnd_.Command(CGraphWnd::kVoidCommands); }
    bool InTimeWindowMode() const override { return false; }
    KeyPairCmds TimeWindow() override { return {}; }
    // Left and Right: over a trend of the history view the steps of the shown
    // reading towards the first and the last, else the graph's shift.
    KeyPairCmds Shift() override {
        const k2200::HistoryPosition& h = k2200::HistoryPosition::Global();
        CGraph* g = wnd_.GetActiveGraph();
        if (h.historyView && g && g->GetTrendPlotArea())
            return {{&wnd_.Command(kHistoryBack), h.current > h.first},
                    {&wnd_.Command(kHistoryForward), h.current < h.last}};
        return graph_.Shift();
    }

private:
    CGraphWnd& wnd_;
    SelectedGraphKeys graph_;
};

} // namespace analyser_graph_keys

std::unique_ptr<screens::GraphWindowKeys> MakeGraphWindowKeys(k2200::CGraphWnd& wnd) {
    return std::make_unique<analyser_graph_keys::AnalyserGraphKeys>(wnd);
}
