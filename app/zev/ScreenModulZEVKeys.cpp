// The controls of the deflection-shape screen: soft buttons, instrument keys,
// the key hooks, the arrow modes and the direction entry.
#include <vector>

#include "app/bumptest/Subscreen.h"
#include "app/screens/ScreenKeys.h"
#include "app/zev/ScreenModulZEV.h"
#include "core/exceptions/TextConversionError.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ZEVSection.h"
#include "engine/status/MeasEngineGuiUtils.h"
#include "graphs/window/GraphWnd.h"
#include "modules/zev/ZevProject.h"
#include "modules/zev/ZevWindow.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace texts = k2200::texts;

// Integer division makes the step grow in jumps of 20 for every five repeats: counts 0 to 4 give
// 10 pixels, 5 gives 30, and 12 gives 20 * 2 + 10 = 50. A single key press therefore still moves
// the model by a small, non-zero amount.
int ScreenModulZEV::PanStep(int repeat) { return 20 * (repeat / 5) + 10; }

// Steps round the five modes until one is allowed. While animating, mode 0 is skipped by its own
// value and mode 4 by its predecessor being 3, so a call with 3 passes 4 and 0 and returns 1. A
// call with 4 passes 0 and also returns 1. Without animation the first step is taken, so 4 wraps
// to 0.
int ScreenModulZEV::NextArrowMode(int mode, bool animating) {
    int m = mode;
    for (;;) {
        const int previous = m;
        m = (m + 1) % 5;
        // The test for the starting mode ends the loop after one full round, whatever the
        // animation condition says.
        if (m == mode || !animating || (m != 0 && previous != 3)) return m;
    }
}

// ---- the commands ----

void ScreenModulZEV::AfterViewChange() { RefreshAll(); }

// Flips only the flag here. The reading in the binder keeps its measured phase until StoreReading
// inverts it, so pressing this twice leaves no trace in the data.
void ScreenModulZEV::CmdToggle180() {
    phaseShift180_ = !phaseShift180_;
    RefreshAll();
}

// Works without a model window too: the step is dropped and the screen is just refreshed. Unlike
// the direction commands, the point commands load no record themselves.
void ScreenModulZEV::CmdPrevPoint() {
    if (modelWnd_) modelWnd_->PrevVertex();
    AfterViewChange();
}

void ScreenModulZEV::CmdNextPoint() {
    if (modelWnd_) modelWnd_->NextVertex();
    AfterViewChange();
}

// The record is loaded after the step and before the refresh, so that the graph and the status
// texts are redrawn for the direction just reached. CmdPrevDir keeps the same order.
void ScreenModulZEV::CmdNextDir() {
    if (!modelWnd_) return;
    modelWnd_->NextDir();
    LoadDirectionRecord(-1);
    AfterViewChange();
}

void ScreenModulZEV::CmdPrevDir() {
    if (!modelWnd_) return;
    modelWnd_->PrevDir();
    LoadDirectionRecord(-1);
    AfterViewChange();
}

void ScreenModulZEV::CmdZoomIn() {
    if (modelWnd_) modelWnd_->Zoom(1.5);
}

// The reciprocal of the 1.5 in CmdZoomIn, so one step in and one step out cancel: 1.5 * 0.6667 is
// 1 apart from rounding. Change both factors together.
void ScreenModulZEV::CmdZoomOut() {
    if (modelWnd_) modelWnd_->Zoom(0.6666666666666666);
}

// Vertical pan offsets are negative for up and positive for down. The step comes from the key's
// repeat count, so a held key moves the model faster.
void ScreenModulZEV::CmdMoveUp() {
    if (modelWnd_) modelWnd_->Pan(0, -PanStep(RepeatCount()));
}

void ScreenModulZEV::CmdMoveDown() {
    if (modelWnd_) modelWnd_->Pan(0, PanStep(RepeatCount()));
}

void ScreenModulZEV::CmdMoveRight() {
    if (modelWnd_) modelWnd_->Pan(PanStep(RepeatCount()), 0);
}

void ScreenModulZEV::CmdMoveLeft() {
    if (modelWnd_) modelWnd_->Pan(-PanStep(RepeatCount()), 0);
}

