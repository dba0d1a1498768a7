// The hardware-key layers of the screens that show graphs: layer 0 the
// measurement key and the keys to the other layers, layer 1 the record preview
// with the player, layers 2-4 pairs of keys that zoom, move and control the
// active graph. Rebuilt from the current state at each key-bar update.
#include "app/screens/ScreenKeys.h"

#include "app/screens/Screen.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/StethoscopeSection.h"
#include "core/texts/WavAnimationSection.h"
#include "core/texts/ZEVSection.h"
#include "ui/keys/KeyPanel.h"

using namespace k2200::texts;
using screens::KeyCmd;
using screens::KeyPairCmds;

namespace {

// A pair with the left and right arrows (A) or the up and down arrows (B).
void Pair(KeyPanel& keys, int pair, const std::string& label, const KeyPairCmds& p, bool upDown) {
    // Pair n covers keys 2n and 2n+1, so pair 4 ends at key 9. Each side is enabled on its own: a
    // disabled first key passes 0 together with its command and leaves the second key's state
    // alone.
    const int first = p.first.enabled ? 1 : 0, second = p.second.enabled ? 1 : 0;
    if (upDown)
        keys.SetKeyPairB(pair, label, first, p.first.command, second, p.second.command);
    else
        keys.SetKeyPairA(pair, label, first, p.first.command, second, p.second.command);
}
void PairA(KeyPanel& keys, int pair, const std::string& label, const KeyPairCmds& p) {
    Pair(keys, pair, label, p, false);
}
void PairB(KeyPanel& keys, int pair, const std::string& label, const KeyPairCmds& p) {
    Pair(keys, pair, label, p, true);
}

// Layers 2-4 over one graph.
void GraphLayers(KeyPanel& keys, screens::GraphKeys& g, int layer) {
    // Handles layers 2 to 4 only; another number leaves the keys as they were. The commands and
    // enabled states are asked from the graph at every call, so they match its state at that
    // moment and must be set up again when it changes.
    switch (layer) {
    case 2:
        PairA(keys, 0, Graph.ZoomX, g.ZoomX());
        PairB(keys, 1, Graph.ZoomY, g.ZoomY());
        PairB(keys, 2, Graph.MoveY, g.MoveY());
        PairA(keys, 3, Graph.MoveX, g.MoveX());
        // Four pairs fill keys 0 to 7. The last two are cleared because layers 3 and 4 use all
        // ten, and their fifth pair could otherwise remain on the panel.
        keys.ClearKey(8);
        keys.ClearKey(9);
        break;
    case 3:
        PairA(keys, 0, Graph.Position, g.Position());
        PairA(keys, 1, Graph.DeltaX, g.DeltaX());
        PairA(keys, 2, Graph.Trend, g.Trend());
        PairB(keys, 3, Graph.ZoomZ, g.ZoomZ());
        PairB(keys, 4, Graph.MoveZ, g.MoveZ());
        break;
    case 4:
        PairA(keys, 0, Graph.Shift1, g.Shift1());
        PairA(keys, 1, Graph.Length1, g.Length1());
        PairA(keys, 2, Graph.Shift2, g.Shift2());
        PairA(keys, 3, Graph.Length2, g.Length2());
        PairA(keys, 4, Graph.Shift12, g.Shift12());
        break;
    default: break;
    }
}

} // namespace

// The first matching case wins. A record preview therefore shows Record even while measuring, and
// STOP comes before both start keys. When IsStartLocked() is true neither start case can match, so
// the key is cleared. START NEXT stays in place but disabled while CanStartNext() is false. STOP
// runs the Esc command and both starts run the Enter command, so the screen's OnEscKey and
// OnEnterKey do the actual work.
void Screen::MeasurementKey(bool recordPreview, bool hasGraph) {
    KeyPanel& keys = KeyPanel::Global();
    if (recordPreview)
        keys.SetKey(0, &Graph.Record, 1, nullptr, &setLayer1Cmd);
    else if (IsMeasuring())
        keys.SetKey(0, &Buttons.Stop, 1, nullptr, &escKeyCmd);
    else if (HasStartNext() && !IsStartLocked())
        keys.SetKey(0, &Buttons.StartNext, CanStartNext() ? 1 : 0, nullptr, &enterKeyCmd);
    else if (hasGraph && !IsStartLocked())
        keys.SetKey(0, &Buttons.Start, 1, nullptr, &enterKeyCmd);
    else
        keys.ClearKey(0);
}

