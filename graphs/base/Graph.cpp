/*
 * Runs a graph window on top of a data buffer: it derives texts, pens and settings from the
 * buffer's record, lays out title and plot area, and paints into a memory device context that
 * Invalidate then brings to the screen. New data passes through PrepareData, ApplySettings and
 * UpdateFromData, in that order, before Redraw. The buffer is guarded by its recursive mutex, so a
 * method holding it may call another that locks. PrepareData, Redraw and RedrawStep do not lock
 * and rely on their caller. Graphs that are not placed are kept up to date but not painted.
 */
#include "graphs/base/Graph.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "core/buffers/DataBuffer.h"
#include "core/envelope/SignalFileReader.h"
#include "core/texts/MessagesSection.h"
#include "graphs/base/MouseViews.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/ItemTexts.h"
#include "ui/text/StatusTexts.h"
#include "ui/text/TitleTexts.h"
#include "ui/keys/KeyPanel.h"

namespace k2200 {

// 125 seconds give "02:05" and 3725 give "01:02:05". Hours are not wrapped at 24 and simply grow
// wider.
std::string GraphDurationText(std::uint32_t seconds) {
    const unsigned h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char text[32];
    if (h > 0)
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", h, m, s);
    else
        std::snprintf(text, sizeof text, "%02u:%02u", m, s);
    return text;
}

CGraph::CGraph() { BindCommands(); }

CGraph::~CGraph() = default;

// Each command captures this, so the table belongs to this object and must not be handed to
// another graph.
void CGraph::BindCommands() {
    // The repeating commands read the held key's repeat count when they run.
    auto repeat = [] { return KeyPanel::RepeatCount; };
    auto bind = [this](CommandIndex i, std::function<void()> f, bool repeats = true) {
        commands[i] = std::make_unique<GraphCommand>(std::move(f), repeats);
    };
    bind(kZoomOutX, [this] { ZoomOutXCommand(); });
    bind(kZoomInX, [this] { ZoomInXCommand(); });
    bind(kZoomInY, [this] { ZoomInYCommand(); });
    bind(kZoomOutY, [this] { ZoomOutYCommand(); });
    bind(kCursorLeft, [this, repeat] { CursorLeftCommand(repeat()); });
    bind(kCursorRight, [this, repeat] { CursorRightCommand(repeat()); });
    bind(kShiftLeft, [this, repeat] { ShiftLeftCommand(repeat()); });
    bind(kShiftRight, [this, repeat] { ShiftRightCommand(repeat()); });
    bind(kShiftUp, [this, repeat] { ShiftUpCommand(repeat()); });
    bind(kShiftDown, [this, repeat] { ShiftDownCommand(repeat()); });
    bind(kDecreaseDeltaX, [this, repeat] { DecreaseDeltaXCommand(repeat()); });
    bind(kIncreaseDeltaX, [this, repeat] { IncreaseDeltaXCommand(repeat()); });
    for (int which = 0; which < 3; ++which) {
        // Each of the three windows owns four consecutive command indexes in the order left,
        // right, shorten, lengthen. The third window (which = 2) starts 8 after kShiftWindow1Left,
        // so the enumeration must keep this layout.
        const int base = kShiftWindow1Left + 4 * which;
        bind(CommandIndex(base), [this, repeat, which] { ShiftWindowLeftCommand(repeat(), which); });
        bind(CommandIndex(base + 1), [this, repeat, which] { ShiftWindowRightCommand(repeat(), which); });
        bind(CommandIndex(base + 2), [this, repeat, which] { ShortenWindowCommand(repeat(), which); });
        bind(CommandIndex(base + 3), [this, repeat, which] { LengthenWindowCommand(repeat(), which); });
    }
    // The last two act once a press.
    bind(kExtra, [this] { ExtraCommand(); }, false);
    bind(kNextReference, [this] { NextReferenceFile(); }, false);
}

// ---- creation and binding ----

bool CGraph::Create(plat::Window* parent, DataBuffer* b) {
    buffer = b;
    // A graph without a buffer still gets its window, with id 0.
    if (!CreateChild(parent, plat::Rect{}, b ? int(b->Item().id) : 0)) return false;
    if (buffer) {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        // The kinds that compare the count with the record's rebuild their
        // index window at the next update.
        buffer->Window().count = 0;
        PrepareData();
        ApplySettings();
    }
    LoadReferenceFile();
    return true;
}

bool CGraph::CreateEmpty(plat::Window* parent) { return Create(parent, nullptr); }

// Null only detaches the buffer. Otherwise the graph is brought up to the new buffer's data, but
// nothing is painted here.
void CGraph::SetBuffer(DataBuffer* b) {
    buffer = b;
    if (!buffer) return;
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    buffer->Window().count = 0;
    PrepareData();
    ApplySettings();
    UpdateFromData();
    LoadReferenceFile();
}

// Needs a buffer; unlike most accessors here it does not check for null.
IndexWindow& CGraph::View() { return buffer->Window(); }

bool CGraph::HasData() { return buffer && buffer->hasData; }

void CGraph::PrepareData() {
    if (!buffer) return;
    timeText.Set(buffer->GetRecordDuration());
    const DataCellTypeParam& cell = buffer->CellParams();

    averagesTotalText.clear();
    if (const uint32_t* n = cell.GetAvgNum()) {
        // A stored count of 0 is taken as 1. A total of 1 is shown only when the graph is not
        // standalone.
        const uint32_t total = *n == 0 ? 1 : *n;
        if (total > 1 || !standalone) averagesTotalText = std::to_string(total);
    }
    averagingTimeText.clear();
    if (const uint32_t* t = cell.GetDensityDuration(); t && *t != 0) averagingTimeText = GraphDurationText(*t);

    measurementTitle = cell.IsManualEntry() ? ui::CodePageNameToText(&buffer->Item())
                                            : ui::MeasTitleToText(cell, true, false);

    // Rebuilt from empty: a changed channel changes the pens at the next refresh.
    const GuiResources& colours = scheme ? *scheme : GuiResources::Global();
    curveChannels.clear();
    curvePens.clear();
    for (int i = 0; i < 3; ++i) {
        const uint8_t* channel = cell.GetChannelByIndex(i);
        // Missing channels are skipped, so a position in curveChannels is not necessarily the
        // channel index in the cell.
        if (!channel) continue;
        curveChannels.push_back(*channel);
        // The low two bits choose one of four colours from entry 2 on: channel 5 gives 5 & 3 = 1
        // and so entry 3.
        curvePens.push_back(&colours.signalColors[2 + (*channel & 3)]);
    }
    // Kinds whose curves are no channel's signal draw in the general pens.
    switch (cell.GetEffectiveType()) {
    case DataType::Speed:
    case DataType::Fresp:
    case DataType::Smax:
    case DataType::PhaseShift:
    case DataType::ComplexSmax: curvePens.clear(); break;
    default: break;
    }
    // Guarantees at least one pen, both for the kinds cleared above and for a cell without
    // channels.
    if (curvePens.empty()) curvePens.push_back(&colours.signalColors[0]);

    const Unit& unit = cell.GetUnitOrNone();
    if (unit.IsNone()) noYUnit = true;
    if (noYUnit)
        yUnitText.clear();
    else
        yUnitText = ui::UnitToText(&unit);
    // Without an x unit in the cell the text set earlier stays.
    if (const Unit* x = cell.GetXUnit()) xUnitText = ui::UnitToText(x);
}

// Only the address of the resources is kept, so they must outlive the graph. The curve pens follow
// at the next PrepareData, and nothing is repainted here.
void CGraph::UseScheme(const GuiResources& resources) {
    scheme = &resources;
    schemeStyle = std::make_unique<GraphStyle>(GraphStyle::FromResources(resources));
    // Assigning schemeStyle destroys the style made by an earlier call, so the pointer has to be
    // renewed at once, before the plot areas are given the new style.
    style = schemeStyle.get();
    ForEachPlotArea([this](SignalWindow& area) { area.SetStyle(*style); });
    backgroundColour = resources.colBackground;
    schemeTextColour = resources.colTextSelected;
    textColour = schemeTextColour;
    statusColour = resources.colTextError;
    warningColour = resources.colTextError;
    frameColour = resources.colGraphNotSelected;
    selectedFrameColour = resources.colGraphSelected;
}

double CGraph::GetSpeed() const {
    if (!buffer) return 0;
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    return buffer->CurrentHeader().speed;
}

std::string CGraph::GetPhaseUnitText() const {
    if (!buffer) return ui::AmplitudeKindToText(false);
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    return ui::AmplitudeKindToText(buffer->CurrentHeader().IsPhaseAgainstRotation());
}

void CGraph::InitDelta() {
    if (!buffer) return;
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    IndexWindow& w = buffer->Window();
    // Sets a start value only when there is no usable width yet; a width already chosen is kept.
    if (w.width < 1) w.width = buffer->GetSpeedLineIndex();
}

// ---- layout and painting ----

int CGraph::HeightForTitle() {
    plat::Dc& dc = MemDc();
    dc.SelectFont(style->titleFont);
    const int title = titleShown ? dc.GetTextMetrics().height + 4 : 0;
    // Height that leaves no room for a plot, using the same margins as OnResized. With a frame, no
    // top margin and a title of 20 pixels it is 3 + 20 + 3 = 26.
    return frameShown ? std::max(3, topMargin) + title + 3 : topMargin + title;
}

void CGraph::OnResized(int cx, int cy) {
    plat::Dc& dc = MemDc();
    dc.SelectFont(style->titleFont);
    titleHeight = dc.GetTextMetrics().height + 4;

    int left, right, top, bottom;
    if (frameShown) {
        left = 3;
        right = cx - std::max(3, rightMargin);
        top = std::max(3, topMargin);
        bottom = cy - 3;
    } else {
        left = 0;
        right = cx - rightMargin;
        top = topMargin;
        bottom = cy;
    }
    // A hidden title keeps a rectangle of zero height at the top edge, and the plot then starts
    // there.
    titleRect = {left, top, right, top};
    int plotTopEdge = top;
    if (titleShown) {
        titleRect.bottom = top + titleHeight;
        plotTopEdge = titleRect.bottom;
    }
    plotArea.SetRect({left, plotTopEdge, right, bottom}, 1, true);
    plotLeft = left;
    plotRight = right;
    plotTop = plotTopEdge;
    plotBottom = bottom;
    // Runs after the plot edges are stored, so an override can already read them.
    LayoutPlotAreas(left, right, plotTopEdge, bottom, titleHeight);
    // Before the graph is placed only the layout is computed.
    if (buffer && placed) {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        RedrawStep();
    }
}

// The complete update: unlike RedrawStep it also renews texts, pens and settings, whether or not
// the buffer has flagged new data.
void CGraph::Refresh() {
    MemDc().SetBkColor(backgroundColour);
    textColour = schemeTextColour;
    if (!buffer) return;
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    timeText.Reset();
    // A status belongs to the record it was read from; a new one is read
    // at the next paint.
    statusText.clear();
    PrepareData();
    ApplySettings();
    UpdateFromData();
    if (placed) {
        // A graph waiting for its first data shows an empty framed area instead of the no-data
        // drawing.
        if (waitForData && !buffer->hasData) {
            MemDc().FillRect(clientRect, backgroundColour);
            DrawFrame();
            Invalidate();
        } else {
            Redraw();
        }
        // Cleared only after painting. A graph that is not placed keeps the flag, so its first
        // RedrawStep still takes the data.
        buffer->newData = false;
    }
}

void CGraph::Redraw() {
    plat::Dc& dc = MemDc();
    dc.FillRect(clientRect, backgroundColour);
    dc.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    dc.SelectFont(style->titleFont);
    dc.SetTextColor(textColour);
    if (HasData()) {
        // Some graphs draw their curve whatever the status. For the others a status already held
        // is drawn again without a new query, while an empty one is queried at each paint, and the
        // curve appears only if it stays empty.
        bool drawCurve = IgnoresStatus();
        if (!drawCurve && statusText.empty()) {
            UpdateStatusText();
            drawCurve = statusText.empty();
        }
        if (drawCurve)
            DrawGraph();
        else
            DrawStatus();
    } else {
        DrawNoData();
    }
    // Title and frame come after the curve or status, so that these cannot paint over them.
    DrawTitle();
    DrawFrame();
    Invalidate();
}

void CGraph::RedrawStep() {
    if (!placed || !buffer) return;
    // Data is taken over only when flagged; otherwise this is a plain repaint. The old status must
    // go first, or Redraw would show it for the new record.
    if (buffer->newData) {
        statusText.clear();
        UpdateFromData();
    }
    Redraw();
    buffer->newData = false;
}

void CGraph::LockedRedrawIfPlaced() {
    if (!placed || !buffer) return;
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    RedrawStep();
}

void CGraph::RedrawIfPlaced(bool takeLock, bool syncLinked) {
    if (placed && buffer) {
        // Pass false for takeLock only while already holding the buffer's mutex. Linked graphs are
        // synchronised even when this one is not placed.
        if (takeLock)
            LockedRedrawIfPlaced();
        else
            RedrawStep();
    }
    if (syncLinked) SyncLinkedGraphs();
}

void CGraph::SetShown(bool isActive, bool isHighlighted) {
    // Without a change there is no repaint.
    if (isActive == active && isHighlighted == highlighted) return;
    active = isActive;
    highlighted = isHighlighted;
    textColour = schemeTextColour;
    LockedRedrawIfPlaced();
}

void CGraph::Place(const plat::Rect& rect, int pos) {
    position = pos;
    // Set before the move, so that a resize caused by it already paints. Positions count from 0
    // but are shown from 1: pos 0 gives "1 ".
    placed = true;
    positionText = hasCustomTitle ? customTitle : std::to_string(pos + 1) + " ";
    MoveWindow(rect);
    ShowWindow(true);
}

void CGraph::Hide(int pos) {
    position = pos;
    // Cleared before the window shrinks to an empty rectangle, so that a resize caused by it
    // paints nothing.
    placed = false;
    MoveWindow(plat::Rect{});
    ShowWindow(false);
}

void CGraph::SetCustomTitle(const std::string& text) {
    hasCustomTitle = true;
    customTitle = text;
    positionText = customTitle;
}

void CGraph::ShowTemporaryMessage(const std::string& text, int milliseconds) {
    temporaryMessage = text;
    // Messages share one timer id and one text, so a new message replaces the one before. A
    // negative duration counts as 0.
    SetTimer(kTemporaryMessageTimer, std::uint32_t(std::max(0, milliseconds)));
}

void CGraph::OnTimer(std::uintptr_t id) {
    if (id != kTemporaryMessageTimer) return;
    // Stopping the timer makes it fire once per message; the refresh then repaints without the
    // text.
    KillTimer(id);
    temporaryMessage.clear();
    Refresh();
}

void CGraph::DrawFrame() {
    if (!frameShown) return;
    plat::Color colour = frameColour;
    // The curve's colour takes precedence over the selection colour, which in turn needs the graph
    // to be both active and highlighted.
    if (frameInCurveColour && !curvePens.empty())
        colour = curvePens.front()->color;
    else if (active && highlighted)
        colour = selectedFrameColour;
    MemDc().FrameRect(clientRect, colour, 3);
}

// ---- reference curves ----

void CGraph::LoadReferenceFile() {
    // Does nothing without a buffer or a reference reader, so callers need not check.
    SignalFileReader* reader = buffer ? buffer->ReferenceReader() : nullptr;
    if (!reader) return;
    const std::string path = reader->CurrentName();
    const ResultCode code = reader->LoadCurrent();
    if (code == 0) {
        // Only the part after the last slash or backslash is shown, for two seconds: "ref/a.txt"
        // becomes "a.txt".
        const size_t slash = path.find_last_of("\\/");
        ShowTemporaryMessage(slash == std::string::npos ? path : path.substr(slash + 1), 2000);
        return;
    }
    const std::string caption = texts::Messages.ErrReadFile + " (" + path + ")";
    // A code without an error object gives an empty text, and the caption still names the file.
    // Only parse errors have a line number to add.
    const std::shared_ptr<utils::UtilsError> error = utils::MakeError(code);
    std::string text = error ? error->Join("\n") : std::string();
    if (code == RC_PARSE) text += " (line " + std::to_string(reader->ErrorLine()) + ")";
    utils::GetUserPrompt().ShowMessage(caption, text);
}

void CGraph::NextReferenceFile() {
    SignalFileReader* reader = buffer ? buffer->ReferenceReader() : nullptr;
    if (!reader) return;
    reader->Next();
    LoadReferenceFile();
    // Repaints after a failed load as well.
    Refresh();
}

// Selects the record at the global history position. The result tells whether noRecord changed,
// not whether a record was found.
bool CGraph::UpdateToTime(bool keepWhenEmpty) {
    if (!buffer) return false;
    std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
    const bool before = noRecord;
    buffer->SelectRecordAt(HistoryPosition::Global().current);
    // keepWhenEmpty spares only a buffer without data; a cell of type Record always ends in the
    // no-record state.
    if (buffer->CellParams().type == DataType::Record || (!keepWhenEmpty && !buffer->hasData)) {
        noRecord = true;
        // The graph stays unplaced even when a later call finds a record again; only Place sets
        // the flag.
        placed = false;
    } else {
        timeCursorMoved = true;
        noRecord = false;
        PrepareData();
        ApplySettings();
        UpdateFromData();
        if (placed) Redraw();
    }
    return noRecord != before;
}

void CGraph::CallViewListeners() {
    // Listeners run in the order of the list and must not add or remove entries during the loop,
    // as that could invalidate its iterators.
    for (auto& listener : viewListeners) listener(*this);
}

} // namespace k2200
