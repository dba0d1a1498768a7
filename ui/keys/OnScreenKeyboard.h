#pragma once
// The touch keyboard that text and number entry dialogs show along the bottom
// of the screen in the large display modes. It never takes the focus: every key
// becomes a key or character message posted to the window that has the focus.
// Three layers of keys (lower case, upper case, symbols or the numeric pad),
// built from the translatable row texts of section Keyboard.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Window.h"

class MyOsk2;

class MyOskKey {
public:
    explicit MyOskKey(int width_) : width(width_) {}
    virtual ~MyOskKey() = default;
    virtual bool IsRowSeparator() const { return false; }
    virtual void OnPress(MyOsk2& osk) { (void)osk; }
    virtual void OnRelease(MyOsk2& osk) { (void)osk; }
    virtual void OnTimer(MyOsk2& osk) { (void)osk; }
    virtual bool IsHighlighted(const MyOsk2& osk) const { (void)osk; return false; }
    // May only lower index.
    virtual void FitFont(plat::Dc& dc, int& index) const { (void)dc, (void)index; }
    virtual void Draw(plat::Dc& dc, const MyOsk2& osk) const { (void)dc, (void)osk; }

    int width = 0;    // hundredths of a key unit
    plat::Rect rect;  // keyboard client pixels
};

class MyOskCodeKey : public MyOskKey {
public:
    MyOskCodeKey(int width, int code_, std::string label_) : MyOskKey(width), code(code_), label(std::move(label_)) {}
    void OnPress(MyOsk2& osk) override;
    void OnRelease(MyOsk2& osk) override;
    void OnTimer(MyOsk2& osk) override;
    bool IsHighlighted(const MyOsk2& osk) const override;
    void FitFont(plat::Dc& dc, int& index) const override;
    void Draw(plat::Dc& dc, const MyOsk2& osk) const override;
    int code;
    std::string label;
};

class MyOskSymbolsKey : public MyOskKey {
public:
    // chars: UTF-8; the first character is typed, the others are alternatives.
    MyOskSymbolsKey(int width, const std::string& chars_);
    void OnPress(MyOsk2& osk) override;
    void OnRelease(MyOsk2& osk) override;
    void OnTimer(MyOsk2& osk) override;
    bool IsHighlighted(const MyOsk2& osk) const override;
    void FitFont(plat::Dc& dc, int& index) const override;
    void Draw(plat::Dc& dc, const MyOsk2& osk) const override;
    std::u32string chars; // code points, never empty
};

class MyOskShiftKey : public MyOskKey {
public:
    using MyOskKey::MyOskKey;
    void OnPress(MyOsk2& osk) override;
    void OnRelease(MyOsk2& osk) override;
    bool IsHighlighted(const MyOsk2& osk) const override;
    void FitFont(plat::Dc& dc, int& index) const override;
    void Draw(plat::Dc& dc, const MyOsk2& osk) const override;
};

class MyOskNumKey : public MyOskKey {
public:
    using MyOskKey::MyOskKey;
    void OnPress(MyOsk2& osk) override;
    void OnRelease(MyOsk2& osk) override;
    bool IsHighlighted(const MyOsk2& osk) const override;
    void FitFont(plat::Dc& dc, int& index) const override;
    void Draw(plat::Dc& dc, const MyOsk2& osk) const override;
};

class MyOskEmptyKey : public MyOskKey {
public:
    using MyOskKey::MyOskKey;
    void Draw(plat::Dc& dc, const MyOsk2& osk) const override;
};

class MyOskRowSeparator : public MyOskKey {
public:
    MyOskRowSeparator() : MyOskKey(0) {}
    bool IsRowSeparator() const override { return true; }
};

using OskLayer = std::vector<std::unique_ptr<MyOskKey>>;

// The long-press popup: the key's own character in the middle and up to eight
// alternatives around it (above, above-right, right, below-right, below,
// below-left, left, above-left); slide and lift to type one. A child of the main
// window, so it may reach above the keyboard.
class MyOskPopup : public plat::Window {
public:
    static constexpr int kGap = 10;
    struct Cell {
        char32_t character = 0;
        plat::Rect rect;
    };
    // keyRect in the keyboard's client coordinates.
    MyOskPopup(MyOsk2& owner, const plat::Rect& keyRect, const std::u32string& chars);
    const std::vector<Cell>& Cells() const { return cells; }
    const Cell* Selected() const { return selected; }

protected:
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;
    void OnPaint(plat::Dc& dc) override;

private:
    std::vector<Cell> cells;
    const Cell* selected = nullptr;
    MyOsk2& owner;
};

// The words of a row text: cut at blanks, empty words dropped.
std::vector<std::string> SplitOskRow(const std::string& text);

class MyOsk2 : public plat::Window {
public:
    static constexpr std::uintptr_t kTimerId = 1;
    static constexpr std::uint32_t kFirstRepeatMs = 500;
    static constexpr std::uint32_t kRepeatMs = 90;
    static constexpr std::uint32_t kLongPressMs = 500;

    // Builds the layers: the numeric pad (timeEntry: ":" in place of "-e") or
    // the text keyboard from the texts of section Keyboard.
    MyOsk2(bool numeric, bool timeEntry);
    ~MyOsk2() override;

    void SetState(int shift, int symbols);
    void ToggleSymbols();
    void StepShift();
    void ReleaseOneShotShift();
    bool IsDeferred(int code) const;
    // A long press: a new popup for the key (an open one goes first).
    void OpenPopup(const MyOskKey& key, const std::u32string& chars);
    // The popup is done: the press ends, a one-shot shift drops, the popup goes.
    void EndPopup();
    MyOskPopup* Popup() const { return popup.get(); }
    // Lays the keys of all layers out for the client size and fits the one font.
    void Layout(int cx, int cy);

    // Posts to the focused window; nothing without one.
    void PostToFocus(std::uint32_t msg, plat::WParam wp);
    void Press(MyOskKey* key);
    void EndPress();

    int ShiftState() const { return shiftState; }
    int SymbolsState() const { return symbolsState; }
    int CurrentLayerIndex() const { return currentLayer; }
    const OskLayer& Layer(int i) const { return layers[static_cast<size_t>(i)]; }
    const MyOskKey* PressedKey() const { return pressedKey; }
    const plat::Font& KeyFont() const { return keyFont; }
    int KeyFontIndex() const { return keyFontIndex; }

    bool enterOnRelease = true;
    bool escapeOnRelease = true;

protected:
    void OnSize(int cx, int cy) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;
    void OnTimer(std::uintptr_t id) override;
    void OnPaint(plat::Dc& dc) override;

private:
    void SelectLayer();
    void BuildNumeric(bool timeEntry);
    void BuildText();

    int shiftState = 0;
    int symbolsState = 0;
    plat::Font keyFont;
    int keyFontIndex = 0;
    OskLayer layers[3];
    int currentLayer = 0;
    MyOskKey* pressedKey = nullptr;
    std::unique_ptr<MyOskPopup> popup;
    // A popup ends from its own handler: its object lives until the next one.
    std::unique_ptr<MyOskPopup> endedPopup;
};

// Shows the keyboard over the bottom 40 % of the main window; nothing when one is
// shown already, the mode is below 2 or the global setting "enable touchscreen"
// is off.
void ShowOnScreenKeyboard(bool numeric, bool enterOnRelease, bool timeEntry = false);
void HideOnScreenKeyboard();
MyOsk2* CurrentOnScreenKeyboard();
