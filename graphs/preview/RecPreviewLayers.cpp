/*
 * Paints previews of a recording into stacked bitmaps and turns keys, timer ticks and mouse
 * presses into moves of a play position or a sample selection. In both windows the lower layer
 * holds the envelopes, and the upper one begins as its copy and adds markers and texts, so a
 * cursor move redraws just the upper layer while new data redraws both, lower first. A timer
 * repeats the refresh while the recording is busy. The single-item window keeps its position in
 * the recording; the all-items window keeps sample ranges of its own, validates them after
 * selection and view commands and passes a changed view on.
 */
#include "graphs/preview/RecPreviewLayers.h"

#include <algorithm>
#include <cmath>

#include "core/scales/Transform.h"
#include "core/text/Format.h"
#include "core/texts/CommonSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/StethoscopeSection.h"
#include "engine/recordings/AudioPlayer.h"
#include "platform/gui/Messages.h"
#include "ui/text/DateTexts.h"
#include "ui/text/TextExtent.h"
#include "ui/text/ValueTexts.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace {

const SignalColor& ItemColour(const RecordPreview::Item& item) {
    const GuiResources& g = GuiResources::Global();
    if (item.kind == RecordPreview::kSpeed) return g.signalColors[0];
    // Channels 0 to 3 take the entries 2 to 5; higher channels share entry 5.
    return g.signalColors[2 + std::min(item.channel, 3u)];
}

std::string ItemName(const RecordPreview::Item& item) {
    return item.kind == RecordPreview::kSpeed ? k2200::texts::Common.Speed : item.channelName;
}

// The envelope of the ready points on the item's plot; the title gets the
// shown range and unit.
void DrawEnvelope(plat::Dc& dc, k2200::SignalWindowProporcional& plot, const RecordPreview::Item& item,
                  uint32_t points, uint32_t ready, std::string& title) {
    if (ready == 0 || !item.minimum || !item.maximum) return;
    // The axis covers all points, not just the ready ones, so a growing envelope fills the plot
    // from the left instead of being stretched. The maximum with 1 comes before the subtraction
    // because 0 - 1 would wrap around in unsigned arithmetic.
    plot.axisX.SetRange(0, std::max<uint32_t>(1, points) - 1);
    const double low = *std::min_element(item.minimum, item.minimum + ready);
    const double high = *std::max_element(item.maximum, item.maximum + ready);
    // The axis gets the raw values together with the conversion, whereas the title has to convert
    // them itself: with scale 0.01 and offset 5 a raw 200 is written as 7.
    plot.axisY.SetUnitConversion(item.scale, item.offset);
    plot.axisY.SetRange(low, high);
    title += k2200::format("(%s; %s)%s", ui::GraphValueToTextPlain(low * item.scale + item.offset).c_str(),
                           ui::GraphValueToTextPlain(high * item.scale + item.offset).c_str(), item.unit.c_str());
    // The clip confines band and marks to this plot. It must be released again, because the same
    // context goes on to draw other plots and texts.
    plot.SelectClip(dc);
    plot.DrawMinMaxBand(dc, ItemColour(item).pen, item.minimum, item.maximum, 0, static_cast<int>(ready) - 1);
    if (item.flags) plot.DrawEventMarks(dc, GuiResources::Global().penTacho, item.flags, 0, static_cast<int>(ready) - 1);
    plot.ReleaseClip(dc);
}

std::string NoPreviewText(const RecordPreview& r) { return k2200::format("No Preview - %s", r.Reason().c_str()); }

} // namespace

// ---- LayerWnd ----

void LayerWnd::SetLayerCount(int n) {
    // The context may still draw into one of the bitmaps, so it is destroyed before them.
    dc_.reset();
    layers_.clear();
    if (n <= 0) return;
    layers_.resize(static_cast<size_t>(n));
    // Without a size the layers stay null; OnSize creates the bitmaps later, which is the usual
    // case when the count is set before the window exists.
    if (cx_ > 0 && cy_ > 0)
        for (auto& l : layers_) l = plat::Bitmap(cx_, cy_);
}

