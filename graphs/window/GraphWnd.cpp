/*
 * Hosts the stack of graphs for a set of data buffers: it creates them, decides which are visible
 * and how tall, and routes keys, messages and time steps to them. The graphs vector owns the
 * graphs, while shownGraphs and activeGraph are plain pointers into it and have to be cleared
 * before an owner goes. Changes to the set usually end in ArrangeGraphs, which filters out graphs
 * without a record and settles the selection, then in PlaceGraphs, which assigns rectangles. The
 * provider's buffer list sets the order, and the global HistoryPosition carries the time shown.
 * UpdateGraphs pulls new data into the visible graphs under each buffer's mutex.
 */
#include "graphs/window/GraphWnd.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "core/buffers/BuffersProvider.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/SignalSourceSection.h"
#include "graphs/base/Graph.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/preview/RecPreviewLayers.h"
#include "graphs/window/GraphFactory.h"
#include "core/log/Logger.h"
#include "settings/store/ModuleSettings.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/DateTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/widgets/SoftButtons.h"

namespace k2200 {

namespace {

// A function-local static is built on first use, so the source can be set before any host window
// exists. It is shared by all host windows and stays empty until SetPreviewSource is called.
CGraphWnd::PreviewSource& PreviewSourceSlot() {
    static CGraphWnd::PreviewSource source;
    return source;
}

int& PreviewLinesSlot() {
    static int lines = 3;
    return lines;
}

// Gives 0 for a null graph as well as for one without a buffer, so callers can pass a missing
// neighbour or selection straight through. AddGraph reads an afterId of 0 as "append".
std::uint32_t BufferIdOf(const CGraph* g) { return g && g->Buffer() ? g->Buffer()->ItemId() : 0; }

// The repeat count of the held key, which the repeating commands read when
// they run.
int KeyPanelRepeat() { return KeyPanel::RepeatCount; }

// The folder of a buffer's data file, where its reading folders live too.
std::string DataFolderOf(const DataBuffer& b) {
    const std::string& path = b.DataFilePath();
    const size_t slash = path.find_last_of('/');
    // "/data/p1/a.bin" gives "/data/p1"; a bare "a.bin" gives an empty string. Only the forward
    // slash counts as a separator.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

// Null when the graph has no parent or sits in some other kind of window, so callers have to test
// it.
CGraphWnd* CGraph::GetHostWindow() const { return dynamic_cast<CGraphWnd*>(GetParent()); }

// Heights {10, 20, 30, 40, 50, 60} become {10, 30, 40, 50, 60}: five entries, one for each size
// class 0 to 4.
std::array<int, 5> GraphClassHeights(const std::array<int, 6>& h) {
    // The second layout height is the value-row strip of the static graphs,
    // not a graph of its own.
    return {h[0], h[2], h[3], h[4], h[5]};
}

void CGraphWnd::SetPreviewSource(PreviewSource source) { PreviewSourceSlot() = std::move(source); }
// At least one line is kept, so the preview strip cannot shrink to nothing. Existing windows take
// up the new height at their next layout.
void CGraphWnd::SetPreviewLines(int lines) { PreviewLinesSlot() = std::max(1, lines); }

// Commands and count texts are prepared before Create, so a size message that arrives during
// creation can already run PlaceGraphs and write the count.
CGraphWnd::CGraphWnd(plat::Window* parent, CMyStatusBar* bar, IBuffersProvider* source, const plat::Rect& rect)
    : provider(source), statusBar(bar) {
    BindCommands();
    BuildCountFormats();
    Create(parent, rect, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, kControlId);
}

// The preview layer and the graphs go before the host's own window, which is their parent.
// RemoveAllGraphs still writes to the status bar, so the bar has to outlive this object.
CGraphWnd::~CGraphWnd() {
    DestroyPreviewLayer();
    RemoveAllGraphs();
    Destroy();
    BtnPanel::ResetArrowButtons();
}

// ---- commands ----

Ftion& CGraphWnd::Command(int index) { return *commands_.at(static_cast<size_t>(index)); }

void CGraphWnd::CommandOnActive(const std::function<void(CGraph&)>& action) {
    // The cached pointer is compared with the shown graphs before it is used, so a command that
    // comes while the set is being rebuilt is dropped and no graph outside the current list is
    // touched.
    if (activeGraph && std::find(shownGraphs.begin(), shownGraphs.end(), activeGraph) != shownGraphs.end())
        action(*activeGraph);
}

namespace {

// A host command whose result the key layer reads.
class HostBoolCommand : public Ftion {
public:
    explicit HostBoolCommand(std::function<bool()> action) : Ftion(false), action_(std::move(action)) {}
    // Runs the same action as CallBool and drops its result.
    void Call() override { (void)action_(); }
    bool CallBool() override { return action_(); }

private:
    std::function<bool()> action_;
};

} // namespace

// The order of the add calls is the numbering used by Command(index), from 0 to 41. Inserting or
// removing a call in the middle shifts every later command to another key action, so new ones
// belong at the end.
void CGraphWnd::BindCommands() {
    auto add = [this](std::function<void()> f, bool repeats) {
        commands_.push_back(std::make_unique<GraphCommand>(std::move(f), repeats));
    };
    // Wraps a graph action so that the target graph and the key repeat count are looked up when
    // the command runs, not when it is bound. The action is captured by copy because the command
    // outlives this function.
    auto onGraph = [this](std::function<void(CGraph&, int)> f) {
        return [this, f] { CommandOnActive([&](CGraph& g) { f(g, KeyPanelRepeat()); }); };
    };
    add(onGraph([](CGraph& g, int n) { g.CursorLeftCommand(n); }), true);
    add(onGraph([](CGraph& g, int n) { g.CursorRightCommand(n); }), true);
    // SelectGraph clamps its index, so stepping past either end selects the end graph again.
    // MoveGraph, bound further down, ignores such a step.
    add([this] { SelectGraph(selectedIndex - 1); }, true);
    add([this] { SelectGraph(selectedIndex + 1); }, true);
    add(onGraph([](CGraph& g, int) { g.ZoomInXCommand(); }), true);
    add(onGraph([](CGraph& g, int) { g.ZoomOutXCommand(); }), true);
    add(onGraph([](CGraph& g, int) { g.ZoomInYCommand(); }), true);
    add(onGraph([](CGraph& g, int) { g.ZoomOutYCommand(); }), true);
    add(onGraph([](CGraph& g, int n) { g.ShiftLeftCommand(n); }), true);
    add(onGraph([](CGraph& g, int n) { g.ShiftRightCommand(n); }), true);
    add(onGraph([](CGraph& g, int n) { g.ShiftUpCommand(n); }), true);
    add(onGraph([](CGraph& g, int n) { g.ShiftDownCommand(n); }), true);
    add([this] { if (previewLayer) previewLayer->StepBack(KeyPanelRepeat()); }, true);
    add([this] { if (previewLayer) previewLayer->StepForward(KeyPanelRepeat()); }, true);
    add([this] { if (previewLayer) previewLayer->PrevChannel(); }, true);
    add([this] { if (previewLayer) previewLayer->NextChannel(); }, true);
    // Two commands without effect occupy places 16 and 17 and so keep the numbers of those that
    // follow.
    add([] {}, true);
    add([] {}, true);
    add([this] { MoveGraph(selectedIndex - 1); }, true);
    add([this] { MoveGraph(selectedIndex + 1); }, true);
    add(onGraph([](CGraph& g, int n) { g.DecreaseDeltaXCommand(n); }), true);
    add(onGraph([](CGraph& g, int n) { g.IncreaseDeltaXCommand(n); }), true);
    add([this] { StepHistoryBack(KeyPanelRepeat()); }, true);
    add([this] { StepHistoryForward(KeyPanelRepeat()); }, true);
    add(onGraph([](CGraph& g, int) { g.ZoomInZCommand(); }), true);
    add(onGraph([](CGraph& g, int) { g.ZoomOutZCommand(); }), true);
    add(onGraph([](CGraph& g, int) { g.ShiftZBackCommand(); }), true);
    add(onGraph([](CGraph& g, int) { g.ShiftZForwardCommand(); }), true);
    // Four commands for each of three windows take places 28 to 39; shortening window 2, for
    // example, is 28 + 4 * 2 + 2 = 38.
    for (int which = 0; which < 3; ++which) {
        add(onGraph([which](CGraph& g, int n) { g.ShiftWindowLeftCommand(n, which); }), true);
        add(onGraph([which](CGraph& g, int n) { g.ShiftWindowRightCommand(n, which); }), true);
        add(onGraph([which](CGraph& g, int n) { g.ShortenWindowCommand(n, which); }), true);
        add(onGraph([which](CGraph& g, int n) { g.LengthenWindowCommand(n, which); }), true);
    }
    commands_.push_back(std::make_unique<HostBoolCommand>([this] { return EditGraphProperties(); }));
    commands_.push_back(std::make_unique<HostBoolCommand>([this] { return ToggleSingleGraph(); }));
}

// ---- building the set of graphs ----

// The host's graphs draw in the instrument's colour scheme: its cursor and
// curve colours are chosen against its own background, so a cursor never
// paints over a curve in the background colour.
std::unique_ptr<CGraph> CGraphWnd::CreateSchemeGraph(const DataCellTypeParam& cell, bool useSpectrumViews) {
    // The source type goes along so that a min/max cell gets the graph of the type it was computed
    // from.
    std::unique_ptr<CGraph> graph = CreateGraph(cell.type, cell.sourcetype, useSpectrumViews);
    if (graph) graph->UseScheme(GuiResources::Global());
    return graph;
}

// Creates a graph for the buffer and stores it in graphs, but does not lay it out: it joins
// shownGraphs at the next ArrangeGraphs. Null comes back for a null buffer, a type without a graph
// or a failed window creation, and the old selection is then left as it was. The returned pointer
// stays owned by graphs and dies with the next full rebuild.
CGraph* CGraphWnd::AddGraph(bool select, DataBuffer* buffer, bool useSpectrumViews, std::uint32_t afterId) {
    if (!buffer) return nullptr;
    const DataCellTypeParam& cell = buffer->CellParams();
    std::unique_ptr<CGraph> graph = CreateSchemeGraph(cell, useSpectrumViews);
    if (!graph) return nullptr;
    if (!graph->Create(this, buffer)) return nullptr;
    if (CGraph* old = GetActiveGraph()) old->SetShown(false, HighlightRule());
    graph->SetShown(select, HighlightRule());
    CGraph* raw = graph.get();
    // The new graph goes to the end unless a graph with afterId is found, in which case it goes
    // right behind it. An unknown id therefore appends.
    auto at = graphs.end();
    if (afterId != 0) {
        for (auto it = graphs.begin(); it != graphs.end(); ++it)
            if (BufferIdOf(it->get()) == afterId) at = it + 1;
    }
    graphs.insert(at, std::move(graph));
    return raw;
}

void CGraphWnd::ShowActual(std::uint32_t selectId, int single) {
    RemoveAllGraphs();
    // The history flag has to be cleared before CreatePreviewLayer, which makes no layer in the
    // history view. The single-graph flag is set after RemoveAllGraphs because that call resets
    // it.
    HistoryPosition::Global().historyView = false;
    singleGraph = single;
    if (provider) {
        if (const std::vector<DataBuffer*>* set = provider->GetActualBuffers())
            for (DataBuffer* b : *set) AddGraph(b && b->ItemId() == selectId, b, false, 0);
    }
    // The preview comes before the layout, since PlaceGraphs starts the graphs below the preview
    // strip only if the layer exists. When no buffer had selectId, ArrangeGraphs falls back to the
    // first shown graph.
    CreatePreviewLayer();
    ArrangeGraphs();
    if (statusBar) statusBar->SetPaneText("", 1, CMyStatusBar::kRight);
    timeText_.clear();
}

// The id and flag are passed by value before ShowActual clears them. Without a selection the id is
// -1, which becomes 0 here.
void CGraphWnd::ShowActualKeepSelection() { ShowActual(static_cast<std::uint32_t>(std::max(0, GetActiveGraphId())), singleGraph); }

// Switches to stored readings: takes the provider's time range, stands on the newest reading and
// builds the graphs with their history faces. Without a provider the present graphs stay
// untouched.
void CGraphWnd::ShowTrend(std::uint32_t selectId, int single) {
    if (!provider) return;
    RemoveAllGraphs();
    HistoryPosition& h = HistoryPosition::Global();
    h.historyView = true;
    singleGraph = single;
    DestroyPreviewLayer();
    // First at the maximum and last at 0 form the empty range, recognised everywhere by first >
    // last. If the provider finds no reading, the current time becomes 0.
    h.first = std::numeric_limits<plat::FileTime>::max();
    h.last = 0;
    provider->GetTimeRange(h.first, h.last);
    h.current = h.first > h.last ? 0 : h.last;
    h.shownFirst = h.first;
    h.shownLast = h.last;
    if (const std::vector<DataBuffer*>* set = provider->GetTrendBuffers())
        for (DataBuffer* b : *set) AddGraph(b && b->ItemId() == selectId, b, true, 0);
    // Forced, so that the layout runs even when no graph reports a change after moving to the
    // current time.
    UpdateTime(true);
    if (keyMode != 4) {
        // True when there is another time to step to. As the view starts at the newest reading, a
        // range of one reading gives false, and so does the empty range.
        const bool canStep = h.current > h.first || h.current < h.last;
        if (holdKeyMode || (Selected() && canStep)) {
            keyMode = 4;
            ValidateSubMode();
            UpdateKeyBar();
        }
    }
}

void CGraphWnd::ShowTrendKeepSelection() { ShowTrend(static_cast<std::uint32_t>(std::max(0, GetActiveGraphId())), singleGraph); }

void CGraphWnd::ShowBuffer(DataBuffer* buffer) {
    AddGraph(true, buffer, false, 0);
    // Key mode 8 belongs to the recording preview. It is left here so that the keys act on the
    // graph just added.
    if (keyMode == 8) NextKeyMode();
    CreatePreviewLayer();
    ArrangeGraphs();
}

// no program calls this: one of the host window's ways to add graphs; the screens add them one by one
void CGraphWnd::AddBuffers(const std::vector<DataBuffer*>& buffers) {
    for (DataBuffer* b : buffers) ShowBuffer(b);
}

void CGraphWnd::AddMeasurement(const k2200_item& item, const std::string& name, int extra) {
    if (!provider) return;
    const std::uint32_t selectedId = static_cast<std::uint32_t>(std::max(0, GetActiveGraphId()));
    if (DataBuffer* added = provider->AddMeasurement(item, selectedId, name, extra)) {
        // The graph is placed behind the selected one first. If the provider put the buffer at the
        // same place, RebuildFromProvider finds matching lists and keeps all graphs; otherwise it
        // builds them anew from the provider's order.
        AddGraph(true, added, false, selectedId);
        RebuildFromProvider(added->ItemId());
    } else {
        RebuildFromProvider(selectedId);
    }
    if (keyMode == 8) NextKeyMode();
}

void CGraphWnd::RemoveActiveGraph() {
    CGraph* selected = Selected();
    if (!selected) return;
    const int count = static_cast<int>(shownGraphs.size());
    // The next graph inherits the selection, or the previous one if the last is removed. Of three
    // graphs, removing index 0 selects 1 and removing index 2 selects 1; removing a sole graph
    // gives -1 and no neighbour.
    const int neighbourIndex = selectedIndex + 1 < count ? selectedIndex + 1 : selectedIndex - 1;
    CGraph* neighbour = neighbourIndex >= 0 && neighbourIndex < count ? shownGraphs[size_t(neighbourIndex)] : nullptr;
    if (neighbour) neighbour->SetShown(true, HighlightRule());
    // Both ids are read now because the removed graph is destroyed below and a full rebuild may
    // destroy the neighbour too.
    const std::uint32_t id = BufferIdOf(selected);
    const std::uint32_t neighbourId = BufferIdOf(neighbour);
    shownGraphs.clear();
    activeGraph = nullptr;
    // The graph goes before its buffer, so it never holds a pointer to a buffer the provider has
    // removed.
    graphs.erase(std::remove_if(graphs.begin(), graphs.end(), [&](const auto& g) { return g.get() == selected; }),
                 graphs.end());
    if (provider) provider->RemoveBuffer(id);
    RebuildFromProvider(neighbourId);
    if (keyMode == 8) NextKeyMode();
}

void CGraphWnd::ReplaceGraphCell(const DataCellTypeParam& params, std::uint32_t id, bool renew) {
    if (!provider) return;
    auto it = std::find_if(graphs.begin(), graphs.end(), [&](const auto& g) { return BufferIdOf(g.get()) == id; });
    if (it == graphs.end()) return;
    // The raw pointers are dropped first, then the old graph, and only then is the provider asked
    // to replace the buffer that graph was using. Its slot stays in the vector as a null entry, so
    // the new graph can take the same place.
    shownGraphs.clear();
    activeGraph = nullptr;
    const size_t place = static_cast<size_t>(it - graphs.begin());
    graphs[place].reset();
    std::uint32_t selectId = id;
    if (DataBuffer* b = provider->ReplaceCell(params, id, renew)) {
        const DataCellTypeParam& cell = b->CellParams();
        std::unique_ptr<CGraph> graph = CreateSchemeGraph(cell, false);
        if (graph && graph->Create(this, b)) {
            // The new graph is the selected one.
            for (const auto& other : graphs)
                if (other) other->SetShown(false, HighlightRule());
            graph->SetShown(true, HighlightRule());
            selectId = b->ItemId();
            graphs[place] = std::move(graph);
        }
    }
    // If the provider gave no buffer or the new graph could not be created, the slot is still
    // null. It has to go, since RebuildFromProvider dereferences every entry.
    if (!graphs[place]) graphs.erase(graphs.begin() + static_cast<std::ptrdiff_t>(place));
    RebuildFromProvider(selectId);
}

void CGraphWnd::RebuildFromProvider(std::uint32_t selectId) {
    shownGraphs.clear();
    activeGraph = nullptr;
    if (!provider) return;
    const std::vector<DataBuffer*>* set = provider->GetActualBuffers();
    if (!set) {
        ArrangeGraphs();
        return;
    }
    // The lists match when they hold the same buffer pointers in the same order. The existing
    // graphs are then kept and just laid out, with selectId unused. A provider buffer without a
    // graph makes the sizes differ, say 3 against 2, and leads to a full rebuild through
    // ShowActual.
    bool same = set->size() == graphs.size();
    for (size_t i = 0; same && i < graphs.size(); ++i) same = graphs[i]->Buffer() == (*set)[i];
    if (same)
        ArrangeGraphs();
    else
        ShowActual(selectId, singleGraph);
}

// Pointers are cleared before the owning vector, so no list refers to a destroyed graph. The
// visible range becomes -1, meaning nothing placed yet. Callers that want to keep the single-graph
// state have to set it again afterwards.
void CGraphWnd::RemoveAllGraphs() {
    shownGraphs.clear();
    activeGraph = nullptr;
    graphs.clear();
    selectedIndex = 0;
    firstVisible = lastVisible = -1;
    singleGraph = 0;
    countText_.clear();
    timeText_.clear();
    if (statusBar) {
        statusBar->SetPaneText("", 0, CMyStatusBar::kRight);
        statusBar->SetPaneText("", 1, CMyStatusBar::kRight);
    }
    ShowInfoTexts(false);
}

void CGraphWnd::DeleteLastReading() {
    HistoryPosition& h = HistoryPosition::Global();
    // The newest reading goes, wherever the view stands; the view steps back
    // only when it showed that reading.
    const plat::FileTime newest = h.last;
    if (h.current == newest) {
        if (h.current > h.first) {
            // Takes the reading before the deleted one. With readings at 10, 20 and 30 and the
            // view on 30, it moves to 20; without a provider or an earlier reading it falls back
            // to the first.
            plat::FileTime previous = h.first;
            if (provider && provider->PreviousReadingTime(h.current, previous)) h.current = previous;
            else h.current = h.first;
        } else {
            // The deleted reading was the only one, so the position is set to the empty range.
            h.current = 0;
            h.first = std::numeric_limits<plat::FileTime>::max();
            h.last = 0;
        }
    }
    const std::string project = provider ? provider->GetProjectName() : std::string();
    bool removed = false;
    for (const auto& g : graphs) {
        DataBuffer* b = g->Buffer();
        if (!b) continue;
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        // Success and removal are judged separately: a call may succeed without taking a record
        // away, so the counts before and after decide whether anything is gone.
        const size_t before = b->Index().Count();
        if (!b->DeleteLastRecord(newest, DataFolderOf(*b)))
            app_log().Logf(1, "Deleting the last reading of item %u in project %s failed", b->ItemId(), project.c_str());
        removed = removed || b->Index().Count() < before;
    }
    if (provider) {
        // Only a reading that is gone counts as deleted.
        if (removed) provider->MarkDeleted(newest);
        // The range is read again from what is really left. If nothing could be deleted the newest
        // time is still in it, and clamping leaves the view on a time within the range.
        h.first = std::numeric_limits<plat::FileTime>::max();
        h.last = 0;
        provider->GetTimeRange(h.first, h.last);
        if (h.first > h.last) h.current = 0;
        else h.current = std::clamp(h.current, h.first, h.last);
    }
    h.shownFirst = h.first;
    h.shownLast = h.last;
    for (const auto& g : graphs) g->OnHistoryRangeChanged();
    UpdateTime(true);
}

// ---- queries ----

CGraph* CGraphWnd::Selected() const {
    // Needs both a valid index and the graph's own active mark. The index can be out of step while
    // shownGraphs is empty or being refilled, and the answer is then null.
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(shownGraphs.size())) return nullptr;
    CGraph* g = shownGraphs[static_cast<size_t>(selectedIndex)];
    return g->IsActive() ? g : nullptr;
}

// Not a mere query: it also refreshes the cached activeGraph that CommandOnActive relies on.
CGraph* CGraphWnd::GetActiveGraph() { return activeGraph = Selected(); }
CGraph* CGraphWnd::GetSelectedGraph() const { return Selected(); }
DataBuffer* CGraphWnd::GetActiveData() const { return Selected() ? Selected()->Buffer() : nullptr; }
// Gives -1 without a selection, but 0 for a selected graph that has no buffer.
int CGraphWnd::GetActiveGraphId() const { return Selected() ? static_cast<int>(BufferIdOf(Selected())) : -1; }
int CGraphWnd::GetActiveIndex() const { return Selected() ? selectedIndex : -1; }

// no program calls this: one of the host window's queries; no screen's steps name it
const DataCellTypeParam* CGraphWnd::GetActiveTypeParams() const {
    const DataBuffer* b = GetActiveData();
    return b ? &b->CellParams() : nullptr;
}

// no program calls this: one of the host window's queries; no screen's steps name it
CGraph* CGraphWnd::FindGraphById(std::uint32_t id) const {
    for (const auto& g : graphs)
        if (BufferIdOf(g.get()) == id) return g.get();
    return nullptr;
}

// no program calls this: one of the host window's queries; no screen's steps name it
void CGraphWnd::GetStoredGraphs(std::vector<CGraph*>& out) const {
    for (const auto& g : graphs)
        if (g->Buffer() && g->Buffer()->IsFileOpen()) out.push_back(g.get());
}

bool CGraphWnd::PreviewActive() const { return previewLayer && previewLayer->IsActive(); }
bool CGraphWnd::IsCursorFree() const { return Selected() && !PreviewActive(); }
bool CGraphWnd::IsExtraQueryOn() const { return Selected() && !PreviewActive() && Selected()->ExtraQuery2(); }
bool CGraphWnd::HasGraphProperties() const { return keyMode != 8 && Selected() && Selected()->HasProperties(); }
bool CGraphWnd::CanToggleLayout() const { return graphs.size() >= 2 && !fixedOrder; }
bool CGraphWnd::ShowsHistory() const { return provider && provider->ShowsHistory(); }
// The selected graph loses its highlight while the preview has the keys, so just one of the two
// appears active.
bool CGraphWnd::HighlightRule() const { return highlightSelected && keyMode != 8; }

// ---- layout ----

int CGraphWnd::PreviewHeight() const {
    // Used both for the layer's own size and for the top of the graphs. After a change of font or
    // line count, Relayout has to run so that the two agree again.
    return utils::GetFontHeight(GuiResources::Global().fontNormal) * PreviewLinesSlot();
}

void CGraphWnd::DestroyPreviewLayer() {
    if (!previewLayer) return;
    previewLayer->Destroy();
    previewLayer.reset();
}

void CGraphWnd::CreatePreviewLayer() {
    DestroyPreviewLayer();
    // On any early return the layer stays null, and PlaceGraphs then gives the graphs the full
    // height. The source is asked anew each time, so a recording that has ended simply yields no
    // preview.
    if (HistoryPosition::Global().historyView || !PreviewSourceSlot()) return;
    RecordPreview* recording = PreviewSourceSlot()();
    if (!recording) return;
    auto layer = std::make_unique<LayerWndRecPreview>();
    if (!layer->Create(recording, this, {0, 0, width, PreviewHeight()}, 0)) return;
    previewLayer = std::move(layer);
    previewLayer->Activate(keyMode == 8, highlightSelected);
}

void CGraphWnd::Relayout() {
    CreatePreviewLayer();
    PlaceGraphs();
}

// Rebuilds shownGraphs from graphs, taking the selection from the active marks the graphs carry,
// and links the shown graphs with one another. It has to run after any change to the set or to
// which graphs have a record at the current time.
void CGraphWnd::ArrangeGraphs() {
    shownGraphs.clear();
    for (const auto& owned : graphs) {
        CGraph* g = owned.get();
        if (g->HasNoRecord()) {
            const bool wasSelected = g->IsActive();
            g->Hide(0);
            g->SetHostMark(false);
            g->SetShown(false, HighlightRule());
            // The selection passes to the shown graph before this one. With A, B, C and B selected
            // but without a record, shownGraphs holds just A here, so index 0 selects A. If the
            // first graph drops out, -1 is clamped to 0 below.
            if (wasSelected) selectedIndex = static_cast<int>(shownGraphs.size()) - 1;
            continue;
        }
        shownGraphs.push_back(g);
        if (g->IsActive()) selectedIndex = static_cast<int>(shownGraphs.size()) - 1;
    }
    // The inner max keeps the upper bound at 0 for an empty list, because std::clamp needs a lower
    // bound that does not exceed the upper.
    selectedIndex = std::clamp(selectedIndex, 0, std::max(0, static_cast<int>(shownGraphs.size()) - 1));
    // The clamped selection is the selected graph from now on.
    if (!shownGraphs.empty()) shownGraphs[static_cast<size_t>(selectedIndex)]->SetShown(true, HighlightRule());
    // Links are dropped and set afresh, so none is left to a graph that was hidden. Three shown
    // graphs make six LinkWith calls, one in each direction per pair.
    for (CGraph* g : shownGraphs) {
        g->ClearLinks();
        for (CGraph* other : shownGraphs)
            if (other != g) g->LinkWith(other);
    }
    PlaceGraphs();
}

// Gives each shown graph a rectangle or hides it. In single mode the selected graph fills the
// space; otherwise a run of neighbours that fits and contains the selection is stacked from top to
// bottom, and spare height is shared out. Relies on width, height and selectedIndex being up to
// date.
void CGraphWnd::PlaceGraphs() {
    const int count = static_cast<int>(shownGraphs.size());
    if (count == 0) {
        WriteCountText();
        CheckKeyMode();
        return;
    }
    const int top = previewLayer ? PreviewHeight() : 0;
    if (singleGraph == 1 || count == 1) {
        for (int i = 0; i < count; ++i) {
            CGraph* g = shownGraphs[static_cast<size_t>(i)];
            if (i == selectedIndex) {
                g->SetHostMark(true);
                g->Place({0, top, width, height}, i);
                g->SetShown(true, HighlightRule());
            } else {
                g->SetHostMark(false);
                g->Hide(i);
                g->SetShown(false, HighlightRule());
            }
        }
        firstVisible = lastVisible = selectedIndex;
        WriteCountText();
    } else {
        WriteCountText();
        // Starts at the graph that was on top last time, so the stack does not jump, unless the
        // selection lies above it.
        int start = std::min(selectedIndex, firstVisible >= 0 && firstVisible < count ? firstVisible : 0);
        const int room = height - top;
        std::array<int, 5> heights = classHeights_;
        auto classOf = [&](int i) { return std::clamp(shownGraphs[static_cast<size_t>(i)]->SizeClass(), 0, 4); };
        int mid = 0, small = 0, large = 0, left = room, last = start - 1;
        // Claims the minimum height of a graph's class and counts it as small, middle or large. It
        // returns false, changing nothing, when the height no longer fits.
        auto take = [&](int i) {
            const int c = classOf(i);
            if (heights[size_t(c)] > left) return false;
            left -= heights[size_t(c)];
            (c == 0 ? small : c == 4 ? large : mid) += 1;
            return true;
        };
        for (int i = start; i < count && take(i); ++i) last = i;
        // The selection lies below the run, so the run is counted again upwards from it. With five
        // graphs of minimum 100 in a room of 250, selection 3 and start 0, the first pass takes 0
        // and 1; this one takes 3 and 2, leaving 50. A selected graph too tall for the room is
        // still shown, alone.
        if (last < selectedIndex) {
            mid = small = large = 0;
            left = room;
            start = selectedIndex;
            for (int i = selectedIndex; i >= 0 && take(i); --i) start = i;
            last = selectedIndex;
        }
        int remainder = 0;
        auto spread = [&](int n, std::initializer_list<int> classes) {
            const int each = std::max(0, left) / n;
            remainder = std::max(0, left) % n;
            for (int c : classes) heights[size_t(c)] += each;
        };
        // One group alone gets the spare height: the middle classes if there are any, else the
        // small, else the large. With 50 spare and three middle graphs, each gets 16 and the
        // remaining 2 pixels go one each to the top two graphs. A group is used only when its
        // count is positive, so the division by n is valid.
        if (mid > 0) spread(mid, {1, 2, 3});
        else if (small > 0) spread(small, {0});
        else if (large > 0) spread(large, {4});
        for (int i = 0; i < start; ++i) {
            shownGraphs[size_t(i)]->SetHostMark(false);
            shownGraphs[size_t(i)]->Hide(i);
        }
        int y = top;
        for (int i = start; i <= last; ++i) {
            CGraph* g = shownGraphs[size_t(i)];
            int h = heights[size_t(classOf(i))];
            if (remainder > 0) {
                ++h;
                --remainder;
            }
            // The last graph runs down to the window's bottom edge whatever the sums give, so no
            // strip is left uncovered.
            const int bottom = i == last ? height : y + h;
            g->SetHostMark(false);
            g->Place({0, y, width, bottom}, i);
            g->SetShown(i == selectedIndex, HighlightRule());
            y = bottom;
        }
        for (int i = last + 1; i < count; ++i) {
            shownGraphs[size_t(i)]->SetHostMark(false);
            shownGraphs[size_t(i)]->Hide(i);
        }
        // Kept for the next layout and for SelectGraph and UpdateGraphs, which treat graphs
        // outside this range as not on screen.
        firstVisible = start;
        lastVisible = last;
    }
    CheckKeyMode();
    RefreshGraphs(false);
}

bool CGraphWnd::SelectGraph(int index) {
    const int count = static_cast<int>(shownGraphs.size());
    if (count == 0) return false;
    index = std::clamp(index, 0, count - 1);
    // The old mark has to go before selectedIndex changes, since Selected() looks the graph up
    // through it.
    if (CGraph* old = Selected()) old->SetShown(false, HighlightRule());
    selectedIndex = index;
    CGraph* g = shownGraphs[size_t(index)];
    g->SetShown(true, HighlightRule());
    activeGraph = g;
    // A new layout is needed only when the selection is off screen or a single graph is shown;
    // otherwise moving the mark is enough.
    if (index < firstVisible || index > lastVisible || singleGraph == 1) {
        PlaceGraphs();
    } else {
        CheckKeyMode();
        WriteCountText();
    }
    // The time text contains the reading's number within the selected graph's buffer, so it
    // changes with the selection.
    WriteTimeText();
    return true;
}

bool CGraphWnd::SelectGraphById(std::uint32_t id) {
    // Searches the shown graphs, so a graph hidden for want of a record is not found and the
    // selection stays.
    for (size_t i = 0; i < shownGraphs.size(); ++i)
        if (BufferIdOf(shownGraphs[i]) == id) return SelectGraph(static_cast<int>(i));
    return false;
}

void CGraphWnd::MoveGraph(int newIndex) {
    if (fixedOrder || !Selected() || newIndex < 0 || newIndex >= static_cast<int>(shownGraphs.size())) return;
    CGraph* a = shownGraphs[size_t(selectedIndex)];
    CGraph* b = shownGraphs[size_t(newIndex)];
    auto ia = std::find_if(graphs.begin(), graphs.end(), [&](const auto& g) { return g.get() == a; });
    auto ib = std::find_if(graphs.begin(), graphs.end(), [&](const auto& g) { return g.get() == b; });
    if (ia == graphs.end() || ib == graphs.end()) return;
    // The two graphs change places in the provider, in graphs and in shownGraphs. All three have
    // to stay in the same order, or the next RebuildFromProvider would see a difference and build
    // everything anew. A hidden graph between them keeps its place: A, X, B becomes B, X, A.
    if (provider) provider->SwapBuffers(BufferIdOf(a), BufferIdOf(b));
    std::iter_swap(ia, ib);
    std::swap(shownGraphs[size_t(selectedIndex)], shownGraphs[size_t(newIndex)]);
    selectedIndex = newIndex;
    PlaceGraphs();
}

bool CGraphWnd::ToggleSingleGraph() {
    if (keyMode == 8 || shownGraphs.size() < 2) return false;
    if (singleGraph == 1) {
        singleGraph = 0;
    } else {
        singleGraph = 1;
        // A single large graph invites zooming, so key mode 1 turns into mode 2, provided the key
        // mode is held or the graph has a reading and can zoom.
        if (keyMode == 1) {
            CGraph* g = Selected();
            if (holdKeyMode || (HoldsReading(g) && g->CanZoom())) {
                keyMode = 2;
                ValidateSubMode();
            }
        }
    }
    PlaceGraphs();
    UpdateKeyBar();
    return false;
}

// Re-marks just the active graph. The early return avoids repainting when nothing changes.
void CGraphWnd::SetHighlight(bool on) {
    if (on == highlightSelected) return;
    highlightSelected = on;
    for (CGraph* g : shownGraphs)
        if (g->IsActive()) {
            g->SetShown(true, on && keyMode != 8);
            g->Refresh();
        }
    if (keyMode == 8 && previewLayer) previewLayer->Activate(true, highlightSelected);
}

void CGraphWnd::RefreshGraphs(bool clearTitles) {
    holdKeyMode = false;
    BuildCountFormats();
    WriteCountText();
    WriteTimeText();
    for (CGraph* g : shownGraphs) {
        if (clearTitles) g->SetNoDataDetail({});
        g->Refresh();
    }
    // Asks UpdateGraphs to check the key mode once more as soon as the selected graph has a
    // reading, since that may not be so yet.
    refreshPending = true;
    if (previewLayer) previewLayer->Refresh();
}

bool CGraphWnd::HoldsReading(const CGraph* g) {
    DataBuffer* b = g ? g->Buffer() : nullptr;
    if (!b) return false;
    // The flag is read under the buffer's mutex, which is recursive, so a caller already holding
    // it can call this too. The lock ends on return, so the answer describes that moment only.
    std::lock_guard<std::recursive_mutex> hold(b->Mutex());
    return b->hasData;
}

void CGraphWnd::UpdateGraphs() {
    const int count = static_cast<int>(shownGraphs.size());
    if (count == 0) return;
    // Graphs off screen are skipped and their newData flags stay set, so they catch up once they
    // come into view.
    int from = firstVisible, to = lastVisible;
    if (singleGraph == 1 || count == 1) from = to = selectedIndex;
    from = std::max(from, 0);
    to = std::min(to, count - 1);
    for (int i = from; i <= to; ++i) {
        CGraph* g = shownGraphs[size_t(i)];
        DataBuffer* b = g->Buffer();
        if (!b) continue;
        std::lock_guard<std::recursive_mutex> hold(b->Mutex());
        if (b->newData) {
            g->UpdateFromData();
            // The flag is cleared only after the graph was really drawn. A graph without a place
            // keeps it and is tried again at the next call.
            if (g->IsPlaced()) {
                g->Redraw();
                b->newData = false;
            }
            continue;
        }
        const std::uint32_t elapsed = b->CurrentHeader().elapsedSeconds;
        // Without new data just the elapsed time in the title can change, so only the title row is
        // repainted, and only when UpdateTitleTime reports a change.
        if (elapsed > 0 && g->IsPlaced() && g->UpdateTitleTime(static_cast<int>(elapsed))) g->RepaintTitleRow();
    }
    if (refreshPending) {
        CGraph* g = Selected();
        // Waits until the selected graph has a reading, then checks the key mode once.
        if (HoldsReading(g)) {
            refreshPending = false;
            holdKeyMode = false;
            CheckKeyMode();
        }
    }
    if (previewLayer) previewLayer->RefreshPosition();
}

bool CGraphWnd::EditGraphProperties() {
    CGraph* g = Selected();
    if (keyMode == 8 || !g) return false;
    if (g->HasProperties()) {
        if (statusBar) statusBar->SetMessage(texts::Buttons.GraphProperties);
        // A new layout follows only when ShowProperties reports true. The status message stands
        // for as long as that call runs.
        if (g->ShowProperties()) PlaceGraphs();
        UpdateKeyBar();
        if (statusBar) statusBar->SetMessage({});
    }
    return false;
}

void CGraphWnd::PrepareTrendData() {
    // The setting is read at each call and applied before the graphs prepare their trends, so a
    // changed value takes effect at the next call.
    SetTrendMinutes(ModuleSettings::Global().runup.onlineTrendMinutes);
    for (CGraph* g : shownGraphs) g->PrepareTrend(10000, 25000);
}

void CGraphWnd::SetTime(plat::FileTime t) {
    HistoryPosition& h = HistoryPosition::Global();
    if (t == h.current) return;
    h.current = t;
    UpdateTime(false);
}

void CGraphWnd::UpdateTime(bool force) {
    bool changed = false;
    // UpdateToTime stands first in the expression so that short-circuiting cannot skip it once one
    // graph has changed. The loop covers all graphs, hidden ones too, because a graph may have a
    // record at the new time and has to come back through ArrangeGraphs.
    for (const auto& g : graphs) changed = g->UpdateToTime(true) || changed;
    if (changed || force) ArrangeGraphs();
    WriteTimeText();
}

// ---- status texts ----

void CGraphWnd::BuildCountFormats() {
    // RefreshGraphs builds these again from the text section, so changed texts appear at the next
    // refresh.
    countFormat = texts::Analyzer.Graph + " %d / %d";
    countFormatSingle = countFormat + " " + texts::Analyzer.Maximalized;
}

void CGraphWnd::WriteCountText() {
    const int count = static_cast<int>(shownGraphs.size());
    if (keyMode == 8) {
        countText_ = texts::SignalSource.Record;
    } else if (count > 0) {
        // The formats come from text sections: the numbers are put in place
        // of the one "%d / %d", never through a format string.
        const std::string& f = singleGraph == 1 ? countFormatSingle : countFormat;
        const std::string numbers = std::to_string(selectedIndex + 1) + " / " + std::to_string(count);
        // The placeholder is 7 characters long, hence cut + 7. With index 1 of 4 graphs, "Graph %d
        // / %d" becomes "Graph 2 / 4", and the single-graph suffix behind it is kept. A format
        // without the placeholder gets the numbers appended.
        const size_t cut = f.find("%d / %d");
        countText_ = cut == std::string::npos ? f + " " + numbers : f.substr(0, cut) + numbers + f.substr(cut + 7);
    } else {
        countText_ = texts::Analyzer.NoMeasurement;
    }
    if (statusBar) statusBar->SetPaneText(countText_, 0, CMyStatusBar::kRight);
}

void CGraphWnd::WriteTimeText() {
    const HistoryPosition& h = HistoryPosition::Global();
    // Outside the history view the second pane is left as it is; ShowActual has blanked it.
    if (!h.historyView) return;
    if (h.first > h.last) {
        timeText_.clear();
    } else {
        if (h.relativeTime) {
            const std::int64_t span = h.current - h.first;
            timeText_ = ui::TimeSpanToText(&span);
        } else {
            timeText_ = ui::FileTimeToText(h.current);
        }
        if (const DataBuffer* b = GetActiveData()) {
            int exact = -1, before = -1, after = -1;
            // Added only when the selected buffer has a reading at exactly this time. The position
            // counts from 0, so position 2 of 12 readings shows as " (3/12)".
            if (b->GetHistoryCursor(h.current, exact, before, after) && exact >= 0)
                timeText_ += " (" + std::to_string(exact + 1) + "/" + std::to_string(b->Index().Count()) + ")";
        }
    }
    if (statusBar) statusBar->SetPaneText(timeText_, 1, CMyStatusBar::kRight);
}

// ---- messages ----

plat::LResult CGraphWnd::WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) {
    switch (msg) {
    case kMsgSelectGraph:
        // The index comes in lp and needs no check here, because SelectGraph clamps it.
        SelectGraph(static_cast<int>(lp));
        return 0;
    case kMsgToggleSingle:
        ToggleSingleGraph();
        return 0;
    case kMsgHistoryRequested: {
        HistoryPosition& h = HistoryPosition::Global();
        // The sender leaves the wanted time in the shared HistoryPosition before sending this
        // message. A request for the time already shown does nothing.
        if (h.requested != h.current) {
            h.current = h.requested;
            UpdateTime(false);
        }
        return 0;
    }
    default:
        return plat::Window::WindowProc(msg, wp, lp);
    }
}

void CGraphWnd::OnPaint(plat::Dc& dc) {
    const GuiResources& g = GuiResources::Global();
    // Paints the background alone; the graphs draw themselves. A different brush is used when no
    // graph is shown.
    dc.FillRect(GetClientRect(), shownGraphs.empty() ? g.brLook[33] : g.brBackground);
}

void CGraphWnd::OnSize(int cx, int cy) {
    width = cx;
    height = cy;
    // A size of zero keeps the last layout. Otherwise the preview layer is created anew, because
    // its width is fixed at creation, and this happens before PlaceGraphs, which needs to know
    // whether the strip exists.
    if (cx > 0 && cy > 0) {
        CreatePreviewLayer();
        PlaceGraphs();
    }
}

} // namespace k2200