// Rotate takes the azimuth change first and the elevation change second. Each command changes one
// of them by a fixed 0.1, without regard to the repeat count that the move commands use.
void ScreenModulZEV::CmdElevationMinus() {
    if (modelWnd_) modelWnd_->Rotate(0, -0.1);
}

void ScreenModulZEV::CmdElevationPlus() {
    if (modelWnd_) modelWnd_->Rotate(0, 0.1);
}

void ScreenModulZEV::CmdAzimuthPlus() {
    if (modelWnd_) modelWnd_->Rotate(0.1, 0);
}

void ScreenModulZEV::CmdAzimuthMinus() {
    if (modelWnd_) modelWnd_->Rotate(-0.1, 0);
}

void ScreenModulZEV::CmdToggleBlink() {
    if (modelWnd_) modelWnd_->SetBlinkUnmeasured(!modelWnd_->GetBlinkUnmeasured());
    AfterViewChange();
}

void ScreenModulZEV::CmdToggleHide() {
    if (modelWnd_) modelWnd_->SetHideMeasured(!modelWnd_->GetHideMeasured());
    AfterViewChange();
}

// Only switches the layer. SetupModelHwKeys then assigns the zoom, move and rotate pairs in place
// of the ordinary function keys when it finds layer 1.
void ScreenModulZEV::CmdZoomPage() {
    SetKeyLayer(1);
}

// ---- the key hooks ----

bool ScreenModulZEV::OnMenuKey1() {
    // Without an open project there are no layouts to walk, so the key goes to the base screen.
    // With one, the layouts follow each other as 0, 1, 2, 3 and back to 0.
    if (projectName.empty()) return ScreenModulProject::OnMenuKey1();
    SetLayout((layout_ + 1) % 4);
    RefreshAll();
    return true;
}

bool ScreenModulZEV::OnMenuKey3() {
    if (projectName.empty()) return ScreenModulProject::OnMenuKey3();
    // The key is swallowed during a measurement. This also protects animationWasRunning_, which
    // StartMeasurement has set and OnMeasStopped still has to read; the next line would overwrite
    // it.
    if (IsMeasuring()) return true;
    // The state must be taken before the animation is stopped, otherwise it would not be resumed
    // after the dialog closes.
    animationWasRunning_ = modelWnd_ && modelWnd_->IsAnimating();
    StopShapeAnimation();
    ShowSettingsDialog();
    if (animationWasRunning_) StartShapeAnimation();
    RefreshAll();
    return true;
}

// The checks run from the most specific to the general case: complete the point's selection,
// continue a pending step, ignore the key during a run, refuse the reference direction, and only
// then start a measurement.
bool ScreenModulZEV::OnEnterKey() {
    if (projectName.empty()) return false;
    // The suggested point has no selected direction yet, so this press only selects its first one
    // and loads that record. The measurement needs a further press, which is why the start button
    // reads Ok in this state.
    if (IsModelViewActive() && modelWnd_->SuggestedVertexLacksSelection()) {
        modelWnd_->SelectFirstDirOfSuggestedVertex();
        SelectDirections(modelWnd_->GetSelectedDirs());
        LoadDirectionRecord(-1);
        RefreshAll();
        return false;
    }
    if (OnContinueKey()) return true;
    if (IsMeasuring()) return true;
    // In this project type the reference direction cannot be measured on its own: a selection that
    // contains it is refused with a notice before the record or the layout is touched.
    if (project_->ProjectType() == 11 && modelWnd_ &&
        modelWnd_->IsSelected(static_cast<int>(project_->GetSettings().referenceDirection))) {
        CMsgDlg(std::string(), msgbits::kStopMeas, 0, texts::ZEV.RefDirNtf).DoModal();
        return true;
    }
    PrepareRecord();
    // Hands the keys to the graph while keeping the split or full view: layouts 1 and 2 become 2,
    // layouts 0 and 3 become 3. StoreReading makes the opposite change.
    SetLayout(layout_ == 1 || layout_ == 2 ? 2 : 3);
    StartMeasurement();
    return true;
}

bool ScreenModulZEV::OnEscKey() {
    // Stopping a run comes before everything else, so that the key cannot close the project or the
    // screen under a working engine.
    if (IsMeasuring()) {
        StopMeas();
        return true;
    }
    if (projectName.empty()) return CloseScreen();
    // Outside hardware key mode this key shares its place with soft button 2, which SetupKeys
    // labels as the 180 degree switch while the graph has the keys. In hardware key mode that
    // switch has its own key, and this one closes the project.
    if (!HardwareKeyMode && IsGraphActive()) {
        CmdToggle180();
        return true;
    }
    CloseProjectToList();
    return true;
}

