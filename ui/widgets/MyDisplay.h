#pragma once
// The instrument's edit field. Besides mouse, PC keyboard and the on-screen
// keyboard (ordinary key and character messages), the instrument keys type
// into it like a phone keypad: each of the ten keypad keys carries a list of
// characters, repeated presses cycle through them, holding a key steps through
// them, and a pause commits the character. Which keys those are, and their
// characters, comes from a key model behind the field: the soft buttons, or
// the hardware keys when the key panel installs its model.
#include <functional>
#include <memory>
#include <string>
#include <array>

#include "platform/gui/Edit.h"
#include "ui/widgets/KeypadKey.h"

class MyDisplay : public plat::Edit {
public:
    // The key model of the instrument keys.
    class KeyboardInterface {
    public:
        virtual ~KeyboardInterface() = default;
        virtual void NextMode() = 0;
        virtual int LastMode() = 0;
        virtual int CurrentMode() = 0;
        // The ten keypad keys of the mode; null when the mode has none.
        virtual const std::array<KeypadKey, 10>* KeypadTable(int mode) = 0;
        // The keypad digit of the key; outside 0-9 for other keys.
        virtual int KeyToDigit(int vk) = 0;
        // 0 for none.
        virtual int ModeSwitchKey() = 0;
        virtual bool IsKeyEnabled(int vk) = 0;
        virtual bool IsNavigationMode(int mode) = 0;
        virtual int TranslateKey(int mode, int vk) = 0;
    };
    // Over the soft buttons of display modes 0 and 1.
    class KeyboardInterfaceOld;
    // Over the instrument keys of the key panel (hardware-key mode).
    class KeyboardInterfaceNew;

    // A model for fields made from now on in place of the mode's own (the key
    // panel's in hardware-key mode, else the soft buttons'); empty restores those.
    using KeyModelFactory = std::function<std::unique_ptr<KeyboardInterface>()>;
    static void SetKeyModel(KeyModelFactory factory);

    // Focus notice to the parent: wParam the field's handle, lParam 0 gained, 1 lost.
    static constexpr std::uint32_t kFocusNotice = plat::WM_APP + 11;
    static constexpr std::uintptr_t kCommitTimer = 0;
    static constexpr std::uintptr_t kHoldTimer = 1;
    static constexpr std::uint32_t kCommitMs = 1000;
    static constexpr std::uint32_t kFirstStepMs = 2000;
    static constexpr std::uint32_t kStepMs = 500;

    MyDisplay();
    ~MyDisplay() override;

    // Both brushes must be given; they and the font must outlive the field.
    bool Create(plat::Window* parent, const plat::Font* font, plat::Color textColour, const plat::Brush* focusBrush,
                const plat::Brush* normalBrush, std::uint32_t extraStyle, int maxLength, int left, int top,
                int width, int height, bool multiLine, bool selectAllOnFocus);

    // The text as a number, read the same way whatever the process locale; the
    // largest double when it is none. Both clear the typed flag.
    double GetDouble();
    // False, with out unchanged, when the text is no whole number in range.
    bool GetInt(int& out);
    void SetTextIfChanged(const std::string& text);
    void SelectAll();
    void AppendLine(const std::string& text);
    void NewLine();

    bool Edited() const { return edited; }
    void SetEdited(bool on) { edited = on; }
    void SetClickable(bool on) { clickable = on; }
    int PendingDigit() const { return pendingDigit; }
    bool HeldKey() const { return heldKey; }
    KeyboardInterface* Keyboard() const { return keyboard.get(); }

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    void OnSetFocus(plat::Handle previous) override;
    void OnKillFocus(plat::Handle next) override;
    void OnChar(std::uint32_t ch, plat::LParam data) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;
    void OnTimer(std::uintptr_t id) override;

private:
    void MultiTap(int digit, int mode);
    void Commit();
    void StopMultiTap();

    plat::Color textColour = 0;
    const plat::Brush* focusBrush = nullptr;
    const plat::Brush* normalBrush = nullptr;
    bool edited = false;
    int maxLength = 0;
    bool multiLine = false;
    bool selectAllOnFocus = false;
    bool clickable = false;
    const plat::Font* font = nullptr;
    bool heldKey = false;
    int pendingDigit = -1;
    int tapCount = 0;
    std::unique_ptr<KeyboardInterface> keyboard;
};

class MyDisplay::KeyboardInterfaceOld : public MyDisplay::KeyboardInterface {
public:
    void NextMode() override;
    int LastMode() override;
    int CurrentMode() override;
    const std::array<KeypadKey, 10>* KeypadTable(int mode) override;
    int KeyToDigit(int vk) override;
    int ModeSwitchKey() override;
    bool IsKeyEnabled(int vk) override;
    bool IsNavigationMode(int mode) override;
    int TranslateKey(int mode, int vk) override;
};

class MyDisplay::KeyboardInterfaceNew : public MyDisplay::KeyboardInterface {
public:
    void NextMode() override;
    int LastMode() override;
    int CurrentMode() override;
    const std::array<KeypadKey, 10>* KeypadTable(int mode) override;
    int KeyToDigit(int vk) override;
    int ModeSwitchKey() override;
    bool IsKeyEnabled(int vk) override;
    bool IsNavigationMode(int mode) override;
    int TranslateKey(int mode, int vk) override { (void)mode; return vk; }
};
