#include "ui/widgets/MyDisplay.h"

#include <cfloat>
#include "core/exceptions/TextConversionError.h"

#include "core/text/NumberText.h"
#include "platform/Encoding.h"
#include "platform/gui/Desktop.h"
#include "ui/keys/KeyPanel.h"
#include "ui/widgets/SoftButtons.h"

namespace {

MyDisplay::KeyModelFactory& display_key_model() {
    static MyDisplay::KeyModelFactory factory;
    return factory;
}

// F13 to F24 belong to the program (remote keys), never to the field.
constexpr int kDisplayVkF13 = 124;
constexpr int kDisplayVkF24 = 135;

bool display_key_down(std::uint32_t m) { return m == plat::WM_KEYDOWN || m == plat::WM_SYSKEYDOWN; }
bool display_key_up(std::uint32_t m) { return m == plat::WM_KEYUP || m == plat::WM_SYSKEYUP; }

} // namespace

// ---- the soft buttons' key model ----

void MyDisplay::KeyboardInterfaceOld::NextMode() { BtnPanel::NextPageShown(); }
int MyDisplay::KeyboardInterfaceOld::LastMode() { return GetShownLastPage(); }
int MyDisplay::KeyboardInterfaceOld::CurrentMode() { return GetShownPage(); }
const std::array<KeypadKey, 10>* MyDisplay::KeyboardInterfaceOld::KeypadTable(int mode) {
    return mode == 1 ? &GetShownLowerKeys() : &GetShownUpperKeys();
}
int MyDisplay::KeyboardInterfaceOld::KeyToDigit(int vk) { return KeyToKeypadDigit(vk); }
int MyDisplay::KeyboardInterfaceOld::ModeSwitchKey() { return plat::VK_F10; }
bool MyDisplay::KeyboardInterfaceOld::IsKeyEnabled(int vk) { return IsSoftKeyEnabled(vk); }
bool MyDisplay::KeyboardInterfaceOld::IsNavigationMode(int mode) { return mode == GetShownLastPage(); }
int MyDisplay::KeyboardInterfaceOld::TranslateKey(int mode, int vk) {
    if (vk == plat::VK_UP) return plat::VK_BACK;
    if (IsNavigationMode(mode)) {
        if (vk == plat::VK_DOWN) return plat::VK_DELETE;
        if (vk == plat::VK_F2) return plat::VK_UP;
        if (vk == plat::VK_F3) return plat::VK_DOWN;
    }
    return vk;
}

// ---- the instrument keys' model ----

void MyDisplay::KeyboardInterfaceNew::NextMode() { KeyPanel::Global().NextLayer(); }
int MyDisplay::KeyboardInterfaceNew::LastMode() { return KeyPanel::Global().LayerCount() - 1; }
int MyDisplay::KeyboardInterfaceNew::CurrentMode() { return KeyPanel::Global().CurrentLayer(); }
const std::array<KeypadKey, 10>* MyDisplay::KeyboardInterfaceNew::KeypadTable(int mode) {
    return KeyPanel::Global().GetCharGroups(mode);
}
int MyDisplay::KeyboardInterfaceNew::KeyToDigit(int vk) { return KeyPanel::FindKey(vk); }
int MyDisplay::KeyboardInterfaceNew::ModeSwitchKey() { return KeyPanel::Global().LayerCount() == 1 ? 0 : plat::VK_TAB; }
bool MyDisplay::KeyboardInterfaceNew::IsKeyEnabled(int vk) { return KeyPanel::Global().IsKeyEnabled(vk); }
bool MyDisplay::KeyboardInterfaceNew::IsNavigationMode(int mode) {
    int tables = 0;
    for (int i = 0; i < KeyPanel::Global().LayerCount(); ++i)
        if (KeyPanel::Global().GetCharGroups(i)) ++tables;
    return mode >= tables;
}

// ---- the field ----

void MyDisplay::SetKeyModel(KeyModelFactory factory) { display_key_model() = std::move(factory); }

MyDisplay::MyDisplay() = default;
MyDisplay::~MyDisplay() = default;

bool MyDisplay::Create(plat::Window* parent, const plat::Font* font_, plat::Color textColour_,
                       const plat::Brush* focusBrush_, const plat::Brush* normalBrush_, std::uint32_t extraStyle,
                       int maxLength_, int left, int top, int width, int height, bool multiLine_,
                       bool selectAllOnFocus_) {
    keyboard.reset();
    if (const KeyModelFactory& f = display_key_model(); f) keyboard = f();
    if (!keyboard && HardwareKeyMode) keyboard = std::make_unique<KeyboardInterfaceNew>();
    if (!keyboard) keyboard = std::make_unique<KeyboardInterfaceOld>();
    textColour = textColour_;
    focusBrush = focusBrush_;
    normalBrush = normalBrush_;
    maxLength = maxLength_;
    multiLine = multiLine_;
    selectAllOnFocus = selectAllOnFocus_;
    pendingDigit = -1;
    heldKey = false;
    edited = false;
    std::uint32_t style = extraStyle | plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS | plat::WS_TABSTOP;
    if (multiLine) style |= plat::WS_VSCROLL | plat::ES_MULTILINE;
    if (!plat::Edit::Create(parent, {left, top, left + width, top + height}, style, 1)) return false;
    SetLimitText(maxLength > 0 ? static_cast<size_t>(maxLength) : 0);
    font = font_;
    if (font) SetFont(*font);
    const plat::Color normal = normalBrush ? normalBrush->color : plat::RGB(255, 255, 255);
    SetColors(textColour, normal);
    SetFocusColors(textColour, focusBrush ? focusBrush->color : normal);
    return true;
}