bool ScreenModulZEV::OnTabKey() {
    if (IsGraphActive()) {
        graphWnd_->NextKeyMode();
    } else if (IsModelViewActive()) {
        // The animation state limits the choice: while the shape moves, the point mode and the
        // blink and hide mode are passed over.
        keyMode_ = NextArrowMode(keyMode_, modelWnd_->IsAnimating());
    } else {
        return false;
    }
    RefreshAll();
    return true;
}

bool ScreenModulZEV::OnF2Key() {
    if (IsGraphActive()) {
        // StoreReading returns at once when no reading is waiting, so the key does no harm on an
        // old or empty record.
        StoreReading();
    } else if (IsModelViewActive()) {
        if (modelWnd_->IsAnimating())
            StopShapeAnimation();
        else
            StartShapeAnimation();
    } else {
        return false;
    }
    RefreshAll();
    return true;
}

bool ScreenModulZEV::OnF3Key() {
    if (IsGraphActive()) {
        // The edited settings are taken from the binder's cell and kept in the project only when
        // the edit reports a change and a binder exists. If saving throws, the error is shown and
        // the screen still refreshes.
        if (graphWnd_->EditGraphProperties() && binder_) {
            try {
                project_->SetGraphSettings(binder_->Buffer().Item().Cell().graph);
            } catch (...) {
                ReportError();
            }
        }
    } else if (IsModelViewActive()) {
        EnterDirections();
    } else {
        return false;
    }
    RefreshAll();
    return true;
}

bool ScreenModulZEV::OnF10Key() {
    if (IsGraphActive()) {
        graphWnd_->NextSubMode();
    } else if (IsModelViewActive()) {
        modelWnd_->Fit();
    } else {
        return false;
    }
    RefreshAll();
    return true;
}

// Returns true in every case, also for keys without a meaning in the current mode, so an arrow
// never falls through to other handling. The graph has precedence; otherwise keyMode_ picks the
// commands.
bool ScreenModulZEV::OnArrowKey(int vk) {
    if (IsGraphActive()) {
        const int count = RepeatCount();
        switch (vk) {
        case plat::VK_LEFT: graphWnd_->KeyLeft(count); break;
        case plat::VK_UP: graphWnd_->KeyPrevious(count); break;
        case plat::VK_RIGHT: graphWnd_->KeyRight(count); break;
        case plat::VK_DOWN: graphWnd_->KeyNext(count); break;
        default: break;
        }
        return true;
    }
    if (!modelWnd_) return true;
    const bool left = vk == plat::VK_LEFT, right = vk == plat::VK_RIGHT, up = vk == plat::VK_UP,
               down = vk == plat::VK_DOWN;
    switch (keyMode_) {
    case 0:
        if (left) CmdPrevDir();
        if (right) CmdNextDir();
        if (up) CmdPrevPoint();
        if (down) CmdNextPoint();
        break;
    case 1:
        if (up) CmdZoomIn();
        if (down) CmdZoomOut();
        break;
    case 2:
        if (left) CmdMoveLeft();
        if (right) CmdMoveRight();
        if (up) CmdMoveUp();
        if (down) CmdMoveDown();
        break;
    case 3:
        if (left) CmdAzimuthPlus();
        if (right) CmdAzimuthMinus();
        if (up) CmdElevationMinus();
        if (down) CmdElevationPlus();
        break;
    // Mode 4: the vertical keys toggle blinking and hiding, and left and right do nothing.
    // SetupModelButtons disables the two side buttons to match.
    default:
        if (up) CmdToggleBlink();
        if (down) CmdToggleHide();
        break;
    }
    RefreshAll();
    return true;
}

