/*
 * Keeps a list of the key codes held down and paints their names. PreTranslateMessage adds a code
 * at key-down, takes it out at key-up and asks for a repaint; OnPaint first drops codes the system
 * no longer reports as held. The window is sized once, from the prompt, and does not follow the
 * list.
 */
#include "ui/dialogs/KeyboardTest.h"

#include <algorithm>
#include <array>

#include "platform/gui/Desktop.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"

namespace {

// In the order of the indices that KeyPanel::FindKey returns. A name left out at the end would
// still compile, but leave a null pointer for KeyName to make a string from.
const std::array<const char*, KeyPanel::kKeys> kTestKeyNames = {"F2",  "F3", "F4",   "F5",    "F6",   "F7",    "F8",
                                                            "F9",  "F10", "F11", "ESC",   "UP",   "LEFT",  "RIGHT",
                                                            "DOWN", "ENTER", "BACK", "TAB", "HOME"};

bool is_down(int message) { return message == plat::WM_KEYDOWN || message == plat::WM_SYSKEYDOWN; }
bool is_up(int message) { return message == plat::WM_KEYUP || message == plat::WM_SYSKEYUP; }

} // namespace

std::string KeyboardTest::KeyName(int vk) {
    if (HardwareKeyMode) {
        const int index = KeyPanel::FindKey(vk);
        if (index >= 0 && index < KeyPanel::kKeys) return kTestKeyNames[static_cast<size_t>(index)];
    }
    // A key that is not on the panel shows its code, such as 65.
    return std::to_string(vk);
}

std::string KeyboardTest::KeyText() const {
    std::string text;
    // With seven keys held, first is 2 and the entries 2 to 6 are shown.
    const size_t first = pressed.size() > 5 ? pressed.size() - 5 : 0;
    for (size_t i = first; i < pressed.size(); ++i) {
        if (!text.empty()) text += '\n';
        text += KeyName(pressed[i]);
    }
    return text;
}

bool KeyboardTest::OnInitDialog() {
    MyDialog::OnInitDialog();
    const plat::Size size = utils::GetTextExtentBlock(GuiResources::Global().fontRange.Get(largeFont), kPrompt);
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const int width = std::min(area.Width(), size.cx);
    // The prompt has two lines, so three times its height gives six lines of the large font,
    // enough for the five names.
    const int height = std::min(area.Height(), size.cy * 3);
    const int x = area.left + (area.Width() - width) / 2;
    const int y = area.top + (area.Height() - height) / 2;
    MoveWindow({x, y, x + width, y + height});
    return true;
}

bool KeyboardTest::PreTranslateMessage(plat::Msg& msg) {
    const int vk = static_cast<int>(msg.wParam);
    const auto m = static_cast<int>(msg.message);
    if ((is_down(m) || is_up(m)) && IsUsbChannelKey(vk)) return plat::Window::PreTranslateMessage(msg);
    if (is_down(m)) {
        if (vk == plat::VK_ESCAPE) {
            EndModalLoop(kCancelled);
            return true;
        }
        // A held key repeats its key-down, so a code already in the list is not added again.
        if (std::find(pressed.begin(), pressed.end(), vk) == pressed.end()) pressed.push_back(vk);
        Invalidate();
        return true;
    }
    if (is_up(m)) {
        pressed.erase(std::remove(pressed.begin(), pressed.end(), vk), pressed.end());
        Invalidate();
        return true;
    }
    return MyDialog::PreTranslateMessage(msg);
}

void KeyboardTest::DropReleasedKeys() {
    const plat::Desktop* desktop = plat::Desktop::Current();
    if (!desktop) return;
    // Runs backwards, so that an erase does not move entries still to be visited. The test before
    // the decrement also ends the loop at once for an empty list. Bit 0x8000 is set while the key
    // is down.
    for (size_t i = pressed.size(); i-- > 0;)
        if ((desktop->GetAsyncKeyState(pressed[i]) & 0x8000) == 0) pressed.erase(pressed.begin() + static_cast<long>(i));
}

void KeyboardTest::OnPaint(plat::Dc& dc) {
    DropReleasedKeys();
    MyDialog::OnPaint(dc);
    const GuiResources& res = GuiResources::Global();
    std::string text = KeyText();
    const bool names = !text.empty();
    const plat::Font& font = res.fontRange.Get(names ? largeFont : smallFont);
    if (!names) text = kPrompt;
    dc.SelectFont(font);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(names ? plat::RGB(0, 0, 0) : plat::RGB(130, 130, 130));
    const plat::Size block = utils::GetTextExtentBlock(font, text);
    const plat::Rect client = GetClientRect();
    // DrawText starts at the top of its rectangle, so the block is centred by hand: 60 high in a
    // client of 180, it starts at 60.
    const int top = (client.Height() - block.cy) / 2;
    dc.DrawText(text, plat::Rect{0, top, client.Width(), top + block.cy}, plat::DT_CENTER | plat::DT_NOPREFIX);
}
