// The key modes of the graph host window: what the arrow keys and the soft
// buttons do to the selected graph, which modes and sub-modes are available,
// the key bar and the info texts, and the steps through the stored history.
#include <algorithm>

#include "core/buffers/BuffersProvider.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/MeasDlgSection.h"
#include "graphs/base/Graph.h"
#include "graphs/base/HistoryPosition.h"
#include "graphs/preview/RecPreviewLayers.h"
#include "graphs/window/GraphWnd.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace k2200 {

namespace {

// Parts the alternative words of one button label with a slash and a line break, so the select
// mode reads as its first word, "/", and the second word on the next line.
const std::string kAlternatives = "/\n";

// Both history checks need historyView and a position strictly inside the bound: at current ==
// first there is no step back, at current == last none forward. They read the shared
// HistoryPosition, the same object the step methods write.
bool HistoryCanStepBack() {
    const HistoryPosition& h = HistoryPosition::Global();
    return h.historyView && h.current > h.first;
}

bool HistoryCanStepForward() {
    const HistoryPosition& h = HistoryPosition::Global();
    return h.historyView && h.current < h.last;
}

// "%s1", "%s2" or "%s1,2" with the word.
std::string ChannelWord(const std::string& word, int which) {
    return word + (which == 0 ? "1" : which == 1 ? "2" : "1,2");
}

} // namespace

// Zoom and move (modes 2 and 3) share one remembered axis, and the two window modes (6 and 7)
// share one remembered window. Going from zoom Y to move therefore stays on Y. The remaining modes
// read selectSubMode.
int CGraphWnd::SubMode() const {
    if (keyMode == 2 || keyMode == 3) return axisSubMode;
    if (keyMode == 6 || keyMode == 7) return windowSubMode;
    return selectSubMode;
}

// Gives 2 for a two-channel cell and 1 otherwise, also when there is no active data, so callers
// never get 0.
int CGraphWnd::SelectedChannelCount() const {
    const DataBuffer* b = GetActiveData();
    if (!b) return 1;
    return b->CellParams().IsTwoChannel() ? 2 : 1;
}

// ---- availability ----

bool CGraphWnd::IsKeyModeAvailable(int mode) {
    // A held key mode passes whatever number is asked, so CheckKeyMode never leaves the current
    // mode while the flag is set.
    if (holdKeyMode) return true;
    // Without graphs exactly one mode is open: 8 when a preview layer exists, otherwise 0.
    if (shownGraphs.empty()) return previewLayer ? mode == 8 : mode == 0;
    CGraph* g = Selected();
    if (!g) return mode == 0;
    const bool data = HoldsReading(g);
    switch (mode) {
    // Mode 0 is the fallback when none of the graph modes 1 to 7 is open. The recursion goes one
    // level deep because the loop never asks for mode 0 again. Mode 8 is left out, so with a
    // preview layer 0 and 8 can both be available.
    case 0:
        for (int m = 1; m <= 7; ++m)
            if (IsKeyModeAvailable(m)) return false;
        return true;
    case 1: return shownGraphs.size() >= 2;
    // Zoom and move also need a reading in the buffer; the delta X and window modes below ask the
    // graph alone.
    case 2: return data && g->CanZoom();
    case 3: return data && g->CanShift();
    case 4: return HistoryCanStepBack() || HistoryCanStepForward();
    case 5: return g->CanMoveDeltaX();
    case 6: return g->CanShiftWindow(0) || g->CanShiftWindow(1);
    case 7: return g->CanResizeWindow(0) || g->CanResizeWindow(1);
    case 8: return previewLayer != nullptr;
    default: return false;
    }
}

bool CGraphWnd::IsSubModeAvailable(int s) {
    if (keyMode == 8) return s == 0;
    CGraph* g = Selected();
    // Without a selected graph every sub-mode passes, which makes ValidateSubMode leave the
    // remembered value alone.
    if (!g) return true;
    switch (keyMode) {
    // A fixed order refuses both sub-modes here, so the count in UpdateKeyBar stays below two and
    // the sub-mode button is off. Stepping the selection still works, since CanKeyPrevious and
    // CanKeyNext don't look at the flag.
    case 1: return !fixedOrder && (s == 0 || s == 1);
    case 2: return s == 0 ? g->CanZoomX() : s == 1 ? g->CanZoomY() : s == 2 && g->CanZoomZ();
    case 3: return s == 0 ? g->CanShiftX() : s == 1 ? g->CanShiftY() : s == 2 && g->CanShiftZ();
    case 6:
        // Sub-modes 0 and 1 are the single windows; 2 acts on both together and so needs both to
        // be shiftable. The length mode below follows the same rule.
        return s == 0 ? g->CanShiftWindow(0)
                      : s == 1 ? g->CanShiftWindow(1) : s == 2 && g->CanShiftWindow(0) && g->CanShiftWindow(1);
    case 7:
        return s == 0 ? g->CanResizeWindow(0)
                      : s == 1 ? g->CanResizeWindow(1) : s == 2 && g->CanResizeWindow(0) && g->CanResizeWindow(1);
    default: return s == 0;
    }
}

