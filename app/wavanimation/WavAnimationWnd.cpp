/*
 * Shows one analyser project in two windows that share the client area: an animated model and the
 * graphs of its measurements. view_ picks the visible one; ApplyView carries the choice out and
 * sets graphKeys_, which routes keys and buttons. Both windows work on the same buffers, the
 * analyser's actual set or, while trendSet_ is filled, the stored history, so a switch rebinds the
 * animation, shows the other graphs and attaches the cursor listeners again. Graph cursor and
 * animation time follow each other, with movingCursors_ breaking the loop. Changed measurement
 * settings rebuild the measurements, and the animation's settings are stored in the project.
 */
#include "app/wavanimation/WavAnimationWnd.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "app/analyser/Analyzer.h"
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/projectscreen/ScreenModulProject2.h"
#include "app/screens/ScreenKeys.h"
#include "core/buffers/SignalBuffers.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"
#include "core/streams/StreamMem.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/WavAnimationSection.h"
#include "core/texts/ZEVSection.h"
#include "graphs/base/Graph.h"
#include "graphs/window/GraphWnd.h"
#include "platform/ResultCodes.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/text/TextUtils.h"
#include "modules/zev/WavAnimationDialog.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

namespace {

// The waveform animation dialog over the request: a cell of the shown
// waveform settings in, the edited settings, model and channels out on OK.
bool RunWavAnimationDialog(WavAnimationSettingsRequest& request) {
    // The dialog is set up from a cell, so a scratch measurement item carries the parameters in.
    // On cancel the function returns before its first write, and the request stays as the caller
    // filled it.
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.Cell().typeParam = request.cellParams;
    zev::WavAnimationDialog dlg;
    dlg.Setup(item.Cell(), request.modelName, request.model, request.vibrationScale, request.playbackSpeed,
              request.hasRecords);
    if (!dlg.DoModal()) return false;
    request.cellParams = dlg.Result().typeParam;
    request.modelName = dlg.GetModelName();
    request.model = dlg.GetModel();
    std::tie(request.vibrationScale, request.playbackSpeed) = dlg.GetParameters();
    request.channelOfDir = dlg.GetChannelMap();
    return true;
}

} // namespace

// The reference can be assigned, which replaces the dialog for later calls; ShowSettings does
// nothing while the slot is empty.
WavAnimationSettingsDialog& WavAnimationSettingsDialogSlot() {
    static WavAnimationSettingsDialog slot = RunWavAnimationDialog;
    return slot;
}

namespace {

k2200::DataCellTypeParam time_waveform_params() {
    k2200::DataCellTypeParam p = k2200::DataCellTypeParam::Default();
    p.SetType(k2200::DataType::Time, 0, true);
    return p;
}

// The stored block of a parameter record: equal blocks, equal settings.
std::vector<uint8_t> param_bytes(k2200::DataCellTypeParam p) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem s;
    s.OpenVector(&bytes);
    p.Write(s);
    return bytes;
}

// The cursor of a graph, read under its buffer's lock.
int cursor_of(k2200::CGraph& graph) {
    k2200::DataBuffer* b = graph.Buffer();
    if (!b) return 0;
    std::lock_guard<std::recursive_mutex> hold(b->Mutex());
    const int* cursor = graph.GetCursorIndexRef();
    // A missing cursor counts as index 0, the start of the record.
    return cursor ? *cursor : 0;
}

} // namespace

// ---- the buffers the graphs show: the analyser's set, or the stored history ----

class WavAnimationWnd::Provider : public k2200::IBuffersProvider {
public:
    // Keeps a reference to the window's unique_ptr, not to the set in it, so a switch between
    // actual and history takes effect at the next call without telling the provider.
    Provider(Analyzer& analyzer, const std::unique_ptr<AnalyzerSet>& trend) : analyzer_(analyzer), trend_(trend) {}

