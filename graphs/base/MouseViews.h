#pragma once
// What a press, a drag, a wheel turn or a picking click does to a graph's plot
// areas (the mouse view), and where an axis sends the range the user asked for
// (the axis feedbacks). Axes never change their own view on a mouse action:
// the feedback applies the range to all axes coupled to it, or turns it into a
// new index window of the data buffer, or into a trend graph's time window.
// User-interface thread only; the graph holds its buffer's lock around drags,
// wheel turns and picks, which change the buffer's index window.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "graphs/axes/AxeFeedbackI.h"
#include "platform/gui/Geometry.h"

namespace plat {
class Window;
}

namespace k2200 {

class Axe;
class CGraph;
class DataBuffer;
class SignalWindow;
struct IndexWindow;

// The message a graph sends its parent after a click picked a time in the
// history (HistoryPosition::requested holds it).
constexpr std::uint32_t kMsgHistoryTimeRequested = 0x801F;

class View {
public:
    virtual ~View() = default;

    // Plot areas are asked in the order they were added; not owned.
    void AddPlotArea(SignalWindow* area) { areas_.push_back(area); }
    // The plot area under the press keeps its axes' ranges as the drag origin.
    bool OnButtonDown(int x, int y);
    // The plot area under the press point follows the mouse.
    bool OnDrag(int x0, int y0, int x, int y);
    bool OnWheel(int x, int y, double factor, bool zoomX, bool zoomY);
    // Picks the sample or reading under the point; true when one was picked.
    virtual bool SelectAt(plat::Point point) = 0;

protected:
    // The first plot area whose rectangle holds the point (right and bottom
    // edges outside).
    SignalWindow* AreaAt(int x, int y) const;
    std::vector<SignalWindow*> areas_;
};

// The sample views of the spectrum, time, orbit and similar graphs: a pick
// moves the cursor of the buffer's index window, or of the buffer's other
// window a view shows (the filtered orbit's orders).
class ViewDynamics : public View {
public:
    explicit ViewDynamics(DataBuffer& buffer) : buffer_(buffer) {}
    ViewDynamics(DataBuffer& buffer, IndexWindow& window) : buffer_(buffer), window_(&window) {}
    bool SelectAt(plat::Point point) override;
    // Shows the index window in every plot area; a record taken by
    // revolutions shown whole rounds its x axes to the whole range.
    void ApplyWindow();
    // Cursor moved by key: made visible and shown.
    void SetCursorIndex(int index);

protected:
    IndexWindow& Window();
    bool ShowsWholeRecordByRevolutions();
    DataBuffer& buffer_;
    IndexWindow* window_ = nullptr;
};

// The spectrum views graph: a pick on a trace also asks the host to move to
// that trace's time.
class ViewCombined : public ViewDynamics {
public:
    ViewCombined(DataBuffer& buffer, plat::Window& graph) : ViewDynamics(buffer), graph_(graph) {}
    bool SelectAt(plat::Point point) override;

private:
    plat::Window& graph_;
};

// Trend graphs: a pick asks the host to move to the reading's time.
class ViewTrends : public View {
public:
    ViewTrends(DataBuffer& buffer, plat::Window& graph) : buffer_(buffer), graph_(graph) {}
    bool SelectAt(plat::Point point) override;

private:
    DataBuffer& buffer_;
    plat::Window& graph_;
};

// Sends the requested time to the graph's parent.
void RequestHistoryTime(plat::Window& graph, std::int64_t time);

// Applies the requested range to every attached axis (value axes as well).
class AxeFeedback : public AxeFeedbackI {
public:
    // Appends the non-null axes and points them at this feedback.
    void AddAxes(std::initializer_list<Axe*> axes);
    // The same after dropping the axes held so far.
    void SetAxes(std::initializer_list<Axe*> axes);
    void RequestRange(Axe& source, double from, double to) override;
    const std::vector<Axe*>& Axes() const { return axes_; }

protected:
    std::vector<Axe*> axes_;
};

class AxeFeedbackOrdinate : public AxeFeedback {};

// x axes over sample indices: the range becomes the buffer's index window.
class AxeFeedbackAbscissa : public AxeFeedback {
public:
    void SetWindow(IndexWindow* window, bool byRevolutions) {
        window_ = window;
        byRevolutions_ = byRevolutions;
    }
    void RequestRange(Axe& source, double from, double to) override;

private:
    IndexWindow* window_ = nullptr;
    bool byRevolutions_ = false;
};

// Time axes of trend graphs (seconds after the history start): the range
// becomes the graph's time window.
class AxeFeedbackTrend : public AxeFeedback {
public:
    void SetGraph(CGraph* graph) { graph_ = graph; }
    void RequestRange(Axe& source, double from, double to) override;

private:
    CGraph* graph_ = nullptr;
};

} // namespace k2200
