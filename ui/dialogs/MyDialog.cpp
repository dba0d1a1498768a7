#include "ui/dialogs/MyDialog.h"

#include "platform/gui/Desktop.h"
#include "ui/keys/KeyPanel.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/KeyFunctions.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace {

int running_dialogs = 0;

constexpr int kVkF13 = 124, kVkF24 = 135, kVkF10 = 121;

// The dialog's key sets for the time it runs: the dialog soft-button set
// shown and, on the instrument keys, the panel saved and emptied. Whatever
// way the dialog ends, the outer sets come back.
class DialogKeysScope {
public:
    explicit DialogKeysScope() {
        switcher_.Switch();
        pushed_ = HardwareKeyMode;
        if (pushed_) KeyPanel::Global().PushState();
    }
    ~DialogKeysScope() {
        switcher_.Restore();
        if (host_ && host_->IsCreated()) host_->UpdateWindow();
        if (pushed_) KeyPanel::Global().PopState();
    }
    DialogKeysScope(const DialogKeysScope&) = delete;
    DialogKeysScope& operator=(const DialogKeysScope&) = delete;
    void SetHost(plat::Window* host) { host_ = host; }

private:
    BtnKeyboardSwitcher switcher_;
    bool pushed_ = false;
    plat::Window* host_ = nullptr;
};

class RunningCount {
public:
    RunningCount() { ++running_dialogs; }
    ~RunningCount() { --running_dialogs; }
    RunningCount(const RunningCount&) = delete;
    RunningCount& operator=(const RunningCount&) = delete;
};

plat::Window* dialog_host() {
    if (BtnWindows* windows = DialogBtnPanel.GetWindows(); windows && windows->IsCreated())
        if (plat::Window* parent = windows->Button(0).GetParentWnd()) return parent;
    return utils::GetMainWindow();
}

bool is_key_down(std::uint32_t message) { return message == plat::WM_KEYDOWN || message == plat::WM_SYSKEYDOWN; }

} // namespace

MyDialog::MyDialog()
    : backgroundBrush(&GuiResources::Global().brLook[34]),
      framePen(&GuiResources::Global().penLook3Wide),
      textColour(GuiResources::Global().lookColor[3]),
      dialogFont(&GuiResources::Global().fontDialog) {}

MyDialog::~MyDialog() { Destroy(); }

int MyDialog::RunningCount() { return running_dialogs; }

int MyDialog::DoModal() {
    ShowInfoTexts(false);
    DialogKeysScope keys;
    plat::Window* host = dialog_host();
    keys.SetHost(host);
    constexpr std::uint32_t style = plat::WS_CHILD | plat::WS_CLIPSIBLINGS | plat::WS_TABSTOP;
    if (!host || !plat::Desktop::Current() || !Create(host, {20, 20, 100, 100}, style, 1)) return kCancelled;

    // The focus goes back where it was: to an outer dialog when dialogs nest,
    // which would otherwise lose its keys to the host.
    const plat::Handle previousFocus = [] {
        plat::Window* f = plat::Desktop::Current()->GetFocus();
        return f ? f->GetHandle() : plat::Handle(0);
    }();
    inModalLoop_ = true;
    const bool hostWasDisabled = !host->IsWindowEnabled();
    if (hostWasDisabled) host->EnableWindow(true);
    // plat gives the focus only to a visible window, and subclasses put the focus
    // into a control of their own in OnInitDialog: the window is shown first.
    // Nothing is composed before the loop runs, so the start rectangle never shows.
    ShowWindow(true);
    const bool wantsFocus = OnInitDialog();
    BringToTop();
    if (wantsFocus) SetFocus();
    if (blinkOnMs != 0 && blinkOffMs != 0) SetTimer(kBlinkTimer, static_cast<std::uint32_t>(blinkOnMs));

    // Modal over the host: every other tab stop is disabled while the dialog runs.
    plat::Desktop& desktop = *plat::Desktop::Current();
    std::vector<plat::Window*> disabled;
    for (plat::Window* w = desktop.NextTabStop(this); w && w != this; w = desktop.NextTabStop(w)) {
        disabled.push_back(w);
        w->EnableWindow(false);
    }

    int code;
    {
        ::RunningCount running;
        code = desktop.RunModalLoop(*this);
    }

    inModalLoop_ = false;
    for (plat::Window* w : disabled) w->EnableWindow(true);
    if (hostWasDisabled) host->EnableWindow(false);
    Destroy();
    plat::Window* back = previousFocus ? desktop.FromHandle(previousFocus) : nullptr;
    if (!back || !back->SetFocus()) host->SetFocus();
    return code;
}