    std::vector<k2200::DataBuffer*> GetBuffers() const override { return analyzer_.GetBuffers(); }
    const std::vector<k2200::DataBuffer*>* GetActualBuffers() override { return analyzer_.GetActualBuffers(); }
    const std::vector<k2200::DataBuffer*>* GetTrendBuffers() override {
        return trend_ ? &trend_->AllBuffers() : nullptr;
    }
    // The reading steps of the stored history are the analyser's own.
    void GetTimeRange(plat::FileTime& first, plat::FileTime& last) override {
        if (trend_) return trend_->GetTimeRange(first, last);
        // Without history the range comes back inverted, first above last, so it holds no time at
        // all.
        first = std::numeric_limits<plat::FileTime>::max();
        last = 0;
    }
    bool NextReadingTime(plat::FileTime t, plat::FileTime& out) override {
        return trend_ && trend_->NextReadingTime(t, out);
    }
    bool PreviousReadingTime(plat::FileTime t, plat::FileTime& out) override {
        return trend_ && trend_->PreviousReadingTime(t, out);
    }
    // Edits go to the analyser's set even while the graphs show the history.
    k2200::DataBuffer* AddMeasurement(const k2200::k2200_item& item, std::uint32_t afterId, const std::string& name,
                                      int extra) override {
        return analyzer_.AddMeasurement(item, afterId, name, extra);
    }
    void RemoveBuffer(std::uint32_t id) override { analyzer_.RemoveBuffer(id); }
    k2200::DataBuffer* ReplaceCell(const k2200::DataCellTypeParam& params, std::uint32_t id, bool renew) override {
        return analyzer_.ReplaceCell(params, id, renew);
    }
    void SwapBuffers(std::uint32_t id1, std::uint32_t id2) override { analyzer_.SwapBuffers(id1, id2); }
    void MarkDeleted(plat::FileTime time) override { analyzer_.MarkDeleted(time); }
    std::string GetProjectName() override { return analyzer_.GetProjectName(); }
    bool ShowsHistory() override { return trend_ != nullptr; }

private:
    Analyzer& analyzer_;
    const std::unique_ptr<AnalyzerSet>& trend_;
};

// ---- the instrument keys of the animation view ----

class WavAnimationWnd::AnimationKeyLayer : public screens::AnimationKeys {
public:
    // The commands call back into the window, which owns this object, so their target outlives
    // them.
    explicit AnimationKeyLayer(WavAnimationWnd& wnd)
        : wnd_(wnd), enter_(&wnd, &WavAnimationWnd::EnterKey, false), escape_(&wnd, &WavAnimationWnd::EscapeKey, false),
          zoomLayer_(&wnd, &WavAnimationWnd::ZoomLayer, false), controlLayer_(&wnd, &WavAnimationWnd::ControlLayer, false),
          startStop_(&wnd, &WavAnimationWnd::StartStopAnimation, false) {}

    Ftion* Enter() override { return &enter_; }
    Ftion* Escape() override { return &escape_; }
    bool KeyMode() const override { return false; }
    Ftion* Fit() override { return Action(16); }
    Ftion* ZoomLayer() override { return &zoomLayer_; }
    Ftion* ControlLayer() override { return &controlLayer_; }
    bool Running() const override { return wnd_.animationWnd_ && wnd_.animationWnd_->IsAnimating(); }
    Ftion* StartStop() override { return &startStop_; }
    // The numbers index the animation window's actions. A pair lists them in rising order except
    // for the horizontal move, which takes 5 before 4, so they cannot be renumbered as plain
    // ranges.
    screens::KeyPairCmds Zoom() override { return Pair(0, 1); }
    screens::KeyPairCmds MoveVertical() override { return Pair(2, 3); }
    screens::KeyPairCmds RotateVertical() override { return Pair(6, 7); }
    screens::KeyPairCmds MoveHorizontal() override { return Pair(5, 4); }
    screens::KeyPairCmds RotateHorizontal() override { return Pair(8, 9); }
    screens::KeyPairCmds Speed() override { return Pair(12, 13); }
    screens::KeyPairCmds Scale() override { return Pair(10, 11); }

private:
    // Null while there is no animation window; Pair then marks both commands as not available
    // through its false flags.
    Ftion* Action(int i) { return wnd_.animationWnd_ ? &wnd_.animationWnd_->Action(i) : nullptr; }
    screens::KeyPairCmds Pair(int first, int second) {
        return {{Action(first), Action(first) != nullptr}, {Action(second), Action(second) != nullptr}};
    }

