#pragma once
// A headless desktop with a main window laid out for a display mode, a
// script that runs steps at clock times while a modal loop waits (the
// headless clock jumps to the next timer), and what reaches the main window.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Image.h"
#include "tests/support/AppLogCapture.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/SoftButtons.h"

#include <gtest/gtest.h>

namespace dialogtest {

// Runs steps at clock times while a modal loop waits (the headless clock jumps
// to the next timer), and records what reaches the main window.
class Script : public plat::Window {
public:
    void At(std::uint32_t ms, std::function<void()> step) {
        steps_.push_back(std::move(step));
        SetTimer(steps_.size() - 1 + 100, ms);
    }

protected:
    void OnTimer(std::uintptr_t id) override {
        KillTimer(id);
        steps_[id - 100]();
    }

private:
    std::vector<std::function<void()>> steps_;
};

class RecordingMain : public plat::Window {
public:
    bool PreTranslateMessage(plat::Msg& msg) override {
        if (msg.message == plat::WM_KEYDOWN) keys.push_back(static_cast<int>(msg.wParam));
        if (msg.message == plat::WM_KEYUP) keyUps.push_back(static_cast<int>(msg.wParam));
        return plat::Window::PreTranslateMessage(msg);
    }
    plat::LResult WindowProc(std::uint32_t msg, plat::WParam wp, plat::LParam lp) override {
        if (msg >= plat::WM_APP) apps.push_back({plat::Desktop::Current()->Now(), msg});
        return plat::Window::WindowProc(msg, wp, lp);
    }
    std::vector<int> keys;
    std::vector<int> keyUps;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> apps;
};

class DialogTest : public widgettest::WidgetTest {
protected:
    void Start(int mode) {
        MakeDesktop({1280, 1024});
        DisplaySettings::Global().SetMode(mode, false);
        appMain.Create(nullptr, {0, 0, 10, 10}, plat::WS_VISIBLE);
        DisplaySettings::Global().PlaceMainWindow(&appMain);
        LayoutScreen(&appMain);
        utils::SetMainWindow(&appMain);
        script.Create(nullptr, {0, 0, 1, 1}, 0);
        if (mode >= 2) KeyPanel::Global().Create(appMain);
        other.Create(&appMain, {0, 0, 20, 20}, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP);
        hidden.Create(&appMain, {0, 30, 20, 50}, plat::WS_CHILD | plat::WS_TABSTOP);
        appMain.SetFocus();
    }
    void TearDown() override {
        KeyPanel::Global().Destroy();
        {
            testsupport::AppLogCapture quiet;
            while (KeyPanel::Global().PopState()) {
            }
        }
        SoftButtons.Destroy();
        DeleteButtonIcons();
        DialogBtnPanel = BtnPanel();
        ScreenBtnPanel = BtnPanel();
        DialogBtnPanelShown = false;
        other.Destroy();
        hidden.Destroy();
        script.Destroy();
        appMain.Destroy();
        WidgetTest::TearDown();
    }
    void Key(int vk) {
        desktop->InjectKey(vk, true);
        desktop->InjectKey(vk, false);
    }
    // The 15 soft-button windows of the screen set over the main window.
    void MakeSoftButtons() {
        CreateButtonIcons();
        SoftButtons.Create(appMain);
        ScreenBtnPanel.Attach(&SoftButtons);
        ScreenBtnPanel.ResetEnabled(1);
    }
    // A click on soft button i, as the mouse gives it.
    void Press(int i) {
        const plat::Rect r = utils::GetClientRectOnScreen(SoftButtons.Button(i));
        const plat::Point c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        desktop->InjectMouse(plat::WM_LBUTTONDOWN, c);
        desktop->InjectMouse(plat::WM_LBUTTONUP, c);
    }
    // The screen as a PNG in K2200_PROBE_DIR, when set (to look at a box).
    void KeepFrame(const std::string& name) {
        if (const char* keep = std::getenv("K2200_PROBE_DIR")) {
            desktop->Compose();
            plat::save_png(desktop->ScreenFrame(), std::string(keep) + "/" + name);
        }
    }
    // A box still running ms from now ends with kUnanswered (its key gave no
    // answer), unless another round has begun by then.
    static constexpr int kUnanswered = -1;
    void EndUnanswered(std::uint32_t ms) {
        const int round = ++round_;
        script.At(ms, [this, round] {
            if (round != round_) return;
            if (CMsgDlg* box = RunningBox()) box->EndModalLoop(kUnanswered);
        });
    }
    // The message box running now (it has the focus).
    CMsgDlg* RunningBox() const { return dynamic_cast<CMsgDlg*>(desktop->GetFocus()); }

    RecordingMain appMain;
    Script script;
    int round_ = 0;
    plat::Window other, hidden;
};

} // namespace dialogtest
