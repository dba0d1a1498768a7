#include "ui/widgets/SoftButtons.h"

#include "core/texts/AlphabetSection.h"
#include "core/texts/ButtonsSection.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"

BtnPanel ScreenBtnPanel;
BtnPanel DialogBtnPanel;
bool DialogBtnPanelShown = false;

const std::string& EmptyButtonText() {
    static const std::string empty;
    return empty;
}

// ---- setters ----

void BtnPanel::SetButton(int button, const ui::ButtonIcon* icon, const std::string* fixedCaption, int enabled,
                         int page) {
    BtnEntry& e = At(button, page);
    e.icon = icon;
    e.fixedCaption = fixedCaption;
    if (!fixedCaption) e.caption.clear();
    e.enabled = enabled;
    RefreshButton(button, page);
}

void BtnPanel::SetButtonStr(int button, const ui::ButtonIcon* icon, const std::string& caption, int enabled,
                            int page) {
    BtnEntry& e = At(button, page);
    e.icon = icon;
    e.caption = caption;
    e.fixedCaption = nullptr;
    e.enabled = enabled;
    RefreshButton(button, page);
}

void BtnPanel::SetButtonEnabled(int button, int enabled, int page) {
    BtnEntry& e = At(button, page);
    if (e.enabled == enabled) return;
    e.enabled = enabled;
    RefreshButton(button, page);
}

void BtnPanel::SetButtonIcon(int button, const ui::ButtonIcon* icon, int page) {
    BtnEntry& e = At(button, page);
    if (e.icon == icon) return;
    e.icon = icon;
    RefreshButton(button, page);
}

void BtnPanel::SetButtonText(int button, const std::string* fixedCaption, int page) {
    BtnEntry& e = At(button, page);
    if (e.fixedCaption == fixedCaption) return;
    e.fixedCaption = fixedCaption;
    if (!fixedCaption) e.caption.clear();
    RefreshButton(button, page);
}

// no program calls this: no soft button's caption is set through it
void BtnPanel::SetButtonTextStr(int button, const std::string& caption, int page) {
    BtnEntry& e = At(button, page);
    if (e.EffectiveCaption() == caption) return;
    e.fixedCaption = nullptr;
    e.caption = caption;
    RefreshButton(button, page);
}

// ---- pages ----

void BtnPanel::ResetPage(int page, int enabled, bool repeatAll) {
    for (int b = 0; b < kButtons; ++b) {
        BtnEntry& e = At(b, page);
        e = BtnEntry{};
        e.repeat = repeatAll || IsArrowKey(kButtonKeys[static_cast<size_t>(b)]);
        e.enabled = enabled;
        e.font = &GuiResources::Global().fontClock;
    }
}

void BtnPanel::Reset(int pageCount) {
    pageCount_ = pageCount;
    for (int p = 0; p < pageCount; ++p) ResetPage(p, 0, false);
    Apply(false);
}

void BtnPanel::ResetEnabled(int pageCount) {
    pageCount_ = pageCount;
    for (int p = 0; p < pageCount; ++p) ResetPage(p, 1, false);
    Apply(false);
}

void BtnPanel::SetPage(int page) {
    if (page == currentPage_ || page >= pageCount_ || page < 0) return;
    currentPage_ = page;
    Apply(true);
}

void BtnPanel::NextPage() {
    if (pageCount_ < 2) return;
    currentPage_ = currentPage_ + 1 >= pageCount_ ? 0 : currentPage_ + 1;
    Apply(true);
}

void BtnPanel::NextPageShown() { GetShownBtnPanel().NextPage(); }

void BtnPanel::Apply(bool onlyChanged) {
    if (!IsShown() || !windows_ || !windows_->IsCreated()) return;
    for (int b = 0; b < kButtons; ++b) {
        if (onlyChanged)
            RefreshButton(b, currentPage_);
        else
            windows_->Button(b).SetEntry(At(b, currentPage_));
    }
}