    WavAnimationWnd& wnd_;
    FtionBool<WavAnimationWnd> enter_, escape_;
    FtionVoid<WavAnimationWnd> zoomLayer_, controlLayer_;
    FtionBool<WavAnimationWnd> startStop_;
};

// ---- construction ----

WavAnimationWnd::WavAnimationWnd(std::string name, Analyzer& analyzer)
    : Project2Wnd(std::move(name)), analyzer_(analyzer), cellParams_(time_waveform_params()),
      provider_(std::make_unique<Provider>(analyzer, trendSet_)),
      animationHwKeys_(std::make_unique<AnimationKeyLayer>(*this)) {}

WavAnimationWnd::~WavAnimationWnd() {
    // The animation window points at the source; the graphs at the buffers.
    animationWnd_.reset();
    // The key layer was made from the graph window and goes before it; the history set goes after
    // the graphs, since they may show its buffers.
    graphHwKeys_.reset();
    graphWnd_.reset();
    trendSet_.reset();
    Destroy();
}

void WavAnimationWnd::OnCreate() {
    // The place of the project: its top item.
    k2200::ProjectAnalyser* project = analyzer_.GetProject();
    // The set must be open before ReadSettings, which gets its buffers. A place that does not open
    // is only logged, and the window is still built; without a project or a root nothing is
    // logged.
    if (k2200::k2200_item* top = project ? project->GetRoot() : nullptr; top && !analyzer_.OpenSet(top->id))
        k2200::app_log().Logf(0, "WavAnimationWnd: the measuring place of \"%s\" was not opened", GetName().c_str());
    const Json::Value stored = analyzer_.GetProjectValue(kSettingsKey);
    try {
        animation_.ReadSettings(stored, analyzer_.GetBuffers());
    } catch (const std::exception& e) {
        // A damaged setting leaves the empty model; the project stays usable.
        k2200::app_log().Logf(0, "WavAnimationWnd: setting \"%s\" not read: %s", kSettingsKey, e.what());
    }
    const plat::Rect client = GetClientRect();
    ScreenModulProject2* screen = GetParentScreen();
    graphWnd_ = std::make_unique<k2200::CGraphWnd>(this, screen ? &screen->TopBar() : nullptr, provider_.get(), client);
    if (screen) graphWnd_->SetClassHeights(k2200::GraphClassHeights(screen->GraphHeights()));
    graphHwKeys_ = MakeGraphWindowKeys(*graphWnd_);
    graphWnd_->ShowActual(0, 0);
    // The listeners hang on the graphs that ShowActual has just set up, so this call has to follow
    // it.
    AttachCursorListeners();
    animationWnd_ = std::make_unique<zev::AnimationWnd>();
    animationWnd_->Init(this, client, &animation_);
    animationWnd_->SetTimeCallback([this](double t) { OnAnimationTime(t); });
    animationWnd_->SetShowParameters(true);
    ApplyView();
}

void WavAnimationWnd::OnDestroy() {
    if (animationWnd_) animationWnd_->StopAnimation();
}

void WavAnimationWnd::OnSize(int cx, int cy) {
    Project2Wnd::OnSize(cx, cy);
    if (cx > 0 && cy > 0 && graphWnd_ && animationWnd_) ApplyView();
}

// ---- the views ----

bool WavAnimationWnd::AnimationVisible() const { return animationWnd_ && !graphKeys_ && view_ == 0; }

bool WavAnimationWnd::HasBuffers() const { return !analyzer_.GetBuffers().empty(); }