// Replaces the selection only when the input was confirmed, could be parsed and holds at least one
// number. On cancel, bad text or an empty list the old selection and record stay.
void ScreenModulZEV::EnterDirections() {
    std::string text;
    if (!utils::GetUserPrompt().EditText(texts::ZEV.DirectionNumber, text, 999, std::string(), std::string())) return;
    std::vector<unsigned> numbers;
    try {
        ParseUIntList(text, ",.-", numbers);
    } catch (const k2200::Exceptions::TextConversionError& e) {
        MsgBox(texts::Messages.Error, e.GetText());
        return;
    }
    if (numbers.empty()) return;
    std::vector<int> ids;
    for (unsigned n : numbers) ids.push_back(static_cast<int>(n));
    SelectDirections(ids);
    // The record belongs to the selection, so it is loaded after SelectDirections, as in
    // OnEnterKey.
    LoadDirectionRecord(-1);
}

// ---- soft buttons ----

void ScreenModulZEV::SetupModelButtons() {
    // Needs a model window; SetupKeys calls this only after IsModelViewActive has passed. The
    // button labels must agree with what the key hooks do in the same state.
    BtnPanel& p = ScreenBtnPanel;
    const bool lacks = modelWnd_->SuggestedVertexLacksSelection();
    const bool animating = modelWnd_->IsAnimating();
    p.SetButton(12, &BtnIconStart, lacks ? &texts::Buttons.Ok : &texts::Buttons.Start, 1);
    p.SetButton(2, &BtnIconStop, &texts::Menu.CloseProject, 1);
    p.SetButton(0, nullptr, &texts::ZEV.ButtonFit, 1);
    p.SetButton(1, nullptr, &texts::Buttons.ArrowSwitch, 1);
    p.SetButton(3, nullptr, animating ? &texts::ZEV.ButtonStopAnimation : &texts::ZEV.ButtonStartAnimation, 1);
    p.SetButton(4, nullptr, &texts::ZEV.ButtonEnterDirection, 1);
    ShowInfoTexts(true);
    // The first icon pair: arrows along their keys; the second: up and down
    // drawn mirrored (zoom, move, rotate on the vertical keys).
    const auto sides = [&](bool enabled) {
        p.SetButtonStr(11, &BtnIconLeft, {}, enabled ? 1 : 0);
        p.SetButtonStr(10, &BtnIconRight, {}, enabled ? 1 : 0);
    };
    const auto vertical = [&](bool second) {
        p.SetButtonStr(14, second ? &BtnIconUpMirrored : &BtnIconUp, {}, 1);
        p.SetButtonStr(13, second ? &BtnIconDownMirrored : &BtnIconDown, {}, 1);
    };
    switch (keyMode_) {
    case 0:
        SetInfoText2(texts::ZEV.Point);
        // Without a selected direction at the suggested point there is nothing to step through, so
        // the caption is emptied and the side arrows are disabled; the vertical arrows still
        // change the point.
        SetInfoText1(lacks ? std::string() : texts::ZEV.Direction);
        sides(!lacks);
        vertical(false);
        break;
    case 1:
        SetInfoText2(texts::ZEV.Zoom);
        SetInfoText1(std::string());
        sides(false);
        vertical(true);
        break;
    case 2:
        SetInfoText2(texts::ZEV.Move);
        SetInfoText1(texts::ZEV.Move);
        sides(true);
        vertical(true);
        break;
    case 3:
        SetInfoText2(texts::ZEV.Rotate);
        SetInfoText1(texts::ZEV.Rotate);
        sides(true);
        vertical(true);
        break;
    default: {
        SetInfoText2(std::string());
        SetInfoText1(std::string());
        p.SetButton(11, nullptr, nullptr, 0);
        p.SetButton(10, nullptr, nullptr, 0);
        // Each label names the change the next press makes, not the present state: with blinking
        // on, the button offers to turn it off.
        const bool blink = modelWnd_->GetBlinkUnmeasured(), hide = modelWnd_->GetHideMeasured();
        p.SetButton(14, nullptr, blink ? &texts::ZEV.ButtonBlinkOff : &texts::ZEV.ButtonBlinkOn, 1);
        p.SetButton(13, nullptr, hide ? &texts::ZEV.ButtonHideOff : &texts::ZEV.ButtonHideOn, 1);
        break;
    }
    }
}