// Sets the navigation keys first, in every layer, then the soft keys of the given layer. The
// window must exist, but it may have no active graph, so each use of the graph below is guarded.
void Screen::SetupGraphWndHwKeys(screens::GraphWindowKeys* wnd, int layer, bool escKey) {
    if (!wnd) return;
    KeyPanel& keys = KeyPanel::Global();
    screens::GraphKeys* graph = wnd->ActiveGraph();
    const int count = wnd->GraphCount();
    const int active = wnd->ActiveIndex();
    keys.SetKey(KeyPanel::kEnter, nullptr, 1, nullptr, &enterKeyCmd);
    if (escKey) keys.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
    // Up and Down stop at the ends instead of wrapping. With three graphs, index 0 enables only
    // Down, index 1 both, and index 2 only Up; with a single graph at index 0 both are disabled.
    keys.SetKey(KeyPanel::kUp, nullptr, active > 0 ? 1 : 0, nullptr, wnd->PreviousGraph());
    keys.SetKey(KeyPanel::kDown, nullptr, active < count - 1 ? 1 : 0, nullptr, wnd->NextGraph());
    if (graph) {
        const KeyCmd b = graph->KeyB();
        keys.SetKeyCommand('B', b.enabled, b.command);
    }
    // Left and Right take their commands from the window, not from the active graph. They change
    // meaning with the time window mode, so the keys must be set again when that mode is switched.
    const KeyPairCmds side = wnd->InTimeWindowMode() ? wnd->TimeWindow() : wnd->Shift();
    keys.SetKey(KeyPanel::kLeft, nullptr, side.first.enabled ? 1 : 0, nullptr, side.first.command);
    keys.SetKey(KeyPanel::kRight, nullptr, side.second.enabled ? 1 : 0, nullptr, side.second.command);

    switch (layer) {
    case 0:
        MeasurementKey(keyPreview != nullptr, graph != nullptr);
        // From here key n opens layer n + 1: key 1 leads to layer 2, key 2 to layer 3 and key 3 to
        // layer 4. Each is disabled when there is no graph or the graph lacks that feature.
        keys.SetKey(1, &Graph.Zoom, graph && graph->CanZoom() ? 1 : 0, nullptr, &setLayer2Cmd);
        keys.SetKey(2, &Graph.Control, graph && graph->HasControls() ? 1 : 0, nullptr, &setLayer3Cmd);
        keys.SetKey(3, &Graph.SpectralWindow, graph && graph->HasSpectralWindow() ? 1 : 0, nullptr, &setLayer4Cmd);
        // Maximising needs at least two graphs, since a single one has no others to give way to
        // it.
        keys.SetKey(4, &Buttons.MinMaxGraph, count >= 2 ? 1 : 0, nullptr, wnd->Maximise());
        // A gallery graph uses key 5 for its own command in place of the window's graph
        // properties.
        if (graph && graph->IsGallery()) {
            keys.SetKey(5, &Moduls.Gallery, 1, nullptr, graph->Gallery().command);
        } else {
            keys.SetKey(5, &Buttons.GraphProperties, 1, nullptr, wnd->Properties());
        }
        break;
    case 1:
        SetupPreviewHwKeys(keyPreview);
        break;
    default:
        if (graph) GraphLayers(keys, *graph, layer);
        break;
    }
}