void WavAnimationWnd::ApplyView() {
    if (!graphWnd_ || !animationWnd_) return;
    // Remembered to tell a real change of view from a mere new layout, as ApplyView also runs on
    // resizes and menu commands.
    const bool hadKeys = graphKeys_;
    const plat::Rect client = GetClientRect();
    // The old window is hidden before the other one takes the client area, and graphKeys_ is set
    // along with it, so the keys act on the window that is visible.
    if (view_ == 0) {
        graphWnd_->ShowWindow(false);
        graphKeys_ = false;
        animationWnd_->MoveWindow(client);
        animationWnd_->ShowWindow(true);
    } else {
        animationWnd_->ShowWindow(false);
        graphWnd_->MoveWindow(client);
        graphKeys_ = true;
        graphWnd_->ShowWindow(true);
    }
    // A key layer chosen in one view has no meaning in the other, so a change of view goes back to
    // layer 0; a plain resize keeps the layer.
    if (hadKeys != graphKeys_) SetKeyLayer(0);
    animationWnd_->Fit();
    graphWnd_->RefreshGraphs(false);
    animationWnd_->Invalidate();
}

bool WavAnimationWnd::ToggleView() {
    view_ = (view_ + 1) % 2;
    ApplyView();
    RefreshScreenKeys();
    return true;
}

void WavAnimationWnd::AttachCursorListeners() {
    if (!graphWnd_) return;
    for (const auto& graph : graphWnd_->Graphs()) {
        // Cleared first, so that attaching twice to the same graph does not report a cursor move
        // twice.
        graph->ClearViewListeners();
        graph->AddViewListener([this](k2200::CGraph& g) { OnCursorMoved(g); });
    }
}

void WavAnimationWnd::OnCursorMoved(k2200::CGraph& graph) {
    // Cursor moves made by OnAnimationTime itself are ignored; otherwise an animation step would
    // set the time again from a rounded index.
    if (movingCursors_ || !animationWnd_) return;
    auto* b = dynamic_cast<k2200::DataBufferTime*>(graph.Buffer());
    if (!b) return;
    const double dt = b->CurrentParams().GetAbscissaStep();
    // An unusable spacing leaves the time alone.
    if (!(dt > 0.0) || !std::isfinite(dt)) return;
    // With a spacing of 0.001, cursor index 250 sets the time 0.25.
    animationWnd_->SetTime(cursor_of(graph) * dt);
}

void WavAnimationWnd::OnAnimationTime(double t) {
    if (!graphWnd_ || movingCursors_) return;
    // Set for the whole loop, since SetCursorIndex may lead to OnCursorMoved. A return from inside
    // the loop would leave it set and stop cursor and animation from following each other, which
    // is why unusable graphs are skipped with continue.
    movingCursors_ = true;
    for (const auto& graph : graphWnd_->Graphs()) {
        auto* b = dynamic_cast<k2200::DataBufferTime*>(graph->Buffer());
        if (!b) continue;
        int index = 0;
        {
            std::lock_guard<std::recursive_mutex> hold(b->Mutex());
            const double dt = b->CurrentParams().GetAbscissaStep();
            // The smaller of the stored and the allocated count, and 0 without data, keeps the
            // sample access inside the buffer.
            const uint32_t n = b->hasData && b->Samples() ? std::min(b->ValueCount(), b->Allocated()) : 0;
            // The source's own wrap, so that the cursor shows the sample animated.
            double shown = t;
            zev::WavAnimation::SampleAt(b->Samples(), n, dt, shown);
            // Tested before the division, and n == 0 also before n - 1, which would wrap around to
            // the largest uint32_t.
            if (n == 0 || !(dt > 0.0) || !std::isfinite(dt)) continue;
            // Rounds to the nearest sample and clamps it to the record. With dt 0.001 and 1000
            // samples, a shown time of 0.2504 gives 250, while 0.9997 rounds to 1000 and is cut to
            // 999.
            index = static_cast<int>(std::min<double>(std::max(std::floor(shown / dt + 0.5), 0.0), n - 1));
        }
        graph->SetCursorIndex(index);
    }
    movingCursors_ = false;
}

