#pragma once
// The soft-button windows: a button is a key. Pressing it posts the key's
// key-down to the window with the keyboard focus, holding a repeating button
// repeats the key-down, and each press ends with exactly one key-up. The 15
// windows of the instrument front are one BtnWindows, SoftButtons; the shared
// button icons are rendered from the skin once the layout is known.
#include <array>
#include <memory>
#include <string>

#include "platform/gui/Window.h"
#include "ui/pictures/ButtonIcon.h"
#include "ui/widgets/SoftButtons.h"

class CMyButton : public plat::Window {
public:
    enum Kind { kLeft = 0, kRight = 1, kBottom = 2 };
    static constexpr std::uintptr_t kTimerFirst = 0;
    static constexpr std::uintptr_t kTimerRepeat = 1;
    static constexpr std::uint32_t kFirstDelayMs = 500;
    static constexpr std::uint32_t kRepeatMs = 30;

    // Visible child with the key as its id; background pictures by kind.
    bool Create(plat::Window* parent, int kind, const plat::Rect& rect, int id);
    // Enables or disables the window, lays the caption out when it or the font
    // changed, and repaints.
    void SetEntry(const BtnEntry& entry);
    // Wraps the caption to the button (the small button font when it does not
    // fit) and places it: centred, or at the bottom of the bottom row in modes 0 and 1.
    void LayoutCaption(const std::string& text, const plat::Font* font);
    plat::Window* GetParentWnd() const { return IsCreated() ? GetParent() : nullptr; }
    // Replaces the background pictures the kind chose (null: none, the
    // background brush shows).
    void SetPictures(const ui::ButtonIcon* enabled, const ui::ButtonIcon* disabled) {
        background_ = enabled;
        disabledBackground_ = disabled;
        Invalidate();
    }

    const BtnEntry& Shown() const { return shown_; }
    const plat::Rect& CaptionRect() const { return captionRect_; }
    const std::string& LaidOutCaption() const { return layoutCaption_; }
    const plat::Font* LaidOutFont() const { return layoutFont_; }

protected:
    void OnPaint(plat::Dc& dc) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;
    void OnTimer(std::uintptr_t id) override;

private:
    void PostKey(std::uint32_t msg, plat::LParam data);
    bool StillHeld() const;
    // Stops the timers, posts the press's one key-up and lets the mouse go.
    void EndPress();

    BtnEntry shown_;
    int kind_ = kLeft;
    plat::Rect captionRect_;
    const ui::ButtonIcon* background_ = nullptr;
    const ui::ButtonIcon* disabledBackground_ = nullptr;
    std::string layoutCaption_;
    const plat::Font* layoutFont_ = nullptr;
    bool pressed_ = false; // a key-down went out and its key-up has not
};

class BtnWindows {
public:
    virtual ~BtnWindows() = default;
    // Destroys the windows, then creates buttons 0-14 at the layout's rectangles.
    void Create(plat::Window& parent);
    void Destroy();
    bool IsCreated() const { return buttons_[0] != nullptr; }
    CMyButton& Button(int index) { return *buttons_[static_cast<size_t>(index)]; }

private:
    std::array<std::unique_ptr<CMyButton>, BtnPanel::kButtons> buttons_{};
};

extern BtnWindows SoftButtons;

// The shared icons (render with CreateButtonIcons after the skin and layout).
extern ui::ButtonIcon BtnBackgroundLeft, BtnBackgroundRight, BtnBackgroundBottom, BtnIconUp, BtnIconDown, BtnIconLeft,
    BtnIconRight, BtnIconStart, BtnIconStop, BtnIconUpMirrored, BtnIconDownMirrored, BtnIconStopMirrored,
    BtnIconSelectedMirrored, BtnIconPowerOff;
void CreateButtonIcons();
void DeleteButtonIcons();
// Start-up after the skin and the layout: the icons, the 15 windows on the
// main window, and the screen set attached with one enabled page.
void CreateSoftButtons(plat::Window& main);