// no program calls this: the one-graph key layout waits for the bump-test sub-screen's graph keys
void Screen::SetupGraphHwKeys(screens::GraphKeys* graph, bool recordPreview, int layer, bool spectralInKey4,
                              bool hideSpectral) {
    KeyPanel& keys = KeyPanel::Global();
    // This layout serves one graph, so there is no previous or next graph for Up and Down to
    // select.
    keys.ClearKey(KeyPanel::kUp);
    keys.ClearKey(KeyPanel::kDown);
    const KeyPairCmds side = graph ? graph->Shift() : KeyPairCmds{};
    keys.SetKey(KeyPanel::kLeft, nullptr, side.first.enabled ? 1 : 0, nullptr, side.first.command);
    keys.SetKey(KeyPanel::kRight, nullptr, side.second.enabled ? 1 : 0, nullptr, side.second.command);
    switch (layer) {
    case 0: {
        MeasurementKey(recordPreview, graph != nullptr);
        keys.SetKey(1, &Graph.Zoom, graph && graph->CanZoom() ? 1 : 0, nullptr, &setLayer2Cmd);
        const int spectral = graph && graph->HasSpectralWindow() ? 1 : 0;
        // Here the spectral window moves to key 4, and keys 2 and 3 are cleared, so this layout
        // offers no key to layer 3. hideSpectral has no effect in this branch.
        if (spectralInKey4) {
            keys.SetKey(4, &Graph.SpectralWindow, spectral, nullptr, &setLayer4Cmd);
            keys.ClearKey(2);
            keys.ClearKey(3);
        } else {
            keys.SetKey(2, &Graph.Control, graph && graph->HasControls() ? 1 : 0, nullptr, &setLayer3Cmd);
            // hideSpectral disables the key but keeps its caption.
            keys.SetKey(3, &Graph.SpectralWindow, hideSpectral ? 0 : spectral, nullptr, &setLayer4Cmd);
        }
        const KeyCmd properties = graph ? graph->Properties() : KeyCmd{};
        keys.SetKey(5, &Buttons.GraphProperties, properties.enabled ? 1 : 0, nullptr, properties.command);
        break;
    }
    case 1: SetupPreviewHwKeys(keyPreview); break;
    default:
        if (graph) GraphLayers(keys, *graph, layer);
        break;
    }
}

// Runs again at each key update while layer 1 is shown, so Activate() has to tolerate repeated
// calls. previewShown is only ever set here, not reset.
void Screen::SetupPreviewHwKeys(screens::PreviewKeys* preview) {
    if (!preview) return;
    KeyPanel& keys = KeyPanel::Global();
    previewShown = true;
    preview->Activate();
    PairA(keys, 0, Graph.Cursor, preview->Cursor());
    PairB(keys, 1, Graph.Channel, preview->Channel());
    // The record preview's volume pair is down, then up.
    SetVolumeKeys(VolumeLabel(preview->Overloaded(), preview->VolumeStep()), false);
    // The volume pair holds keys 4 and 5, so mute follows on key 6. The caption names what a press
    // will do, and the same command serves both states.
    keys.SetKey(6, preview->Muted() ? &Stethoscope.Unmute : &Stethoscope.Mute, 1, nullptr, &muteCmd);
    keys.ClearKey(7);
    keys.ClearKey(8);
    keys.ClearKey(9);
}

// The layers have their own numbering here: 1 moves the view and 2 controls the animation, unlike
// the graph layers. The commands, including the layer changes, come from the animation object,
// which must outlive their use by the panel.
void screens::WavAnimationHwKeys(AnimationKeys* animation, int layer) {
    if (!animation) return;
    KeyPanel& keys = KeyPanel::Global();
    // Enter is disabled in key mode, while Esc stays enabled in every layer.
    keys.SetKey(KeyPanel::kEnter, nullptr, animation->KeyMode() ? 0 : 1, nullptr, animation->Enter());
    keys.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, animation->Escape());
    for (int key : {KeyPanel::kUp, KeyPanel::kDown, KeyPanel::kLeft, KeyPanel::kRight}) keys.ClearKey(key);
    switch (layer) {
    case 0:
        keys.SetKey(0, &ZEV.ButtonFit, 1, nullptr, animation->Fit());
        keys.SetKey(1, &ZEV.Zoom, 1, nullptr, animation->ZoomLayer());
        keys.SetKey(2, &WavAnimation.Control, 1, nullptr, animation->ControlLayer());
        // The caption shows the coming action, so a running animation offers stop; StartStop()
        // serves both.
        keys.SetKey(3, animation->Running() ? &ZEV.ButtonStopAnimation : &ZEV.ButtonStartAnimation, 1, nullptr,
                    animation->StartStop());
        keys.ClearKey(4);
        keys.ClearKey(5);
        break;
    case 1:
        // Move and Rotate each appear twice under one caption; the up/down or left/right arrows of
        // the pair tell the direction.
        PairB(keys, 0, ZEV.Zoom, animation->Zoom());
        PairB(keys, 1, ZEV.Move, animation->MoveVertical());
        PairB(keys, 2, ZEV.Rotate, animation->RotateVertical());
        PairA(keys, 3, ZEV.Move, animation->MoveHorizontal());
        PairA(keys, 4, ZEV.Rotate, animation->RotateHorizontal());
        break;
    case 2:
        PairB(keys, 0, ZEV.Speed, animation->Speed());
        PairB(keys, 1, ZEV.Scale, animation->Scale());
        break;
    default: break;
    }
}