void WavAnimationWnd::ShowActualView() {
    // The provider refers to this very pointer, so clearing it also turns its answers back to the
    // actual set before ShowActual asks.
    trendSet_.reset();
    animation_.Rebind(analyzer_.GetBuffers());
    if (graphWnd_) graphWnd_->ShowActual(0, 0);
    AttachCursorListeners();
}

void WavAnimationWnd::ShowTrendView() {
    utils::BusyScope busy(texts::Messages.Loading);
    k2200::k2200_item* place = analyzer_.GetSetPlace();
    if (!place) return;
    // Loaded in full into a local set first: if a step fails, the present view and its buffers
    // stay as they are.
    auto trend = std::make_unique<AnalyzerSet>();
    if (!trend->OpenAll(analyzer_.GetProject(), place, true) || !trend->OpenDataFiles()) return;
    // Has to come before ShowTrend, since the provider takes the history from trendSet_.
    trendSet_ = std::move(trend);
    if (graphWnd_) graphWnd_->ShowTrend(0, 0);
    animation_.Rebind(trendSet_->AllBuffers());
    AttachCursorListeners();
}

// ---- settings ----

void WavAnimationWnd::ShowSettings() {
    WavAnimationSettingsRequest request;
    const std::vector<k2200::DataBuffer*> buffers = analyzer_.GetBuffers();
    // The first measurement speaks for all, as the code below creates them from the same
    // parameters and varies only the channel. Without measurements the window's last settings are
    // offered.
    request.cellParams = buffers.empty() ? cellParams_ : buffers.front()->CellParams();
    const k2200::DataCellTypeParam shown = request.cellParams;
    request.modelName = animation_.GetModelName();
    request.model = animation_.GetModel();
    request.vibrationScale = animation_.GetVibrationScale();
    request.playbackSpeed = animation_.GetPlaybackSpeed();
    request.hasRecords = analyzer_.PlaceHasData(true);
    if (!WavAnimationSettingsDialogSlot() || !WavAnimationSettingsDialogSlot()(request)) return;
    // With equal parameters, model and channel binding only name, scale and speed can differ;
    // these are set in place, and the measurements with their readings are kept. Another playback
    // speed alone therefore costs no data.
    const bool same = param_bytes(shown) == param_bytes(request.cellParams) && request.model == animation_.GetModel() &&
                      animation_.IsSameBinding(request.channelOfDir);
    if (same) {
        animation_.SetNameAndParameters(request.modelName, request.vibrationScale, request.playbackSpeed);
    } else {
        // New measurements, one per direction, replace the place's.
        if (trendSet_) ShowActualView();
        // The graphs go before the measurements whose buffers they draw.
        if (graphWnd_) graphWnd_->RemoveAllGraphs();
        animation_.SetModel(request.modelName, request.model, request.vibrationScale, request.playbackSpeed);
        analyzer_.RemoveAllMeasurements();
        cellParams_ = request.cellParams;
        // Each new measurement goes in behind the one added before it, which keeps the order of
        // the model's directions. A failed one leaves this id alone, so the next follows the last
        // that worked.
        uint32_t after = 0;
        for (const zev::Direction& dir : request.model.dirs) {
            k2200::k2200_item item;
            k2200::make_default_measurement_item(item);
            k2200::DataCell cell = item.Cell();
            cell.typeParam = request.cellParams;
            const auto channel = request.channelOfDir.find(dir.id);
            const uint8_t ch = static_cast<uint8_t>(channel == request.channelOfDir.end() ? 255 : channel->second);
            cell.typeParam.SetChannel1(&ch);
            k2200::DataBuffer* added = analyzer_.AddMeasurement(cell, after, std::string(), nullptr);
            if (!added) {
                k2200::app_log().Logf(0, "WavAnimationWnd: no measurement for direction %d", dir.id);
                continue;
            }
            // Bound to its own new buffer by direction id, not by position, so a skipped direction
            // does not shift the others.
            animation_.Bind(dir.id, dynamic_cast<k2200::DataBufferTime*>(added));
            after = added->ItemId();
        }
        if (graphWnd_) graphWnd_->ShowActual(0, 0);
        AttachCursorListeners();
    }
    StoreSettings();
    ApplyView();
    RefreshScreenKeys();
}

