// Linked graphs that follow each other's view, and the graph properties
// dialog run through its installed runner.
#include <mutex>

#include "core/buffers/DataBuffer.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "settings/store/InstrumentGlobals.h"

namespace k2200 {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Held as a bare pointer and not owned here, so the runner must outlive its use. ShowProperties
// returns false while it is null.
GraphPropertiesRunner* propertiesRunner = nullptr;

// Types whose x axes mean the same: 1 time signals, 2 spectra, 0 none.
int AxisFamily(DataType t) {
    switch (t) {
    case DataType::Time:
    case DataType::Orbit:
    case DataType::TolmTime:
    case DataType::Tolm2:
    case DataType::DemodTime:
    case DataType::TolmDemodTime: return 1;
    case DataType::Spec:
    case DataType::Spec2:
    case DataType::Fresp:
    case DataType::DemodSpec:
    case DataType::TolmSpec:
    case DataType::TolmDemodSpec:
    case DataType::VfdBearingSpec: return 2;
    default: return 0;
    }
}

// Takes and releases the buffer's lock itself and returns the type by value, so LinkWith can ask
// two buffers in turn without nesting their locks.
DataType EffectiveType(DataBuffer& buffer) {
    Guard hold(buffer.Mutex());
    return buffer.CellParams().GetEffectiveType();
}

} // namespace

void SetGraphPropertiesRunner(GraphPropertiesRunner* runner) { propertiesRunner = runner; }
GraphPropertiesRunner* GetGraphPropertiesRunner() { return propertiesRunner; }

// The link goes one way: this graph's list gains other, and other's list is left alone. The list
// holds a bare pointer, so a listed graph has to stay alive.
void CGraph::LinkWith(CGraph* other) {
    if (!other || other == this || !buffer || !other->buffer) return;
    const DataType mine = EffectiveType(*buffer), theirs = EffectiveType(*other->buffer);
    // Equal types leave the choice to CanLinkWith; different types need the same non-zero family.
    // Time with Orbit links (1 and 1), Time with Spec does not (1 and 2), and two different types
    // of family 0 are refused although their numbers match.
    const bool links = mine == theirs ? CanLinkWith(other) : AxisFamily(mine) != 0 && AxisFamily(mine) == AxisFamily(theirs);
    if (links) linkedGraphs.push_back(other);
}

void CGraph::SyncLinkedGraphs() {
    if (!InstrumentGlobals::Global().alignGraphs || !buffer || linkedGraphs.empty()) return;
    IndexWindow lead;
    GraphSettings leadSettings;
    {
        // Copies the leader's state and drops its lock before a follower's is taken. The mutex is
        // recursive, so a caller that still held it would keep it through the whole loop; call
        // this with the lock released.
        Guard hold(buffer->Mutex());
        lead = buffer->Window();
        leadSettings = buffer->Item().Cell().graph;
    }
    for (CGraph* g : linkedGraphs) {
        if (!g->buffer) continue;
        Guard hold(g->buffer->Mutex());
        IndexWindow& w = g->buffer->Window();
        // With equal range, step and offset an index means the same x in both windows and can be
        // copied. Otherwise it cannot: counted from index 0, index 100 lies at 50 for a step of
        // 0.5 but at 25 for a step of 0.25.
        if (w.min == lead.min && w.max == lead.max && w.step == lead.step && w.offset == lead.offset) {
            w.first = lead.first;
            w.last = lead.last;
            w.cursor = lead.cursor;
            w.width = lead.width;
        } else {
            w.AdoptFrom(lead);
        }
        // A copy, so that the comparison below can detect a change and the follower's remaining
        // settings stay its own.
        GraphSettings settings = g->buffer->Item().Cell().graph;
        settings.xAxisKind() = leadSettings.xAxisKind();
        settings.cursorChannel() = leadSettings.cursorChannel();
        settings.spectrumCursorType() = leadSettings.spectrumCursorType();
        settings.timeCursorType() = leadSettings.timeCursorType();
        // Stored (and the project told) only when something changed: a held
        // cursor key would otherwise save the project on every step.
        if (settings != g->buffer->Item().Cell().graph) g->buffer->SetGraphSettings(settings);
        // The adopted range may not fit the follower's own record, so it is clamped before the
        // settings, the data update and the drawing rely on it.
        g->ClampView();
        g->ApplySettings();
        g->UpdateFromData();
        g->RedrawStep();
    }
}