double MyDisplay::GetDouble() {
    edited = false;
    try {
        return k2200::text_to_double(GetWindowText());
    } catch (const k2200::Exceptions::TextConversionError&) {
        return DBL_MAX;
    }
}

bool MyDisplay::GetInt(int& out) {
    edited = false;
    try {
        out = k2200::text_to_int(GetWindowText());
        return true;
    } catch (const k2200::Exceptions::TextConversionError&) {
        return false;
    }
}

void MyDisplay::SetTextIfChanged(const std::string& text) {
    if (GetWindowText() != text) SetWindowText(text);
}

void MyDisplay::SelectAll() {
    SetSel(0, Length());
    ScrollCaret();
}

void MyDisplay::AppendLine(const std::string& text) {
    if (!multiLine) return;
    SetSel(Length(), Length());
    ReplaceSel(Length() == 0 ? text : "\n" + text);
    ScrollCaret();
}

void MyDisplay::NewLine() {
    if (multiLine) ReplaceSel("\n");
}

void MyDisplay::OnSetFocus(plat::Handle previous) {
    plat::Edit::OnSetFocus(previous);
    if (!multiLine && selectAllOnFocus) SelectAll();
    if (GetParent()) GetParent()->PostMessage(kFocusNotice, static_cast<plat::WParam>(GetHandle()), 0);
}

void MyDisplay::OnKillFocus(plat::Handle next) {
    // A key held while the focus goes sends its key-up elsewhere: the candidate
    // is committed here, or the field would wait for that key-up for ever.
    if (pendingDigit >= 0) Commit();
    StopMultiTap();
    plat::Edit::OnKillFocus(next);
    Invalidate();
    if (GetParent()) GetParent()->PostMessage(kFocusNotice, static_cast<plat::WParam>(GetHandle()), 1);
}

void MyDisplay::OnChar(std::uint32_t ch, plat::LParam data) {
    edited = true;
    plat::Edit::OnChar(ch, data);
}

void MyDisplay::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) {
    if (msg == plat::WM_LBUTTONDOWN && !clickable && !HasFocus()) return;
    plat::Edit::OnMouse(msg, client, keys);
}

void MyDisplay::StopMultiTap() {
    KillTimer(kCommitTimer);
    KillTimer(kHoldTimer);
    pendingDigit = -1;
    heldKey = false;
}

void MyDisplay::Commit() {
    size_t s, e;
    GetSel(s, e);
    SetSel(e, e);
}

bool MyDisplay::PreTranslateMessage(plat::Msg& msg) {
    if (msg.hwnd != GetHandle() || !keyboard) return plat::Edit::PreTranslateMessage(msg);
    const int vk = static_cast<int>(msg.wParam);
    if (display_key_up(msg.message)) {
        if (pendingDigit >= 0 && keyboard->KeyToDigit(vk) == pendingDigit) {
            KillTimer(kHoldTimer);
            heldKey = false;
            SetTimer(kCommitTimer, kCommitMs);
            return true;
        }
        return false;
    }
    if (!display_key_down(msg.message)) return false;
    if (vk >= kDisplayVkF13 && vk <= kDisplayVkF24) return false;
    if (heldKey) return true;
    if (!keyboard->IsKeyEnabled(vk)) return true;
    const int modeKey = keyboard->ModeSwitchKey();
    if (modeKey != 0 && vk == modeKey) {
        keyboard->NextMode();
        return true;
    }
    const int mode = keyboard->CurrentMode();
    const int key = keyboard->TranslateKey(mode, vk);
    msg.wParam = static_cast<plat::WParam>(key);
    const int digit = keyboard->KeyToDigit(key);
    if (mode <= keyboard->LastMode() && digit >= 0 && digit <= 9 && !keyboard->IsNavigationMode(mode)) {
        MultiTap(digit, mode);
        return true;
    }
    StopMultiTap();
    return false;
}

void MyDisplay::MultiTap(int digit, int mode) {
    const std::array<KeypadKey, 10>* keys = keyboard->KeypadTable(mode);
    if (digit < 0 || digit > 9) digit = 0;
    const std::u32string chars = keys ? plat::utf8_to_utf32((*keys)[static_cast<size_t>(digit)].characters)
                                      : std::u32string();
    // A key without characters (a translation can leave one empty) types nothing.
    if (chars.empty()) {
        if (pendingDigit >= 0) Commit();
        StopMultiTap();
        return;
    }
    if (chars.size() == 1) {
        if (pendingDigit >= 0) Commit();
        StopMultiTap();
        edited = true;
        ReplaceSel(plat::utf32_to_utf8(chars));
        return;
    }
    KillTimer(kCommitTimer);
    if (digit == pendingDigit) {
        if (++tapCount >= static_cast<int>(chars.size())) tapCount = 0;
    } else {
        if (pendingDigit >= 0) Commit();
        pendingDigit = digit;
        tapCount = 0;
    }
    size_t start, end;
    GetSel(start, end);
    edited = true;
    const size_t before = Length();
    ReplaceSel(plat::utf32_to_utf8(chars.substr(static_cast<size_t>(tapCount), 1)));
    // Only a character that went in (the length limit or a filter may refuse it) is the candidate.
    if (Length() + (end - start) > before) SetSel(start, start + 1);
    ScrollCaret();
    heldKey = true;
    SetTimer(kHoldTimer, kFirstStepMs);
}

void MyDisplay::OnTimer(std::uintptr_t id) {
    if (id == kCommitTimer) {
        pendingDigit = -1;
        KillTimer(kCommitTimer);
        Commit();
        ScrollCaret();
    } else if (id == kHoldTimer) {
        if (pendingDigit < 0 || !keyboard) {
            KillTimer(kHoldTimer);
            return;
        }
        MultiTap(pendingDigit, keyboard->CurrentMode());
        SetTimer(kHoldTimer, kStepMs);
    }
}