void ScreenModulZEV::SetupKeys() {
    // Notification keys take the whole bar while they are shown, so nothing below may overwrite
    // them.
    if (SetNotificationKeys()) return;
    BtnPanel& p = ScreenBtnPanel;
    const bool project = !projectName.empty();
    // During a run only stopping, the view change and the graph's own keys are offered. Without a
    // graph window its buttons are cleared, so that no labels from the idle state remain.
    if (IsMeasuring()) {
        p.SetButton(12, &BtnIconStart, &texts::Buttons.Start, 0);
        p.SetButton(2, &BtnIconStop, &texts::Buttons.Stop, 1);
        if (graphWnd_) {
            graphWnd_->CheckKeyMode();
        } else {
            ShowInfoTexts(false);
            for (int b : {0, 1, 3, 4, 10, 11, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
        }
        p.SetButton(5, nullptr, &texts::ZEV.ButtonView, 1);
        for (int b : {6, 7, 8, 9}) p.SetButton(b, nullptr, nullptr, 0);
        return;
    }
    // An open list may bring its own text and enabled state for button 5, which then replaces the
    // view button.
    MySelectDlg* list = TopList();
    if (list && list->f8Text)
        p.SetButton(5, nullptr, list->f8Text, list->f8Enabled);
    else
        p.SetButton(5, nullptr, &texts::ZEV.ButtonView, project ? 1 : 0);
    p.SetButton(6, nullptr, &texts::Menu.Sensors, 1);
    p.SetButton(7, nullptr, &texts::ZEV.ZEVSettings, project ? 1 : 0);
    p.SetButton(8, nullptr, &texts::Menu.Global, 1);
    p.SetButton(9, nullptr, project ? &texts::Menu.CloseProject : &texts::Menu.MainScreen, 1);
    if (SetupFrameworkSoftKeys(*this)) return;
    if (IsGraphActive()) {
        // The graph fills its buttons first; buttons 12, 2 and 3 are set afterwards so that the
        // screen's start, 180 degree and save functions hold.
        graphWnd_->UpdateKeyBar();
        // Turning and saving make sense only for a reading not yet stored, so both buttons are
        // disabled otherwise.
        const bool waiting = HasUnsavedReading();
        p.SetButton(12, &BtnIconStart, &texts::Buttons.Start, 1);
        p.SetButton(2, nullptr, phaseShift180_ ? &texts::ZEV.Button180Off : &texts::ZEV.Button180On, waiting ? 1 : 0);
        p.SetButton(3, nullptr, phaseShift180_ ? &texts::ZEV.ButtonSave180 : &texts::ZEV.ButtonSave, waiting ? 1 : 0);
        return;
    }
    if (!IsModelViewActive()) {
        ShowInfoTexts(false);
        for (int b : {0, 1, 2, 3, 4, 10, 11, 12, 13, 14}) p.SetButton(b, nullptr, nullptr, 0);
        return;
    }
    SetupModelButtons();
}

// ---- instrument keys ----

void ScreenModulZEV::SetupCommonHwKeys() {
    KeyPanel& keys = KeyPanel::Global();
    const bool project = !projectName.empty();
    const bool idle = !IsMeasuring();
    // With a menu or list open, key 6 is left as that has set it, since UpdateKeyBar calls this
    // after the menu or list keys.
    if (!HasMenuOrList()) keys.SetKey(6, &texts::ZEV.ButtonView, project ? 1 : 0, nullptr, &menuKey1Cmd);
    keys.SetKeyStr(7, GetShortcutCaption(6), idle && IsShortcutAvailable(6) ? 1 : 0, nullptr, &shortcut7Cmd);
    keys.SetKey(8, &texts::ZEV.ZEVSettings, project && idle ? 1 : 0, nullptr, &menuKey3Cmd);
    keys.SetKey(9, &texts::MenuGlobals.MENU, idle ? 1 : 0, nullptr, &menuKey4Cmd);
}

void ScreenModulZEV::SetupModelHwKeys() {
    KeyPanel& keys = KeyPanel::Global();
    // These four keys always step points and directions. Unlike OnArrowKey they ignore keyMode_,
    // because zoom, move and rotate have their own pairs on layer 1.
    const bool withDirection = !modelWnd_->SuggestedVertexLacksSelection();
    keys.SetKey(KeyPanel::kUp, nullptr, 1, nullptr, &nextPointCmd_);
    keys.SetKey(KeyPanel::kDown, nullptr, 1, nullptr, &prevPointCmd_);
    keys.SetKey(KeyPanel::kLeft, nullptr, withDirection ? 1 : 0, nullptr, &prevDirCmd_);
    keys.SetKey(KeyPanel::kRight, nullptr, withDirection ? 1 : 0, nullptr, &nextDirCmd_);
    if (KeyLayer() == 1) {
        keys.SetKeyPairB(0, texts::ZEV.Zoom, 1, &zoomInCmd_, 1, &zoomOutCmd_);
        keys.SetKeyPairB(1, texts::ZEV.Move, 1, &moveUpCmd_, 1, &moveDownCmd_);
        keys.SetKeyPairB(2, texts::ZEV.Rotate, 1, &elevationMinusCmd_, 1, &elevationPlusCmd_);
        keys.SetKeyPairA(3, texts::ZEV.Move, 1, &moveLeftCmd_, 1, &moveRightCmd_);
        keys.SetKeyPairA(4, texts::ZEV.Rotate, 1, &azimuthPlusCmd_, 1, &azimuthMinusCmd_);
        // Layer 1 uses the function keys for the pairs, so the common keys must not be set on top
        // of them.
        return;
    }
    SetupCommonHwKeys();
    const bool animating = modelWnd_->IsAnimating();
    keys.SetKey(0, &texts::ZEV.ButtonFit, 1, nullptr, &f10KeyCmd);
    keys.SetKey(1, animating ? &texts::ZEV.ButtonStopAnimation : &texts::ZEV.ButtonStartAnimation, 1, nullptr,
                &f2KeyCmd);
    keys.SetKey(2, &texts::ZEV.ButtonEnterDirection, 1, nullptr, &f3KeyCmd);
    keys.SetKey(3, modelWnd_->GetBlinkUnmeasured() ? &texts::ZEV.ButtonBlinkOff : &texts::ZEV.ButtonBlinkOn, 1,
                nullptr, &toggleBlinkCmd_);
    keys.SetKey(4, modelWnd_->GetHideMeasured() ? &texts::ZEV.ButtonHideOff : &texts::ZEV.ButtonHideOn, 1, nullptr,
                &toggleHideCmd_);
    keys.SetKey(5, &texts::ZEV.Zoom, 1, nullptr, &zoomPageCmd_);
}

void ScreenModulZEV::UpdateKeyBar() {
    if (HwKeysHeld()) return;
    // Layer 1 belongs to the views of an open project. Without a project the layer goes back to 0,
    // so that the bar cannot stay on a page with no use.
    if (projectName.empty() && KeyLayer() != 0) SetKeyLayer(0);
    KeyPanel& keys = KeyPanel::Global();
    keysSet = true;
    // A menu takes precedence over a list, and both over the views. Each branch returns, so enter
    // and escape get this screen's commands only when neither is open.
    if (MenuBox()) {
        SetupMenuHwKeys();
        SetupCommonHwKeys();
        return;
    }
    if (List1() || List2()) {
        SetupListHwKeys(true);
        SetupCommonHwKeys();
        return;
    }
    keys.SetKey(KeyPanel::kEnter, nullptr, IsMeasuring() ? 0 : 1, nullptr, &enterKeyCmd);
    keys.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
    if (IsGraphActive()) {
        if (KeyLayer() == 0) SetupCommonHwKeys();
        SetupGraphWndHwKeys(graphHwKeys_.get(), KeyLayer(), true);
        // The 180 degree and save keys exist on the graph's base layer only and are put on after
        // the graph's keys, so these two assignments are the last for keys 3 and 4.
        if (KeyLayer() == 0) {
            const bool waiting = HasUnsavedReading();
            keys.SetKey(3, phaseShift180_ ? &texts::ZEV.Button180Off : &texts::ZEV.Button180On, waiting ? 1 : 0,
                        nullptr, &toggle180Cmd_);
            keys.SetKey(4, phaseShift180_ ? &texts::ZEV.ButtonSave180 : &texts::ZEV.ButtonSave, waiting ? 1 : 0,
                        nullptr, &storeReadingCmd_);
        }
        return;
    }
    if (!IsModelViewActive()) {
        // No view has the keys: the layer is cleared, which drops the enter key set above, and
        // escape is assigned again so that the user can still leave.
        keys.ClearLayer();
        keys.SetKey(KeyPanel::kEsc, nullptr, 1, nullptr, &escKeyCmd);
        return;
    }
    SetupModelHwKeys();
}
