#pragma once
// Self-drawn boxes for form-like screens: smart::Display shows one text in a
// framed, optionally clickable box; the entries turn a click into an edit of a
// value (typed text, a number checked by value checkers, a choice from a
// list, a unit, a custom action) and report the change. The dialogs they open
// go through smart::EntryDialogs, which tests replace.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/units/Unit.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Window.h"

class FontRange;
class Ftion;

namespace smart {

// ---- value checkers ----

// A checker rejects a value by throwing it with the message to show.
class ValueCheckerException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <typename T>
class ValueChecker {
public:
    virtual ~ValueChecker() = default;
    virtual void Check(const T& value) const = 0;
};

// Runs its checkers in order (not owned).
template <typename T>
class ValueCheckerCompound {
public:
    void Add(const ValueChecker<T>* c) { checkers_.push_back(c); }
    void Check(const T& value) const {
        for (const auto* c : checkers_) c->Check(value);
    }

private:
    std::vector<const ValueChecker<T>*> checkers_;
};

// ---- the dialogs of the entries ----

class EntryDialogs {
public:
    virtual ~EntryDialogs() = default;
    // The typed text, none when cancelled. numberMode 1: digit keypad.
    virtual std::optional<std::string> TypeText(const std::string& title, const std::string& start, int maxLength,
                                                int numberMode, const std::string& hint) = 0;
    virtual void ShowError(const std::string& title, const std::string& text) = 0;
    // The chosen index, none when cancelled; preselect -1 for none.
    virtual std::optional<int> Select(const std::string& title, const std::vector<std::string>& items,
                                      int preselect) = 0;
};
// The dialogs of the program (text edit, message box, selection list).
EntryDialogs& Dialogs();
// Replaces them (null: the program's again); returns the previous override.
EntryDialogs* SetDialogs(EntryDialogs* dialogs);

// ---- boxes ----

struct DisplayStyle {
    uint32_t flags = 0;        // second byte: wrap the text
    uint32_t format = 5;       // DrawText flags
    plat::Color textColour = plat::RGB(255, 255, 255);
    const plat::Font* font = nullptr; // replaced by the fitted font unless fixed
    float innerMargin = 0;     // percent of the smaller side
    float frameWidth = 0;      // percent of the smaller side
    plat::Color frameColour = plat::RGB(128, 128, 128);
    plat::Color background = plat::RGB(0, 0, 0);
    bool clickable = false;
    plat::Color pressedBackground = plat::RGB(64, 64, 64);
    bool fixedFont = false;

    bool Wrap() const { return ((flags >> 8) & 0xFF) != 0; }
};

class Display : public plat::Window {
public:
    class Entry {
    public:
        virtual ~Entry() = default;
        virtual void OnClick(Display& display) = 0;
    };

    bool Create(plat::Window* parent, const plat::Rect& rect, const DisplayStyle& style, const std::string& text);
    void SetText(const std::string& text, bool redraw);
    const std::string& GetText() const { return text_; }
    DisplayStyle& GetStyle() { return style_; }
    void SetClickHandler(Entry* handler) { handler_ = handler; }
    Entry* ClickHandler() const { return handler_; }
    // As a mouse click (keyboard control).
    void Click();
    int FrameWidth() const { return PercentToPixels(style_.frameWidth); }
    // round(min(width, height) x percent / 100), halves away from zero.
    int PercentToPixels(float percent) const;
    virtual plat::Rect GetContentRect() const;
    // The largest font of the range in which the text fits the content.
    void FitFont(const FontRange& range, const std::string& text);
    // Lowers index until this box's text fits (a group shares the result).
    void FitFontIndex(plat::Dc& dc, const FontRange& range, int& index) const;

protected:
    virtual void DrawExtra(plat::Dc& dc) { (void)dc; }
    void OnPaint(plat::Dc& dc) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;

    std::string text_;
    DisplayStyle style_;
    plat::Font fitted_;
    Entry* handler_ = nullptr;
    bool pressed_ = false;
};

class Entry : public Display, public Display::Entry {
public:
    Entry() { SetClickHandler(this); }
    void OnClick(Display& display) override;
    // True when the value changed.
    virtual bool Edit(Display& display) = 0;
    void SetCaption(const std::string& c) { caption_ = c; }
    const std::string& Caption() const { return caption_; }
    void SetEditable(bool on) { SetClickHandler(on ? this : nullptr); }
    // The key command run after a change (not owned: the owner's member).
    void SetChangeCommand(Ftion* f) { changeCommand_ = f; }
    void SetOnChanged(std::function<void()> f) { onChanged_ = std::move(f); }
    void SetCanEdit(std::function<bool()> f) { canEdit_ = std::move(f); }

protected:
    Ftion* changeCommand_ = nullptr;
    std::function<void()> onChanged_;
    std::function<bool()> canEdit_;
    std::string caption_;
};

class TextEntry : public Entry {
public:
    bool Edit(Display& display) override;
};

class CustomEntry : public Entry {
public:
    void SetAction(std::function<bool()> action) { action_ = std::move(action); }
    bool Edit(Display& display) override;

private:
    std::function<bool()> action_;
};

class Button : public Entry {
public:
    bool Edit(Display&) override { return true; }
};

template <typename T>
class NumEntry : public Entry {
public:
    T value{};
    bool prefill = false;
    ValueCheckerCompound<T> checker;
    bool Edit(Display& display) override;
};

template <typename T>
class SelectEntry : public Entry {
public:
    std::optional<T> value;
    bool showMark = true;
    const T* options = nullptr;
    size_t optionCount = 0;
    std::function<std::string(const T&)> displayText;
    std::function<std::string(const T&)> listText; // falls back to displayText

    void SetOptions(const T* first, size_t count) {
        options = first;
        optionCount = count;
    }
    bool Edit(Display& display) override;
    plat::Rect GetContentRect() const override;

protected:
    void DrawExtra(plat::Dc& dc) override;
};

class UnitEntry : public SelectEntry<k2200::Unit> {
public:
    UnitEntry();
};

// A numeric field with its unit; the value follows the unit chosen.
struct ValueEntry {
    ValueEntry();
    std::string name;
    NumEntry<double> number;
    UnitEntry unit;
    int digits;
    // From the unit given into the entry's unit; the no-value mark shows an
    // empty field.
    void SetValue(double v, const k2200::Unit& from);
};

class ImageBox : public plat::Window {
public:
    bool Create(plat::Window* parent, const plat::Rect& rect, const plat::Bitmap* picture, bool enlarge);
    const plat::Rect& DrawnRect() const { return drawn_; }

protected:
    void OnPaint(plat::Dc& dc) override;

private:
    const plat::Bitmap* picture_ = nullptr;
    bool enlarge_ = false;
    plat::Rect drawn_;
};

} // namespace smart