void CGraph::EndInitialViewOfLinked() {
    if (!InstrumentGlobals::Global().alignGraphs) return;
    for (CGraph* g : linkedGraphs) {
        if (!g->buffer) continue;
        Guard hold(g->buffer->Mutex());
        g->EndInitialView(false);
    }
}

// Returns true once the runner has accepted and its result is applied. If the runner returns
// false, the second locked block is skipped and the graph keeps its state.
bool CGraph::ShowProperties() {
    if (!HasProperties() || !buffer || !propertiesRunner) return false;
    GraphPropertiesSetup setup;
    const int* cursorRef = GetCursorIndexRef();
    const int* timeRef = GetTimeCursorRef();
    {
        Guard hold(buffer->Mutex());
        setup.buffer = buffer;
        setup.hasCursor = cursorRef != nullptr;
        setup.cursor = cursorRef ? *cursorRef : 0;
        setup.dataFirst = GetDataFirst();
        setup.dataLast = GetDataLast();
        setup.xUnitText = GetXUnitText();
        setup.plotArea = GetDialogPlotArea();
        setup.hasTimeCursor = timeRef != nullptr;
        setup.timeCursor = timeRef ? *timeRef : 0;
        setup.timeFirst = GetTimeFirst();
        setup.timeLast = GetTimeLast();
        setup.timeUnitText = GetTimeUnitText();
        setup.timePlotArea = GetTimePlotArea();
        setup.valueList = GetPropertyValues();
        setup.labelList = GetPropertyLabels();
        setup.defaultDelta = buffer->GetSpeedLineIndex();
        setup.option = HasPropertyOption();
        setup.initialView = IsInitialView();
        const IndexWindow& w = View();
        setup.delta = w.width;
        // A distance between indices, not a point count: min 0 and max 1023 give 1023.
        setup.samples = w.max - w.min;
        setup.historyView = HistoryPosition::Global().historyView;
        const DataCellTypeParam& cell = buffer->CellParams();
        setup.dynamicType = !cell.IsStaticType() && !cell.IsBinaryInput();
        const CGraphWnd* host = GetHostWindow();
        setup.hostShowsHistory = host && host->ShowsHistory();
        setup.settings = buffer->Item().Cell().graph;
    }
    // Starting from the setup's values means that a field the runner leaves alone comes back as no
    // change.
    GraphPropertiesResult result;
    result.cursor = setup.cursor;
    result.delta = setup.delta;
    result.timeCursor = setup.timeCursor;
    result.settings = setup.settings;
    // The dialog runs without the lock: the measuring threads go on filling
    // the buffer meanwhile.
    if (!propertiesRunner->Run(setup, result)) return false;
    {
        Guard hold(buffer->Mutex());
        // The reference is fetched again instead of reusing the one from before the dialog.
        // Comparing with the setup's cursor keeps an untouched value from ending the initial view
        // or overwriting a cursor that moved meanwhile.
        if (int* cursor = GetCursorIndexRef(); cursor && result.cursor != setup.cursor) {
            EndInitialView(true);
            *cursor = result.cursor;
        }
        // The cursor must be written before NormalizeCursor, which scrolls the shown range to it
        // and clamps it.
        View().width = result.delta;
        NormalizeCursor();
        if (int* time = GetTimeCursorRef()) {
            *time = result.timeCursor;
            OnTimeCursorChanged();
        }
        buffer->SetGraphSettings(result.settings);
        ApplySettings();
        UpdateFromData();
        // The settings are stored in either case, but a graph that is not placed is not drawn and
        // leaves the new-data flag as it was.
        if (placed) {
            Redraw();
            buffer->newData = false;
        }
    }
    SyncLinkedGraphs();
    CallViewListeners();
    return true;
}

} // namespace k2200