// Uses the key that OnCreate reads, so both must change together.
void WavAnimationWnd::StoreSettings() { analyzer_.SetProjectValue(kSettingsKey, animation_.WriteSettings()); }

// ---- data ----

void WavAnimationWnd::SaveData() {
    if (!analyzer_.HasPendingReadings()) return;
    bool saved = false;
    {
        utils::BusyScope busy(texts::Messages.Saving);
        saved = analyzer_.SaveSetData();
    }
    if (!saved) {
        // The readings stay pending for another try; the box comes once the
        // notice has gone, so none is left empty behind it.
        CMsgDlg(k2200::InterfaceErrorToText(k2200::RC_WRITE), msgbits::kOk, 0,
                k2200::FormatText(texts::Messages, texts::Messages.DataNotSaved, analyzer_.GetProjectName()))
            .DoModal();
    }
    // The history on show was loaded before the save, so it is loaded anew to take in the readings
    // just stored.
    if (trendSet_) ShowTrendView();
}

void WavAnimationWnd::ClearData() {
    // Back to the actual set first, since the loaded history would go on showing the readings
    // being cleared.
    if (trendSet_) ShowActualView();
    analyzer_.ClearSetData(false);
    if (graphWnd_) graphWnd_->RefreshGraphs(true);
    if (animationWnd_) animationWnd_->Invalidate();
}

// ---- what the screen asks ----

void WavAnimationWnd::RefreshValues() {
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
}

void WavAnimationWnd::Relayout() {
    if (graphWnd_) graphWnd_->Relayout();
}

void WavAnimationWnd::OnOpened() { ApplyView(); }

std::string WavAnimationWnd::GetStatusText() { return analyzer_.GetTitle(); }

std::string WavAnimationWnd::GetStatusText2() { return animation_.GetModelName(); }

const std::string& WavAnimationWnd::GetMenu1Caption() { return texts::Menu.Project; }

const std::string& WavAnimationWnd::GetMenu3Caption() { return texts::WavAnimation.View; }

void WavAnimationWnd::FillMenu1(MyListBox& menu) {
    const bool stored = analyzer_.PlaceHasData(true);
    menu.AddTextItem(texts::Menu.Settings, kCmdSettings, true);
    menu.AddTextItem(texts::MenuAnalyzer.SaveData, kCmdSaveData, analyzer_.HasPendingReadings());
    menu.AddTextItem(texts::MenuProject.ClearData, kCmdClearData, stored);
    // One view entry is offered: the way back from the history or the way into it, the latter
    // enabled only with stored data.
    if (trendSet_)
        menu.AddTextItem(ui::JoinLines(texts::Buttons.ViewActual), kCmdViewActual, true);
    else
        menu.AddTextItem(ui::JoinLines(texts::Buttons.ViewTrend), kCmdViewTrend, stored);
}

void WavAnimationWnd::OnMenu1Command(int command) {
    switch (command) {
    case kCmdSettings: ShowSettings(); break;
    case kCmdSaveData: SaveData(); break;
    case kCmdClearData: ClearData(); break;
    case kCmdViewActual: ShowActualView(); break;
    case kCmdViewTrend: ShowTrendView(); break;
    // An unknown command leaves view and keys alone, while a known one refreshes them even when
    // its dialog was cancelled.
    default: return;
    }
    ApplyView();
    RefreshScreenKeys();
}

// ---- keys ----

void WavAnimationWnd::RefreshScreenKeys() {
    if (ScreenModulProject2* screen = GetParentScreen()) {
        screen->UpdateKeys();
        screen->UpdateStatusBar();
    }
}

void WavAnimationWnd::SetKeyLayer(int layer) {
    if (ScreenModulProject2* screen = GetParentScreen(); screen && screen->KeyLayer() != layer)
        screen->SetKeyLayer(static_cast<plat::WParam>(layer));
}