void BtnPanel::RefreshButton(int button, int page) {
    if (page != currentPage_ || !IsShown() || !windows_ || !windows_->IsCreated()) return;
    CMyButton& window = windows_->Button(button);
    const BtnEntry& e = At(button, page);
    if (!(e == window.Shown())) window.SetEntry(e);
}

// no program calls this: no caption is laid out again on its own
void BtnPanel::RelayoutCaptions() {
    if (!IsShown() || !windows_ || !windows_->IsCreated()) return;
    for (int b = 0; b < kButtons; ++b) {
        const BtnEntry& e = At(b, currentPage_);
        CMyButton& window = windows_->Button(b);
        window.LayoutCaption(e.EffectiveCaption(), e.font);
        window.Invalidate();
    }
}

// ---- layouts ----

void BtnPanel::SetDialogButtons(bool left, bool right, bool up, bool down) {
    pageCount_ = 1;
    currentPage_ = 0;
    ResetPage(0, 0, false);
    Apply(false);
    SetButton(11, &BtnIconLeft, nullptr, left);
    SetButton(10, &BtnIconRight, nullptr, right);
    SetButton(14, &BtnIconUp, nullptr, up);
    SetButton(13, &BtnIconDown, nullptr, down);
    SetButton(12, &BtnIconStart, &k2200::texts::Buttons.Ok, 1);
    SetButton(2, &BtnIconStop, &k2200::texts::Buttons.Cancel, 1);
}

void BtnPanel::ResetArrowButtons() {
    struct Arrow {
        int button;
        const ui::ButtonIcon* icon;
    };
    const Arrow arrows[] = {{14, &BtnIconUp}, {13, &BtnIconDown}, {11, &BtnIconLeft}, {10, &BtnIconRight}};
    for (const Arrow& a : arrows) {
        ScreenBtnPanel.SetButtonIcon(a.button, a.icon, 0);
        ScreenBtnPanel.SetButtonText(a.button, &EmptyButtonText(), 0);
    }
}

void BtnPanel::Attach(BtnWindows* windows) {
    windows_ = windows;
    pageCount_ = 0;
    currentPage_ = 0;
}

void BtnPanel::CopyTo(BtnPanel& target) const {
    target.pageCount_ = pageCount_;
    target.currentPage_ = currentPage_;
    target.windows_ = windows_;
    target.entries_ = entries_;
}

bool BtnPanel::IsShown() const { return this == &GetShownBtnPanel(); }

void BtnPanel::LoadAlphabet(std::string_view excluded) {
    for (size_t d = 0; d < 10; ++d) {
        upperKeys_[d].LoadUpper(k2200::texts::Alphabet.Digits[d], excluded);
        lowerKeys_[d].LoadLower(k2200::texts::Alphabet.Digits[d], excluded);
    }
}

void BtnPanel::SetNumericKeys(bool timeMode) {
    for (auto* keys : {&upperKeys_, &lowerKeys_}) {
        (*keys)[0].SetNumeric(0, timeMode ? ".:" : ".-e");
        for (int d = 1; d < 10; ++d) (*keys)[static_cast<size_t>(d)].SetNumeric(d, "");
    }
}

void BtnPanel::SetTextEntryLayout(bool tab, bool cursorKeys, int pages) {
    using k2200::texts::Buttons;
    pageCount_ = pages;
    for (int p = 0; p < pages; ++p) ResetPage(p, 0, true);
    Apply(false);
    const std::string shift = pages == 3 ? Buttons.Shift + "\nA/a/<->" : Buttons.Shift;
    for (int p = 0; p < pages; ++p) {
        SetButton(12, &BtnIconStart, &Buttons.Ok, 1, p);
        SetButton(2, &BtnIconStop, &Buttons.Cancel, 1, p);
        SetButton(1, nullptr, &Buttons.Tab, tab ? 1 : 0, p);
        SetButtonStr(0, nullptr, shift, 1, p);
        SetButton(14, nullptr, &Buttons.BackSpace, 1, p);
    }
    const int last = pages - 1;
    SetButton(11, &BtnIconLeft, nullptr, 1, last);
    SetButton(10, &BtnIconRight, nullptr, 1, last);
    if (cursorKeys) {
        SetButton(3, &BtnIconUpMirrored, nullptr, 1, last);
        SetButton(4, &BtnIconDownMirrored, nullptr, 1, last);
    }
    SetButton(13, nullptr, &Buttons.Delete, 1, last);
}

