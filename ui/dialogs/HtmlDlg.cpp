/*
 * Hosts a browser view that fills the dialog and shows a help page in it. OnInitDialog sets the
 * keys, sizes the window, creates the view and starts a timer, whose first tick loads the page.
 * Key-downs that reach PreTranslateMessage end the dialog, go back to the start page or are
 * dropped.
 */
#include "ui/dialogs/HtmlDlg.h"

#include <filesystem>

#include "core/texts/ButtonsSection.h"
#include "ui/keys/KeyPanel.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/SoftButtons.h"

bool HtmlDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    using k2200::texts::Buttons;
    if (HardwareKeyMode) {
        EnablePlainKeys({KeyPanel::kEnter, KeyPanel::kEsc, KeyPanel::kHome, KeyPanel::kUp, KeyPanel::kDown,
                         KeyPanel::kLeft, KeyPanel::kRight, KeyPanel::kTab, KeyPanel::kBackspace});
        KeyPanel& keys = KeyPanel::Global();
        const std::string* captions[] = {&Buttons.Content, &Buttons.Tab,    &Buttons.Back,
                                         &Buttons.Forward, &Buttons.PageUp, &Buttons.PageDown};
        // The place in the array is the key number, so Content is on key 0 and PageDown on key 5.
        // The loop's limit has to follow the array.
        for (int i = 0; i < 6; ++i) keys.SetKey(i, captions[i], 1, nullptr, nullptr);
        keys.Refresh();
    } else {
        DialogBtnPanel.Reset(1);
        DialogBtnPanel.SetButton(12, &BtnIconStart, &Buttons.Ok, 1);
        DialogBtnPanel.SetButton(2, &BtnIconStop, &Buttons.Close, 1);
        DialogBtnPanel.SetButton(14, &BtnIconUp, nullptr, 1);
        DialogBtnPanel.SetButton(13, &BtnIconDown, nullptr, 1);
        DialogBtnPanel.SetButton(11, &BtnIconLeft, nullptr, 1);
        DialogBtnPanel.SetButton(10, &BtnIconRight, nullptr, 1);
        DialogBtnPanel.SetButton(3, nullptr, &Buttons.PageUp, 1);
        DialogBtnPanel.SetButton(4, nullptr, &Buttons.PageDown, 1);
        DialogBtnPanel.SetButton(0, nullptr, &Buttons.Content, 1);
        DialogBtnPanel.SetButton(1, nullptr, &Buttons.Tab, 1);
    }
    // From the top of the work area to the bottom of the main window.
    const plat::Rect area = ScreenMetrics::Global().workArea;
    plat::Window* main = utils::GetMainWindow();
    const int bottom = main ? main->GetClientRect().bottom : area.bottom;
    // Must come before the client rectangle is read below, as the browser is created in that size.
    MoveWindow({area.left, area.top, area.right, bottom});

    // For a page /help/en/start.html the default root is /help/en; pages in a folder beside it
    // need helpFolder set.
    const std::string root =
        helpFolder.empty() ? std::filesystem::path(url).parent_path().string() : helpFolder;
    const plat::Rect client = GetClientRect();
    if (browser.Create(plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, client, this, SimpleBrowser::kViewId,
                       root))
        browser.View().SetFocus(); // the innermost window takes the keys
    SetTimer(kLoadTimer, 100);
    // By dialog convention false means that the focus has been placed already, here in the browser
    // view.
    return false;
}

void HtmlDlg::OnTimer(std::uintptr_t id) {
    if (id != kLoadTimer) {
        MyDialog::OnTimer(id);
        return;
    }
    // The timer repeats until it is killed; left running, it would load the page again every 100
    // ms.
    KillTimer(kLoadTimer);
    browser.Navigate(url);
}

bool HtmlDlg::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message != plat::WM_KEYDOWN && msg.message != plat::WM_SYSKEYDOWN)
        return plat::Window::PreTranslateMessage(msg);
    const int vk = static_cast<int>(msg.wParam);
    // Not consumed, so the message goes on to its window.
    if (IsUsbChannelKey(vk)) return false;
    if (vk == plat::VK_ESCAPE) {
        EndModalLoop(0);
        return true;
    }
    if (vk == (HardwareKeyMode ? plat::VK_F2 : plat::VK_F10)) browser.Navigate(url);
    // The remaining key-downs are consumed too, so the default dialog handling does not see them.
    return true;
}