// Layer i starts as a copy of layer i - 1, so the lower one must be finished first, and redrawing
// it leaves those above out of date until they are redrawn too. The reference is valid until
// EndLayer or the next BeginLayer. The index is not checked here; the drawing methods test
// LayerCount beforehand.
plat::Dc& LayerWnd::BeginLayer(int i) {
    plat::Bitmap& layer = layers_[static_cast<size_t>(i)];
    dc_ = std::make_unique<plat::Dc>(layer);
    if (i > 0) dc_->BitBlt(0, 0, cx_, cy_, layers_[static_cast<size_t>(i - 1)], 0, 0);
    return *dc_;
}

void LayerWnd::EndLayer() { dc_.reset(); }

void LayerWnd::OnSize(int cx, int cy) {
    cx_ = cx;
    cy_ = cy;
    client_ = {0, 0, cx, cy};
    // An empty size keeps the old bitmaps and skips the layout. The drawing methods refuse to draw
    // at such a size as well.
    if (cx <= 0 || cy <= 0) return;
    dc_.reset();
    // New bitmaps have lost the picture, so OnLayout has to redraw every layer, not only move the
    // rectangles.
    for (auto& l : layers_) l = plat::Bitmap(cx, cy);
    OnLayout();
}

void LayerWnd::OnPaint(plat::Dc& dc) {
    if (layers_.empty() || layers_.back().IsNull()) return;
    // The top layer already contains those below it, so a single copy paints the window.
    dc.BitBlt(0, 0, cx_, cy_, layers_.back(), 0, 0);
}

// ---- LayerWndRecPreview ----

LayerWndRecPreview::LayerWndRecPreview() = default;
LayerWndRecPreview::~LayerWndRecPreview() { Destroy(); }

bool LayerWndRecPreview::Create(RecordPreview* recording, plat::Window* parent, const plat::Rect& rect, int id) {
    recording_ = recording;
    if (recording_) recording_->EnsurePreview();
    plot_.axisY.SetMode(k2200::Axe::kManual);
    // Preview and layer count are set before the window is created, so that a size message
    // arriving during creation finds both.
    SetLayerCount(2);
    return plat::Window::Create(parent, rect, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, id);
}

void LayerWndRecPreview::Activate(bool active, bool shown) {
    // Both flags decide the frame colour and whether this window may set the screen's shared
    // buttons; a change of either needs a redraw, a repeated call does not.
    if (active == active_ && shown == shown_) return;
    active_ = active;
    shown_ = shown;
    Refresh();
}

void LayerWndRecPreview::Refresh() {
    if (active_ && shown_) UpdateButtons();
    DrawPreview();
    DrawPosition();
    Invalidate();
}

void LayerWndRecPreview::RefreshPosition() {
    // Unlike Refresh this keeps the lower layer, so it suits changes of the position but not of
    // the item or its data.
    if (active_ && shown_) UpdateButtons();
    DrawPosition();
    Invalidate();
}

void LayerWndRecPreview::OnLayout() {
    textRect_ = client_.Inflate(-5, -5);
    plat::Rect plotRect = textRect_;
    plotRect.top += utils::GetFontHeight(GuiResources::Global().fontNormal);
    plot_.SetRect(plotRect, 0, false);
    Refresh();
}

