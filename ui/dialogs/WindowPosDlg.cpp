#include "ui/dialogs/WindowPosDlg.h"

#include "core/texts/ButtonsSection.h"
#include "ui/keys/KeyPanel.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/SoftButtons.h"

#include <cstdio>

namespace {
// The factory button's caption: a service screen, not translated.
const std::string kFactoryCaption = "Factory";
} // namespace

bool WindowPosDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    if (HardwareKeyMode) {
        EnablePlainKeys({KeyPanel::kEnter, KeyPanel::kEsc, KeyPanel::kLeft, KeyPanel::kRight, KeyPanel::kUp,
                         KeyPanel::kDown});
        KeyPanel::Global().SetKey(0, &k2200::texts::Buttons.Shift, 1, nullptr, nullptr);
        KeyPanel::Global().SetKey(5, &kFactoryCaption, 1, nullptr, nullptr);
        KeyPanel::Global().Refresh();
    } else {
        DialogBtnPanel.Reset(1);
        DialogBtnPanel.SetButton(12, &BtnIconStart, &k2200::texts::Buttons.Ok, 1);
        DialogBtnPanel.SetButton(2, &BtnIconStop, &k2200::texts::Buttons.Close, 1);
        DialogBtnPanel.SetButton(14, &BtnIconUp, nullptr, 1);
        DialogBtnPanel.SetButton(13, &BtnIconDown, nullptr, 1);
        DialogBtnPanel.SetButton(11, &BtnIconLeft, nullptr, 1);
        DialogBtnPanel.SetButton(10, &BtnIconRight, nullptr, 1);
        DialogBtnPanel.SetButton(0, nullptr, &k2200::texts::Buttons.Shift, 1);
        DialogBtnPanel.SetButton(4, nullptr, &kFactoryCaption, 1);
    }
    edgeKey = HardwareKeyMode ? 113 : 121;
    factoryKey = HardwareKeyMode ? 118 : 114;
    if (plat::Window* main = utils::GetMainWindow()) rect = main->GetWindowRect();
    PlaceSelf();
    return true;
}

void WindowPosDlg::PlaceSelf() {
    const plat::Rect screen = DisplaySettings::Global().GetNominalScreenRect();
    plat::Window* main = utils::GetMainWindow();
    const int width = main ? main->GetClientRect().Width() : screen.Width();
    const int top = screen.top + screen.Height() / 4;
    MoveWindow({0, top, width, top + screen.Height() / 2});
    Invalidate();
}

void WindowPosDlg::Apply() {
    DisplaySettings& display = DisplaySettings::Global();
    display.SetWindowRect(rect.left, rect.top, rect.right, rect.bottom);
    if (plat::Window* main = utils::GetMainWindow()) display.PlaceMainWindow(main);
    PlaceSelf();
}

bool WindowPosDlg::PreTranslateMessage(plat::Msg& msg) {
    const int vk = static_cast<int>(msg.wParam);
    const bool down = msg.message == plat::WM_KEYDOWN || msg.message == plat::WM_SYSKEYDOWN;
    const bool up = msg.message == plat::WM_KEYUP || msg.message == plat::WM_SYSKEYUP;
    if (!down && !up) return MyDialog::PreTranslateMessage(msg);
    if (IsUsbChannelKey(vk)) return false; // the main window's command channel
    if (up) {
        if (vk == plat::VK_RETURN) EndModalLoop(kConfirmed);
        if (vk == plat::VK_ESCAPE) EndModalLoop(kCancelled);
        return true;
    }
    if (vk == edgeKey) {
        edgeMode = !edgeMode;
        Invalidate();
        return true;
    }
    if (vk == factoryKey) {
        rect = DisplaySettings::FactoryRect(DisplaySettings::Global().GetDisplayType());
        Apply();
        return true;
    }
    int* edge = nullptr;
    int step = 0;
    switch (vk) {
    case plat::VK_LEFT: edge = edgeMode ? &rect.right : &rect.left; step = -1; break;
    case plat::VK_RIGHT: edge = edgeMode ? &rect.right : &rect.left; step = 1; break;
    case plat::VK_UP: edge = edgeMode ? &rect.bottom : &rect.top; step = -1; break;
    case plat::VK_DOWN: edge = edgeMode ? &rect.bottom : &rect.top; step = 1; break;
    default: return true;
    }
    *edge += step;
    Apply();
    return true;
}

std::string WindowPosDlg::Text() const {
    const plat::Rect f = DisplaySettings::FactoryRect(DisplaySettings::Global().GetDisplayType());
    char text[160];
    std::snprintf(text, sizeof text, "x = %d (%d)\ny = %d (%d)\nw = %d (%d)\nh = %d (%d)\nshift = %d", rect.left,
                  f.left, rect.top, f.top, rect.Width(), f.Width(), rect.Height(), f.Height(), edgeMode ? 1 : 0);
    return text;
}

void WindowPosDlg::OnPaint(plat::Dc& dc) {
    MyDialog::OnPaint(dc);
    const plat::Font& font = GuiResources::Global().fontRange.Get(5);
    dc.SelectFont(font);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(plat::RGB(0, 0, 0));
    const std::string text = Text();
    plat::Rect measure = GetClientRect();
    dc.DrawText(text, measure, plat::DT_CENTER | plat::DT_CALCRECT | plat::DT_NOPREFIX);
    const plat::Rect client = GetClientRect();
    const int top = (client.Height() - measure.Height()) / 2;
    dc.DrawText(text, plat::Rect{0, top, client.Width(), top + measure.Height()}, plat::DT_CENTER | plat::DT_NOPREFIX);
}