void MyDialog::EnablePlainKeys(std::initializer_list<int> keyIndices) {
    for (int index : keyIndices) KeyPanel::Global().SetKey(index, nullptr, 1, nullptr, nullptr);
}

void MyDialog::EndModalLoop(int code) {
    if (plat::Desktop* desktop = plat::Desktop::Current()) desktop->EndModalLoop(*this, code);
}

void MyDialog::EndModalIfRunning(int code) {
    if (inModalLoop_) EndModalLoop(code);
}

void MyDialog::DrawFrame(plat::Dc& dc, const plat::Rect& rect) const {
    if (!framePen) return;
    dc.Save();
    dc.SelectBrush(plat::HollowBrush());
    dc.SelectPen(*framePen);
    dc.Rectangle(rect);
    dc.Restore();
}

bool MyDialog::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message < plat::WM_KEYFIRST || msg.message > plat::WM_KEYLAST) return plat::Window::PreTranslateMessage(msg);
    const int vk = static_cast<int>(msg.wParam);
    // The instrument's USB command channel, pressed and released: handled by
    // the main window (a PC connecting or leaving while a dialog is open).
    if (vk >= kVkF13 && vk <= kVkF24) return false;
    if (is_key_down(msg.message)) {
        if (HardwareKeyMode) {
            KeyPanel& keys = KeyPanel::Global();
            if (!keys.IsKeyEnabled(vk)) return true;
            if (keys.TranslateKey(vk, msg.lParam)) return true;
            switch (vk) {
            case plat::VK_RETURN:
                OnOK();
                EndModalLoop(kConfirmed);
                return true;
            case plat::VK_ESCAPE:
            case plat::VK_HOME: EndModalLoop(kCancelled); return true;
            default: break;
            }
        } else {
            switch (vk) {
            case plat::VK_RETURN:
                OnOK();
                EndModalLoop(kConfirmed);
                return true;
            case plat::VK_ESCAPE: EndModalLoop(kCancelled); return true;
            case kVkF10: GetShownBtnPanel().NextPage(); return true;
            default: break;
            }
        }
    }
    // Other keyboard messages reach edit controls only.
    const plat::Desktop* desktop = plat::Desktop::Current();
    const plat::Window* target = desktop ? desktop->FromHandle(msg.hwnd) : nullptr;
    if (IsEditControl(target)) return plat::Window::PreTranslateMessage(msg);
    return true;
}

void MyDialog::OnPaint(plat::Dc& dc) {
    if (!paintBackground) return;
    const plat::Rect r = GetClientRect();
    if (backgroundBrush) dc.FillRect(r, *backgroundBrush);
    DrawFrame(dc, r);
}

void MyDialog::OnTimer(std::uintptr_t) {
    if (blinkOnMs == 0 || blinkOffMs == 0) return;
    const bool visible = IsWindowVisible();
    ShowWindow(!visible);
    SetTimer(kBlinkTimer, visible ? blinkOffMs : static_cast<std::uint32_t>(blinkOnMs));
}

void MyDialog::OnSetFocus(plat::Handle previous) {
    plat::Window::OnSetFocus(previous);
    OnGotFocus();
}
