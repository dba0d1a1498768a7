#pragma once
// The 15 soft buttons of the instrument front as a model: up to three pages of
// button entries in a BtnPanel, two global panels (the screens' and the modal
// dialogs'), of which one is shown on the button windows, and the phone-style
// keypad keys the buttons turn into for text and number entry. Only the shown
// panel's current page ever reaches the windows, and a window gets an entry
// only when it differs from what the window shows.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/widgets/KeypadKey.h"

namespace plat {
struct Font;
}
namespace ui {
class ButtonIcon;
}
class BtnWindows;

// One button on one page.
struct BtnEntry {
    bool repeat = true;
    std::int32_t enabled = 0;
    const ui::ButtonIcon* icon = nullptr;
    std::string caption;
    // A text of a text section; when set it wins over caption, so a language
    // change reaches the button without the caller setting it again.
    const std::string* fixedCaption = nullptr;
    std::string subText;
    const plat::Font* font = nullptr;
    const plat::Font* subFont = nullptr;

    const std::string& EffectiveCaption() const { return fixedCaption ? *fixedCaption : caption; }
    friend bool operator==(const BtnEntry&, const BtnEntry&) = default;
};

class BtnPanel {
public:
    static constexpr int kButtons = 15;
    static constexpr int kPages = 3;
    // The virtual key of each button, which is also its window id.
    static constexpr std::array<int, kButtons> kButtonKeys = {121, 9, 27, 113, 114, 116, 117, 118,
                                                              119, 120, 39, 37, 13, 40, 38};
    // The button that shows keypad digit d.
    static constexpr std::array<int, 10> kKeypadButtons = {13, 3, 4, 5, 6, 7, 8, 9, 10, 11};

    // Setters on button 0-14 of page 0-2 (a caller contract, not checked).
    // A null fixed caption empties the caption.
    void SetButton(int button, const ui::ButtonIcon* icon, const std::string* fixedCaption, int enabled, int page = 0);
    void SetButtonStr(int button, const ui::ButtonIcon* icon, const std::string& caption, int enabled, int page = 0);
    void SetButtonEnabled(int button, int enabled, int page = 0);
    void SetButtonIcon(int button, const ui::ButtonIcon* icon, int page = 0);
    void SetButtonText(int button, const std::string* fixedCaption, int page = 0);
    void SetButtonTextStr(int button, const std::string& caption, int page = 0);

    // Pages 0..count-1 reset (disabled, or enabled for the screen set at start);
    // the current page stays as it was.
    void Reset(int pageCount);
    void ResetEnabled(int pageCount);
    // Only the arrow keys repeat unless repeatAll.
    void ResetPage(int page, int enabled, bool repeatAll);
    void SetPage(int page);
    void NextPage();
    static void NextPageShown();
    // Shown panel only: the changed buttons of the current page, or all of them.
    void Apply(bool onlyChanged);
    void RefreshButton(int button, int page);
    void RelayoutCaptions();

    // One page: arrows by the flags, OK on Enter and Cancel on Escape.
    void SetDialogButtons(bool left, bool right, bool up, bool down);
    // Page 0 of the screen set gets its four arrow icons back.
    static void ResetArrowButtons();

    void Attach(BtnWindows* windows);
    // Page count, current page, windows and all entries (not the keypad keys).
    void CopyTo(BtnPanel& target) const;
    BtnWindows* GetWindows() const { return windows_; }
    bool IsShown() const;

    void LoadAlphabet(std::string_view excluded);
    void SetNumericKeys(bool timeMode);
    // Pages of editing keys: OK, Cancel, Tab, Shift (F10 cycles the pages),
    // BackSpace; the last page adds Left, Right, Del and, with cursorKeys, the
    // mirrored Up and Down.
    void SetTextEntryLayout(bool tab, bool cursorKeys, int pages);
    void ShowKeypadPage();
    void SetAlphaKeypad(bool tab, std::string_view excluded, bool cursorKeys, bool lowerPage);
    void SetNumericKeypad(bool tab, bool timeMode);

    const BtnEntry& Entry(int button, int page) const { return entries_[page][button]; }
    int PageCount() const { return pageCount_; }
    int CurrentPage() const { return currentPage_; }
    std::array<KeypadKey, 10>& UpperKeys() { return upperKeys_; }
    std::array<KeypadKey, 10>& LowerKeys() { return lowerKeys_; }

private:
    BtnEntry& At(int button, int page) { return entries_[page][button]; }
    void SetKeypadEntry(int digit, const KeypadKey& key, int page);

    int pageCount_ = 0;
    BtnWindows* windows_ = nullptr;
    std::array<std::array<BtnEntry, kButtons>, kPages> entries_{};
    std::array<KeypadKey, 10> upperKeys_{};
    std::array<KeypadKey, 10> lowerKeys_{};
    int currentPage_ = 0;
};

extern BtnPanel ScreenBtnPanel;
extern BtnPanel DialogBtnPanel;
// Which of the two panels is on the windows.
extern bool DialogBtnPanelShown;

// A modal dialog shows the dialog set while it runs (Switch before it fills
// its buttons) and puts the previous set back when it ends (Restore); dialogs
// opened from dialogs nest. Keypad keys are not saved.
class BtnKeyboardSwitcher {
public:
    virtual ~BtnKeyboardSwitcher() = default;
    void Switch();
    void Restore();

private:
    bool savedShown_ = false;
    BtnPanel saved_;
};

BtnPanel& GetShownBtnPanel();
int GetShownPage();
int GetShownLastPage();
std::array<KeypadKey, 10>& GetShownUpperKeys();
std::array<KeypadKey, 10>& GetShownLowerKeys();
// For the 15 button keys whether the shown set's button window is enabled;
// any other key is enabled.
bool IsSoftKeyEnabled(int vk);
bool IsArrowKey(int vk);
// The keypad digit on the button of the key; 12 for keys that carry none.
int KeyToKeypadDigit(int vk);
// The empty text the arrow buttons of the screen set get as fixed caption.
const std::string& EmptyButtonText();