bool WavAnimationWnd::EnterKey() {
    ScreenModulProject2* screen = GetParentScreen();
    return screen && screen->OnEnterKey();
}

bool WavAnimationWnd::EscapeKey() {
    ScreenModulProject2* screen = GetParentScreen();
    return screen && screen->OnEscKey();
}

bool WavAnimationWnd::StartStopAnimation() {
    if (!animationWnd_) return false;
    animationWnd_->ToggleAnimation();
    RefreshScreenKeys();
    return true;
}

void WavAnimationWnd::SetupButtons() {
    BtnPanel& p = ScreenBtnPanel;
    if (graphKeys_ && graphWnd_) {
        graphWnd_->UpdateKeyBar();
        return;
    }
    if (!AnimationVisible()) return;
    const int mode = animationWnd_->GetArrowMode();
    p.SetButton(0, nullptr, &texts::ZEV.ButtonFit, 1);
    p.SetButton(1, nullptr, &texts::Buttons.ArrowSwitch, 1);
    p.SetButton(3, nullptr, animationWnd_->IsAnimating() ? &texts::ZEV.ButtonStopAnimation : &texts::ZEV.ButtonStartAnimation,
                1);
    p.SetButton(4, nullptr, nullptr, 0);
    ShowInfoTexts(true);
    // Up and left increase the scale and the speed; down and right decrease them.
    const ui::ButtonIcon* up = &BtnIconUp;
    const ui::ButtonIcon* down = &BtnIconDown;
    // In mode 3 the side arrows change a value instead of a direction, so they carry the up and
    // down icons.
    const ui::ButtonIcon* left = mode == 3 ? &BtnIconUp : &BtnIconLeft;
    const ui::ButtonIcon* right = mode == 3 ? &BtnIconDown : &BtnIconRight;
    // Mode 0 only zooms, with up and down, so the side arrows are shown disabled and their text
    // below is empty.
    const bool sides = mode != 0;
    p.SetButtonStr(14, up, {}, 1);
    p.SetButtonStr(13, down, {}, 1);
    p.SetButtonStr(11, left, {}, sides);
    p.SetButtonStr(10, right, {}, sides);
    switch (mode) {
    case 0:
        SetInfoText2(texts::ZEV.Zoom);
        SetInfoText1(std::string());
        break;
    case 1:
        SetInfoText2(texts::ZEV.Move);
        SetInfoText1(texts::ZEV.Move);
        break;
    case 2:
        SetInfoText2(texts::ZEV.Rotate);
        SetInfoText1(texts::ZEV.Rotate);
        break;
    // Mode 3 lands here: up and down scale, left and right set the speed.
    default:
        SetInfoText2(texts::ZEV.Scale);
        SetInfoText1(texts::ZEV.Speed);
        break;
    }
}

void WavAnimationWnd::SetupFunctionKeys() {
    ScreenModulProject2* screen = GetParentScreen();
    if (!screen) return;
    const int layer = screen->KeyLayer();
    if (graphKeys_ && graphWnd_) {
        screen->SetupGraphWndHwKeys(graphHwKeys_.get(), layer, true);
    } else if (AnimationVisible()) {
        screens::WavAnimationHwKeys(animationHwKeys_.get(), layer);
    } else {
        // Neither window is ready for keys: the assignments of an earlier state are removed, so
        // none of them can fire.
        KeyPanel& keys = KeyPanel::Global();
        for (int k = 1; k <= 5; ++k) keys.ClearKey(k);
        for (int k : {KeyPanel::kUp, KeyPanel::kDown, KeyPanel::kLeft, KeyPanel::kRight}) keys.ClearKey(k);
    }
}