// Must mirror the switch in KeyPrevious case by case, because that method relies on this answer
// and UpdateKeyBar enables the button from it.
bool CGraphWnd::CanKeyPrevious() {
    if (keyMode == 8) return previewLayer && previewLayer->HasPrev();
    CGraph* g = Selected();
    if (!g) return false;
    switch (keyMode) {
    case 1: return selectedIndex > 0;
    // The direction flips on the Y axis: Previous zooms in on X and Z but out on Y. CanKeyNext
    // holds the opposite of each, so a change here has to be made in both methods and in both key
    // handlers.
    case 2: return axisSubMode == 0 ? g->CanZoomInX() : axisSubMode == 1 ? g->CanZoomOutY() : g->CanZoomInZ();
    case 3: return axisSubMode == 0 ? g->CanShiftLeft() : axisSubMode == 1 ? g->CanShiftUp() : g->CanShiftZBack();
    case 4: return HistoryCanStepBack();
    case 5: return g->CanDecreaseDeltaX();
    case 6: return g->CanShiftWindowLeft(windowSubMode);
    case 7: return g->CanShortenWindow(windowSubMode);
    default: return false;
    }
}

bool CGraphWnd::CanKeyNext() {
    if (keyMode == 8) return previewLayer && previewLayer->HasNext();
    CGraph* g = Selected();
    if (!g) return false;
    switch (keyMode) {
    case 1: return selectedIndex < static_cast<int>(shownGraphs.size()) - 1;
    case 2: return axisSubMode == 0 ? g->CanZoomOutX() : axisSubMode == 1 ? g->CanZoomInY() : g->CanZoomOutZ();
    case 3: return axisSubMode == 0 ? g->CanShiftRight() : axisSubMode == 1 ? g->CanShiftDown() : g->CanShiftZForward();
    case 4: return HistoryCanStepForward();
    case 5: return g->CanIncreaseDeltaX();
    case 6: return g->CanShiftWindowRight(windowSubMode);
    case 7: return g->CanLengthenWindow(windowSubMode);
    default: return false;
    }
}

// Left and right move the cursor whichever graph mode is set, so keyMode matters here only for the
// preview.
bool CGraphWnd::CanKeyLeft() {
    if (keyMode == 8) return previewLayer && previewLayer->CanStepBack();
    CGraph* g = Selected();
    return g && g->CanMoveCursorLeft();
}

bool CGraphWnd::CanKeyRight() {
    if (keyMode == 8) return previewLayer && previewLayer->CanStepForward();
    CGraph* g = Selected();
    return g && g->CanMoveCursorRight();
}

// ---- the keys ----

bool CGraphWnd::KeyPrevious(int count) {
    // This check already turns away mode 0, a missing graph and a selection at index 0, so the
    // index passed on below cannot become negative.
    if (!CanKeyPrevious()) return false;
    if (keyMode == 8) {
        if (!previewLayer) return false;
        previewLayer->PrevChannel();
        return true;
    }
    CGraph* g = activeGraph = Selected();
    if (!g) return false;
    switch (keyMode) {
    case 1:
        if (selectSubMode == 0) SelectGraph(selectedIndex - 1);
        else MoveGraph(selectedIndex - 1);
        break;
    case 2:
        // Zooming takes one step per call whatever the repeat count; the X and Y moves below pass
        // the count on, so a held key can move further.
        if (axisSubMode == 0) g->ZoomInXCommand();
        else if (axisSubMode == 1) g->ZoomOutYCommand();
        else g->ZoomInZCommand();
        break;
    case 3:
        if (axisSubMode == 0) g->ShiftLeftCommand(count);
        else if (axisSubMode == 1) g->ShiftUpCommand(count);
        else g->ShiftZBackCommand();
        break;
    case 4: StepHistoryBack(count); break;
    case 5: g->DecreaseDeltaXCommand(count); break;
    case 6: g->ShiftWindowLeftCommand(count, windowSubMode); break;
    case 7: g->ShortenWindowCommand(count, windowSubMode); break;
    default: return false;
    }
    return true;
}

