/*
 * Builds a small box from measured text, a wrapped title above a centred percentage, and after
 * that only the key handler changes it. Opening reads the current brightness into percent_; each
 * Up or Down passes percent_ to the power object, and ShowPercent then shows what it holds. The
 * two statics are created in OnInitDialog, so the value can be shown only from there on.
 */
#include "ui/dialogs/MyDialogBrightness.h"

#include <algorithm>
#include <string>

#include "core/texts/ButtonsSection.h"
#include "core/texts/MessagesSection.h"
#include "system/power/SystemPowerManagement.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

// A null power falls back to the program's own object. Only a reference is kept, so an object
// passed in must outlive the dialog.
MyDialogBrightness::MyDialogBrightness(utils::SystemPowerManagement* power)
    : power_(power ? *power : utils::GetPowerManagement()) {}

bool MyDialogBrightness::OnInitDialog() {
    MyDialog::OnInitDialog();
    if (HardwareKeyMode) {
        EnablePlainKeys({KeyPanel::kEsc, KeyPanel::kHome, KeyPanel::kEnter, KeyPanel::kUp, KeyPanel::kDown});
    } else {
        DialogBtnPanel.Reset(1);
        DialogBtnPanel.SetButton(12, &BtnIconStart, &k2200::texts::Buttons.Ok, 1);
        DialogBtnPanel.SetButton(14, &BtnIconUp, nullptr, 1);
        DialogBtnPanel.SetButton(13, &BtnIconDown, nullptr, 1);
    }

    const GuiResources& res = GuiResources::Global();
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const int areaWidth = area.Width();
    std::string title = k2200::texts::Messages.SetBrightness;
    plat::Size titleSize{};
    utils::WrapTextFont(&titleSize, res.fontDialogBold, title, std::max(1, areaWidth - 40), false);
    titleSize.cx += 5;
    // Measured with "100%" rather than the current value, so the step from 90% to 100% fits
    // without a new layout.
    plat::Size valueSize = utils::GetTextExtentBlock(res.fontText, "100%");
    valueSize.cx += 3;
    power_.GetBrightness(percent_);
    const int width = std::min(areaWidth, std::max(titleSize.cx, valueSize.cx) + 16);
    // The value starts 11 below titleSize.cy and leaves 11 free under it: a title 20 high and a
    // value 30 high give 72, with the value from 31 to 61.
    const int height = titleSize.cy + (valueSize.cy > 0 ? valueSize.cy + 22 : 19);
    const int x = area.left + areaWidth / 2 - width / 2;
    const int y = area.top + (area.bottom - area.top) / 2 - height / 2;
    MoveWindow({x, y, x + width, y + height});
    titleStatic_.Create(title, this, &res.fontDialogBold, res.lookColor[3], &res.brLook[34], 8, 8, width - 16,
                        titleSize.cy, plat::SS_LEFT, true);
    valueStatic_.Create({}, this, &res.fontText, res.lookColor[3], &res.brLook[34], 8, titleSize.cy + 11,
                        width - 16, valueSize.cy, plat::SS_CENTER, true);
    ShowPercent();
    return true;
}

void MyDialogBrightness::ShowPercent() { valueStatic_.SetText(std::to_string(percent_) + "%"); }

// Key presses are handled here and not in MyDialog, whose Enter and Escape would end with 1 and 2.
// Other keys are swallowed, so nothing behind the box reacts to them; F13-F24 go on to the window
// base.
bool MyDialogBrightness::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message != plat::WM_KEYDOWN && msg.message != plat::WM_SYSKEYDOWN)
        return plat::Window::PreTranslateMessage(msg);
    const int vk = static_cast<int>(msg.wParam);
    switch (vk) {
    case plat::VK_RETURN:
    case plat::VK_ESCAPE:
    case plat::VK_HOME: EndModalLoop(0); return true;
    case plat::VK_UP:
        power_.BrightnessUp(percent_);
        ShowPercent();
        return true;
    case plat::VK_DOWN:
        power_.BrightnessDown(percent_);
        ShowPercent();
        return true;
    default: return IsUsbChannelKey(vk) ? plat::Window::PreTranslateMessage(msg) : true;
    }
}
