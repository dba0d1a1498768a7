/*
 * Shows one of two spectra large above the strip of motor values. Graph A draws the main buffer
 * for the rotor view; graph B draws channel buffer 0 and serves both other views, which differ in
 * decibel range, visible band and the entries in flags_. Each Show method sets these up and calls
 * the common Show, which swaps the large graph if needed. The view queries work the answer out
 * from large_ and the flags, as no separate view number is kept.
 */
#include "app/mca/WndMca.h"

#include "app/screens/ScreenModulSingle.h"

#include <mutex>

#include "core/buffers/ResultBuffers.h"
#include "graphs/kinds/GraphFft.h"
#include "graphs/kinds/GraphMca.h"
#include "ui/widgets/GuiResources.h"

namespace {

constexpr double kEccentricityRange = 140.0;
constexpr double kPowerQualityRange = 100.0;

// Changes the graph settings inside the buffer itself, under its mutex. A missing buffer is
// skipped.
void set_display(k2200::DataBuffer* buffer, double range) {
    if (!buffer) return;
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    k2200::GraphSettings& g = buffer->Item().Cell().graph;
    // Decibels: the slip sidebands lie some 50 dB under the supply line, and
    // the range is the span shown below the top.
    g.yAxisKind() = k2200::AxeMetrics::Db;
    g.rangeDb() = range;
}

} // namespace

WndMca::WndMca(k2200::DataBufferMca& buffer)
    : buffer_(buffer),
      strip_(std::make_unique<k2200::CGraphMca>()),
      graphA_(std::make_unique<k2200::CGraphSpectrum>()),
      graphB_(std::make_unique<k2200::CGraphSpectrum>()) {
    // Graph A is large from the start, so the rotor view is reported before any view has been
    // chosen.
    large_ = graphA_.get();
}

WndMca::~WndMca() = default;

void WndMca::OnCreate() {
    const GuiResources& g = GuiResources::Global();
    strip_->UseScheme(g);
    graphA_->UseScheme(g);
    graphB_->UseScheme(g);
    set_display(buffer_.GetMainBuffer(), kPowerQualityRange);
    set_display(buffer_.GetChannelBuffer(0), kPowerQualityRange);
    strip_->Create(this, &buffer_);
    graphB_->Create(this, buffer_.GetChannelBuffer(0));
    graphA_->Create(this, buffer_.GetMainBuffer());
}

void WndMca::OnSize(int cx, int cy) {
    if (cx <= 0 || cy <= 0) return;
    const int s = strip_->PreferredHeight();
    // The strip takes its preferred height at the bottom and the large graph the rest: with cy =
    // 600 and s = 120 the graph spans 0 to 480. The other graph is only hidden; Show gives it a
    // place when it becomes large.
    strip_->Place({0, cy - s, cx, cy}, 0);
    large_->Place({0, 0, cx, cy - s}, 1);
    (large_ == graphA_.get() ? graphB_ : graphA_)->Hide(1);
    Refresh();
}

void WndMca::OnPaint(plat::Dc& dc) { dc.FillRect(GetClientRect(), GuiResources::Global().brBackground); }

k2200::CGraph& WndMca::LargeGraph() const { return *large_; }

void WndMca::Refresh() {
    strip_->Refresh();
    graphA_->Refresh();
    graphB_->Refresh();
    Invalidate();
}

void WndMca::OnTick() {
    // The hidden spectrum is stepped along with the visible graphs.
    for (k2200::CGraph* graph : {static_cast<k2200::CGraph*>(strip_.get()), static_cast<k2200::CGraph*>(graphA_.get()),
                                 static_cast<k2200::CGraph*>(graphB_.get())})
        StepGraph(*graph);
}

void WndMca::Show(k2200::CGraphSpectrum& graph, double from, double to) {
    graph.SetViewByValue(from, to);
    if (large_ != &graph) {
        // The new graph takes over the rectangle of the old one, so this must be read before
        // large_ changes. Switching between the two views of graph B skips the swap and changes
        // just the band.
        const plat::Rect rect = large_->GetWindowRect();
        large_->Hide(1);
        large_ = &graph;
        large_->Place(rect, 1);
    }
    graph.Refresh();
}

void WndMca::ShowRotor() {
    const k2200::McsaAnalysis& a = buffer_.Analysis();
    Show(*graphA_, a.supplyViewFrom, a.supplyViewTo);
}

void WndMca::ShowEccentricity() {
    // Widens the range for this view; ShowPowerQuality sets it back on the same buffer.
    set_display(buffer_.GetChannelBuffer(0), kEccentricityRange);
    flags_[0][kEccentricityKey] = true;
    flags_[1][kEccentricityKey] = true;
    flags_[1][kPowerQualityKey] = false;
    const k2200::McsaAnalysis& a = buffer_.Analysis();
    Show(*graphB_, a.barViewFrom, a.barViewTo);
}

void WndMca::ShowPowerQuality() {
    set_display(buffer_.GetChannelBuffer(0), kPowerQualityRange);
    flags_[0][kEccentricityKey] = false;
    flags_[1][kEccentricityKey] = false;
    flags_[1][kPowerQualityKey] = true;
    Show(*graphB_, 0.0, buffer_.Analysis().harmonicsViewTo);
}

bool WndMca::Flag(const std::map<int, bool>& map, int key) {
    const auto it = map.find(key);
    return it != map.end() && it->second;
}

bool WndMca::IsRotorView() const { return large_ == graphA_.get(); }

bool WndMca::IsEccentricityView() const {
    // The flag alone is not enough: ShowRotor leaves the flags as they were, so graph B must also
    // be the large one.
    return large_ == graphB_.get() && Flag(flags_[0], kEccentricityKey);
}

bool WndMca::IsPowerQualityView() const {
    return large_ == graphB_.get() && Flag(flags_[1], kPowerQualityKey);
}

void WndMca::ToggleCursor() {
    cursor_ = !cursor_;
    for (k2200::CGraph* graph : {static_cast<k2200::CGraph*>(graphA_.get()), static_cast<k2200::CGraph*>(graphB_.get())})
        if (k2200::DataBuffer* b = graph->Buffer()) {
            // Each buffer is locked on its own and released before the next one and before
            // Refresh.
            std::lock_guard<std::recursive_mutex> hold(b->Mutex());
            b->Item().Cell().graph.spectrumCursorType() = cursor_ ? 1 : 0;
        }
    Refresh();
}