bool CGraphWnd::KeyNext(int count) {
    // Keeps selectedIndex + 1 within shownGraphs: with three graphs the check fails at index 2.
    if (!CanKeyNext()) return false;
    if (keyMode == 8) {
        if (!previewLayer) return false;
        previewLayer->NextChannel();
        return true;
    }
    CGraph* g = activeGraph = Selected();
    if (!g) return false;
    switch (keyMode) {
    case 1:
        if (selectSubMode == 0) SelectGraph(selectedIndex + 1);
        else MoveGraph(selectedIndex + 1);
        break;
    case 2:
        if (axisSubMode == 0) g->ZoomOutXCommand();
        else if (axisSubMode == 1) g->ZoomInYCommand();
        else g->ZoomOutZCommand();
        break;
    case 3:
        if (axisSubMode == 0) g->ShiftRightCommand(count);
        else if (axisSubMode == 1) g->ShiftDownCommand(count);
        else g->ShiftZForwardCommand();
        break;
    case 4: StepHistoryForward(count); break;
    case 5: g->IncreaseDeltaXCommand(count); break;
    case 6: g->ShiftWindowRightCommand(count, windowSubMode); break;
    case 7: g->LengthenWindowCommand(count, windowSubMode); break;
    default: return false;
    }
    return true;
}

bool CGraphWnd::KeyLeft(int count) {
    if (!CanKeyLeft()) return false;
    // Neither pointer needs a test here, because CanKeyLeft is true only with a preview layer in
    // mode 8 or a selected graph in the others.
    if (keyMode == 8) previewLayer->StepBack(count);
    else Selected()->CursorLeftCommand(count);
    return true;
}

bool CGraphWnd::KeyRight(int count) {
    if (!CanKeyRight()) return false;
    if (keyMode == 8) previewLayer->StepForward(count);
    else Selected()->CursorRightCommand(count);
    return true;
}

// ---- cycling ----

void CGraphWnd::NextKeyMode() {
    int mode = keyMode;
    for (int i = 1; i <= kModes; ++i) {
        const int candidate = (keyMode + i) % kModes;
        if (candidate == keyMode) return;
        if (IsKeyModeAvailable(candidate)) {
            mode = candidate;
            break;
        }
    }
    if (mode == keyMode) return;
    keyMode = mode;
    activeGraph = Selected();
    // The highlight belongs to one side at a time: entering the preview activates the layer and
    // shows the graph without its highlight; a graph mode reverses this, subject to
    // highlightSelected.
    if (keyMode == 8) {
        if (previewLayer) previewLayer->Activate(true, highlightSelected);
        if (activeGraph) activeGraph->SetShown(true, false);
    } else {
        if (previewLayer) previewLayer->Activate(false, highlightSelected);
        if (activeGraph) activeGraph->SetShown(true, highlightSelected);
    }
    WriteCountText();
    // The sub-mode remembered from an earlier mode may not suit this one, for example Z on a graph
    // that cannot zoom Z, so it is checked after keyMode has changed.
    ValidateSubMode();
}

void CGraphWnd::NextSubMode() {
    // A reference, so the final assignment writes the same member that SubMode() reads for this
    // key mode; the two choices must stay in step.
    int& field = keyMode == 2 || keyMode == 3 ? axisSubMode : keyMode == 6 || keyMode == 7 ? windowSubMode : selectSubMode;
    const int start = field >= 0 && field <= 2 ? field : 0;
    int value = start;
    // Three steps go once round 0, 1, 2. From 0 with only X and Z available, 1 is refused and 2 is
    // taken; when nothing else passes, the third step comes back to the start value.
    for (int i = 0; i < 3; ++i) {
        value = value >= 0 && value < 2 ? value + 1 : 0;
        if (value == start || IsSubModeAvailable(value)) break;
    }
    field = value;
}

void CGraphWnd::ValidateSubMode() {
    if (!IsSubModeAvailable(SubMode())) NextSubMode();
}