void LayerWndRecPreview::DrawPreview() {
    if (!recording_ || LayerCount() < 2 || cx_ <= 0 || cy_ <= 0) return;
    const GuiResources& g = GuiResources::Global();
    plat::Dc& dc = BeginLayer(0);
    dc.FillRect(client_, g.brBackground);
    // The busy state is read before Update. If the work finishes between the two calls, busy is
    // still true and the timer brings one more refresh; in the opposite order the timer could be
    // stopped with the last points undrawn.
    const bool busy = recording_->IsBusy();
    const uint32_t ready = recording_->Update();
    title_.clear();
    if (recording_->ItemCount() > 0) {
        const RecordPreview::Item item = recording_->GetCurrentItem();
        title_ = k2200::format("%s - %s ", recording_->Name().c_str(), ItemName(item).c_str());
        DrawEnvelope(dc, plot_, item, recording_->PointCount(), ready, title_);
        dc.SelectFont(g.fontNormal);
        dc.SetBkMode(plat::BkMode::Opaque);
        dc.SetBkColor(g.colBackground);
        dc.SetTextColor(g.colCursor);
        dc.DrawText(title_, textRect_, plat::DT_LEFT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
        if (!item.note.empty()) {
            plat::Rect r = textRect_;
            // The note starts where the title ends, measured in the font the title was just drawn
            // with.
            r.left += dc.GetTextExtent(title_).cx;
            dc.SetTextColor(g.colTextError);
            dc.DrawText("    " + item.note, r, plat::DT_LEFT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
        }
    }
    // A reason is shown only when the recording is no longer busy, so it does not flash up while
    // points may still come.
    if (!busy && !recording_->Reason().empty()) {
        dc.SetTextColor(g.colCursor);
        plot_.DrawCentredText(dc, NoPreviewText(*recording_));
    }
    dc.FrameRect(client_, (active_ && shown_ ? g.brGraphSelected : g.brGraphNotSelected).color, 3);
    EndLayer();
    // The first refresh that finds the recording idle stops the timer, so an idle preview causes
    // no periodic redraws.
    if (busy)
        SetTimer(kBusyTimer, kBusyMs);
    else
        KillTimer(kBusyTimer);
}

void LayerWndRecPreview::DrawPosition() {
    if (!recording_ || LayerCount() < 2 || cx_ <= 0 || cy_ <= 0) return;
    const GuiResources& g = GuiResources::Global();
    plat::Dc& dc = BeginLayer(1);
    // -1 stands for no marker and remains when there are no points to place it on.
    markerX_ = -1;
    if (recording_->PointCount() > 0) {
        const double point = recording_->BlockToPoint(recording_->Position());
        // The pixel map depends on the plot rectangle and on the x range set while the envelope is
        // drawn, which is one more reason for drawing the lower layer first.
        markerX_ = plot_.axisX.BasePixelMap().ApplyToPixel(point);
        plot_.SelectClip(dc);
        dc.SelectPen(g.penCursor);
        dc.MoveTo(markerX_, plot_.PlotRect().top);
        // LineTo leaves out its end point, so one more pixel is needed to reach the bottom row.
        dc.LineTo(markerX_, plot_.PlotRect().bottom + 1);
        plot_.ReleaseClip(dc);
    }
    const int64_t position = recording_->PositionTime(), duration = recording_->Duration();
    positionText_ = ui::TimeSpanToText(&position) + " / " + ui::TimeSpanToText(&duration);
    dc.SelectFont(g.fontNormal);
    dc.SetBkMode(plat::BkMode::Opaque);
    dc.SetBkColor(g.colBackground);
    dc.SetTextColor(g.colCursor);
    dc.DrawText(positionText_, textRect_, plat::DT_RIGHT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    EndLayer();
}

void LayerWndRecPreview::OnTimer(std::uintptr_t id) {
    if (id == kBusyTimer) Refresh();
}

// One step is about one pixel of the axis and grows with the key's repeat count. 6000 blocks on
// 600 pixels give a unit of 10: a repeat count up to 14 moves 10 blocks, 15 moves 20 and 20 moves
// 30.
uint32_t LayerWndRecPreview::StepBlocks(uint32_t range, int axisPixels, int repeat) {
    // An axis of fewer than one pixel counts as one (no division by zero).
    const uint32_t unit = std::max<uint32_t>(1, range / static_cast<uint32_t>(std::max(1, std::abs(axisPixels))));
    return unit * static_cast<uint32_t>(std::max(0, repeat - 10) / 5 + 1);
}

bool LayerWndRecPreview::CanStepBack() const { return recording_ && recording_->IsOpen() && recording_->Position() > 0; }

bool LayerWndRecPreview::CanStepForward() const {
    return recording_ && recording_->IsOpen() && recording_->Position() < recording_->LastBlock();
}

// Adding 1 on the left avoids ItemCount() - 1, which would wrap around for a recording without
// items.
bool LayerWndRecPreview::HasNext() const { return recording_ && recording_->CurrentItem() + 1 < recording_->ItemCount(); }

bool LayerWndRecPreview::HasPrev() const { return recording_ && recording_->CurrentItem() > 0; }

void LayerWndRecPreview::StepTo(int64_t block) {
    // The block is signed and wide so that a step back may pass zero before it is clamped:
    // position 3 less 10 is -7 and becomes 0. Callers have already made sure that recording_ is
    // set.
    block = std::clamp<int64_t>(block, 0, recording_->LastBlock());
    recording_->SetPosition(static_cast<uint32_t>(block));
    RefreshPosition();
}

void LayerWndRecPreview::StepBack(int repeat) {
    if (!CanStepBack()) return;
    const int pixels = plot_.axisX.PixelEnd() - plot_.axisX.PixelStart();
    StepTo(static_cast<int64_t>(recording_->Position()) - StepBlocks(recording_->LastBlock(), pixels, repeat));
}

void LayerWndRecPreview::StepForward(int repeat) {
    if (!CanStepForward()) return;
    const int pixels = plot_.axisX.PixelEnd() - plot_.axisX.PixelStart();
    StepTo(static_cast<int64_t>(recording_->Position()) + StepBlocks(recording_->LastBlock(), pixels, repeat));
}

void LayerWndRecPreview::StepBackKey() { StepBack(KeyPanel::RepeatCount); }
void LayerWndRecPreview::StepForwardKey() { StepForward(KeyPanel::RepeatCount); }

// no program calls this: one of the preview's key predicates; the preview's volume keys are
// enabled by the screen's own volume checks
bool LayerWndRecPreview::CanStepBackOrVolumeUp() const {
    return recording_ && recording_->IsOpen() ? recording_->Position() > 0 : GetAudioVolumeStep() < 100;
}

// no program calls this: one of the preview's key predicates; the preview's volume keys are
// enabled by the screen's own volume checks
bool LayerWndRecPreview::CanStepForwardOrVolumeDown() const {
    return recording_ && recording_->IsOpen() ? recording_->Position() < recording_->LastBlock()
                                              : GetAudioVolumeStep() >= -49;
}

// Writes to the button panel and info texts shared by the whole screen, so the refresh methods
// call it only while this window is both active and shown.
void LayerWndRecPreview::UpdateButtons() {
    using namespace k2200::texts;
    ShowInfoTexts(true);
    ScreenBtnPanel.SetButton(14, &BtnIconUp, nullptr, HasPrev() ? 1 : 0);
    ScreenBtnPanel.SetButton(13, &BtnIconDown, nullptr, HasNext() ? 1 : 0);
    SetInfoText2(HasChannelChoice() ? Graph.SelectChannel : std::string());
    // Without an open recording there is no position to move: the cursor text is cleared and
    // buttons 11 and 10 are not touched. The channel buttons were set above, since they depend
    // only on the items.
    if (!recording_ || !recording_->IsOpen()) {
        SetInfoText1Pair(std::string(), std::string());
        return;
    }
    ScreenBtnPanel.SetButton(11, &BtnIconLeft, nullptr, CanStepBack() ? 1 : 0);
    ScreenBtnPanel.SetButton(10, &BtnIconRight, nullptr, CanStepForward() ? 1 : 0);
    SetInfoText1(CanStepBack() || CanStepForward() ? Graph.Cursor : std::string());
}

// no program calls this: the listening screens show the volume through their own info texts
void LayerWndRecPreview::ShowAudioVolume() {
    using namespace k2200::texts;
    SetInfoText1Pair(Stethoscope.Volume,
                     GetAudioClip() ? Error.Overload : k2200::format("%d", GetAudioVolumeStep() + 50));
}

void LayerWndRecPreview::NextChannel() {
    if (!HasNext()) return;
    recording_->NextItem();
    // Another item has another envelope, so both layers are redrawn, not just the position.
    Refresh();
}

void LayerWndRecPreview::PrevChannel() {
    if (!HasPrev()) return;
    recording_->PrevItem();
    Refresh();
}

void LayerWndRecPreview::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) {
    // A move with the left button held counts as a press, which lets the cursor follow a drag.
    const bool press = msg == plat::WM_LBUTTONDOWN || (msg == plat::WM_MOUSEMOVE && (keys & plat::MK_LBUTTON));
    if (!press || !recording_) return;
    if (!active_) {
        // In an inactive window a click only notifies the parent and leaves the position alone;
        // drags are ignored.
        if (msg == plat::WM_LBUTTONDOWN && GetParent()) GetParent()->PostMessage(plat::WM_APP + 32, 1, 0);
        return;
    }
    if (!plot_.PlotClip().Contains(client) || recording_->PointCount() == 0) return;
    // The inverse of the map that places the marker turns the pixel back into an envelope point,
    // then into a block, capped at the last one.
    const double point = plot_.axisX.BasePixelMap().ApplyInverse(client.x);
    recording_->SetPosition(std::min(recording_->PointToBlock(point), recording_->LastBlock()));
    RefreshPosition();
}

// ---- LayerWndRecPreviewAll ----

LayerWndRecPreviewAll::LayerWndRecPreviewAll() = default;
LayerWndRecPreviewAll::~LayerWndRecPreviewAll() { Destroy(); }

bool LayerWndRecPreviewAll::Create(RecordPreview* recording, plat::Window* parent, const plat::Rect& rect, int id) {
    recording_ = recording;
    if (recording_) {
        recording_->EnsurePreview();
        // The sampling frequency serves as the minimum length, so a selection holds at least about
        // one second of samples if the recording is that long.
        ranges_.Reset(recording_->SampleCount(), recording_->SamplingFrequency());
        for (uint32_t i = 0; i < recording_->ItemCount(); ++i) {
            items_.push_back(std::make_unique<k2200::SignalWindowProporcional>());
            items_.back()->axisY.SetMode(k2200::Axe::kManual);
        }
        // Titles and colours run parallel to items_ and share its index, so the three must keep
        // the same size.
        titles_.assign(items_.size(), std::string());
        colours_.assign(items_.size(), 0);
    }
    SetLayerCount(2);
    mode_ = kSelection;
    return plat::Window::Create(parent, rect, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, id);
}

void LayerWndRecPreviewAll::OnLayout() {
    const int fh = utils::GetFontHeight(GuiResources::Global().fontTextBold);
    textRect_ = {client_.left + 5, client_.top, client_.right - 5, client_.top + fh};
    if (!items_.empty()) {
        // With a height of 505, a font height of 20 and four items h is 120, and the second plot
        // takes 140 to 259. The pixels lost in the division stay free at the bottom.
        const int h = (cy_ - fh - 5) / static_cast<int>(items_.size());
        for (size_t i = 0; i < items_.size(); ++i) {
            const int top = fh + static_cast<int>(i) * h;
            items_[i]->SetRect({client_.left + 5, top, client_.right - 5, top + h - 1}, 1, false);
        }
    }
    Refresh();
}

void LayerWndRecPreviewAll::Refresh() {
    DrawItems();
    DrawSelection();
    Invalidate();
}

void LayerWndRecPreviewAll::DrawItems() {
    if (!recording_ || LayerCount() < 2 || cx_ <= 0 || cy_ <= 0) return;
    const GuiResources& g = GuiResources::Global();
    plat::Dc& dc = BeginLayer(0);
    dc.FillRect(client_, g.brBackground);
    // Kept in a member because the zoom and move commands along x test it between refreshes.
    busy_ = recording_->IsBusy();
    const uint32_t ready = recording_->Update();
    for (size_t i = 0; i < items_.size(); ++i) {
        const RecordPreview::Item item = recording_->GetItem(static_cast<uint32_t>(i));
        // Title and colour are only prepared here; DrawSelection writes them on the upper layer,
        // so that they lie over the bracket.
        titles_[i] = ItemName(item) + " ";
        colours_[i] = ItemColour(item).color;
        DrawEnvelope(dc, *items_[i], item, recording_->PointCount(), ready, titles_[i]);
    }
    if (!busy_ && !recording_->Reason().empty()) {
        dc.SelectFont(g.fontText);
        dc.SetBkMode(plat::BkMode::Transparent);
        dc.SetTextColor(g.colCursor);
        dc.DrawText(NoPreviewText(*recording_), client_,
                    plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    }
    dc.FrameRect(client_, g.brGraphNotSelected.color, 3);
    EndLayer();
    if (busy_)
        SetTimer(kBusyTimer, kBusyMs);
    else
        KillTimer(kBusyTimer);
}

void LayerWndRecPreviewAll::DrawSelection() {
    if (!recording_ || LayerCount() < 2 || cx_ <= 0 || cy_ <= 0) return;
    const GuiResources& g = GuiResources::Global();
    plat::Dc& dc = BeginLayer(1);
    int64_t startOffset = 0, length = 0;
    recording_->SelectionTimes(ranges_.start, ranges_.end, startOffset, length);
    const std::string left =
        k2200::format("%s: %s (%s)", k2200::texts::Graph.Cursor.c_str(), ui::TimeSpanMsToText(&startOffset).c_str(),
                      ui::FileTimeToText(recording_->StartTime() + startOffset).c_str());
    const std::string right =
        k2200::format("%s: %s", k2200::texts::Graph.Length.c_str(), ui::TimeSpanMsToText(&length).c_str());
    dc.SelectFont(g.fontTextBold);
    dc.SetTextColor(g.colTextSelected);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.DrawText(left, textRect_, plat::DT_LEFT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    dc.DrawText(right, textRect_, plat::DT_RIGHT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    bracketX1_ = bracketX2_ = -1;
    if (!items_.empty()) {
        // The plots share their left and right edges, so the first one's map gives x for all of
        // them, and one bracket runs from the top of the first to the bottom of the last.
        const k2200::Transform& map = items_.front()->axisX.BasePixelMap();
        bracketX1_ = k2200::round_clamped(map.Apply(recording_->SampleToPoint(ranges_.start)));
        bracketX2_ = k2200::round_clamped(map.Apply(recording_->SampleToPoint(ranges_.end)));
        const int top = items_.front()->PlotRect().top, bottom = items_.back()->PlotRect().bottom;
        dc.SelectPen(g.penCursor);
        dc.MoveTo(bracketX1_, bottom);
        dc.LineTo(bracketX1_, top);
        dc.LineTo(bracketX2_, top);
        dc.LineTo(bracketX2_, bottom + 1);
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        dc.SelectFont(g.fontTextBold);
        // An opaque background keeps the envelope and the bracket from running through the
        // letters.
        dc.SetBkMode(plat::BkMode::Opaque);
        dc.SetBkColor(g.colBackground);
        dc.SetTextColor(colours_[i]);
        items_[i]->DrawTextLine(dc, titles_[i], 0);
    }
    EndLayer();
}

void LayerWndRecPreviewAll::OnTimer(std::uintptr_t id) {
    if (id == kBusyTimer) Refresh();
}

int64_t LayerWndRecPreviewAll::StepFor(int repeat) const {
    // Without plots the axis counts as one pixel, which makes a step as long as the whole view.
    const int pixels = items_.empty() ? 1 : items_.front()->axisX.PixelEnd() - items_.front()->axisX.PixelStart();
    return ranges_.Step(repeat, pixels);
}

// Common end of the selection and x view commands. A failed validation has reset the view, so it
// counts as a view change even after a mere selection step. The recording must get the new range
// before DrawItems asks it for points, and DrawSelection comes last because it copies the layer
// DrawItems has painted.
void LayerWndRecPreviewAll::AfterCommand(bool viewChanged) {
    if (!ranges_.Validate()) viewChanged = true;
    if (viewChanged && recording_) {
        recording_->SetRange(ranges_.viewLow, ranges_.viewHigh);
        DrawItems();
    }
    DrawSelection();
    Invalidate();
}

void LayerWndRecPreviewAll::SelectionLeft(int repeat) {
    // The step comes from the current view, so it gets finer when zoomed in. A refused move
    // redraws nothing. The worker may be running, as a selection step normally leaves the view
    // alone.
    if (recording_ && ranges_.SelectionLeft(StepFor(repeat))) AfterCommand(false);
}
void LayerWndRecPreviewAll::SelectionRight(int repeat) {
    if (recording_ && ranges_.SelectionRight(StepFor(repeat))) AfterCommand(false);
}
void LayerWndRecPreviewAll::SelectionShorter(int repeat) {
    if (recording_ && ranges_.SelectionShorter(StepFor(repeat))) AfterCommand(false);
}
void LayerWndRecPreviewAll::SelectionLonger(int repeat) {
    if (recording_ && ranges_.SelectionLonger(StepFor(repeat))) AfterCommand(false);
}
// The view commands would restart the worker: refused while it runs.
void LayerWndRecPreviewAll::ZoomInX(int) {
    if (recording_ && !busy_ && ranges_.ZoomInX()) AfterCommand(true);
}
void LayerWndRecPreviewAll::ZoomOutX(int) {
    if (recording_ && !busy_ && ranges_.ZoomOutX()) AfterCommand(true);
}
void LayerWndRecPreviewAll::MoveXLeft(int) {
    if (recording_ && !busy_ && ranges_.MoveXLeft()) AfterCommand(true);
}
void LayerWndRecPreviewAll::MoveXRight(int) {
    if (recording_ && !busy_ && ranges_.MoveXRight()) AfterCommand(true);
}

// The y commands act on all plots together and leave ranges_ untouched. They need no new data from
// the recording, only a redraw, and so are not refused while it is busy.
void LayerWndRecPreviewAll::ZoomInY(int) {
    for (auto& w : items_)
        if (w->axisY.CanZoom()) w->axisY.ZoomIn();
    Refresh();
}
void LayerWndRecPreviewAll::ZoomOutY(int) {
    for (auto& w : items_)
        if (w->axisY.CanZoom()) w->axisY.ZoomOut();
    Refresh();
}
void LayerWndRecPreviewAll::MoveYUp(int) {
    for (auto& w : items_) w->axisY.ShiftUp();
    Refresh();
}
void LayerWndRecPreviewAll::MoveYDown(int) {
    for (auto& w : items_) w->axisY.ShiftDown();
    Refresh();
}

// mode_ decides what the four arrow keys do: change the selection, zoom or move. The repeat count
// speeds up selection steps only; the view and y commands ignore it and act once per call.
void LayerWndRecPreviewAll::KeyLeft(int repeat) {
    if (mode_ == kSelection) SelectionLeft(repeat);
    else if (mode_ == kZoom) ZoomInX(repeat);
    else MoveXLeft(repeat);
}
void LayerWndRecPreviewAll::KeyRight(int repeat) {
    if (mode_ == kSelection) SelectionRight(repeat);
    else if (mode_ == kZoom) ZoomOutX(repeat);
    else MoveXRight(repeat);
}
void LayerWndRecPreviewAll::KeyUp(int repeat) {
    if (mode_ == kSelection) SelectionShorter(repeat);
    else if (mode_ == kZoom) ZoomOutY(repeat);
    else MoveYUp(repeat);
}
void LayerWndRecPreviewAll::KeyDown(int repeat) {
    if (mode_ == kSelection) SelectionLonger(repeat);
    else if (mode_ == kZoom) ZoomInY(repeat);
    else MoveYDown(repeat);
}

bool LayerWndRecPreviewAll::IsModeAvailable(int m) const {
    const PreviewRanges& r = ranges_;
    bool yZoom = false;
    // One plot that can zoom in y is enough, as the y commands skip those that cannot.
    for (const auto& w : items_) yZoom = yZoom || w->axisY.CanZoom();
    switch (m) {
    case kSelection: return r.CanMoveLeft() || r.CanMoveRight() || r.CanShorten() || r.CanLengthen();
    case kZoom: return r.CanZoomInX() || r.CanZoomOutX() || yZoom;
    // Shifting in y has no test of its own here; a plot that can zoom in y makes this mode
    // available too.
    case kMove: return r.CanMoveXLeft() || r.CanMoveXRight() || yZoom;
    default: return false;
    }
}

void LayerWndRecPreviewAll::NextMode() {
    // Tries the two other modes in turn, from 2 first 0 and then 1. If neither is available the
    // present mode stays.
    for (int k = 1; k <= 2; ++k) {
        const int m = (mode_ + k) % 3;
        if (IsModeAvailable(m)) {
            mode_ = m;
            return;
        }
    }
}

void LayerWndRecPreviewAll::CentreSelection() {
    ranges_.CentreSelection();
    AfterCommand(false);
}

bool LayerWndRecPreviewAll::GetSelection(uint32_t& startBlock, uint32_t& endBlock) const {
    // Both blocks are 0 without a recording; the result is true in either case.
    startBlock = endBlock = 0;
    if (recording_) recording_->SelectionToBlocks(ranges_.start, ranges_.end, startBlock, endBlock);
    return true;
}

// Maps a pixel linearly onto the view: with view 1000..5000 and a plot from 200 to 600, x = 300
// gives 1000 + 100 * 4000 / 400 = 2000. A point outside every plot gives -1. Plots without width
// are skipped, which also avoids a division by zero.
int64_t LayerWndRecPreviewAll::PointToPosition(int x, int y) const {
    int64_t p = -1;
    for (const auto& w : items_) {
        const plat::Rect r = w->PlotRect();
        if (!r.Contains({x, y}) || r.right <= r.left) continue;
        const double span = static_cast<double>(ranges_.viewHigh - ranges_.viewLow);
        const int64_t q = ranges_.viewLow + static_cast<int64_t>((x - r.left) * span / (r.right - r.left));
        p = std::clamp(q, ranges_.viewLow, ranges_.viewHigh);
    }
    return p;
}

void LayerWndRecPreviewAll::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) {
    if (!recording_) return;
    const int64_t p = PointToPosition(client.x, client.y);
    if (msg == plat::WM_LBUTTONDOWN) {
        // Which end is grabbed is decided at the press and kept for the whole drag; choosing anew
        // on each move could switch ends when the pointer passes the middle of the selection.
        grabStart_ = ranges_.GrabsStart(p);
    } else if (!(msg == plat::WM_MOUSEMOVE && (keys & plat::MK_LBUTTON))) {
        return;
    }
    // Leaving the plots during a drag changes nothing, and the drag goes on when the pointer
    // returns.
    if (p < 0) return;
    ranges_.SetSelectionPoint(p, grabStart_);
    AfterCommand(false);
}