void BtnPanel::SetKeypadEntry(int digit, const KeypadKey& key, int page) {
    const int button = kKeypadButtons[static_cast<size_t>(digit)];
    BtnEntry& e = At(button, page);
    e.enabled = 1;
    e.icon = nullptr;
    e.caption = key.caption;
    e.subText = key.subText;
    e.fixedCaption = nullptr;
    RefreshButton(button, page);
}

void BtnPanel::ShowKeypadPage() {
    for (int d = 0; d < 10; ++d) SetKeypadEntry(d, upperKeys_[static_cast<size_t>(d)], 0);
}

void BtnPanel::SetAlphaKeypad(bool tab, std::string_view excluded, bool cursorKeys, bool lowerPage) {
    LoadAlphabet(excluded);
    SetTextEntryLayout(tab, cursorKeys, lowerPage ? 3 : 2);
    ShowKeypadPage();
    if (lowerPage)
        for (int d = 0; d < 10; ++d) SetKeypadEntry(d, lowerKeys_[static_cast<size_t>(d)], 1);
}

void BtnPanel::SetNumericKeypad(bool tab, bool timeMode) {
    SetNumericKeys(timeMode);
    SetTextEntryLayout(tab, false, 2);
    for (int button : kKeypadButtons) At(button, 0).font = &GuiResources::Global().fontButton;
    ShowKeypadPage();
}

// ---- the dialog switch ----

void BtnKeyboardSwitcher::Switch() {
    savedShown_ = DialogBtnPanelShown;
    DialogBtnPanelShown = true;
    if (savedShown_) DialogBtnPanel.CopyTo(saved_);
    DialogBtnPanel.Attach(ScreenBtnPanel.GetWindows());
}

void BtnKeyboardSwitcher::Restore() {
    if (savedShown_) {
        saved_.CopyTo(DialogBtnPanel);
        DialogBtnPanel.Apply(false);
    } else {
        DialogBtnPanelShown = false;
        ScreenBtnPanel.Apply(false);
    }
}

// ---- the shown set ----

BtnPanel& GetShownBtnPanel() { return DialogBtnPanelShown ? DialogBtnPanel : ScreenBtnPanel; }
int GetShownPage() { return GetShownBtnPanel().CurrentPage(); }
int GetShownLastPage() { return GetShownBtnPanel().PageCount() - 1; }
std::array<KeypadKey, 10>& GetShownUpperKeys() { return GetShownBtnPanel().UpperKeys(); }
std::array<KeypadKey, 10>& GetShownLowerKeys() { return GetShownBtnPanel().LowerKeys(); }

bool IsSoftKeyEnabled(int vk) {
    for (int b = 0; b < BtnPanel::kButtons; ++b) {
        if (BtnPanel::kButtonKeys[static_cast<size_t>(b)] != vk) continue;
        BtnWindows* windows = GetShownBtnPanel().GetWindows();
        if (!windows || !windows->IsCreated()) return true; // no soft buttons to disable it
        return windows->Button(b).IsWindowEnabled();
    }
    return true;
}

bool IsArrowKey(int vk) { return vk >= 37 && vk <= 40; }

int KeyToKeypadDigit(int vk) {
    for (int d = 0; d < 10; ++d)
        if (BtnPanel::kButtonKeys[static_cast<size_t>(BtnPanel::kKeypadButtons[static_cast<size_t>(d)])] == vk)
            return d;
    return 12;
}