void CGraphWnd::CheckKeyMode() {
    // With hardware keys the change is only announced; mode, sub-mode and key bar are left as they
    // are.
    if (HardwareKeyMode) {
        NotifyKeysChanged();
        return;
    }
    if (IsKeyModeAvailable(keyMode)) {
        ValidateSubMode();
        UpdateKeyBar();
        return;
    }
    // Starting from 0 makes NextKeyMode search from mode 1 upwards instead of from the mode that
    // was lost.
    keyMode = 0;
    if (!holdKeyMode) {
        // With no graphs but a preview layer, modes 1 to 7 are all refused, so the search ends at
        // 8.
        if (shownGraphs.empty() && previewLayer) {
            NextKeyMode();
            UpdateKeyBar();
            return;
        }
        if (Selected()) {
            // Mode 8 is not looked for, so a preview layer alone does not draw the keys away from
            // a selected graph that has no open mode; the window then stays in mode 0.
            for (int m = 1; m <= 7; ++m)
                if (IsKeyModeAvailable(m)) {
                    NextKeyMode();
                    UpdateKeyBar();
                    return;
                }
        }
    }
    ValidateSubMode();
    UpdateKeyBar();
}

bool CGraphWnd::SwitchKeyMode() {
    NextKeyMode();
    UpdateKeyBar();
    return true;
}

bool CGraphWnd::SwitchSubMode() {
    NextSubMode();
    UpdateKeyBar();
    return true;
}

// ---- texts and the key bar ----

std::string CGraphWnd::WindowModeText(const std::string& word, bool (CGraph::*can)(int)) {
    CGraph* g = Selected();
    channelCount = SelectedChannelCount();
    const bool first = (g->*can)(0), second = (g->*can)(1);
    if (channelCount == 1) return first ? word : std::string();
    if (channelCount != 2) return {};
    if (first && second)
        return ChannelWord(word, 0) + kAlternatives + ChannelWord(word, 1) + kAlternatives + ChannelWord(word, 2);
    if (first) return ChannelWord(word, 0);
    if (second) return ChannelWord(word, 1);
    return {};
}

std::string CGraphWnd::GetModeText() {
    CGraph* g = Selected();
    if (!g || !IsKeyModeAvailable(keyMode)) return {};
    using texts::Graph;
    switch (keyMode) {
    case 1: return Graph.Select + kAlternatives + Graph.Position;
    // The Z word depends on the graph having a Z axis, not on whether Z can be zoomed at the
    // moment.
    case 2: return Graph.ZoomX + kAlternatives + Graph.ZoomY + (g->HasZAxis() ? kAlternatives + Graph.ZoomZ : "");
    case 3: return Graph.MoveX + kAlternatives + Graph.MoveY + (g->HasZAxis() ? kAlternatives + Graph.MoveZ : "");
    case 4: return Graph.Trend;
    case 5: return Graph.DeltaX;
    case 6: return WindowModeText(texts::MeasDlg.WinShift, &CGraph::CanShiftWindow);
    case 7: return WindowModeText(texts::MeasDlg.WinLength, &CGraph::CanResizeWindow);
    default: return {};
    }
}

void CGraphWnd::UpdateKeyBar() {
    ShowInfoTexts(true);
    BtnPanel& panel = ScreenBtnPanel;
    int subModes = 0;
    // Adds the yes/no answers as 0 or 1; the two switch buttons are enabled only when there are at
    // least two choices to cycle through.
    for (int s = 0; s < 3; ++s) subModes += IsSubModeAvailable(s);
    int modes = 0;
    for (int m = 0; m < kModes; ++m) modes += IsKeyModeAvailable(m);
    CGraph* g = Selected();
    panel.SetButtonStr(kButtonSubMode, nullptr, GetModeText(),
                       keyMode != 8 && IsKeyModeAvailable(keyMode) && subModes >= 2);
    panel.SetButton(kButtonMode, nullptr, &texts::Buttons.ArrowSwitch, g && modes >= 2);
    panel.SetButton(kButtonLayout, nullptr, &texts::Buttons.MinMaxGraph, keyMode != 8 && shownGraphs.size() >= 2);
    panel.SetButton(kButtonProperties, nullptr, &texts::Buttons.GraphProperties,
                    keyMode != 8 && g && g->HasProperties());
    // In preview mode the layer sets the arrow buttons itself, so the method ends before the
    // graph's arrows and info texts are written.
    if (keyMode == 8) {
        if (previewLayer) previewLayer->UpdateButtons();
        return;
    }
    const bool up = CanKeyPrevious(), down = CanKeyNext(), left = CanKeyLeft(), right = CanKeyRight();
    panel.SetButtonStr(kButtonUp, nullptr, {}, up);
    panel.SetButtonStr(kButtonDown, nullptr, {}, down);
    panel.SetButtonStr(kButtonLeft, &BtnIconLeft, {}, left);
    panel.SetButtonStr(kButtonRight, &BtnIconRight, {}, right);
    std::string info2;
    if (up || down) {
        using texts::Graph;
        // The Previous and Next buttons show up and down arrows for selecting graphs and for the Y
        // axis, and left and right for the rest, so the icon follows the movement on the screen.
        const bool vertical = keyMode == 1 || ((keyMode == 2 || keyMode == 3) && axisSubMode == 1);
        panel.SetButtonIcon(kButtonUp, vertical ? &BtnIconUp : &BtnIconLeft);
        panel.SetButtonIcon(kButtonDown, vertical ? &BtnIconDown : &BtnIconRight);
        const std::string* axis2[3] = {&Graph.ZoomX, &Graph.ZoomY, &Graph.ZoomZ};
        const std::string* axis3[3] = {&Graph.MoveX, &Graph.MoveY, &Graph.MoveZ};
        // Keeps the index inside the three-word tables whatever axisSubMode holds.
        const int a = std::clamp(axisSubMode, 0, 2);
        switch (keyMode) {
        case 1: info2 = selectSubMode == 0 ? Graph.Select : Graph.Position; break;
        case 2: info2 = *axis2[a]; break;
        case 3: info2 = *axis3[a]; break;
        case 4: info2 = Graph.Trend; break;
        case 5: info2 = g ? Graph.DeltaX : std::string(); break;
        case 6:
        case 7: {
            const std::string& word = keyMode == 6 ? texts::MeasDlg.WinShift : texts::MeasDlg.WinLength;
            channelCount = SelectedChannelCount();
            info2 = channelCount == 1 ? word : channelCount == 2 ? ChannelWord(word, windowSubMode) : std::string();
            break;
        }
        default: break;
        }
    }
    // Written even when empty, so the word of an earlier mode disappears once neither key can act.
    SetInfoText2(info2);
    SetInfoText1(left || right ? texts::Graph.Cursor : std::string());
}