bool WavAnimationWnd::OnArrowKey(int vk) {
    bool done = false;
    if (graphKeys_ && graphWnd_) {
        // The graph window gets the repeat count along with the key; the animation's arrow calls
        // take no count.
        const int count = KeyPanel::RepeatCount;
        switch (vk) {
        case plat::VK_LEFT: done = graphWnd_->KeyLeft(count); break;
        case plat::VK_UP: done = graphWnd_->KeyPrevious(count); break;
        case plat::VK_RIGHT: done = graphWnd_->KeyRight(count); break;
        case plat::VK_DOWN: done = graphWnd_->KeyNext(count); break;
        default: break;
        }
        if (done) graphWnd_->CheckKeyMode();
    } else if (AnimationVisible()) {
        switch (vk) {
        case plat::VK_LEFT: done = animationWnd_->OnArrowLeft(); break;
        case plat::VK_UP: done = animationWnd_->OnArrowUp(); break;
        case plat::VK_RIGHT: done = animationWnd_->OnArrowRight(); break;
        case plat::VK_DOWN: done = animationWnd_->OnArrowDown(); break;
        default: break;
        }
    }
    return done;
}

bool WavAnimationWnd::OnKeyTab() {
    if (graphKeys_ && graphWnd_) {
        graphWnd_->SwitchKeyMode();
    } else if (AnimationVisible()) {
        animationWnd_->CycleArrowMode();
    } else {
        return false;
    }
    RefreshScreenKeys();
    return true;
}

bool WavAnimationWnd::OnKeyF10() {
    if (graphKeys_ && graphWnd_) {
        graphWnd_->SwitchSubMode();
    } else if (AnimationVisible()) {
        animationWnd_->Fit();
    } else {
        return false;
    }
    RefreshScreenKeys();
    return true;
}

bool WavAnimationWnd::OnKeyF2() {
    if (graphKeys_ && graphWnd_) {
        graphWnd_->ToggleSingleGraph();
        RefreshScreenKeys();
        return true;
    }
    return AnimationVisible() && StartStopAnimation();
}

bool WavAnimationWnd::OnKeyF3() {
    if (!graphKeys_ || !graphWnd_) return false;
    graphWnd_->EditGraphProperties();
    RefreshScreenKeys();
    return true;
}

bool WavAnimationWnd::OnKeyEscape() {
    // One press undoes one thing: with an animation running over the history, the first Esc stops
    // it, the second returns to the actual set, and the third gives false, so the key stays with
    // the caller. The animation is tested in either view.
    if (animationWnd_ && animationWnd_->IsAnimating()) {
        animationWnd_->StopAnimation();
    } else if (trendSet_) {
        ShowActualView();
        ApplyView();
    } else {
        return false;
    }
    RefreshScreenKeys();
    return true;
}

// ---- measuring ----

bool WavAnimationWnd::CanStart() { return HasBuffers(); }

bool WavAnimationWnd::PrepareMeas(bool batteryLow) {
    (void)batteryLow;
    if (animationWnd_) animationWnd_->StopAnimation();
    // A run measures into the actual set, which the graphs then show.
    if (trendSet_) {
        ShowActualView();
        ApplyView();
    }
    return HasBuffers();
}

std::vector<k2200::DataBuffer*> WavAnimationWnd::GetMeasList() { return analyzer_.GetBuffers(); }

void WavAnimationWnd::OnTimer() {
    // The graphs are updated even while hidden, so they are current when the view changes.
    if (graphWnd_) graphWnd_->UpdateGraphs();
    if (AnimationVisible()) animationWnd_->Invalidate();
}

void WavAnimationWnd::OnMeasStopped() {
    if (graphWnd_) graphWnd_->RefreshGraphs(false);
    if (animationWnd_) animationWnd_->Fit();
}

// Saves the animation's settings only; pending readings take the way through SaveData or the
// question in RefuseClose.
void WavAnimationWnd::SaveProject() { StoreSettings(); }

// True refuses the close and leaves animation and view untouched, as nothing is changed here
// before the answer.
bool WavAnimationWnd::RefuseClose() {
    // "Save data?" with Cancel when readings wait.
    if (!analyzer_.AskSaveData(true)) return true;
    if (animationWnd_) animationWnd_->StopAnimation();
    view_ = 1;
    // The history was opened from the analyser's project, so it is given up before that project
    // can close.
    if (trendSet_) ShowActualView();
    return false;
}