// ---- history steps ----

plat::FileTime CGraphWnd::HistoryStep(plat::FileTime first, plat::FileTime last, int count) {
    // The longer the key is held, the smaller the divisor and the larger the step. Over a span of
    // 16000 units, count 20 gives 10, count 50 gives 320 and count 60 gives 640.
    const plat::FileTime k = count <= 24 ? 1600 : count <= 34 ? 800 : count <= 39 ? 400 : count <= 44 ? 200
                           : count <= 49 ? 100 : count <= 54 ? 50 : 25;
    return (last - first) / k;
}

void CGraphWnd::StepHistoryForward(int count) {
    HistoryPosition& h = HistoryPosition::Global();
    plat::FileTime result = h.last;
    // Below 16 repeats the search starts at the current time; from 16 on it first jumps ahead.
    // With first 0, last 16000, current 5000 and count 30, the step is 20 and the search starts at
    // 5020.
    const plat::FileTime candidate = count < 16 ? h.current : h.current + HistoryStep(h.first, h.last, count);
    if (CGraph* g = Selected()) {
        // The graph is asked first, with a reading count that grows by one per ten repeats, so 25
        // gives 3. If it has none, result is set back to the end before its buffer searches from
        // the candidate.
        if (!g->GetNextReadingTime(&result, count / 10 + 1) && g->Buffer()) {
            result = h.last;
            g->Buffer()->GetNextRecordTime(candidate, result, 0);
        }
    } else if (candidate >= h.last) {
        result = h.last;
    } else if (candidate < h.first) {
        result = h.first;
    } else if (!provider || !provider->NextReadingTime(candidate, result)) {
        result = h.last;
    }
    // An unchanged position skips the time update.
    if (result == h.current) return;
    h.current = result;
    UpdateTime(false);
}

// Mirrors StepHistoryForward towards h.first: the jump is subtracted, and a search that finds
// nothing ends at the oldest time.
void CGraphWnd::StepHistoryBack(int count) {
    HistoryPosition& h = HistoryPosition::Global();
    plat::FileTime result = h.first;
    const plat::FileTime candidate = count < 16 ? h.current : h.current - HistoryStep(h.first, h.last, count);
    if (CGraph* g = Selected()) {
        if (!g->GetPreviousReadingTime(&result, count / 10 + 1) && g->Buffer()) {
            result = h.first;
            g->Buffer()->GetPreviousRecordTime(candidate, result, 0);
        }
    } else if (candidate > h.last) {
        result = h.last;
    } else if (candidate <= h.first) {
        result = h.first;
    } else if (!provider || !provider->PreviousReadingTime(candidate, result)) {
        result = h.first;
    }
    if (result == h.current) return;
    h.current = result;
    UpdateTime(false);
}

} // namespace k2200
